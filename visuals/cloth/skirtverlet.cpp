/*
 * Moves a chain of points by positions alone: a point's speed is the difference between its
 * present and its previous position. Update keeps a fixed order. Release undoes what the parent
 * did to the free points since the last frame, Simulate takes the step, ApplyConstraints corrects
 * the links, and Remember stores the outcome in `placed_` for the next Release.
 */
#include "visuals/cloth/skirtverlet.h"

#include "engine/core/time.h"

VEL_REGISTER_COMPONENT(SkirtVerlet);

namespace {
// Closer than this, a link has no direction to pull along.
constexpr float kCoincident = 1e-6f;
// A root that moves further than this in one frame has been put somewhere, not moved there.
constexpr float kTeleport = 2;
}  // namespace

void SkirtVerlet::VerletPoint::Reflect(engine::RecordBuilder<VerletPoint>& b) {
  b.Field("transform", &VerletPoint::transform).Field("locked", &VerletPoint::locked);
}

void SkirtVerlet::Reflect(engine::TypeBuilder<SkirtVerlet>& t) {
  t.Field("points", &SkirtVerlet::points)
      .Field("stiffness", &SkirtVerlet::stiffness)
      .Field("gravity", &SkirtVerlet::gravity)
      .Field("damping", &SkirtVerlet::damping)
      .Field("segmentLength", &SkirtVerlet::segmentLength);
}

void SkirtVerlet::OnEnable() { Seat(); }
void SkirtVerlet::Start() { Seat(); }

void SkirtVerlet::Seat() {
  lastRootPos = transform()->position();
  for (VerletPoint& p : points)
    if (engine::Transform* t = p.transform.Get()) p.prevPos = t->position();
  Remember();
}

void SkirtVerlet::Remember() {
  placed_.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    if (engine::Transform* t = points[i].transform.Get()) placed_[i] = t->position();
}

void SkirtVerlet::Release() {
  // After a change in the number of points the stored positions no longer match them by index, so
  // the present ones are taken instead.
  if (placed_.size() != points.size()) Remember();
  for (size_t i = 0; i < points.size(); ++i)
    if (engine::Transform* t = points[i].transform.Get(); t && !points[i].locked) t->SetPosition(placed_[i]);
}

void SkirtVerlet::Update() {
  if (engine::Time::deltaTime() <= 0) return;
  if (engine::Vec3::Distance(transform()->position(), lastRootPos) > kTeleport) {
    Seat();
    return;
  }
  Release();
  Simulate();
  ApplyConstraints();
  Remember();
}

void SkirtVerlet::Simulate() {
  const float dt = engine::Time::deltaTime();
  const engine::Vec3 root = transform()->position();
  // A root that moves 0.1 along x in 0.02 s shifts the free points by -0.01 * 0.1 / 0.02 = -0.05
  // in this step.
  const float inertia = -0.01f * (root.x - lastRootPos.x) / dt;
  lastRootPos = root;
  for (VerletPoint& point : points) {
    engine::Transform* t = point.transform.Get();
    if (!t || point.locked) continue;
    const engine::Vec3 p = t->position();
    t->SetPosition(p + (p - point.prevPos) * damping + engine::Vec3{inertia, 0, 0} + engine::Vec3{0, 1, 0} * (gravity * dt));
    // Taken before ApplyConstraints runs, so the links' corrections count as motion in the next
    // step.
    point.prevPos = p;
  }
}

void SkirtVerlet::ApplyConstraints() {
  for (size_t i = 1; i < points.size(); ++i) {
    engine::Transform* a = points[i - 1].transform.Get();
    engine::Transform* b = points[i].transform.Get();
    if (!a || !b) continue;
    const engine::Vec3 d = b->position() - a->position();
    const float length = d.Length();
    if (length < kCoincident) continue;
    // A link of 0.3 with `segmentLength` 0.2 and `stiffness` 0.2 moves each free end by 0.02: it
    // shrinks to 0.26, or to 0.28 when one end is locked.
    const engine::Vec3 pull = d * ((length - segmentLength) / length * stiffness);
    if (!points[i - 1].locked) a->SetPosition(a->position() + pull);
    if (!points[i].locked) b->SetPosition(b->position() - pull);
  }
}
