// A tilemap: a grid of cells of one unit, each empty or holding a Tile, placed by its object's
// transform (cell (x, y) covers local [x, x + 1) x [y, y + 1); at the world origin, with no
// rotation or scale, cells are world cells and a position's cell is the floor of its x and y).
// A TilemapRenderer draws it and a TilemapCollider2D makes its solid tiles collide; both read the
// cells here and follow every change.
//
// Cells live in chunks of 16 x 16, so a map may spread over any range of whole numbers and a big
// edit (a level fills 60,000 cells) costs one write per cell. The grid is flat: only z = 0 holds
// tiles; a cell with another z reads as empty and cannot be written.
//
// Scene data writes the cells as blocks of text rows under "tiles":
//   {"palette": {"#": "stone", "=": "plank"}, "blocks": [{"at": [x, yTop], "rows": ["##.=", "#..#"]}]}
// Row 0 of a block lies at yTop, row 1 just below it; "." and " " leave a cell empty. A dump writes
// the cells back in the same form, so two dumps of equal maps are equal text.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/tile.h"

namespace engine {

struct Vec3Int {
  int x = 0, y = 0, z = 0;
  constexpr Vec3Int() = default;
  constexpr Vec3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3Int operator+(Vec3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3Int operator-(Vec3Int o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr bool operator==(const Vec3Int&) const = default;
  constexpr auto operator<=>(const Vec3Int&) const = default;
  // The cell that contains a position: the floor of each coordinate.
  [[nodiscard]] static Vec3Int FloorToInt(Vec3 p) {
    return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), static_cast<int>(std::floor(p.z))};
  }
};

// The cells of one map. A value type: copying a template's map copies its cells.
class TileCells {
 public:
  static constexpr int kChunkSize = 16;
  struct Chunk {
    std::array<uint16_t, kChunkSize * kChunkSize> cells{};  // palette index, 0 = empty
    int count = 0;
    uint64_t version = 0;  // bumped by every change inside the chunk
  };

  [[nodiscard]] const std::shared_ptr<Tile>& Get(int x, int y) const;
  // True when the cell changed. A null tile empties the cell.
  bool Set(int x, int y, const std::shared_ptr<Tile>& tile);
  void Clear();
  [[nodiscard]] int count() const { return count_; }
  // Calls fn(x, y, tile) for every filled cell, chunk by chunk in a fixed order.
  template <class F>
  void ForEach(F&& fn) const {
    for (const auto& [key, chunk] : chunks_) {
      if (chunk.count == 0) continue;
      const Vec3Int base = ChunkOrigin(key);
      for (int i = 0; i < kChunkSize * kChunkSize; ++i)
        if (uint16_t p = chunk.cells[static_cast<size_t>(i)]) fn(base.x + i % kChunkSize, base.y + i / kChunkSize, palette_[p].get());
    }
  }
  // The smallest box (min and max cells, inclusive) around every filled cell; false when empty.
  bool Bounds(Vec3Int& min, Vec3Int& max) const;

  [[nodiscard]] const std::map<int64_t, Chunk>& chunks() const { return chunks_; }
  [[nodiscard]] const std::vector<std::shared_ptr<Tile>>& palette() const { return palette_; }
  [[nodiscard]] static int64_t ChunkKey(int cx, int cy);
  [[nodiscard]] static Vec3Int ChunkOrigin(int64_t key);  // the chunk's lowest cell

 private:
  Chunk* FindChunk(int cx, int cy) const;
  uint16_t PaletteIndex(const std::shared_ptr<Tile>& tile);

  std::map<int64_t, Chunk> chunks_;
  std::vector<std::shared_ptr<Tile>> palette_{nullptr};
  std::unordered_map<const Tile*, uint16_t> paletteIndex_;
  int count_ = 0;
  // The last chunk looked up: edits walk neighbouring cells. Map nodes never move.
  mutable int64_t lastKey_ = 0;
  mutable Chunk* lastChunk_ = nullptr;

 public:
  TileCells() = default;
  TileCells(const TileCells& o);
  TileCells& operator=(const TileCells& o);
};

template <>
struct FieldCodec<TileCells> {
  static void Load(TileCells& v, const Json& j, LoadContext& c, const std::string& p);
  static Json Dump(const TileCells& v);
  static void Copy(TileCells& d, const TileCells& s, CloneContext&) { d = s; }
};

class Tilemap;

// Told once when a map changes; it hears of the next change only after it calls
// Tilemap::Rearm. So a 60,000-cell edit costs a listener one call, not 60,000.
class TilemapListener {
 public:
  virtual ~TilemapListener() = default;
  virtual void OnTilemapChanged(Tilemap& map) = 0;
};

class Tilemap : public Component {
  VEL_COMPONENT(Tilemap, Component)

 public:
  ~Tilemap() override;

  // Tints every tile.
  Color color = Color::White();

  // --- cells
  [[nodiscard]] Tile* GetTile(Vec3Int cell) const;
  // The same, shared: for callers that keep the tile.
  [[nodiscard]] const std::shared_ptr<Tile>& GetTileShared(Vec3Int cell) const;
  [[nodiscard]] bool HasTile(Vec3Int cell) const { return GetTile(cell) != nullptr; }
  // A null tile clears the cell.
  void SetTile(Vec3Int cell, std::shared_ptr<Tile> tile);
  void SetTile(Vec3Int cell, const AssetRef<Tile>& tile) { SetTile(cell, tile.Shared()); }
  // Fills (or, with a null tile, clears) every cell of the box from `min`, `width` x `height`.
  void BoxFill(Vec3Int min, int width, int height, const std::shared_ptr<Tile>& tile);
  void ClearAllTiles();
  [[nodiscard]] int tileCount() const { return cells_.count(); }
  [[nodiscard]] bool GetUsedBounds(Vec3Int& min, Vec3Int& max) const { return cells_.Bounds(min, max); }
  [[nodiscard]] const TileCells& cells() const { return cells_; }

  // --- the grid
  [[nodiscard]] Vec3Int WorldToCell(Vec3 world) const;
  [[nodiscard]] Vec3 CellToWorld(Vec3Int cell) const;  // the cell's lowest corner
  [[nodiscard]] Vec3 GetCellCenterWorld(Vec3Int cell) const;

  // Bumped by every change of a cell.
  [[nodiscard]] uint64_t version() const { return version_; }

  void AddListener(TilemapListener* l);
  void RemoveListener(TilemapListener* l);
  // The listener wants to hear of the next change.
  void Rearm(TilemapListener* l);

  static void Reflect(TypeBuilder<Tilemap>& t);

 private:
  void Changed();
  TileCells cells_;
  uint64_t version_ = 0;
  struct ListenerEntry {
    TilemapListener* listener;
    bool armed;
  };
  std::vector<ListenerEntry> listeners_;
};

}  // namespace engine
