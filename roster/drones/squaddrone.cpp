/*
 * Moves a drone along a quadratic curve: Start or StartNewTrail sets the curve and raises `move`,
 * and Update advances it by frame time until the end is reached.
 */
#include "roster/drones/squaddrone.h"

#include "engine/core/time.h"

VEL_REGISTER_COMPONENT(SquadDrone);
VEL_REGISTER_COMPONENT(RavelleDrown);
VEL_REGISTER_COMPONENT(Drown);

namespace {
// Compared with a squared length, so a control point within 0.00001 of the origin counts as not
// set.
constexpr float kUnsetControl = 1e-10f;
}

void SquadDrone::Reflect(engine::TypeBuilder<SquadDrone>& t) {
  t.Field("distination", &SquadDrone::distination)
      .Field("targetposition", &SquadDrone::targetposition)
      .Field("controlPoint", &SquadDrone::controlPoint)
      .Field("move", &SquadDrone::move)
      .Field("moveTime", &SquadDrone::moveTime)
      .Field("startPosition", &SquadDrone::startPosition)
      .Field("elapsedTime", &SquadDrone::elapsedTime);
}

// At t = 0.5 the weights are 0.25, 0.5 and 0.25, so a control point 2 above the midpoint lifts the
// path by 1.
engine::Vec2 SquadDrone::GetBezierPoint(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2, float t) {
  const float u = 1 - t;
  return p0 * (u * u) + p1 * (2 * t * u) + p2 * (t * t);
}

void SquadDrone::Start() {
  move = true;
  startPosition = transform()->position().xy();
  if (controlPoint.SqrLength() < kUnsetControl)
    controlPoint = (startPosition + distination) * 0.5f + engine::Vec2{0, kControlRise};
}

void SquadDrone::Update() {
  if (!move) return;
  // Also keeps a zero `moveTime` out of the division; such a flight jumps straight to its end.
  if (elapsedTime < moveTime) {
    const engine::Vec2 p = GetBezierPoint(startPosition, controlPoint, distination, elapsedTime / moveTime);
    transform()->SetPosition({p.x, p.y, 0});
    elapsedTime += engine::Time::deltaTime();
    return;
  }
  transform()->SetPosition({distination.x, distination.y, 0});
  move = false;
}

void SquadDrone::StartNewTrail(engine::Vec2 start, engine::Vec2 end, engine::Vec2 control) {
  startPosition = start;
  elapsedTime = 0;
  // Once Start has run, (0, 0) is used here as a real point, with no raised midpoint.
  controlPoint = control;
  distination = end;
  move = true;
}
