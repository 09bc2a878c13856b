/*
 * Records where an object has been and draws it as a fading strip. LateUpdate drops expired points
 * before it records a new one, and BuildWorldQuads later joins the remaining points to the
 * object's current position. Points stay in order of birth, which both expiry and drawing rely on.
 */
#include "engine/render/trail_renderer.h"

#include "engine/core/time.h"
#include "engine/render/strip_geometry.h"
#include "engine/render/texture.h"

namespace engine {

VEL_REGISTER_COMPONENT(TrailRenderer);

void TrailRenderer::Reflect(TypeBuilder<TrailRenderer>& t) {
  t.Field("time", &TrailRenderer::time)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("emitting", &TrailRenderer::emitting)
      .Field("sprite", &TrailRenderer::sprite);
}

Vec3 TrailRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? points_[static_cast<size_t>(index)].position : Vec3{};
}

void TrailRenderer::LateUpdate() {
  const double now = Time::timeAsDouble();
  Age(now);
  if (emitting) Record(now);
}

void TrailRenderer::Age(double now) {
  // The oldest points are in front, so the count stops at the first one still young enough.
  size_t expired = 0;
  while (expired < points_.size() && now - points_[expired].born > static_cast<double>(time)) ++expired;
  if (expired) points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));
}

void TrailRenderer::Record(double now) {
  const Vec3 here = transform()->position();
  // Measured from the last recorded point, not the last frame, so slow movement adds up: at 0.04 a
  // frame and a minimum of 0.1, the third frame records.
  if (!points_.empty() && (here - points_.back().position).Length() < minVertexDistance) return;
  if (points_.capacity() == 0) points_.reserve(32);
  if (points_.size() >= static_cast<size_t>(kMaxPoints)) points_.erase(points_.begin());
  points_.push_back({here, now});
}

void TrailRenderer::BuildWorldQuads(std::vector<TexturedQuad>& out) {
  // Shared by all trails to reuse its memory, so calls must not overlap.
  static std::vector<StripPoint> strip;
  strip.clear();
  const double now = Time::timeAsDouble();
  auto add = [&](Vec3 p, double born) {
    // Runs from 0 at birth to 1 at expiry: 0.1 s into a `time` of 0.25 is 0.4, so a width from 0.3
    // to 0 is 0.18 there.
    const float age = time > 0 ? static_cast<float>((now - born) / static_cast<double>(time)) : 1;
    strip.push_back({p, mathf::Lerp(startWidth, endWidth, age), Color::Lerp(startColor, endColor, age)});
  };
  for (const Point& p : points_) add(p.position, p.born);
  if (emitting) add(transform()->position(), now);
  const Sprite* s = sprite.Get();
  BuildStrip(strip, s ? s->texture.get() : nullptr, s ? s->UvRect() : Vec4{0, 0, 1, 1}, false, out);
}

}  // namespace engine
