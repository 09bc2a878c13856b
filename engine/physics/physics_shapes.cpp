// Building Box2D shapes from colliders: transforming them into body space and keeping out of
// Box2D anything it would assert on (too small, too thin, collinear, more than 8 vertices).
#include <algorithm>

#include "engine/physics/internal/physics_scene.h"

namespace engine::physics_detail {

namespace {

// Below these (Box2D units) a shape is left out; it returns when its object grows.
constexpr float kMinRadius = 0.5f * b2_linearSlop;
constexpr float kMinEdge = b2_linearSlop;

float Cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) { return b2Cross(a - o, b - o); }

float SignedArea(const b2Vec2* p, int n) {
  float area = 0;
  for (int i = 0; i < n; ++i) area += b2Cross(p[i], p[(i + 1) % n]);
  return area * 0.5f;
}

// Convex hull (counter-clockwise, collinear points dropped) of at most b2_maxPolygonVertices
// points; 0 when the points do not make a polygon Box2D accepts.
int ConvexHull(const b2Vec2* in, int n, b2Vec2* out) {
  if (n < 3 || n > b2_maxPolygonVertices) return 0;
  // A NaN defeats every comparison below and would let the hull grow past its input.
  for (int i = 0; i < n; ++i)
    if (!in[i].IsValid()) return 0;
  b2Vec2 pts[b2_maxPolygonVertices];
  std::copy(in, in + n, pts);
  std::sort(pts, pts + n, [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  b2Vec2 hull[2 * b2_maxPolygonVertices];
  int k = 0;
  const float eps = b2_epsilon;
  for (int i = 0; i < n; ++i) {  // lower hull
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= eps) --k;
    hull[k++] = pts[i];
  }
  for (int i = n - 2, lower = k + 1; i >= 0; --i) {  // upper hull
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], pts[i]) <= eps) --k;
    hull[k++] = pts[i];
  }
  const int m = k - 1;
  if (m < 3 || m > n) return 0;
  // Box2D welds vertices closer than half a slop and needs a real area.
  for (int i = 0; i < m; ++i)
    for (int j = i + 1; j < m; ++j)
      if (b2DistanceSquared(hull[i], hull[j]) < kMinEdge * kMinEdge) return 0;
  if (SignedArea(hull, m) < kMinEdge * kMinEdge) return 0;
  std::copy(hull, hull + m, out);
  return m;
}

bool IsConvex(const std::vector<b2Vec2>& p) {
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < 0) return false;
  return true;
}

