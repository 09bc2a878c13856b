#include "engine/physics/tilemap_collider2d.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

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

namespace {

// A horizontal run of solid cells in one row.
struct Run {
  int x, width;
};

// Rows (top row first, each row's runs left to right) merged into rectangles: a run goes on with
// the rectangle of the row right above that starts and ends in the same columns.
class RunMerger {
 public:
  explicit RunMerger(std::vector<CellRect>& out) : out_(out) {}
  void Row(int y, const std::vector<Run>& runs) {
    const bool below = hasRow_ && static_cast<int64_t>(y) + 1 == lastY_;
    next_.clear();
    size_t k = 0;  // runs of the row above, in column order like these
    for (const Run& r : runs) {
      while (below && k < open_.size() && open_[k].first < r.x) ++k;
      if (below && k < open_.size() && open_[k].first == r.x && out_[open_[k].second].width == r.width) {
        CellRect& rect = out_[open_[k].second];
        rect.y -= 1;
        rect.height += 1;
        next_.push_back(open_[k]);
      } else {
        out_.push_back({r.x, y, r.width, 1});
        next_.emplace_back(r.x, out_.size() - 1);
      }
    }
    open_.swap(next_);
    hasRow_ = true;
    lastY_ = y;
  }

 private:
  std::vector<CellRect>& out_;
  std::vector<std::pair<int, size_t>> open_, next_;  // first column -> rectangle, for the row above
  bool hasRow_ = false;
  int64_t lastY_ = 0;
};

// Above this many cells in the map's bounds, the solid cells are sorted instead of laid out in a
// grid: two cells far apart (a script's cell at x 2^31 - 1) must not ask for gigabytes.
constexpr int64_t kMaxGridCells = int64_t{1} << 24;

}  // namespace

void MergeSolidCells(const TileCells& cells, std::vector<CellRect>& out) {
  out.clear();
  Vec3Int min, max;
  if (!cells.Bounds(min, max)) return;
  const int64_t width = int64_t{max.x} - min.x + 1, height = int64_t{max.y} - min.y + 1;
  RunMerger merger(out);
  std::vector<Run> runs;
  if (width * height <= kMaxGridCells) {
    std::vector<uint8_t> solid(static_cast<size_t>(width * height), 0);
    cells.ForEach([&](int x, int y, const Tile* t) {
      if (Solid(t)) solid[static_cast<size_t>((int64_t{y} - min.y) * width + (int64_t{x} - min.x))] = 1;
    });
    for (int64_t row = height - 1; row >= 0; --row) {  // rows from the top down
      const uint8_t* line = &solid[static_cast<size_t>(row * width)];
      runs.clear();
      for (int64_t x = 0; x < width;) {
        if (!line[x]) {
          ++x;
          continue;
        }
        int64_t end = x;
        while (end < width && line[end]) ++end;
        runs.push_back({static_cast<int>(min.x + x), static_cast<int>(end - x)});
        x = end;
      }
      if (!runs.empty()) merger.Row(static_cast<int>(min.y + row), runs);
    }
    return;
  }
  std::vector<std::pair<int, int>> solid;  // (y, x)
  cells.ForEach([&](int x, int y, const Tile* t) {
    if (Solid(t)) solid.emplace_back(y, x);
  });
  std::sort(solid.begin(), solid.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  for (size_t i = 0; i < solid.size();) {
    const int y = solid[i].first;
    runs.clear();
    for (; i < solid.size() && solid[i].first == y;) {
      size_t j = i + 1;
      while (j < solid.size() && solid[j].first == y && int64_t{solid[j].second} == int64_t{solid[j - 1].second} + 1) ++j;
      runs.push_back({solid[i].second, static_cast<int>(j - i)});
      i = j;
    }
    merger.Row(y, runs);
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
