/*
 * Turns a polyline into textured quads. BuildWorldQuads brings the points into world space,
 * measures the line, gives each point a width and colour by the distance travelled to it, and
 * hands the result to BuildStrip. It reads the fields afresh on each call, so a changed point or
 * colour shows at the next build.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/strip_geometry.h"
#include "engine/render/texture.h"

namespace engine {

VEL_REGISTER_COMPONENT(LineRenderer);

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
  t.Field("positions", &LineRenderer::positions)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("sprite", &LineRenderer::sprite)
      .Field("textureMode", &LineRenderer::textureMode)
      .Field("textureScale", &LineRenderer::textureScale);
}

void LineRenderer::SetPositionCount(int n) { positions.resize(static_cast<size_t>(std::max(0, n))); }

void LineRenderer::SetPosition(int index, Vec3 p) {
  if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vec3{};
}

void LineRenderer::GetWorldPositions(std::vector<Vec3>& out) const {
  out.clear();
  if (useWorldSpace) {
    out = positions;
    return;
  }
  const Mat4 m = transform()->localToWorldMatrix();
  for (const Vec3& p : positions) out.push_back(m.MultiplyPoint(p));
}

void LineRenderer::BuildWorldQuads(std::vector<TexturedQuad>& out) {
  // Scratch lists that keep their capacity between calls. They are shared by all line renderers,
  // so two builds must not overlap.
  static std::vector<Vec3> world;
  static std::vector<StripPoint> points;
  GetWorldPositions(world);
  if (world.size() < 2) return;
  float total = 0;
  for (size_t i = 1; i < world.size(); ++i) total += (world[i] - world[i - 1]).Length();
  points.clear();
  float along = 0;
  for (size_t i = 0; i < world.size(); ++i) {
    if (i > 0) along += (world[i] - world[i - 1]).Length();
    // Points at x = 0, 1 and 4 get t = 0, 0.25 and 1. When the points coincide total is 0, and the
    // test avoids dividing by it. The closing stretch of a loop is not counted.
    const float t = total > 0 ? along / total : 0;
    points.push_back({world[i], mathf::Lerp(startWidth, endWidth, t), Color::Lerp(startColor, endColor, t)});
  }
  const Sprite* s = sprite.Get();
  const Texture* texture = s ? s->texture.get() : nullptr;
  float tile = 0;
  // tile stays 0 unless tiling is asked for with a usable scale. A scale of 4 gives tiles of 0.25
  // units; on a 128-unit line the limit raises that to 128 / 256 = 0.5.
  if (textureMode == LineTextureMode::Tile && std::isfinite(textureScale.x) && textureScale.x > 0)
    // A beam easing to nothing asks for ever smaller tiles: no more than kMaxTiles are drawn.
    tile = std::max(1 / textureScale.x, total / kMaxTiles);
  BuildStrip(points, texture, s ? s->UvRect() : Vec4{0, 0, 1, 1}, loop, out, tile);
}

}  // namespace engine