bool InTriangle(const b2Vec2& p, const b2Vec2& a, const b2Vec2& b, const b2Vec2& c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon.
template <class Emit>
void Triangulate(const std::vector<b2Vec2>& p, Emit&& emit) {
  std::vector<int> idx(p.size());
  for (size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
  while (idx.size() > 3) {
    bool clipped = false;
    const size_t n = idx.size();
    for (size_t i = 0; i < n && !clipped; ++i) {
      const b2Vec2& a = p[idx[(i + n - 1) % n]];
      const b2Vec2& b = p[idx[i]];
      const b2Vec2& c = p[idx[(i + 1) % n]];
      if (Cross(a, b, c) <= 0) continue;
      bool empty = true;
      for (size_t j = 0; j < n && empty; ++j) {
        const int v = idx[j];
        if (v == idx[(i + n - 1) % n] || v == idx[i] || v == idx[(i + 1) % n]) continue;
        empty = !InTriangle(p[v], a, b, c);
      }
      if (!empty) continue;
      const b2Vec2 tri[3] = {a, b, c};
      emit(tri);
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
    }
    if (!clipped) return;  // not simple: keep what was found
  }
  const b2Vec2 tri[3] = {p[idx[0]], p[idx[1]], p[idx[2]]};
  emit(tri);
}

}  // namespace

bool ShapeSink::Sane(const b2Vec2* points, int n, float radius) {
  constexpr float kLimit = kMaxExtent * kToBox2D;
  bool ok = std::isfinite(radius) && radius <= kLimit;
  for (int i = 0; ok && i < n; ++i)
    ok = points[i].IsValid() && std::fabs(points[i].x) <= kLimit && std::fabs(points[i].y) <= kLimit;
  if (!ok) ++rejected_;
  return ok;
}

float ShapeSink::ScaledRadius(float r) const {
  const Vec2 s = AxisScale();
  return std::fabs(r) * std::max(s.x, s.y) * kToBox2D;
}

namespace {

// Moves every edge of a counter-clockwise convex polygon inward by `d`.
bool Inset(const b2Vec2* p, int n, float d, b2Vec2* out) {
  for (int k = 0; k < n; ++k) {
    const b2Vec2& prev = p[(k + n - 1) % n];
    const b2Vec2& next = p[(k + 1) % n];
    b2Vec2 n1(p[k].y - prev.y, prev.x - p[k].x), n2(next.y - p[k].y, p[k].x - next.x);  // outward
    n1.Normalize();
    n2.Normalize();
    const float c = 1 + b2Dot(n1, n2);
    if (c < 0.1f) return false;  // a spike: the miter would fly off
    out[k] = p[k] - (d / c) * (n1 + n2);
  }
  return true;
}

}  // namespace

void ShapeSink::AddConvex(const b2Vec2* pts, int n, float edgeRadius, float densityScale) {
  if (!Sane(pts, n, edgeRadius)) return;
  b2Vec2 hull[b2_maxPolygonVertices];
  const int m = ConvexHull(pts, n, hull);
  if (m < 3) return;
  b2Vec2 core[b2_maxPolygonVertices];
  float inset = kPolygonInset;
  if (!Inset(hull, m, inset, core) || ConvexHull(core, m, core) != m) {
    std::copy(hull, hull + m, core);  // too small to inset: its skin stays thinner instead
    inset = 0;
  }
  FixtureShape& item = out_.emplace_back();
  item.kind = FixtureShape::Kind::Polygon;
  item.polygon.Set(core, m);
  item.polygon.m_radius = inset + kSkinBeyondSurface + edgeRadius;
  // Box2D's mass ignores the skin: weigh the core as the whole surface.
  item.densityScale = densityScale * SignedArea(hull, m) / SignedArea(core, m);
}

void ShapeSink::AddCircle(Vec2 center, float radius, float densityScale) {
  const float r = ScaledRadius(radius);
  const b2Vec2 c = ToB2(xf_.Apply(center));
  if (!Sane(&c, 1, r) || !(r >= kMinRadius)) return;
  FixtureShape& item = out_.emplace_back();
  item.kind = FixtureShape::Kind::Circle;
  item.circle.m_p = c;
  item.circle.m_radius = r;
  item.densityScale = densityScale;
}

void ShapeSink::AddBox(Vec2 center, Vec2 size, float edgeRadius) {
  const float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
  const b2Vec2 corners[4] = {ToB2(xf_.Apply(center + Vec2{-hx, -hy})), ToB2(xf_.Apply(center + Vec2{hx, -hy})),
                             ToB2(xf_.Apply(center + Vec2{hx, hy})), ToB2(xf_.Apply(center + Vec2{-hx, hy}))};
  AddConvex(corners, 4, ScaledRadius(edgeRadius));
}

// Two circles and the box between them. Each circle counts half its area toward the mass: the
// half inside the box is counted by the box.
void ShapeSink::AddCapsule(Vec2 center, Vec2 size, CapsuleDirection2D direction) {
  const Vec2 s = AxisScale();
  const bool vertical = direction == CapsuleDirection2D::Vertical;
  const float across = std::fabs(vertical ? size.x * s.x : size.y * s.y);
  const float along = std::fabs(vertical ? size.y * s.y : size.x * s.x);
  const float r = across * 0.5f;
  const float half = std::max(0.0f, along * 0.5f - r);
  const float rB2 = r * kToBox2D;
  const b2Vec2 mid = ToB2(xf_.Apply(center));
  if (!Sane(&mid, 1, rB2) || !(rB2 >= kMinRadius)) return;
  if (half * kToBox2D < kMinEdge) {
    FixtureShape& item = out_.emplace_back();
    item.kind = FixtureShape::Kind::Circle;
    item.circle.m_p = mid;
    item.circle.m_radius = rB2;
    return;
  }
  const float axisScale = vertical ? s.y : s.x;
  const Vec2 axis = vertical ? Vec2{0, half / axisScale} : Vec2{half / axisScale, 0};
  const b2Vec2 ends[2] = {ToB2(xf_.Apply(center + axis)), ToB2(xf_.Apply(center - axis))};
  if (!Sane(ends, 2, rB2)) return;
  const b2Vec2 e1 = ends[0], e2 = ends[1];
  for (const b2Vec2& e : {e1, e2}) {
    FixtureShape& item = out_.emplace_back();
    item.kind = FixtureShape::Kind::Circle;
    item.circle.m_p = e;
    item.circle.m_radius = rB2;
    item.densityScale = 0.5f;
  }
  // The box's contact skin beyond its surface makes it flush with the circles for contacts.
  const float halfWidth = rB2 - kSkinBeyondSurface;
  if (halfWidth < kMinEdge) return;
  b2Vec2 dir = e2 - e1;
  dir.Normalize();
  const b2Vec2 side(-dir.y * halfWidth, dir.x * halfWidth);
  const b2Vec2 box[4] = {e1 + side, e1 - side, e2 - side, e2 + side};
  AddConvex(box, 4, 0);
}

void ShapeSink::AddPolygon(const std::vector<Vec2>& points, Vec2 offset) {
  if (points.size() < 3) return;
  std::vector<b2Vec2> p;
  p.reserve(points.size());
  for (Vec2 v : points) p.push_back(ToB2(xf_.Apply(v + offset)));
  if (!Sane(p.data(), static_cast<int>(p.size()), 0)) return;
  if (SignedArea(p.data(), static_cast<int>(p.size())) < 0) std::reverse(p.begin(), p.end());
  if (IsConvex(p)) {
    // A fan of convex polygons of at most b2_maxPolygonVertices vertices each.
    const size_t n = p.size();
    for (size_t start = 1; start + 1 < n;) {
      const size_t end = std::min(start + b2_maxPolygonVertices - 2, n - 1);
      b2Vec2 fan[b2_maxPolygonVertices];
      int k = 0;
      fan[k++] = p[0];
      for (size_t i = start; i <= end; ++i) fan[k++] = p[i];
      AddConvex(fan, k, 0);
      start = end;
    }
    return;
  }
  Triangulate(p, [this](const b2Vec2* tri) { AddConvex(tri, 3, 0); });
}

void ShapeSink::AddEdges(const std::vector<Vec2>& points, Vec2 offset, float edgeRadius) {
  const float skin = kSkinBeyondSurface + ScaledRadius(edgeRadius);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const b2Vec2 ends[2] = {ToB2(xf_.Apply(points[i] + offset)), ToB2(xf_.Apply(points[i + 1] + offset))};
    if (!Sane(ends, 2, skin)) return;  // the whole line goes: one broken point breaks its shape
    const b2Vec2 a = ends[0], b = ends[1];
    if (b2Distance(a, b) < kMinEdge) continue;
    FixtureShape& item = out_.emplace_back();
    item.kind = FixtureShape::Kind::Edge;
    item.edge.SetTwoSided(a, b);
    item.edge.m_radius = skin;
  }
}

