// Rays, overlaps and shape casts against the active scene's world, and Physics2D's settings.
// Box2D 2.4 has no world shape cast: a cast is a broad-phase query over the swept box, then an
// overlap test (reported at distance 0: b2ShapeCast gives up on shapes that start overlapping)
// and b2ShapeCast per candidate.
#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/internal/physics_scene.h"

namespace engine {

using namespace physics_detail;

namespace {

// Rays and casts longer than this are cut: far beyond any level, and Box2D's floats stay sane.
constexpr float kMaxQueryDistance = 100000;

struct QueryFilter {
  int mask = kDefaultRaycastLayers;
  bool triggers = true;
  const b2Body* skip = nullptr;
  [[nodiscard]] bool Accepts(const b2Fixture* f) const {
    const Collider2D* c = ColliderOf(f);
    if (!c || f->GetBody() == skip) return false;
    if (!triggers && f->IsSensor()) return false;
    return QueryMask(mask).Contains(c->gameObject()->layer());
  }
};

QueryFilter DefaultFilter(QueryMask m) { return {m.value, Physics2D::queriesHitTriggers, nullptr}; }

// A query placed where no body can be (a NaN or a position beyond the world's limits) or with a
// shape no collider could have finds nothing, and says so once; Box2D never sees it.
bool SaneQuery(const char* query, Vec2 at, Vec2 size = {}, float angle = 0) {
  const bool ok = Finite(at) && std::fabs(at.x) <= kMaxCoordinate && std::fabs(at.y) <= kMaxCoordinate && Finite(size) &&
                  std::fabs(size.x) <= 2 * kMaxExtent && std::fabs(size.y) <= 2 * kMaxExtent && Finite(angle);
  if (!ok)
    ReportValue(nullptr, query, "at " + ValueText(at) + " of size " + ValueText(size) + " turned " + ValueText(angle),
                "is not a number or out of range; it finds nothing");
  return ok;
}

// The broad phase reports every fixture whose padded box (a tenth of a Box2D unit each way, so
// that small moves need no update) meets the query's; among small, close-packed shapes most of
// them do not touch the query's box at all. Each fixture also keeps the box of its shape as last
// placed (the body's pose after the step, or where it was put since), so those are dropped before
// the exact tests. The margin is well beyond every tolerance of the exact tests (Box2D rounds
// every shape to at least its polygon skin in a cast, and overlaps count within 10 ε).
constexpr float kTightBoxMargin = 4 * b2_linearSlop;

std::vector<b2Fixture*>& Candidates(PhysicsScene& ps, const b2AABB& box, const QueryFilter& f) {
  static std::vector<b2Fixture*> found;
  found.clear();
  const b2Vec2 m(kTightBoxMargin, kTightBoxMargin);
  b2AABB tight;
  tight.lowerBound = box.lowerBound - m;
  tight.upperBound = box.upperBound + m;
  QueryProxies(ps.world(), box, [&](const b2FixtureProxy& p, const b2AABB&) {
    b2Fixture* fx = p.fixture;
    if (fx->GetShape()->GetChildCount() == 1 && !b2TestOverlap(fx->GetAABB(0), tight)) return true;
    if (f.Accepts(fx)) found.push_back(fx);
    return true;
  });
  return found;
}

float Fraction(float hitDistance, float queryDistance) {
  return std::isfinite(queryDistance) && queryDistance > 0 ? hitDistance / queryDistance : 0;
}

RaycastHit2D MakeHit(Collider2D* c, Vec2 point, Vec2 normal, Vec2 centroid, float distance, float queryDistance) {
  RaycastHit2D h;
  h.collider = c;
  h.rigidbody = c->attachedRigidbody();
  h.point = point;
  h.normal = normal;
  h.centroid = centroid;
  h.distance = distance;
  h.fraction = Fraction(distance, queryDistance);
  return h;
}

// One hit per collider, the nearest.
void AddHit(std::vector<RaycastHit2D>& hits, const RaycastHit2D& h) {
  for (RaycastHit2D& e : hits)
    if (e.collider == h.collider) {
      if (h.distance < e.distance) e = h;
      return;
    }
  hits.push_back(h);
}

void SortHits(std::vector<RaycastHit2D>& hits) {
  std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->GetInstanceID() < b.collider->GetInstanceID();
  });
}

