// The kit of Miraxa, the gear-drone gunner, on the hero kit base (heroes/kit/herokit.h) beside its
// Controlable body. It adds to the base:
// - a three-step shot combo ("Attack1".."Attack3", wrapping) held together by the combo timer; the
//   clips' events deal the blows through the body's attack start, drop the flying sword
//   (`Animtrigger(12)` during the second step) and fire the ice laser (`Skill3`);
// - the gatling barrage ("Special_Attack", "Special_Attack_Overheat" while overheated) while the
//   attack is held: a bullet every 0.1 s at the nearest foe, and heat +30 a second; at 100 heat the
//   gun overheats for 6 s and fires only every 0.3 s, with its own sound. Heat never cools by
//   itself: it is cleared only by the end of an overheat and by the skill;
// - the skill (E, 4 s cooldown): 5 s of flight ("Eskill") while two gear drones fly out of the
//   hero, strike the nearest foe and go; holding attack in flight starts the barrage instead;
// - an ultimate ("Ult") at 3000 ultimate energy, filled only by a quarter of the damage of every
//   hit the hero reports (her blows, bullets, laser, sword and drones), whose clip sends out the
//   drone swarm (roster/drones/dronesquad.h).
// The HUD's energy bar shows the heat (style 2), or the overheat time left (style 3): this hero
// keeps no use for team energy.
//
// Bought upgrade levels (the body's `HasUpgrade`, asked at the moment of use; the hero's data asset
// holds the texts the shop shows): 1 barrage bullets take 25 % of the attack; 2 heat rises 24 a
// second; 3 an overheat lasts 4 s; 4 the skill's cooldown is 3 s; 5 hits give 35 % of their damage
// as ultimate energy; 6 the laser takes 550 % of the attack.
//
// Content: the animator has the states named above plus "Idle", "Run", "Parry", "Jump", "Dash";
// `bladeScript` holds [0] the bullet (NormalBullet), [1] the flying sword (飞剑射弹), [2] the drone
// (Drown), [3] the laser (Laser); `SoundEffects[5]` is the overheated shot (a shorter list plays
// nothing); the effect table has "齿轮特效", "冲击" and "蓄力".
#pragma once

#include <vector>

#include "engine/core/routine.h"
#include "heroes/kit/herokit.h"
#include "roster/drones/dronesquad.h"

class Miraxa : public 角色基础代码, public DroneSquadHost {
  VEL_COMPONENT(Miraxa, 角色基础代码)

 public:
  static constexpr float kHeatPerSecond = 30;
  static constexpr float kOverheatAt = 100;
  static constexpr float kOverheatTime = 6;
  static constexpr float kShotInterval = 0.1f;
  static constexpr float kOverheatedShotInterval = 0.3f;
  static constexpr float kBulletFactor = 0.2f;
  static constexpr float kBulletSpeed = 50;
  static constexpr float kFlashAhead = 1.5f;
  static constexpr float kMuzzleAhead = 1;
  static constexpr float kShotHeight = 2;  // each shot leaves at a random height up to this
  // The body's position is at its feet: a shot from that height would be spent on the floor under
  // her at once, so the random height is counted from a little above it.
  static constexpr float kShotBase = 0.3f;
  static constexpr float kLaserFactor = 4.6f;
  static constexpr float kLaserCameraEffect = 3;
  static constexpr float kLaserHeight = 1.5f;
  static constexpr float kSwordSpeed = 30;
  static constexpr float kSwordDropHeight = 3;
  static constexpr float kSwordAhead = 2;
  static constexpr float kSkillCooldown = 4;
  static constexpr float kFlightTime = 5;
  static constexpr float kFlightGravity = 3;
  static constexpr float kHoverDamping = 0.2f;  // share of vertical velocity removed a frame
  static constexpr float kUltDamping = 0.1f;
  static constexpr float kFlightWalkFactor = 2;
  static constexpr float kFlightJump = 20;
  static constexpr int kSkillDrones = 2;
  static constexpr float kDroneWait = 0.5f;
  static constexpr float kUltCost = kUltEnergyBound;
  static constexpr float kUltShare = 0.25f;
  static constexpr float kEffectLifetime = 3;
  static constexpr int kOverheatSound = 5;
  static constexpr int kEbarNormal = 2, kEbarOverheat = 3;
  static constexpr const char* kDroneShotName = "MiraxaDroneShot";
  static constexpr const char* kDroneLaserName = "MiraxaDroneLaser";
  enum Blade { kBullet = 0, kSword = 1, kDrone = 2, kLaser = 3 };

