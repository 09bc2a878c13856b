/*
 * Turns the part of a tilemap that a camera can see into textured quads. BuildQuads brings the
 * view into the map's local space, walks the chunks that box touches and appends their quads to
 * the output. Each chunk's quads are kept between calls and rebuilt when the chunk's version or
 * the palette's size differs from the cached one.
 */
#include "engine/render/tilemap_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/tilemap.h"

namespace engine {

VEL_REGISTER_COMPONENT(TilemapRenderer);

void TilemapRenderer::Reflect(TypeBuilder<TilemapRenderer>&) {}

Tilemap* TilemapRenderer::Map() const { return GetComponent<Tilemap>(); }

bool TilemapRenderer::HasContent() const {
  const Tilemap* map = Map();
  return map && map->tileCount() > 0;
}

namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The camera's view as a box in the map's local space (a little wider, so edge cells are kept).
void ViewInLocal(const Camera& camera, const Transform& t, Vec2& min, Vec2& max) {
  const Vec3 eye = camera.transform()->position();
  const Vec3 mapPos = t.position();
  // The depth is the z difference, held to at least 0.01 so that a map level with or behind the
  // eye still gives a positive distance.
  const Vec2 half = camera.HalfExtents(std::max(0.01f, mapPos.z - eye.z));
  // Starts inside out, so the first corner sets both ends of the box.
  min = {1e30f, 1e30f};
  max = {-1e30f, -1e30f};
  // All four corners are needed: on a rotated map any of them may hold an extreme.
  for (Vec2 c : {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{half.x, half.y}, Vec2{-half.x, half.y}}) {
    const Vec3 world = camera.transform()->TransformPoint({c.x, c.y, mapPos.z - eye.z});
    const Vec3 local = t.InverseTransformPoint(world);
    min = {std::min(min.x, local.x), std::min(min.y, local.y)};
    max = {std::max(max.x, local.x), std::max(max.y, local.y)};
  }
  min -= Vec2{1, 1};
  max += Vec2{1, 1};
}

}  // namespace

bool TilemapRenderer::BuildQuads(const Camera& camera, std::vector<RenderQuad>& out) {
  out.clear();
  lastQuadCount_ = 0;
  Tilemap* map = Map();
  if (!map) return false;
  const TileCells& cells = map->cells();
  // The map's colour is baked into the cached quads and changing it bumps no chunk version, so
  // every chunk must be rebuilt.
  if (!(map->color == cachedColor_)) {
    cache_.clear();
    cachedColor_ = map->color;
  }
  Vec2 viewMin, viewMax;
  ViewInLocal(camera, *transform(), viewMin, viewMax);
  constexpr int n = TileCells::kChunkSize;
  // Floor rather than truncation for negative cells: -5 / 16 is -0.31, which lies in chunk -1,
  // while a plain cast would give 0 and lose that chunk.
  const int cx0 = static_cast<int>(std::floor(viewMin.x / n)), cx1 = static_cast<int>(std::floor(viewMax.x / n));
  const int cy0 = static_cast<int>(std::floor(viewMin.y / n)), cy1 = static_cast<int>(std::floor(viewMax.y / n));
  const auto& palette = cells.palette();
  for (int cy = cy0; cy <= cy1; ++cy) {
    for (int cx = cx0; cx <= cx1; ++cx) {
      const int64_t key = TileCells::ChunkKey(cx, cy);
      auto found = cells.chunks().find(key);
      if (found == cells.chunks().end() || found->second.count == 0) continue;
      const TileCells::Chunk& chunk = found->second;
      // A new entry's version has all bits set, which differs from a chunk's count up from 0, so
      // its first use builds it.
      ChunkQuads& cached = cache_[key];
      if (cached.version != chunk.version || cached.paletteSize != palette.size()) {
        cached.version = chunk.version;
        cached.paletteSize = palette.size();
        cached.quads.clear();
        const Vec3Int base = TileCells::ChunkOrigin(key);
        for (int i = 0; i < n * n; ++i) {
          const uint16_t p = chunk.cells[static_cast<size_t>(i)];
          const Tile* tile = p ? palette[p].get() : nullptr;
          if (!tile || !tile->sprite || !tile->sprite->texture) continue;
          // Cells run row by row: i = 35 is column 3, row 2, so a chunk based at (16, 0) puts it
          // at (19, 2).
          const float x = static_cast<float>(base.x + i % n), y = static_cast<float>(base.y + i / n);
          RenderQuad q;
          q.texture = tile->sprite->texture.get();
          q.local = {x, y, x + 1, y + 1};
          q.uv = tile->sprite->UvRect();
          q.color = Multiply(tile->color, map->color);
          cached.quads.push_back(q);
        }
        // One texture after another inside a chunk keeps the batch whole when sheets mix.
        std::stable_sort(cached.quads.begin(), cached.quads.end(),
                         [](const RenderQuad& a, const RenderQuad& b) { return a.texture < b.texture; });
      }
      out.insert(out.end(), cached.quads.begin(), cached.quads.end());
    }
  }
  lastQuadCount_ = out.size();
  // Can be false though HasContent is true: the tiles may be out of view or have no sprite or
  // texture.
  return !out.empty();
}

}  // namespace engine