void AddCollider(std::vector<Collider2D*>& out, Collider2D* c) {
  if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
}

void SortColliders(std::vector<Collider2D*>& out) {
  std::sort(out.begin(), out.end(), [](const Collider2D* a, const Collider2D* b) {
    return a->GetInstanceID() < b->GetInstanceID();
  });
}

b2AABB ProxyBox(const b2DistanceProxy& p, const b2Transform& xf) {
  b2AABB box;
  box.lowerBound = box.upperBound = b2Mul(xf, p.m_vertices[0]);
  for (int i = 1; i < p.m_count; ++i) {
    const b2Vec2 v = b2Mul(xf, p.m_vertices[i]);
    box.lowerBound = b2Min(box.lowerBound, v);
    box.upperBound = b2Max(box.upperBound, v);
  }
  const b2Vec2 r(p.m_radius + b2_linearSlop, p.m_radius + b2_linearSlop);
  box.lowerBound -= r;
  box.upperBound += r;
  return box;
}

// The query shape as built: its place, its corners and its radius (in Box2D units).
bool SaneProxy(const char* query, const b2DistanceProxy& proxy, const b2Transform& xf) {
  Vec2 reach{proxy.m_radius, proxy.m_radius};
  for (int i = 0; i < proxy.m_count; ++i)
    reach = {std::max(reach.x, std::fabs(proxy.m_vertices[i].x) + proxy.m_radius),
             std::max(reach.y, std::fabs(proxy.m_vertices[i].y) + proxy.m_radius)};
  const float angle = std::atan2(xf.q.s, xf.q.c) * kRad2Deg;
  return SaneQuery(query, FromB2(xf.p), reach * (2 * kFromBox2D), angle);
}

// Against the collider's own surface (a polygon's core test would miss its outer rim).
bool ContainsPoint(const b2Fixture& f, const b2Vec2& p) {
  b2DistanceProxy shape, point;
  SetQueryProxy(shape, *f.GetShape(), 0);
  point.Set(&p, 1, 0);
  return ProxiesOverlap(shape, f.GetBody()->GetTransform(), point, b2Transform(b2Vec2(0, 0), b2Rot(0)));
}

b2Transform QueryTransform(Vec2 at, float angleDegrees) { return b2Transform(ToB2(at), b2Rot(angleDegrees * kDeg2Rad)); }

// --- rays

class RayCollector final : public b2RayCastCallback {
 public:
  RayCollector(const QueryFilter& f, Vec2 origin, Vec2 dir, float length, float queryDistance, bool nearestOnly,
               std::vector<RaycastHit2D>& out)
      : filter_(f), origin_(origin), dir_(dir), length_(length), queryDistance_(queryDistance),
        nearestOnly_(nearestOnly), out_(out) {}
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    if (!filter_.Accepts(f)) return -1;
    // Box2D's ray meets a polygon's core; the collider's surface lies SurfaceRadius further out.
    float distance = fraction * length_;
    const float surface = SurfaceRadius(*f->GetShape()) * kFromBox2D;
    if (surface > 0) distance = std::max(0.0f, distance - surface / std::max(0.2f, -Vec2::Dot(dir_, {normal.x, normal.y})));
    const Vec2 p = origin_ + dir_ * distance;
    AddHit(out_, MakeHit(ColliderOf(f), p, {normal.x, normal.y}, p, distance, queryDistance_));
    return nearestOnly_ ? fraction : 1;
  }

 private:
  const QueryFilter& filter_;
  Vec2 origin_, dir_;
  float length_, queryDistance_;
  bool nearestOnly_;
  std::vector<RaycastHit2D>& out_;
};

