#include "engine/physics/tilemap_collider2d.h"

#include <algorithm>

#include "engine/physics/internal/physics_scene.h"

namespace engine {

VEL_REGISTER_COMPONENT(TilemapCollider2D);

void TilemapCollider2D::Reflect(TypeBuilder<TilemapCollider2D>&) {}

TilemapCollider2D::~TilemapCollider2D() { StopListening(); }

void TilemapCollider2D::OnEnable() {
  Listen();
  Collider2D::OnEnable();
}

void TilemapCollider2D::OnDisable() {
  StopListening();
  Collider2D::OnDisable();
}

void TilemapCollider2D::OnDestroy() {
  StopListening();
  Collider2D::OnDestroy();
}

void TilemapCollider2D::Listen() {
  Tilemap* map = GetComponent<Tilemap>();
  if (map_.Get() == map) return;
  StopListening();
  map_ = map;
  if (map) map->AddListener(this);
}

void TilemapCollider2D::StopListening() {
  if (Tilemap* map = map_.Get()) map->RemoveListener(this);
  map_.Reset();
}

void TilemapCollider2D::OnTilemapChanged(Tilemap&) { ShapeChanged(); }

namespace {

bool Solid(const Tile* t) { return t && t->colliderType == TileColliderType::Grid; }

}  // namespace

void MergeSolidCells(const TileCells& cells, std::vector<CellRect>& out) {
  out.clear();
  Vec3Int min, max;
  if (!cells.Bounds(min, max)) return;
  const int width = max.x - min.x + 1, height = max.y - min.y + 1;
  std::vector<uint8_t> solid(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  cells.ForEach([&](int x, int y, const Tile* t) {
    if (Solid(t)) solid[static_cast<size_t>(y - min.y) * static_cast<size_t>(width) + static_cast<size_t>(x - min.x)] = 1;
  });
  // Rows from the top down; `open` holds the rectangles that reach the row above, by first column.
  std::vector<int> open(static_cast<size_t>(width), -1), next(static_cast<size_t>(width), -1);
  for (int row = height - 1; row >= 0; --row) {
    std::fill(next.begin(), next.end(), -1);
    const uint8_t* line = &solid[static_cast<size_t>(row) * static_cast<size_t>(width)];
    for (int x = 0; x < width;) {
      if (!line[x]) {
        ++x;
        continue;
      }
      int end = x;
      while (end < width && line[end]) ++end;
      const int above = open[static_cast<size_t>(x)];
      if (above >= 0 && out[static_cast<size_t>(above)].width == end - x) {
        CellRect& r = out[static_cast<size_t>(above)];
        r.y -= 1;
        r.height += 1;
        next[static_cast<size_t>(x)] = above;
      } else {
        out.push_back({min.x + x, min.y + row, end - x, 1});
        next[static_cast<size_t>(x)] = static_cast<int>(out.size()) - 1;
      }
      x = end;
    }
    open.swap(next);
  }
}

void TilemapCollider2D::BuildShapes(physics_detail::ShapeSink& sink) const {
  ++rebuildCount_;
  // A map added after the collider woke is found here and listened to from now on.
  const_cast<TilemapCollider2D*>(this)->Listen();
  Tilemap* map = map_.Get();
  boxCount_ = 0;
  if (!map) return;
  std::vector<CellRect> rects;
  MergeSolidCells(map->cells(), rects);
  const Vec2 o = offset();
  for (const CellRect& r : rects) {
    const Vec2 size{static_cast<float>(r.width), static_cast<float>(r.height)};
    sink.AddBox(Vec2{static_cast<float>(r.x), static_cast<float>(r.y)} + size * 0.5f + o, size, 0);
  }
  boxCount_ = static_cast<int>(rects.size());
  map->Rearm(const_cast<TilemapCollider2D*>(this));
}

}  // namespace engine
