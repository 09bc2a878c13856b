// Kaltheri, the sword boss that fights beside short-lived copies of itself. The same component
// drives the boss and its clones: a clone has `iscopy` set and an `Owner`. Each sits on an object
// with an `Enemy` body and steers it through the body's fields; blows are the body's attack areas,
// raised by the clips' "StartAttacking" events.
//
// The boss walks at the hero, slashes and stabs near it, dashes in from afar, and after more than
// four counted attacks charges. Below half health the charge calls a clone every second from 2 s
// on, and four clones killed during it stun the boss; the charge ends in ULT (below half) or ULT2
// (a clone every 0.4 s for 2 s, right and left of the hero in turn). At half health it is stunned
// once. Clones wait hidden in a FIFO pool (`ClonePool`): one that finishes its attack goes back to
// the pool; one that is killed costs its owner twice its maximum health (Umbrane) and is replaced
// by a fresh clone one frame later.
//
// Lifecycle and steps:
// - Awake: the set-up (body, scale, counters); a clone stops there. Start (boss only): the pool is
//   filled with four clones, after the body's own start has scaled its health (the body must come
//   before this component on the object), so every clone has 1 % of the boss's real maximum.
// - Physics step: the state machine (waking, facing, the state's rule, the half-health stun).
//   It runs after the body's own physics step, which has just refreshed `Target` and `tp`.
// - Frame step: the death check (a clone's death hurts its owner once).
// - Late step: the following placement of Charging, ULT and ULT2.
// - Clip events (public, by name): AnimTrigger, Warning, ScreamEffect, PlaySound, Move,
//   LockDirection, CloneDestroy, CloneRecycle, SwitchState, SetNewClone(health).
//
// Clones are made inactive, so that no creation hook of theirs runs before they are marked as
// copies: a clone made active from a template without `iscopy` would fill a pool of its own, and
// each of those clones another. A fallen body stops acting; a clone whose boss has fallen or is
// gone vanishes; the boss's waiting clones go with it.
//
// Warning: "the turning gate" of a step is this component's copy `turnaroundable` (what facing
// reads); "both turning gates" are the copy and the body's own.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "combat/body/enemy.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/scene.h"

class Kaltheri : public engine::Component {
  VEL_COMPONENT(Kaltheri, engine::Component)

 public:
  enum class State {
    Idle = 0, Walk = 1, Attack = 2, Attack2 = 3, Attack3 = 4, Attack4 = 5, Dash = 6, SplitAttack = 7,
    SplitAttack2 = 8, Clone = 9, Charging = 10, GetStunk = 11, Stay = 12, ULT = 13, ShowUp = 14, ULT2 = 15,
    SplitAttack3 = 16,
  };

  static constexpr int kPoolSize = 4;
  static constexpr float kWakeDistance = 40;
  static constexpr float kNearRange = 8.5f;      // slash and stab from here in
  static constexpr float kStepAside = 2;          // closer than this it stops walking
  static constexpr float kDashFactor = 7;
  static constexpr float kDashLimit = 1;          // seconds
  static constexpr float kDashStop = 4.5f;
  static constexpr float kAttackCut = 12;         // seconds before an attack that never ends is ended
  static constexpr float kStunMinimum = 5;
  static constexpr int kKillsToStun = 4;
  static constexpr float kCloneHealthShare = 0.01f;
  static constexpr float kKillCost = 2;           // times the clone's maximum health
  static constexpr float kChargeCallStart = 2;    // seconds into a half-health charge
  static constexpr float kChargeCallPeriod = 1;
  static constexpr float kULT2Length = 2;
  static constexpr float kULT2Period = 0.4f;
  static constexpr float kWindowReach = 6;
  static constexpr float kWindowDuration = 0.4f;
  static constexpr int kWindowStrength = 10;
  static constexpr float kWarningLife = 0.3f;
  static constexpr float kCloneWait = 0.01f;       // seconds in Stay
  static constexpr float kCloneWaitCharging = 1.5f;
  static constexpr float kRecycleAttack = 10;     // attack per recycled clone
  static constexpr float kSoundVolume = 0.3f;