// A ray from inside a collider finds no surface in Box2D; such colliders are reported at its start.
void StartInside(PhysicsScene& ps, Vec2 origin, Vec2 dir, float queryDistance, const QueryFilter& f,
                 std::vector<RaycastHit2D>& out) {
  const b2Vec2 o = ToB2(origin);
  b2AABB box;
  box.lowerBound = o - b2Vec2(b2_linearSlop, b2_linearSlop);
  box.upperBound = o + b2Vec2(b2_linearSlop, b2_linearSlop);
  for (b2Fixture* fx : Candidates(ps, box, f))
    if (ContainsPoint(*fx, o)) AddHit(out, MakeHit(ColliderOf(fx), origin, -dir, origin, 0, queryDistance));
}

int Ray(Vec2 origin, Vec2 direction, float distance, QueryMask mask, bool nearestOnly, std::vector<RaycastHit2D>& out) {
  out.clear();
  PhysicsScene* ps = PhysicsScene::ForQueries();
  const Vec2 d = direction.Normalized();
  if (!ps || d == Vec2{} || std::isnan(distance) || !SaneQuery("ray", origin)) return 0;
  const QueryFilter f = DefaultFilter(mask);
  const float length = std::clamp(distance, 0.0f, kMaxQueryDistance);
  if (Physics2D::queriesStartInColliders) StartInside(*ps, origin, d, distance, f, out);
  const b2Vec2 from = ToB2(origin), to = ToB2(origin + d * length);
  // Box2D asserts on a ray of no length: one too short to move off its start in floats is none.
  if (length > 0 && (to - from).LengthSquared() > 0) {
    RayCollector collect(f, origin, d, length, distance, nearestOnly, out);
    ps->world().RayCast(&collect, from, to);
  }
  SortHits(out);
  if (nearestOnly && out.size() > 1) out.resize(1);
  return static_cast<int>(out.size());
}

// --- overlaps

int OverlapProxy(const b2DistanceProxy& proxy, const b2Transform& xf, QueryMask mask, std::vector<Collider2D*>& out) {
  out.clear();
  PhysicsScene* ps = PhysicsScene::ForQueries();
  if (!ps || !SaneProxy("overlap", proxy, xf)) return 0;
  const QueryFilter f = DefaultFilter(mask);
  for (b2Fixture* fx : Candidates(*ps, ProxyBox(proxy, xf), f)) {
    b2DistanceProxy target;
    SetQueryProxy(target, *fx->GetShape(), 0);
    if (ProxiesOverlap(proxy, xf, target, fx->GetBody()->GetTransform())) AddCollider(out, ColliderOf(fx));
  }
  SortColliders(out);
  return static_cast<int>(out.size());
}

Collider2D* First(const std::vector<Collider2D*>& v) { return v.empty() ? nullptr : v.front(); }

struct BoxProxy {
  b2Vec2 corners[4];
  b2DistanceProxy proxy;
  explicit BoxProxy(Vec2 size) {
    const float hx = std::fabs(size.x) * 0.5f * kToBox2D, hy = std::fabs(size.y) * 0.5f * kToBox2D;
    corners[0].Set(-hx, -hy);
    corners[1].Set(hx, -hy);
    corners[2].Set(hx, hy);
    corners[3].Set(-hx, hy);
    proxy.Set(corners, 4, 0);
  }
};

struct CircleProxy {
  b2Vec2 center{0, 0};
  b2DistanceProxy proxy;
  explicit CircleProxy(float radius) { proxy.Set(&center, 1, std::fabs(radius) * kToBox2D); }
};

