// A squad drone: a projectile that flies out of its hero along a quadratic Bezier curve, then hovers
// where the flight ended until its squad sends it on or destroys it. It keeps the base's contact
// handling (a drone template may strike what it touches) but replaces the base's frame step with
// its flight. It has no lifetime of its own.
//
// The curve is fixed when the drone starts, not when it is created: the squad sets `distination`
// and may move the drone after spawning it, and the start hook (which runs after the spawning code
// has returned) takes whatever position and destination it finds then.
//
// The two drone heroes name the same behaviour differently: `RavelleDrown` for Ravelle启行 and
// `Drown` for Miraxa.
#pragma once

#include "combat/projectiles/bulletcode.h"

class SquadDrone : public BulletCode {
  VEL_COMPONENT(SquadDrone, BulletCode)

 public:
  static constexpr float kDefaultMoveTime = 1;
  static constexpr float kControlRise = 2;  // the default control point sits this far above the midpoint

  // ---------------------------------------------------------------- fields, in declaration order
  engine::Vec2 distination;     // where the current flight ends
  engine::Vec2 targetposition;  // where the drone shoots when the hero has no current target
  engine::Vec2 controlPoint;    // (0, 0): not set, the start picks the raised midpoint
  bool move = false;            // a flight is running
  float moveTime = kDefaultMoveTime;
  engine::Vec2 startPosition;
  float elapsedTime = 0;

  // A new flight from the next frame on.
  void StartNewTrail(engine::Vec2 start, engine::Vec2 end, engine::Vec2 control);
  [[nodiscard]] static engine::Vec2 GetBezierPoint(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2, float t);

  void Start() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<SquadDrone>& t);
};

class RavelleDrown : public SquadDrone {
  VEL_COMPONENT(RavelleDrown, SquadDrone)

 public:
  static void Reflect(engine::TypeBuilder<RavelleDrown>&) {}
};

class Drown : public SquadDrone {
  VEL_COMPONENT(Drown, SquadDrone)

 public:
  static void Reflect(engine::TypeBuilder<Drown>&) {}
};
