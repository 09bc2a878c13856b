// A short-lived beam: it stays where it was put relative to its owner (so a beam fired from a drone
// moves with the hero), optionally turns toward a target each frame, does nothing for `delay`
// seconds, then hits every opponent inside it, each again after every `hitcd` seconds (the hit
// list is emptied then), until it is destroyed at `lifetime`. Hits remember the collider object's
// name and are reported to the owning hero body; the budget `hitnum` plays no part.
//
// Lifecycle: Awake marks it as never travelling; Start takes its offset from the owner, which the
// spawner sets right after creating it. Contact hits run after each physics step.
#pragma once

#include "combat/projectiles/bulletcode.h"

class Laser : public BulletCode {
  VEL_COMPONENT(Laser, BulletCode)

 public:
  float speed = 0;  // not used: the beam does not travel
  float counttime = 0;
  bool stopped = false;
  float cameraeffect = 0;
  float hittimer = 0;
  float delay = 0.25f;
  float lifetime = 0.5f;
  float hitcd = 0.15f;
  engine::Vec2 offset;
  engine::Ref<engine::Transform> target;

  // `direction` = dir normalised (zero for a vector of 0.00001 or less), and the beam turns to it.
  void SetDirection(engine::Vec2 dir);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerStay2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<Laser>& t);

 private:
  void TurnTo(engine::Vec2 dir);
};