struct CapsuleProxy {
  b2Vec2 ends[2];
  b2DistanceProxy proxy;
  CapsuleProxy(Vec2 size, CapsuleDirection2D dir) { SetCapsuleProxy(proxy, ends, size, dir); }
};

// --- shape casts (shared with Collider2D::Cast)

// A sweep of a query shape: its direction, length and travel, and the box it passes through.
struct Sweep {
  Vec2 d;
  float length = 0;
  b2Vec2 travel;
  b2AABB box;
};

Sweep MakeSweep(const b2DistanceProxy& proxy, const b2Transform& xf, Vec2 direction, float distance) {
  Sweep w;
  w.d = direction.Normalized();
  w.length = w.d == Vec2{} || std::isnan(distance) ? 0 : std::clamp(distance, 0.0f, kMaxQueryDistance);
  w.travel = ToB2(w.d * w.length);
  w.box = ProxyBox(proxy, xf);
  b2AABB end = w.box;
  end.lowerBound += w.travel;
  end.upperBound += w.travel;
  w.box.Combine(end);
  return w;
}

// The exact tests of a sweep against its candidates, in their order.
void TestCandidates(const std::vector<b2Fixture*>& candidates, const b2DistanceProxy& proxy, const b2Transform& xf,
                    const Sweep& w, float distance, std::vector<RaycastHit2D>& out) {
  const Vec2 origin = FromB2(xf.p);
  for (b2Fixture* fx : candidates) {
    b2DistanceProxy target;
    SetQueryProxy(target, *fx->GetShape(), 0);
    const b2Transform& xfTarget = fx->GetBody()->GetTransform();
    Collider2D* c = ColliderOf(fx);
    if (ProxiesOverlap(proxy, xf, target, xfTarget)) {
      if (Physics2D::queriesStartInColliders) AddHit(out, MakeHit(c, origin, -w.d, origin, 0, distance));
      continue;
    }
    if (w.length <= 0) continue;
    b2ShapeCastInput in;
    in.proxyA = target;
    in.proxyB = proxy;
    in.transformA = xfTarget;
    in.transformB = xf;
    in.translationB = w.travel;
    b2ShapeCastOutput hit;
    if (!b2ShapeCast(&hit, &in) || hit.lambda > 1) continue;
    b2Vec2 n = hit.normal;
    if (b2Dot(n, w.travel) > 0) n = -n;  // face back toward the caster
    AddHit(out, MakeHit(c, FromB2(hit.point), {n.x, n.y}, FromB2(xf.p + hit.lambda * w.travel), hit.lambda * w.length,
                        distance));
  }
}

// `accept` (when set) is asked of the candidates before their exact tests, provided at most `keep`
// of them were found: then no hit could fall beyond the nearest `keep`, and leaving the refused
// out changes nothing of what is kept. Returns whether it was asked (true also without one); when
// it was not, the caller keeps the nearest `keep` hits and drops the refused ones itself.
bool AskEarly(std::vector<b2Fixture*>& candidates, ColliderTest accept, size_t keep) {
  if (!accept) return true;
  if (candidates.size() > keep) return false;
  std::erase_if(candidates, [&accept](const b2Fixture* fx) { return !accept(ColliderOf(fx)); });
  return true;
}

bool CastProxy(PhysicsScene& ps, const b2DistanceProxy& proxy, const b2Transform& xf, Vec2 direction, float distance,
               const QueryFilter& f, std::vector<RaycastHit2D>& out, ColliderTest accept = {},
               size_t keep = SIZE_MAX) {
  const Sweep w = MakeSweep(proxy, xf, direction, distance);
  std::vector<b2Fixture*>& candidates = Candidates(ps, w.box, f);
  const bool asked = AskEarly(candidates, accept, keep);
  TestCandidates(candidates, proxy, xf, w, distance, out);
  return asked;
}

