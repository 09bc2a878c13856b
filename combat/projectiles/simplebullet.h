// What the straight and the homing bullet share: their frame clock (a template may start it below
// 0 to hold the bullet back at a tenth of its speed), being spent, the camera effect of each hit,
// the end checks and the end effect. Internal base of NormalBullet and HomingBullet; Laser keeps
// only the camera effect (see laser.h).
#pragma once

#include <string>

#include "combat/projectiles/bulletcode.h"

class SimpleBullet : public BulletCode {
  VEL_COMPONENT(SimpleBullet, BulletCode)

 public:
  static constexpr float kLifetime = 5;
  static constexpr float kSlowFactor = 0.1f;

  float speed = 0;
  float counttime = 0;
  bool stopped = false;
  float cameraeffect = 0;    // the camera effect's strength c of each hit; 0 for none
  std::string particle_name;  // the effect played where the bullet is spent

  // `direction` = dir normalised, or (0, 0) for a vector of length 0.00001 or less.
  void SetDirection(engine::Vec2 dir);

  void Awake() override;

  static void Reflect(engine::TypeBuilder<SimpleBullet>& t);

  // A hit's camera effect: a shake of 0.08 + 0.01 c s at 0.05 + 0.01 c, then a hit-stop of 1 + 1.2 c.
  static void CameraEffect(float c);

 protected:
  // After 5 s the bullet goes without its effect; ground contact or a spent budget spends it.
  void normal();
  void Spend();
  // Seconds the end effect lasts.
  [[nodiscard]] virtual float EndEffectLifetime() const = 0;
  void MoveAndTurn(engine::Vec2 movement);
};

class NormalBullet : public SimpleBullet {
  VEL_COMPONENT(NormalBullet, SimpleBullet)

 public:
  static constexpr float kNonCircleRadius = 0.1f;

  // The swept hit test of one move: a circle of the bullet's size cast along it, nearest first.
  void SweepForTargets(engine::Vec2 start, engine::Vec2 movement);
  // One hit attempt; true when a hit was landed. Remembers the body object's name.
  bool TryHitTarget(engine::Collider2D* collision);

  void Update() override;
  void OnTriggerStay2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<NormalBullet>& t);

 protected:
  [[nodiscard]] float EndEffectLifetime() const override { return 1; }

 private:
  [[nodiscard]] float SweepRadius() const;
  std::vector<engine::RaycastHit2D> sweep_;  // reused by every sweep
};

// Steers toward `target` (dropped when its object goes) by moving its direction vector at most
// `turnSpeed` per second as a straight line between the two vectors: a sharp turn shortens the
// vector and slows the bullet down. Contact hits remember the collider object's name.
class HomingBullet : public SimpleBullet {
  VEL_COMPONENT(HomingBullet, SimpleBullet)

 public:
  engine::Ref<engine::Transform> target;
  float turnSpeed = 5;

  void SetTarget(engine::Transform* t) { target = t; }
  // Drops the target and, unless `pos` is within 0.01, points straight at it.
  void SetTargetPosition(engine::Vec2 pos);
  void SetTargetPosition(float px, float py) { SetTargetPosition(engine::Vec2{px, py}); }

  void Update() override;
  void OnTriggerStay2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<HomingBullet>& t);

 protected:
  [[nodiscard]] float EndEffectLifetime() const override { return 3; }

 private:
  void Steer(float dt);
};