// ------------------------------------------------------------------ query proxies

float SurfaceRadius(const b2Shape& shape) {
  if (shape.GetType() == b2Shape::e_circle) return 0;
  return std::max(0.0f, shape.m_radius - kSkinBeyondSurface);
}

void SetQueryProxy(b2DistanceProxy& proxy, const b2Shape& shape, int childIndex) {
  proxy.Set(&shape, childIndex);
  if (shape.GetType() != b2Shape::e_circle) proxy.m_radius = SurfaceRadius(shape);
}

void SetCapsuleProxy(b2DistanceProxy& proxy, b2Vec2 storage[2], Vec2 size, CapsuleDirection2D direction) {
  const bool vertical = direction == CapsuleDirection2D::Vertical;
  const float across = std::fabs(vertical ? size.x : size.y), along = std::fabs(vertical ? size.y : size.x);
  const float r = across * 0.5f;
  const float half = std::max(0.0f, along * 0.5f - r) * kToBox2D;
  storage[0] = vertical ? b2Vec2(0, half) : b2Vec2(half, 0);
  storage[1] = -storage[0];
  proxy.Set(storage, half > 0 ? 2 : 1, r * kToBox2D);
}

bool ProxiesOverlap(const b2DistanceProxy& a, const b2Transform& xfa, const b2DistanceProxy& b, const b2Transform& xfb) {
  b2DistanceInput in;
  in.proxyA = a;
  in.proxyB = b;
  in.transformA = xfa;
  in.transformB = xfb;
  in.useRadii = true;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  return out.distance < 10.0f * b2_epsilon;
}

}  // namespace engine::physics_detail