// The nearest `keep` hits, less those `accept` refuses.
void KeepAccepted(std::vector<RaycastHit2D>& hits, ColliderTest accept, size_t keep) {
  if (hits.size() > keep) hits.resize(keep);
  std::erase_if(hits, [&accept](const RaycastHit2D& h) { return !accept(h.collider); });
}

}  // namespace

namespace physics_detail {

int PhysicsScene::CastCollider(const Collider2D* c, Vec2 direction, const ContactFilter2D& filter,
                               std::vector<RaycastHit2D>& results, float distance, ColliderTest accept, size_t keep) {
  results.clear();
  const ColliderBinding& b = *c->binding_;
  if (!b.body || b.fixtures.empty()) return 0;
  const b2Transform xf = CurrentBodyTransform(*b.body);
  const QueryFilter f{filter.useLayerMask ? filter.layerMask.value : kAllLayers, filter.useTriggers, b.body->body};
  // Several fixtures find their candidates apart, and together they may pass `keep`: only a single
  // fixture's count tells whether the early test is safe.
  const ColliderTest early = b.fixtures.size() == 1 ? accept : ColliderTest{};
  bool asked = true;
  for (const b2Fixture* fx : b.fixtures) {
    b2DistanceProxy proxy;
    SetQueryProxy(proxy, *fx->GetShape(), 0);
    if (SaneProxy("collider cast", proxy, xf))
      asked = CastProxy(*this, proxy, xf, direction, distance, f, results, early, keep) && asked;
  }
  SortHits(results);
  if (accept && !(early && asked)) KeepAccepted(results, accept, keep);
  return static_cast<int>(results.size());
}

int PhysicsScene::CastColliderUntil(const Collider2D* c, Vec2 direction, const ContactFilter2D& stop,
                                    RaycastHit2D& stopHit, std::vector<RaycastHit2D>& results, float distance,
                                    ColliderTest accept, size_t keep) {
  results.clear();
  stopHit = {};
  const ColliderBinding& b = *c->binding_;
  if (!b.body || b.fixtures.empty()) return 0;
  const auto castAlong = [&](float d) {
    return d > 0 ? CastCollider(c, direction, ContactFilter2D::NoFilter(), results, d, accept, keep) : 0;
  };
  static std::vector<RaycastHit2D> stops;
  if (b.fixtures.size() != 1) {  // the two sweeps as they are
    if (CastCollider(c, direction, stop, stops, distance) > 0) {
      stopHit = stops.front();
      return castAlong(stopHit.distance);
    }
    return castAlong(distance);
  }
  const b2Transform xf = CurrentBodyTransform(*b.body);
  b2DistanceProxy proxy;
  SetQueryProxy(proxy, *b.fixtures.front()->GetShape(), 0);
  if (!SaneProxy("collider cast", proxy, xf)) return 0;
  const Sweep w = MakeSweep(proxy, xf, direction, distance);
  // Everything the sweep passes: the stops are some of it, and so is all the second sweep finds
  // when nothing stops it (the same box, and a filter that takes every collider).
  static std::vector<b2Fixture*> all, stopping;
  const QueryFilter any{kAllLayers, true, b.body->body};
  all = Candidates(*this, w.box, any);
  const QueryFilter f{stop.useLayerMask ? stop.layerMask.value : kAllLayers, stop.useTriggers, b.body->body};
  stopping.clear();
  for (b2Fixture* fx : all)
    if (f.Accepts(fx)) stopping.push_back(fx);
  stops.clear();
  TestCandidates(stopping, proxy, xf, w, distance, stops);
  SortHits(stops);
  if (!stops.empty()) {
    stopHit = stops.front();
    return castAlong(stopHit.distance);  // a shorter sweep: a box of its own
  }
  if (!(distance > 0)) return 0;
  const bool asked = AskEarly(all, accept, keep);
  TestCandidates(all, proxy, xf, w, distance, results);
  SortHits(results);
  if (!asked) KeepAccepted(results, accept, keep);
  return static_cast<int>(results.size());
}

}  // namespace physics_detail

