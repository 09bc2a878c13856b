// 射弹移动轨迹: the physics projectile — a BulletCode with a rigid body whose physics step is chosen
// by its kind string (`tags`). One component serves the arrows, magic bullets, meteors, lingering
// blade areas, arrow rains, wind bullets and the wind rain of heroes and enemies:
//   "PeloriaArrow"     the arrow rain: moves over the nearest opponent ahead and drops "Arrow"s
//   "Arrow"            gravity 5, a trail; ends at its first hit or at the ground
//   "MagicBullet"      no gravity; strikes everything it touches until its budget is spent
//   "持续攻击"          a standing area that strikes again every `Attackcd` seconds, never ends itself
//   " " (one space)    a moving area with a 5 s life
//   "ChargeWindBullet" grows from nothing, waits 15 steps, speeds up to 70, then flies
//   "大陨石"            the big meteor: on landing it pulses an area hit 20 times in 2 s
//   "震地"              a meteor whose end shakes the camera hard
//   "windrain"         a wind drop whose end shakes the camera and leaves the rest to its animation
//   anything else      ("TK", "风洞") the common flight
// The common flight sets the velocity along `angle` at `speed` when its clock is 0, lives 5 s, and
// ends at the first sweep that hits or at ground contact (`bulletGround`, unless `throughwall`):
// the animator's "Destroy" trigger and simulation off, or destruction without an animator.
//
// Lifecycle: Awake finds or adds the rigid body. Start runs the set-up that depends on what the
// spawner set after instantiating it (kind, element): the ground layers, the element colour, an
// arrow's trail and its minimum budget, a charge bullet's zero scale and warm-up effect — so a
// spawned projectile behaves as its kind says whatever the template holds. Each physics step runs
// the homing turn and the kind. A projectile destroyed in a step goes at the end of that step; the
// rest of the step still runs. WindHole (kind "风洞") replaces the whole physics step.
#pragma once

#include <string>
#include <vector>

#include "combat/projectiles/bulletcode.h"

namespace engine {
class Animator;
class Rigidbody2D;
}  // namespace engine

class 射弹移动轨迹 : public BulletCode {
  VEL_COMPONENT(射弹移动轨迹, BulletCode)

 public:
  static constexpr float kFlightLifetime = 5;
  static constexpr float kRainLifetime = 1.5f;
  static constexpr float kMeteorPulseTime = 2;

  // ---------------------------------------------------------------- fields, in declaration order
  float speed = 0;
  float gravity = 0;   // set for arrows; nothing reads it
  float Attackcd = 1;  // the re-hit period of "持续攻击"
  float counttime = 0;
  float frame = 0;
  engine::Ref<engine::GameObject> target;  // the arrow rain's target
  engine::Vec2 targetposition;             // not used
  float x = 0, y = 0;                      // not used
  engine::Quat rotation;                   // not used
  engine::Ref<engine::Animator> anim;
  bool isactive = false;
  bool throughwall = false;
  float angle = 0;  // degrees, 0 to the right, 90 up
  engine::Color color = engine::Color::White();
  Element CurrentElement = Element::无;
  std::string groundImpactFxName;
  engine::Ref<engine::Transform> homingTarget;
  float homingTurnRate = 0;  // degrees per second
  std::vector<engine::AssetRef<engine::Template>> clone;  // entry 0: the rain's arrow
  engine::Ref<engine::Rigidbody2D> rb;
  float timer = 0;  // the meteor impact's clock

  // ---------------------------------------------------------------- arming and aiming
  void setstatus(const std::string& t, float s, float strenght2, float direction2, Element el);
  void setstatus(const std::string& t, float s, float direction2);
  void setstatus(const std::string& t, float s, float direction2, Element el);
  void setstatus(const std::string& t, float s, float strenght2, float direction2, Element el, int hn);
  void FaceAtAngle(float _angle);
  void facetotarget(engine::GameObject* target1);
  void SetHomingTarget(engine::Transform* newTarget, float turnRate);
  // A sent-back projectile: 3 hits, its clock and its hit list afresh.
  void Reset();
  void SetTrail();
  void startparticle() override;
  engine::Routine enumerator();  // the meteor impact

  // ---------------------------------------------------------------- engine hooks
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;  // the physics step (WindHole replaces it)

  static void Reflect(engine::TypeBuilder<射弹移动轨迹>& t);

 protected:
  [[nodiscard]] static float Step();
  [[nodiscard]] engine::Vec2 Heading() const;
  void SetGravityScale(float s);
  // --- the kinds (physicsprojectile_kinds.cpp)
  void RunKind();
  void SweepWithRecord();
  void ChargeWind();
  void ArrowRain();
  void DropRainArrow();
  void Meteor();
  // --- the common flight
  void UpdateHoming();
  void normal();
  void EndFlight();
  [[nodiscard]] bool TouchesGround() const;
};