  // --------------------------------------------------------------- fields, in declaration order
  engine::Ref<::Enemy> maincode;
  bool turnaroundable = false;
  engine::Vec2 tp;
  bool halfhealth = false;
  bool following = false;
  bool recoveryAttackStarted = false;
  engine::Vec2 tp2;
  float statetimer = 0;
  float cd = 0;
  float count = 0;  // a clone: its wait in Stay; the boss in ULT2: the side (+1 / -1) of the next clone
  float gravityscale = 7;
  int destroycount = 0;
  int recyclecount = 0;
  bool isflip = false;
  bool destroyed = false;
  int attackcount = 0;
  State currentState = State::Idle;
  engine::AssetRef<engine::Template> Clone;
  engine::AssetRef<engine::Template> Effect;
  std::deque<engine::Ref<Kaltheri>> ClonePool;  // front: the next clone out
  bool iscopy = false;
  engine::Ref<Kaltheri> Owner;
  std::vector<engine::AssetRef<engine::AudioClip>> SoundEffects;

  // --------------------------------------------------------------- clip events
  void AnimTrigger(State state);
  virtual void Warning();
  void ScreamEffect();
  void PlaySound(int i);
  void Move(float speed);
  void LockDirection();
  void CloneDestroy() { ++destroycount; }
  void CloneRecycle() { ++recyclecount; }
  void SwitchState(State nextState);
  void SetNewClone(float health);

  // --------------------------------------------------------------- the pool (boss)
  // A hidden clone with 1 % of the boss's maximum health, owned by this boss; not yet pooled.
  Kaltheri* SetNewClone();
  // The first clone of the pool whose object still exists, shown; a new one when none is left.
  Kaltheri* Get();
  Kaltheri* SummonClone(engine::Vec3 position);
  void ReturnToPool(Kaltheri* clone);
  void RecallAllClone();

  // --------------------------------------------------------------- steps
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<Kaltheri>& t);

 protected:
  virtual void SetUp();
  void StateEnter(State state);
  void StateExit(State state);
  void HandleIdle();
  void HandleWalk();
  void HandleAttack();
  // Closes the body's walk and attack gates and both turning gates, and marks it attacking.
  void StartAttack();
  void PlayEffect();
  void PlayEffect(engine::Vec3 position);
  void facetodirection(float sign);
  // Faces `tp` whatever the turning gate says (the copy is left closed).
  void FaceOnce();
  engine::Routine DelayClone();

 private:
  [[nodiscard]] engine::Vec3 Position() const { return transform()->position(); }
  [[nodiscard]] engine::Transform* FirstChild() const;
  [[nodiscard]] ::Enemy* OwnerBody() const;
  [[nodiscard]] bool OwnerStands() const;
  void Play(const char* state);
  void Wake(::Enemy& body);
  void StepState(::Enemy& body);
  void StepCharging();
  void StepGetStunk();
  void StepStay();
  void StepULT2();
  void CheckHalfHealth(::Enemy& body);
  void HandleCloneDeath(::Enemy& body);
  void Vanish();
  // `Effect` at `position`, made a child of this object when `attach`; none without the service.
  engine::GameObject* SpawnEffect(engine::Vec3 position, bool attach);
  void UnfollowIfFirst();
  void FollowByCamera();
  void FollowCharging();
  void FollowULT();
  void FollowULT2();
  [[nodiscard]] bool HeroBehind() const;
  void TakeBossOrders(Kaltheri& clone);
};

VEL_ENUM(Kaltheri::State, {"Idle", 0}, {"Walk", 1}, {"Attack", 2}, {"Attack2", 3}, {"Attack3", 4}, {"Attack4", 5},
         {"Dash", 6}, {"SplitAttack", 7}, {"SplitAttack2", 8}, {"Clone", 9}, {"Charging", 10}, {"GetStunk", 11},
         {"Stay", 12}, {"ULT", 13}, {"ShowUp", 14}, {"ULT2", 15}, {"SplitAttack3", 16});
