/*
 * Builds the quads of a sprite image, whole or partly filled, and holds its sprite and fill
 * settings. PopulateMesh fits the drawn rect to the sprite's aspect when asked, then adds one quad
 * or hands over to BuildFillMesh. That function crops the quad for linear fills and cuts a fan of
 * triangles for radial ones. Texture coordinates are worked out from positions in the full rect,
 * so a partial fill reveals part of the picture instead of squeezing it.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

VEL_REGISTER_COMPONENT(Image);

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::sprite_)
      .Field("imageType", &Image::type)  // "type" names the component in content
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect);
}

namespace {

// NaN needs its own test because std::clamp would pass it through; here it counts as an empty
// fill.
float Clamp01OrZero(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// Maps a point in the rect linearly to its uv. A side of zero length yields the lower uv edge
// instead of a division by zero.
Vec2 UvAt(Rect r, Vec4 uv, Vec2 p) {
  const float tx = r.width != 0 ? (p.x - r.x) / r.width : 0;
  const float ty = r.height != 0 ? (p.y - r.y) / r.height : 0;
  return {uv.x + (uv.z - uv.x) * tx, uv.y + (uv.w - uv.y) * ty};
}

// Shrinks the rect along one axis and crops the uv to match. With x = 0, width 100, amount 0.3 and
// fromMax, the part is 30 wide from x = 70, and a uv range of 0 to 1 becomes 0.7 to 1.
void AddLinearFill(std::vector<UIQuad>& out, const Texture* tex, Rect r, Vec4 uv, Color color, bool vertical,
                   bool fromMax, float amount) {
  Rect part = r;
  if (vertical) {
    part.height = r.height * amount;
    if (fromMax) part.y = r.yMax() - part.height;
  } else {
    part.width = r.width * amount;
    if (fromMax) part.x = r.xMax() - part.width;
  }
  const Vec2 lo = UvAt(r, uv, part.min()), hi = UvAt(r, uv, part.max());
  AddRectQuad(out, tex, part, {lo.x, lo.y, hi.x, hi.y}, color);
}

// Where a radial fill turns around, where its sweep starts (degrees, counter-clockwise from +x,
// for a clockwise sweep) and how far a full fill sweeps.
struct RadialSetup {
  Vec2 centre;
  float clockwiseStart = 0;
  float fullSweep = 360;
};

RadialSetup SetUpRadial(Rect r, FillMethod method, int origin) {
  // Wraps any origin into 0..3 so it can index the tables; the added 4 handles negatives, for
  // example -1 becomes 3.
  origin = ((origin % 4) + 4) % 4;
  const Vec2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  const Vec2 mids[4] = {
      {r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
  switch (method) {
    case FillMethod::Radial90: {
      // Each start runs along an edge of the chosen corner. Origin 0 is bottom-left: a clockwise
      // sweep begins at 90 (up) and ends at 0 (right).
      constexpr float kStart[4] = {90, 0, -90, 180};
      return {corners[origin], kStart[origin], 90};
    }
    case FillMethod::Radial180: {
      constexpr float kStart[4] = {180, 90, 0, -90};
      return {mids[origin], kStart[origin], 180};
    }
    default: {
      // Origins here run bottom, right, top, left, unlike the half fill above, where 1 is the left
      // side and 3 the right.
      constexpr float kStart[4] = {-90, 0, 90, 180};
      return {r.center(), kStart[origin], 360};
    }
  }
}

// A unit direction with components snapped to 0 when they are rounding noise, so rays along an
// edge do not stop at the edge they run on.
Vec2 Direction(float degrees) {
  float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
  if (std::fabs(c) < 1e-6f) c = 0;
  if (std::fabs(s) < 1e-6f) s = 0;
  return {c, s};
}

// Where a ray from `c` (inside or on the rect) leaves the rect.
Vec2 ExitPoint(Rect r, Vec2 c, Vec2 d) {
  // The nearest side the direction points at ends the ray. Sides on an axis with a zero component
  // are skipped.
  float t = INFINITY;
  if (d.x > 0) t = std::min(t, (r.xMax() - c.x) / d.x);
  if (d.x < 0) t = std::min(t, (r.xMin() - c.x) / d.x);
  if (d.y > 0) t = std::min(t, (r.yMax() - c.y) / d.y);
  if (d.y < 0) t = std::min(t, (r.yMin() - c.y) / d.y);
  if (!std::isfinite(t)) t = 0;
  return c + d * t;
}

// Degrees travelled from `start` to `angle` going in `dir` (+1 counter-clockwise), in [0, 360).
float Progress(float angle, float start, float dir) {
  // fmod keeps the sign of its input, so negative results move up a full turn. Clockwise from 90,
  // an angle of 0 gives 90, while 135 gives -45 and so 315.
  float p = std::fmod(dir * (angle - start), 360.0f);
  return p < 0 ? p + 360.0f : p;
}

void AddTriangle(std::vector<UIQuad>& out, const Texture* tex, Rect r, Vec4 uv, Color color, Vec2 a, Vec2 b, Vec2 c) {
  UIQuad q;
  q.texture = tex;
  q.corners = {Vec3{a.x, a.y, 0}, Vec3{b.x, b.y, 0}, Vec3{c.x, c.y, 0}, Vec3{c.x, c.y, 0}};
  q.uv = {UvAt(r, uv, a), UvAt(r, uv, b), UvAt(r, uv, c), UvAt(r, uv, c)};
  q.color = color;
  out.push_back(q);
}

// Fans triangles from the centre through the sector's boundary points. In a unit square, Radial90
// from origin 0, clockwise at 0.75, sweeps 67.5 degrees: the stops are top-left at 0, top-right at
// 45 and (1, 0.41) at 67.5, giving two triangles.
void AddRadialFill(std::vector<UIQuad>& out, const Texture* tex, Rect r, Vec4 uv, Color color, FillMethod method,
                   int origin, bool clockwise, float amount) {
  const RadialSetup s = SetUpRadial(r, method, origin);
  const float dir = clockwise ? -1.0f : 1.0f;
  // A counter-clockwise fill begins where the clockwise one would end, so both cover the same area
  // when full.
  const float start = clockwise ? s.clockwiseStart : s.clockwiseStart - s.fullSweep;
  const float sweep = s.fullSweep * amount;

  // The boundary points of the sector: its two edges and the rect corners between them.
  struct Stop {
    float progress;
    Vec2 point;
  };
  Stop stops[6];
  int n = 0;
  stops[n++] = {0, ExitPoint(r, s.centre, Direction(start))};
  const Vec2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  for (const Vec2& k : corners) {
    const Vec2 d = k - s.centre;
    // For Radial90 the centre is itself a corner, which has no angle to measure.
    if (d.SqrLength() == 0) continue;
    const float p = Progress(std::atan2(d.y, d.x) * kRad2Deg, start, dir);
    // Strict bounds leave out corners lying on the two edge rays, since the exit points already
    // supply those. Without the corners in between, the fan would cut straight across them.
    if (p > 0 && p < sweep) stops[n++] = {p, k};
  }
  stops[n++] = {sweep, ExitPoint(r, s.centre, Direction(start + dir * sweep))};
  // At most six stops: an insertion sort, which also lets the compiler see the array's bound.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && stops[j].progress < stops[j - 1].progress; --j) std::swap(stops[j], stops[j - 1]);
  for (int i = 0; i + 1 < n; ++i) AddTriangle(out, tex, r, uv, color, s.centre, stops[i].point, stops[i + 1].point);
}

}  // namespace

void BuildFillMesh(std::vector<UIQuad>& out, const Texture* texture, Rect r, Vec4 uv, Color color, FillMethod method,
                   int origin, bool clockwise, float amount) {
  amount = Clamp01OrZero(amount);
  if (amount <= 0 || r.width <= 0 || r.height <= 0) return;
  switch (method) {
    case FillMethod::Horizontal:
      AddLinearFill(out, texture, r, uv, color, false, origin == 1, amount);
      return;
    case FillMethod::Vertical:
      AddLinearFill(out, texture, r, uv, color, true, origin == 1, amount);
      return;
    default:
      break;
  }
  // A full radial fill covers the whole rect, so one quad replaces the fan.
  if (amount >= 1) {
    AddRectQuad(out, texture, r, uv, color);
    return;
  }
  AddRadialFill(out, texture, r, uv, color, method, origin, clockwise, amount);
}

// ------------------------------------------------------------------ image

void Image::SetSprite(std::shared_ptr<Sprite> s) {
  // Copied before the next line moves s away.
  std::string name = s ? s->name : std::string();
  sprite_ = AssetRef<Sprite>(std::move(s), std::move(name));
}

void Image::SetSprite(const std::string& name) {
  if (name.empty()) {
    sprite_ = AssetRef<Sprite>();
    return;
  }
  std::shared_ptr<Sprite> s;
  try {
    s = Sprite::LoadAsset(name);
  } catch (const ContentError& e) {
    Log::Once(LogLevel::Error, "image-sprite:" + name, e.what());
  }
  // A load that threw also arrives here with a null sprite, so it reports this warning besides the
  // error.
  if (!s) Log::Once(LogLevel::Warning, "image-sprite-missing:" + name, "no sprite named \"" + name + "\" for an Image");
  // The name is kept even when no sprite was found, so the reference still records what was asked
  // for.
  sprite_ = AssetRef<Sprite>(std::move(s), name);
}

// Clamped on reading as well, because reflection exposes the raw field and can bypass
// SetFillAmount.
float Image::fillAmount() const { return Clamp01OrZero(fillAmount_); }

void Image::SetFillAmount(float amount) { fillAmount_ = Clamp01OrZero(amount); }

Rect Image::DrawRect() const {
  const RectTransform* rt = rectTransform();
  if (!rt) return {};
  Rect r = rt->rect();
  const Sprite* s = sprite();
  if (!preserveAspect || !s || s->width <= 0 || s->height <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float spriteAspect = float(s->width) / float(s->height);
  const Vec2 pivot = rt->pivot();
  // The sprite is wider than the rect, so width stays and height shrinks; otherwise the reverse.
  // The spare space is split by the pivot, which keeps the pivot point in place: a square sprite
  // in a 100 by 50 rect with pivot 0.5 becomes 50 wide, shifted right by 25.
  if (spriteAspect > r.width / r.height) {
    const float h = r.width / spriteAspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    const float w = r.height * spriteAspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void Image::PopulateMesh(std::vector<UIQuad>& out, const UIMeshContext&) {
  const Rect r = DrawRect();
  if (r.width <= 0 || r.height <= 0) return;
  const Sprite* s = sprite();
  const Texture* tex = s ? s->texture.get() : nullptr;
  const Vec4 uv = s ? s->UvRect() : Vec4{0, 0, 1, 1};
  const Color c = drawColor();
  if (type == ImageType::Filled) {
    BuildFillMesh(out, tex, r, uv, c, fillMethod, fillOrigin, fillClockwise, fillAmount());
    return;
  }
  AddRectQuad(out, tex, r, uv, c);
}

}  // namespace engine