namespace {

int Cast(const b2DistanceProxy& proxy, const b2Transform& xf, Vec2 direction, float distance, QueryMask mask,
         std::vector<RaycastHit2D>& out, ColliderTest accept = {}) {
  out.clear();
  PhysicsScene* ps = PhysicsScene::ForQueries();
  if (!ps || !SaneProxy("shape cast", proxy, xf)) return 0;
  CastProxy(*ps, proxy, xf, direction, distance, DefaultFilter(mask), out, accept);
  SortHits(out);
  return static_cast<int>(out.size());
}

RaycastHit2D Nearest(const std::vector<RaycastHit2D>& hits) { return hits.empty() ? RaycastHit2D{} : hits.front(); }

}  // namespace

// ------------------------------------------------------------------ Physics2D

void Physics2D::ResetSettings() {
  queriesHitTriggers = true;
  queriesStartInColliders = true;
  autoSyncTransforms = false;
}

Vec2 Physics2D::gravity() {
  PhysicsScene* ps = PhysicsScene::ForActive(true);
  return ps ? ps->gravity() : ProjectSettings::Get().gravity;
}

void Physics2D::SetGravity(Vec2 g) {
  if (PhysicsScene* ps = PhysicsScene::ForActive(true)) ps->SetGravity(g);
}

void Physics2D::SyncTransforms() {
  PhysicsScene::AdoptOrphans();
  if (PhysicsScene* ps = PhysicsScene::ForActive(false)) ps->SyncTransforms();
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, QueryMask mask) {
  static std::vector<RaycastHit2D> hits;
  Ray(origin, direction, distance, mask, true, hits);
  return Nearest(hits);
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, QueryMask mask) {
  std::vector<RaycastHit2D> hits;
  Ray(origin, direction, distance, mask, false, hits);
  return hits;
}

int Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, QueryMask mask,
                          std::vector<RaycastHit2D>& results) {
  return Ray(origin, direction, distance, mask, false, results);
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, QueryMask mask) {
  std::vector<Collider2D*> out;
  PhysicsScene* ps = PhysicsScene::ForQueries();
  if (!ps || !SaneQuery("point overlap", point)) return out;
  const b2Vec2 p = ToB2(point);
  b2AABB box;
  box.lowerBound = p - b2Vec2(b2_linearSlop, b2_linearSlop);
  box.upperBound = p + b2Vec2(b2_linearSlop, b2_linearSlop);
  for (b2Fixture* fx : Candidates(*ps, box, DefaultFilter(mask)))
    if (ContainsPoint(*fx, p)) AddCollider(out, ColliderOf(fx));
  SortColliders(out);
  return out;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, QueryMask mask) { return First(OverlapPointAll(point, mask)); }

int Physics2D::OverlapCircleAll(Vec2 point, float radius, QueryMask mask, std::vector<Collider2D*>& results) {
  const CircleProxy c(radius);
  return OverlapProxy(c.proxy, QueryTransform(point, 0), mask, results);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 point, float radius, QueryMask mask) {
  std::vector<Collider2D*> out;
  OverlapCircleAll(point, radius, mask, out);
  return out;
}

Collider2D* Physics2D::OverlapCircle(Vec2 point, float radius, QueryMask mask) {
  return First(OverlapCircleAll(point, radius, mask));
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vec2 point, Vec2 size, float angle, QueryMask mask) {
  std::vector<Collider2D*> out;
  const BoxProxy b(size);
  OverlapProxy(b.proxy, QueryTransform(point, angle), mask, out);
  return out;
}

Collider2D* Physics2D::OverlapBox(Vec2 point, Vec2 size, float angle, QueryMask mask) {
  return First(OverlapBoxAll(point, size, angle, mask));
}