  // ---------------------------------------------------------------- fields, in declaration order
  float heat = 0;
  float overheatTimer = 0;
  float flyTimer = 0;
  float skillCD = 0;
  bool overheat = false;
  std::vector<engine::AssetRef<engine::Template>> bladeScript;
  DroneSquad squad{*this};  // its `Drawns` is the ultimate's swarm
  int portraitIndex = 15;   // the HUD portrait shown while this hero is on the field

  // What a bought level changes, from the body's level now.
  [[nodiscard]] float BulletFactor() const;
  [[nodiscard]] float HeatPerSecond() const;
  [[nodiscard]] float OverheatTime() const;
  [[nodiscard]] float SkillCooldown() const;
  [[nodiscard]] float UltShare() const;
  [[nodiscard]] float LaserFactor() const;

  // ---------------------------------------------------------------- the base's slots
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;
  void onreset() override;
  void WhileEnterState(State state) override;
  void WhileExitState(State state) override;
  void ChangeEnergy(float amount) override;
  void WhileUpdate(State state) override;
  bool CheckAtacking() override;
  bool CheckAbility() override;
  bool CheckUlting() override;
  virtual void EnterULT();
  virtual void OnAnimationEnd();

  // ---------------------------------------------------------------- own operations
  void EnterAttack();
  void EnterSpecialAttack();
  void EnterSkill();
  void ShootBullet(engine::Vec2 direction, engine::Vec2 position, float damagepercent);
  void ShootLaser(engine::Vec2 direction, engine::Vec2 position, float damagepercent);
  void ShootSword(engine::Vec2 direction, engine::Vec2 position);
  void Skill2();  // the flying sword falls on the nearest foe (or 2 ahead)
  void Skill3();  // the ice laser at the current target (or straight ahead)
  void Animtrigger(int state);
  // Sends `count` drones at the nearest foe, strikes with them after 0.5 s and takes them back 0.5 s
  // later. Keeps running across state changes.
  engine::Routine SendDrawnAndAttack(int count);
  void OnHit(const Attackdata& a);
  // The fill of the HUD bar: heat, or overheat time left.
  [[nodiscard]] float EnergyBarFill() const;

  // The ultimate's swarm, for the clip's events.
  void SendMultiDrawnToTarget() { squad.SendMultiDrawnToTarget(); }
  void SendMultiDrawnToTarget(int count) { squad.SendMultiDrawnToTarget(count); }
  void ActivateDrawns() { squad.ActivateDrawns(); }
  void CommandDrawnsToAttack() { squad.CommandDrawnsToAttack(); }

  // ---------------------------------------------------------------- what the squad asks of the hero
  [[nodiscard]] engine::Component* SquadKit() override { return this; }
  [[nodiscard]] Mainbehavier* SquadBody() override;
  [[nodiscard]] engine::Template* DroneTemplate() override { return Blade(kDrone); }
  void ShootDroneBullet(engine::Vec2 direction, engine::Vec2 offset, float factor) override;
  void ShootDroneLaser(engine::Vec2 direction, engine::Vec2 offset, float factor) override;
  [[nodiscard]] std::string DroneLaserEffect() const override { return "蓄力"; }

  static void Reflect(engine::TypeBuilder<Miraxa>& t);

 private:
  [[nodiscard]] bool Has(int level) const;
  [[nodiscard]] engine::Template* Blade(int i) const;
  [[nodiscard]] float FacingSign() const;
  [[nodiscard]] engine::Vec2 Here() const;
  template <class F>
  engine::GameObject* SpawnIceShot(int blade, engine::Vec2 position, float damagepercent, F aim);
  engine::GameObject* SpawnBullet(engine::Vec2 direction, engine::Vec2 position, float damagepercent);
  engine::GameObject* SpawnLaser(engine::Vec2 direction, engine::Vec2 position, float damagepercent);
  void IdleStepOfMiraxa();
  void WalkStepOfMiraxa();
  void FlightStep();
  void BarrageStep();
  void FireBarrageShot(engine::GameObject* target);
  void StartOverheat();
  void EndOverheat();
  void DampVertical(float share);
  void SetGravity(float scale);
  void ShowEbar(int style);
  void RefreshEnergyBar();
  static void PlayEffect(const char* name, engine::Vec2 at);

  float reportedFill_ = -1;  // the fill last reported to the team frames
};
