/*
 * Redraws a line each LateUpdate from a chain of control transforms. Stretched controls are pulled
 * in first, then `resolution` evenly spaced values of t are turned into curve points, shifted by
 * the wind and written to the line renderer. The wind changes only the drawn points, while the
 * length limit moves the control transforms themselves.
 */
#include "visuals/cloth/skirtbezier.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/time.h"

VEL_REGISTER_COMPONENT(SkirtBezier);

namespace {
// Vectors no longer than this are treated as having no direction, which avoids dividing by a
// length near zero.
constexpr float kTiny = 0.00001f;
}  // namespace

void SkirtBezier::Reflect(engine::TypeBuilder<SkirtBezier>& t) {
  t.Field("segments", &SkirtBezier::segments)
      .Field("resolution", &SkirtBezier::resolution)
      .Field("maxSegmentLength", &SkirtBezier::maxSegmentLength)
      .Field("windDirection", &SkirtBezier::windDirection)
      .Field("windStrength", &SkirtBezier::windStrength)
      .Field("windFrequency", &SkirtBezier::windFrequency)
      .Field("enableWind", &SkirtBezier::enableWind);
}

void SkirtBezier::Start() { lineRenderer = GetComponent<engine::LineRenderer>(); }

void SkirtBezier::LimitSegmentLengths() {
  if (maxSegmentLength <= 0) return;
  // Goes from the waist down so each control is measured from its already corrected predecessor:
  // with a limit of 0.5, controls at 0, 1 and 2 on a line end at 0, 0.5 and 1.
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    engine::Transform* a = segments[i].Get();
    engine::Transform* b = segments[i + 1].Get();
    if (!a || !b) continue;
    const engine::Vec3 d = b->localPosition() - a->localPosition();
    const float length = d.Length();
    if (length <= maxSegmentLength) continue;
    const engine::Vec3 direction = length > kTiny ? d / length : engine::Vec3{};
    b->SetLocalPosition(a->localPosition() + direction * maxSegmentLength);
  }
}

void SkirtBezier::LateUpdate() {
  if (segments.size() < 2) return;
  engine::LineRenderer* line = lineRenderer.Get();
  if (!line) return;
  // The count is set before the loop so that every index written below has a slot.
  line->SetPositionCount(resolution);
  LimitSegmentLengths();
  for (int i = 0; i < resolution; ++i) {
    // One point has nowhere to spread: it sits at the waist.
    const float t = resolution > 1 ? static_cast<float>(i) / static_cast<float>(resolution - 1) : 0.0f;
    engine::Vec3 p = GetPointOnMultiSegmentBezier(t);
    if (enableWind && windStrength > 0) p += ApplyWindEffect(t, p);
    line->SetPosition(i, p);
  }
}

engine::Vec3 SkirtBezier::GetPointOnMultiSegmentBezier(float t) const {
  std::vector<engine::Vec3>& points = controls_;
  points.clear();
  // An empty reference still adds a point, at the local origin, so the later controls keep their
  // indices.
  for (const engine::Ref<engine::Transform>& s : segments) points.push_back(s ? s->localPosition() : engine::Vec3{});
  const size_t n = points.size();
  if (n < 2) return n == 1 ? points[0] : engine::Vec3{};
  if (n == 2) return points[0] + (points[1] - points[0]) * std::clamp(t, 0.0f, 1.0f);
  if (n == 3) return CalculateQuadraticBezierPoint(t, points[0], points[1], points[2]);
  const int last = static_cast<int>(n) - 1;
  // Rounds the number of steps between controls up to whole groups of three: 4 controls make one
  // piece, 5 to 7 make two.
  const int pieces = (last + 2) / 3;
  const float u = static_cast<float>(pieces) * t;
  // At t = 1 u equals `pieces`; the limit keeps k on the last piece, which is then evaluated at
  // its end.
  const int k = std::min(static_cast<int>(u), pieces - 1);
  // Neighbouring pieces share a control, so the line stays joined. With 5 controls the second
  // piece uses 3, 4, 4, 4.
  auto q = [&](int j) { return points[static_cast<size_t>(std::min(3 * k + j, last))]; };
  return CalculateCubicBezierPoint(u - static_cast<float>(k), q(0), q(1), q(2), q(3));
}

engine::Vec3 SkirtBezier::CalculateQuadraticBezierPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2) {
  const float s = 1 - t;
  return p0 * (s * s) + p1 * (2 * s * t) + p2 * (t * t);
}

engine::Vec3 SkirtBezier::CalculateCubicBezierPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2,
                                                    engine::Vec3 p3) {
  const float s = 1 - t;
  // The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
  return p0 * (s * s * s) + p1 * (3 * s * s * t) + p2 * (3 * s * t * t) + p3 * (t * t * t);
}

engine::Vec3 SkirtBezier::ApplyWindEffect(float t, engine::Vec3) const {
  const float length = windDirection.Length();
  const engine::Vec3 dir = length > kTiny ? windDirection / length : engine::Vec3{};
  // The direction only chooses the axis of the sway: x when the wind is nearly vertical, otherwise
  // y.
  const engine::Vec3 axis = std::abs(dir.y) < 0.9f ? engine::Vec3{0, 1, 0} : engine::Vec3{1, 0, 0};
  // One full wave spans the line, and its phase advances by windFrequency radians a second, so a
  // value of 2 repeats about every 3.14 seconds.
  const float wave = std::sin(t * 2 * std::numbers::pi_v<float> + engine::Time::time() * windFrequency);
  return axis * (wave * windStrength * t);
}
