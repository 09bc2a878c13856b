// Rinsolde, the close-combat boss: a component beside a boss `Enemy` body that strings its attacks
// together. Every attack decision puts follow-ups into a queue (`pendinganim`) and each attack clip,
// once finished, hands over to the next queued state. It taunts from afar and answers a hero who
// attacks into the taunt with a dash (far) or a counter (near); after ten counted attacks its next
// close decision is the charged combo (the charge, five stabs and a slash); staggered, it reels,
// turns invulnerable after 2 s and counters a hit, or recovers with a stab after 3 s. Whenever its
// body attacks it sends back every projectile flying within 10 units of it.
//
// Damage is dealt by the body's attack areas when the clips raise the body's "StartAttacking";
// stagger comes from the body's poise (`toughness`, `toughnessmax`) and `stiffness`, which this
// component sets and reads. Its attacks, its counter and the end of a reel or a taunt fill the poise
// (blows do not stagger it while it strikes); reeling empties it. The body counts poise damage
// taken (a blow adds, a stagger at `toughnessmax`), so full poise is a `toughness` of 0. Near, far and the distances below compare the horizontal distance
// between the boss and the body's walk point `tp`.
//
// Lifecycle: Awake finds the body (its `scale` becomes the object's horizontal scale) and the
// animator, starts in Idle without Idle's entry actions, and listens to the body's hit event and
// attack event; OnDestroy stops listening. The state machine runs once per frame (Update:
// StateUpdate, then the per-frame hit flag is cleared); a fallen body no longer fights.
//
// The class is split by concern: rinsolde.cpp (set-up, the queue, clip-end and facing, sounds),
// rinsolde_enter.cpp (entry and exit actions), rinsolde_update.cpp (the frame rules, idle, walk,
// taunt and the counter), rinsolde_reflect.cpp (sending projectiles back).
//
// Warning: `Reflect(Mainbehavier*)` is the attack-event handler; the static `Reflect(TypeBuilder&)`
// beside it is the engine's field table. `maincode` is the body; the class `::Enemy` is its type.
#pragma once

#include <string>
#include <vector>

#include "combat/body/enemy.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/scene.h"

namespace engine {
class Animator;
}

class Rinsolde : public engine::Component {
  VEL_COMPONENT(Rinsolde, engine::Component)

 public:
  // AttackComboTwo has no behaviour.
  enum class State {
    Idle = 0, Walk = 1, AttackComboOne = 2, AttackComboTwo = 3, AttackCharge = 4, Attack1 = 5, Attack2 = 6,
    Attack3 = 7, Attack4 = 8, AttackDash = 9, AttackSpin = 10, GetHurt = 11, AttackStab = 12, AttackStab2 = 13,
    AttackUltCharge = 14, Taunt = 15, Dash = 16,
  };

  static constexpr float kWakeDistance = 15;      // straight-line, to the game manager's hero
  static constexpr float kAngerHeld = 1000;
  static constexpr float kNear = 2;               // idle and walk: close enough to strike
  static constexpr float kDashNear = 3;           // the dash thrust stops, a taunt answer counters
  static constexpr float kComboFollowUpNear = 5;  // leaving Attack1 this close queues a follow-up
  static constexpr float kWalkReach = 15;         // a walk turns into an attack only this close
  static constexpr float kChargedCombo = 10;      // counted attacks before the charged combo
  static constexpr int kChargedStabs = 5;
  static constexpr float kStaggered = 1.5f;       // the stiffness that sends it reeling
  static constexpr float kReflectRadius = 10;
  static constexpr float kWarning = 0.3f;         // seconds the parry warning shows
  static constexpr float kCounterCameraEffect = 20;
  static constexpr int kStab2ShakeLevel = 4;
  static constexpr float kStab2Start = 0.34f;     // the second stab skips its wind-up
  static constexpr int kClashEffect = 8;          // of the effect service: counters and send-backs
  static constexpr int kSpinVoice = 5;
  static constexpr int kHurtVoice = 6;
  static constexpr int kTauntVoices = 4;          // random lines [0, 4) when a taunt is answered