std::vector<Collider2D*> Physics2D::OverlapCapsuleAll(Vec2 point, Vec2 size, CapsuleDirection2D direction, float angle,
                                                      QueryMask mask) {
  std::vector<Collider2D*> out;
  const CapsuleProxy c(size, direction);
  OverlapProxy(c.proxy, QueryTransform(point, angle), mask, out);
  return out;
}

Collider2D* Physics2D::OverlapCapsule(Vec2 point, Vec2 size, CapsuleDirection2D direction, float angle,
                                      QueryMask mask) {
  return First(OverlapCapsuleAll(point, size, direction, angle, mask));
}

int Physics2D::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance, QueryMask mask,
                             std::vector<RaycastHit2D>& results) {
  const CircleProxy c(radius);
  return Cast(c.proxy, QueryTransform(origin, 0), direction, distance, mask, results);
}

int Physics2D::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance, QueryMask mask,
                             std::vector<RaycastHit2D>& results, ColliderTest accept) {
  const CircleProxy c(radius);
  return Cast(c.proxy, QueryTransform(origin, 0), direction, distance, mask, results, accept);
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                   QueryMask mask) {
  std::vector<RaycastHit2D> hits;
  CircleCastAll(origin, radius, direction, distance, mask, hits);
  return hits;
}

RaycastHit2D Physics2D::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, QueryMask mask) {
  static std::vector<RaycastHit2D> hits;
  CircleCastAll(origin, radius, direction, distance, mask, hits);
  return Nearest(hits);
}

std::vector<RaycastHit2D> Physics2D::BoxCastAll(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance,
                                                QueryMask mask) {
  std::vector<RaycastHit2D> hits;
  const BoxProxy b(size);
  Cast(b.proxy, QueryTransform(origin, angle), direction, distance, mask, hits);
  return hits;
}

RaycastHit2D Physics2D::BoxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance, QueryMask mask) {
  return Nearest(BoxCastAll(origin, size, angle, direction, distance, mask));
}

std::vector<RaycastHit2D> Physics2D::CapsuleCastAll(Vec2 origin, Vec2 size, CapsuleDirection2D capsuleDirection,
                                                    float angle, Vec2 direction, float distance, QueryMask mask) {
  std::vector<RaycastHit2D> hits;
  const CapsuleProxy c(size, capsuleDirection);
  Cast(c.proxy, QueryTransform(origin, angle), direction, distance, mask, hits);
  return hits;
}

RaycastHit2D Physics2D::CapsuleCast(Vec2 origin, Vec2 size, CapsuleDirection2D capsuleDirection, float angle,
                                    Vec2 direction, float distance, QueryMask mask) {
  return Nearest(CapsuleCastAll(origin, size, capsuleDirection, angle, direction, distance, mask));
}

bool Physics2D::IsTouching(Collider2D* a, Collider2D* b) { return a && b && a->IsTouching(b); }

bool Physics2D::IsTouchingLayers(Collider2D* c, QueryMask mask) { return c && c->IsTouchingLayers(mask); }

void Physics2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) { PhysicsScene::IgnorePair(a, b, ignore); }

bool Physics2D::GetIgnoreCollision(Collider2D* a, Collider2D* b) { return PhysicsScene::PairIgnored(a, b); }

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  // Every world compares the matrix before its next step and refilters its contacts then.
  ProjectSettings::Get().SetLayersCollide(layerA, layerB, !ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
  return !ProjectSettings::Get().LayersCollide(layerA, layerB);
}

Transform* RaycastHit2D::transform() const { return collider ? collider->transform() : nullptr; }

Transform* Collision2D::transform() const { return gameObject ? gameObject->transform() : nullptr; }

void ContactFilter2D::Reflect(RecordBuilder<ContactFilter2D>& b) {
  b.Field("useTriggers", &ContactFilter2D::useTriggers)
      .Field("useLayerMask", &ContactFilter2D::useLayerMask)
      .Field("layerMask", &ContactFilter2D::layerMask);
}

}  // namespace engine
