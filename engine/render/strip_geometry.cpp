#include "engine/render/strip_geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kMinSegment = 1e-5f;
constexpr float kMaxMitre = 2.0f;  // a joint's corner lies at most this many half widths out

Vec2 Across(Vec3 from, Vec3 to) {
  const Vec2 d = (to - from).xy().Normalized();
  return {-d.y, d.x};
}

// The offset of a joint's corners from the joint, for a strip `halfWidth` wide on each side.
Vec2 JointOffset(Vec2 before, Vec2 after, float halfWidth) {
  Vec2 n = (before + after).Normalized();
  if (n == Vec2{}) n = after;  // folded back on itself
  const float cosine = std::max(Vec2::Dot(n, after), 1.0f / kMaxMitre);
  return n * (halfWidth / cosine);
}

}  // namespace

void BuildStrip(std::span<const StripPoint> points, const Texture* texture, Vec4 uv, bool loop,
                std::vector<TexturedQuad>& out, float tileLength) {
  // The points that make it, without repeats, kept in a buffer reused across calls.
  static std::vector<StripPoint> kept;
  static std::vector<Vec2> offsets;
  static std::vector<float> along;
  kept.clear();
  for (const StripPoint& p : points)
    if (kept.empty() || (p.position - kept.back().position).Length() > kMinSegment) kept.push_back(p);
  if (loop && kept.size() > 2 && (kept.back().position - kept.front().position).Length() > kMinSegment)
    kept.push_back(kept.front());
  const size_t n = kept.size();
  if (n < 2) return;
  const bool closed = loop && n > 3 && kept.back().position == kept.front().position;

  offsets.assign(n, Vec2{});
  along.assign(n, 0);
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + (kept[i].position - kept[i - 1].position).Length();
  for (size_t i = 0; i < n; ++i) {
    const float half = kept[i].width * 0.5f;
    const bool first = i == 0, last = i + 1 == n;
    if ((first || last) && closed) {
      offsets[i] = JointOffset(Across(kept[n - 2].position, kept[0].position),
                               Across(kept[0].position, kept[1].position), half);
    } else if (first) {
      offsets[i] = Across(kept[0].position, kept[1].position) * half;
    } else if (last) {
      offsets[i] = Across(kept[n - 2].position, kept[n - 1].position) * half;
    } else {
      offsets[i] = JointOffset(Across(kept[i - 1].position, kept[i].position),
                               Across(kept[i].position, kept[i + 1].position), half);
    }
  }
  const float total = along[n - 1] > 0 ? along[n - 1] : 1;
  const auto quad = [&](Vec3 pa, Vec3 pb, Vec2 offa, Vec2 offb, float ua, float ub, Color ca, Color cb) {
    TexturedQuad q;
    q.texture = texture;
    const Vec3 oa{offa.x, offa.y, 0}, ob{offb.x, offb.y, 0};
    q.vertices[0] = {pa - oa, {ua, uv.y}, ca};
    q.vertices[1] = {pb - ob, {ub, uv.y}, cb};
    q.vertices[2] = {pb + ob, {ub, uv.w}, cb};
    q.vertices[3] = {pa + oa, {ua, uv.w}, ca};
    out.push_back(q);
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    const StripPoint& a = kept[i];
    const StripPoint& b = kept[i + 1];
    if (tileLength <= 0) {
      quad(a.position, b.position, offsets[i], offsets[i + 1], uv.x + (uv.z - uv.x) * (along[i] / total),
           uv.x + (uv.z - uv.x) * (along[i + 1] / total), a.color, b.color);
      continue;
    }
    // Tiled: the segment is cut where a tile ends, and each piece shows its share of one tile.
    const float from = along[i], to = along[i + 1], length = to - from;
    float at = from;
    while (at < to) {
      const float tileStart = std::floor(at / tileLength) * tileLength;
      const float next = std::min(to, tileStart + tileLength);
      const float ta = (at - from) / length, tb = (next - from) / length;
      const float ua = uv.x + (uv.z - uv.x) * ((at - tileStart) / tileLength);
      const float ub = uv.x + (uv.z - uv.x) * ((next - tileStart) / tileLength);
      quad(a.position + (b.position - a.position) * ta, a.position + (b.position - a.position) * tb,
           offsets[i] + (offsets[i + 1] - offsets[i]) * ta, offsets[i] + (offsets[i + 1] - offsets[i]) * tb, ua, ub,
           Color::Lerp(a.color, b.color, ta), Color::Lerp(a.color, b.color, tb));
      if (next <= at) break;  // a tile too short for the float's precision
      at = next;
    }
  }
}

}  // namespace engine