  // ---------------------------------------------------------------- fields, in declaration order
  State currentstate = State::Idle;
  State laststate = State::Idle;
  std::vector<State> pendinganim;  // the follow-up attacks, first element next
  engine::Ref<engine::Animator> anim;
  engine::Ref<::Enemy> maincode;
  bool gethit = false;   // the body was hit since the previous frame
  bool trigger = false;  // the hero attacked into the current taunt
  float timer = 0;       // seconds in the current state (frame time; reset by most entries)
  float count = 0;       // attacks counted toward the charged combo
  std::vector<engine::AssetRef<engine::AudioClip>> audioClips;  // walk [0, 3), spin [3, 8)
  std::vector<engine::AssetRef<engine::AudioClip>> voiceClips;

  // ---------------------------------------------------------------- the body's events
  void HandleEnemyHit(Mainbehavier* e);
  // Sends back every projectile flying near the boss (see rinsolde_reflect.cpp).
  void Reflect(Mainbehavier* mainbehavier);

  // ---------------------------------------------------------------- the state machine
  // Nothing when `newState` is current; else the exit actions, then, unless they changed the
  // state, the entry actions of `newState`.
  void ChangeState(State newState);
  void StateUpdate();
  void AddAnim(State name);
  void ClearAnim();
  void QueueAttack(State attackState);  // does nothing
  // Changes to the first queued state (re-entering it through a direct reset to Idle when it is the
  // current one) and removes that state's first occurrence from the queue.
  void PlayNextAnimation();
  // At the clip end: the next queued state, or Idle.
  void HandleAttack();
  // A stiffness of 1.5 or more: GetHurt, with the queue emptied.
  void isStopable();
  // Faces the walk point while the body may turn; the picture's horizontal scale takes the sign
  // −(direction × sign) (every caller passes −1: the art faces right).
  void FaceToTarget(float sign);
  void PlayEffect(int Effect);

  // ---------------------------------------------------------------- clip events
  void PlaySound(int i);
  void PlayWalkSound();
  void PlaySpinSound();
  void PlayVoice(int i);

  // ---------------------------------------------------------------- engine hooks
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<Rinsolde>& t);

 private:
  void EnterState();
  void ExitState();
  void LogState() const;
  // --- entries that do more than play a clip (rinsolde_enter.cpp)
  void EnterComboOne();
  void EnterCounter();
  void EnterUltCharge();
  void EnterDash();
  // --- frame rules (rinsolde_update.cpp)
  void HandleIdle();
  void HandleWalk();
  void UpdateIdle();
  void UpdateTaunt();
  void UpdateGetHurt();
  void UpdateAttackDash();
  void UpdateAttackSpin();
  void Counter();
  void WakeOnHero();
  // The hero's attack or skill input. An answer counts only while the hero who gave it is on the
  // field (DropLapsedAnswer).
  [[nodiscard]] static bool HeroAnswersTaunt();
  void DropLapsedAnswer();
  // --- helpers
  // To go on: the next queued state, or Idle.
  void NextOrIdle();
  [[nodiscard]] bool ClipEnded() const;
  [[nodiscard]] float Distance() const;  // horizontal, to the body's walk point
  void Face() { FaceToTarget(-1); }
  void Counted() { count += 1; }
  void PlayClip(const char* state, float normalizedTime);
  void PlayClip(const char* state);
  void SetInvincible(bool on);
  void FullPoise();
  void BreakPoise();
  void Push(float speed);
  void Warn();
  void PlayAt(const engine::AssetRef<engine::AudioClip>& clip, float volume);
  [[nodiscard]] static bool Chance();  // one of two, from the gameplay generator
  // The game manager's hero when it is on the field and standing, else nullptr.
  [[nodiscard]] static engine::GameObject* HeroOnField();

  engine::Event<Mainbehavier*>::Token hitToken_ = 0;
  engine::Event<Mainbehavier*>::Token attackToken_ = 0;
  engine::Ref<engine::GameObject> answeredBy_;  // the hero whose attack answered the taunt
};

VEL_ENUM(Rinsolde::State, {"Idle", 0}, {"Walk", 1}, {"AttackComboOne", 2}, {"AttackComboTwo", 3},
         {"AttackCharge", 4}, {"Attack1", 5}, {"Attack2", 6}, {"Attack3", 7}, {"Attack4", 8}, {"AttackDash", 9},
         {"AttackSpin", 10}, {"GetHurt", 11}, {"AttackStab", 12}, {"AttackStab2", 13}, {"AttackUltCharge", 14},
         {"Taunt", 15}, {"Dash", 16});
