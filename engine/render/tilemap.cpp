/*
 * Stores a sparse grid of tiles in 16 by 16 chunks, converts it from and to JSON text blocks, and
 * tells listeners when it changes. A cell is a 16-bit index into a palette of shared tiles, with 0
 * for empty. Tilemap passes edits to TileCells, whose Set reports whether the cell really changed;
 * if so, Changed() raises the version and calls the armed listeners. A call disarms the listener,
 * which must use Rearm to hear of a later change.
 */
#include "engine/render/tilemap.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int kChunkCells = TileCells::kChunkSize * TileCells::kChunkSize;
constexpr int kChunkShift = 4;  // log2 of the chunk size
static_assert((1 << kChunkShift) == TileCells::kChunkSize);

// Characters a dump gives to tiles, in palette order. "." and " " mean empty.
constexpr std::string_view kPaletteChars =
    "#=+*@%&$ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!~^-_:;,<>?/|()[]{}'`";
// A dump writes one block over the used bounds up to this many cells, else one block per chunk.
constexpr int64_t kMaxBlockCells = 512 * 512;

// Get returns a reference, so its empty answer needs an object that outlives the call.
const std::shared_ptr<Tile>& NoTile() {
  static const std::shared_ptr<Tile> none;
  return none;
}

// Index of a cell inside its chunk, row by row. Masking and shifting both round towards minus
// infinity, so negative cells work: (-1, 18) lies in chunk (-1, 1) at column 15, row 2, index 2 *
// 16 + 15 = 47.
int LocalIndex(int x, int y) {
  return (y & (TileCells::kChunkSize - 1)) * TileCells::kChunkSize + (x & (TileCells::kChunkSize - 1));
}

}  // namespace

// ------------------------------------------------------------------ cells

TileCells::TileCells(const TileCells& o)
    : chunks_(o.chunks_), palette_(o.palette_), paletteIndex_(o.paletteIndex_), count_(o.count_) {}

TileCells& TileCells::operator=(const TileCells& o) {
  if (this == &o) return *this;
  chunks_ = o.chunks_;
  palette_ = o.palette_;
  paletteIndex_ = o.paletteIndex_;
  count_ = o.count_;
  // The remembered pointer led into the chunks just replaced. The source's own pointer is not
  // taken over either, since it leads into the other object's chunks.
  lastChunk_ = nullptr;
  return *this;
}

// Packs cy into the high half and cx into the low half. Going through uint32_t stops a negative cx
// from spreading its sign bits over cy: (-1, 2) becomes 0x00000002ffffffff.
int64_t TileCells::ChunkKey(int cx, int cy) {
  return (static_cast<int64_t>(cy) << 32) | static_cast<int64_t>(static_cast<uint32_t>(cx));
}

// Undoes ChunkKey and scales to cells. The signed shift brings back cy's sign and the cast brings
// back cx's, so the key of chunk (-1, 2) gives cell (-16, 32).
Vec3Int TileCells::ChunkOrigin(int64_t key) {
  const int cy = static_cast<int>(key >> 32);
  const int cx = static_cast<int>(static_cast<uint32_t>(key & 0xffffffffu));
  return {cx * kChunkSize, cy * kChunkSize, 0};
}

// Remembers the last chunk found, as neighbouring cells mostly share one. A miss is not
// remembered, so a chunk that Set adds later is still found. Clear empties chunks without erasing
// them, so the pointer survives it. Const reads update this memory too and count as writes between
// threads.
TileCells::Chunk* TileCells::FindChunk(int cx, int cy) const {
  const int64_t key = ChunkKey(cx, cy);
  if (lastChunk_ && lastKey_ == key) return lastChunk_;
  auto it = chunks_.find(key);
  if (it == chunks_.end()) return nullptr;
  lastKey_ = key;
  lastChunk_ = const_cast<Chunk*>(&it->second);
  return lastChunk_;
}

const std::shared_ptr<Tile>& TileCells::Get(int x, int y) const {
  const Chunk* c = FindChunk(x >> kChunkShift, y >> kChunkShift);
  if (!c) return NoTile();
  return palette_[c->cells[static_cast<size_t>(LocalIndex(x, y))]];
}

// Finds the tile's slot or gives it a new one. Tiles are matched by pointer, so two Tile objects
// with the same name take two slots. The palette's shared pointer keeps the tile alive, so its
// address, the key of the index, cannot pass to another tile. Clear leaves the slots in place.
uint16_t TileCells::PaletteIndex(const std::shared_ptr<Tile>& tile) {
  auto it = paletteIndex_.find(tile.get());
  if (it != paletteIndex_.end()) return it->second;
  // Slot 0 is taken by "empty", so 0xffff slots hold 65,534 tiles. The 0 returned here doubles as
  // the sign of failure.
  if (palette_.size() >= 0xffff) {
    Log::Once(LogLevel::Error, "tilemap-palette", "A tilemap holds more than 65,534 different tiles; the rest are not set");
    return 0;
  }
  const auto index = static_cast<uint16_t>(palette_.size());
  palette_.push_back(tile);
  paletteIndex_[tile.get()] = index;
  return index;
}

// Returns true only if the cell's content changed; callers use this to decide whether to notify.
bool TileCells::Set(int x, int y, const std::shared_ptr<Tile>& tile) {
  const int cx = x >> kChunkShift, cy = y >> kChunkShift;
  Chunk* c = FindChunk(cx, cy);
  if (!c) {
    // Erasing where no chunk exists changes nothing, so none is created for it.
    if (!tile) return false;
    auto [it, inserted] = chunks_.try_emplace(ChunkKey(cx, cy));
    c = &it->second;
    lastKey_ = ChunkKey(cx, cy);
    lastChunk_ = c;
  }
  const uint16_t want = tile ? PaletteIndex(tile) : 0;
  // The palette is full. Going on with 0 would erase the cell instead of leaving it as it was.
  if (tile && want == 0) return false;
  uint16_t& cell = c->cells[static_cast<size_t>(LocalIndex(x, y))];
  if (cell == want) return false;
  // Swapping one tile for another passes neither test; the counts move only between empty and
  // filled.
  if (cell == 0) ++c->count, ++count_;
  if (want == 0) --c->count, --count_;
  cell = want;
  ++c->version;
  return true;
}

void TileCells::Clear() {
  // Chunks stay (emptied, with a new version), so a renderer sees each of them change.
  for (auto& [key, c] : chunks_) {
    // A chunk that is already empty keeps its version, so it does not look changed.
    if (c.count == 0) continue;
    c.cells.fill(0);
    c.count = 0;
    ++c.version;
  }
  count_ = 0;
}

// Both corners are inclusive. With no tile set it returns false and leaves min and max untouched.
bool TileCells::Bounds(Vec3Int& min, Vec3Int& max) const {
  bool any = false;
  for (const auto& [key, c] : chunks_) {
    if (c.count == 0) continue;
    const Vec3Int base = ChunkOrigin(key);
    for (int i = 0; i < kChunkCells; ++i) {
      if (!c.cells[static_cast<size_t>(i)]) continue;
      // The reverse of LocalIndex: index 47 in the chunk at (-16, 16) is cell (-1, 18).
      const int x = base.x + i % kChunkSize, y = base.y + i / kChunkSize;
      if (!any) {
        min = max = {x, y, 0};
        any = true;
      }
      min = {std::min(min.x, x), std::min(min.y, y), 0};
      max = {std::max(max.x, x), std::max(max.y, y), 0};
    }
  }
  return any;
}

// ------------------------------------------------------------------ content form

void FieldCodec<TileCells>::Load(TileCells& v, const Json& j, LoadContext& c, const std::string& p) {
  // Replaces the old content, which is gone even if the new content turns out to be broken. The
  // steps below count on Fail not returning: they use what it has just rejected without testing
  // again.
  v.Clear();
  if (!j.is_object()) c.Fail(p, "{\"palette\": {char: tile name}, \"blocks\": [{\"at\": [x, yTop], \"rows\": [...]}]}");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "palette" && it.key() != "blocks") c.Fail(p + "." + it.key(), "only \"palette\" and \"blocks\"");
  std::map<char, std::shared_ptr<Tile>> palette;
  if (j.contains("palette")) {
    const Json& pj = j["palette"];
    if (!pj.is_object()) c.Fail(p + ".palette", "an object from one character to a tile name");
    for (auto it = pj.begin(); it != pj.end(); ++it) {
      const std::string at = p + ".palette." + it.key();
      // Size is counted in bytes, so a character that takes several bytes in UTF-8 is refused;
      // rows are read byte by byte too.
      if (it.key().size() != 1 || it.key() == "." || it.key() == " ") c.Fail(at, "a single character other than \".\" and \" \"");
      if (!it->is_string()) c.Fail(at, "a tile name");
      auto tile = Tile::LoadAsset(it->get<std::string>());
      if (!tile) c.Fail(at, "the name of a tile in content/tiles (\"" + it->get<std::string>() + "\" is none)");
      palette[it.key()[0]] = std::move(tile);
    }
  }
  if (!j.contains("blocks")) return;
  const Json& blocks = j["blocks"];
  if (!blocks.is_array()) c.Fail(p + ".blocks", "an array of blocks");
  for (size_t b = 0; b < blocks.size(); ++b) {
    const std::string at = p + ".blocks[" + std::to_string(b) + "]";
    const Json& bj = blocks[b];
    if (!bj.is_object() || !bj.contains("at") || !bj.contains("rows")) c.Fail(at, "a block {\"at\": [x, yTop], \"rows\": [...]}");
    const Json& origin = bj["at"];
    // Bounded so that a cell's place (origin plus its column or row) cannot overflow an int.
    constexpr int kMaxOrigin = 1000000000;
    int x0 = 0, y0 = 0;
    if (!origin.is_array() || origin.size() != 2 || !origin[0].is_number_integer() || !origin[1].is_number_integer() ||
        !JsonNumberFits(origin[0], x0) || !JsonNumberFits(origin[1], y0) || std::abs(x0) > kMaxOrigin ||
        std::abs(y0) > kMaxOrigin)
      c.Fail(at + ".at", "[x, yTop] as whole numbers from -1000000000 to 1000000000 (got " + detail::JsonValueText(origin) + ")");
    const Json& rows = bj["rows"];
    if (!rows.is_array()) c.Fail(at + ".rows", "an array of strings");
    for (size_t r = 0; r < rows.size(); ++r) {
      if (!rows[r].is_string()) c.Fail(at + ".rows[" + std::to_string(r) + "]", "a string");
      const std::string row = rows[r].get<std::string>();
      for (size_t i = 0; i < row.size(); ++i) {
        const char ch = row[i];
        // An empty mark skips the cell and does not erase it, so where blocks overlap, a later one
        // overwrites with its tiles and lets earlier tiles show through its gaps.
        if (ch == '.' || ch == ' ') continue;
        auto found = palette.find(ch);
        if (found == palette.end())
          c.Fail(at + ".rows[" + std::to_string(r) + "]", std::string("characters of the palette (\"") + ch + "\" is not in it)");
        // "at" names the top left cell and rows go down: with "at" [2, 10], the character at index
        // 4 of row 3 sets cell (6, 7).
        v.Set(x0 + static_cast<int>(i), y0 - static_cast<int>(r), found->second);
      }
    }
  }
}

namespace {

// Writes the cells from min to max, both inclusive, top row first to match the y of "at". x from
// -2 to 3 gives rows of 6 characters. Tiles in the range must already have an entry in `chars`, as
// at() throws for one that has none.
Json DumpBlock(const TileCells& v, const std::map<const Tile*, char>& chars, Vec3Int min, Vec3Int max) {
  Json rows = Json::array();
  for (int y = max.y; y >= min.y; --y) {
    std::string row(static_cast<size_t>(max.x - min.x + 1), '.');
    for (int x = min.x; x <= max.x; ++x)
      if (const Tile* t = v.Get(x, y).get()) row[static_cast<size_t>(x - min.x)] = chars.at(t);
    rows.push_back(std::move(row));
  }
  return Json{{"at", {min.x, max.y}}, {"rows", std::move(rows)}};
}

}  // namespace

Json FieldCodec<TileCells>::Dump(const TileCells& v) {
  // Characters follow the order tiles first appear in, so equal maps dump equal text.
  std::map<const Tile*, char> chars;
  Json palette = Json::object();
  v.ForEach([&](int, int, const Tile* t) {
    if (chars.count(t)) return;
    const char ch = chars.size() < kPaletteChars.size() ? kPaletteChars[chars.size()] : '?';
    chars[t] = ch;
    if (ch != '?') palette[std::string(1, ch)] = t->name;
  });
  Json blocks = Json::array();
  Vec3Int min, max;
  if (v.Bounds(min, max)) {
    const int64_t area = int64_t(max.x - min.x + 1) * int64_t(max.y - min.y + 1);
    // Tiles at (0, 0) and (999, 999) alone span 1,000,000 cells, above the limit of 262,144, so
    // they are written as two chunk blocks and not as one huge, nearly empty one.
    if (area <= kMaxBlockCells) {
      blocks.push_back(DumpBlock(v, chars, min, max));
    } else {
      for (const auto& [key, chunk] : v.chunks()) {
        if (chunk.count == 0) continue;
        const Vec3Int o = TileCells::ChunkOrigin(key);
        blocks.push_back(DumpBlock(v, chars, o, o + Vec3Int{TileCells::kChunkSize - 1, TileCells::kChunkSize - 1}));
      }
    }
  }
  return Json{{"count", v.count()}, {"palette", std::move(palette)}, {"blocks", std::move(blocks)}};
}

// ------------------------------------------------------------------ the component

VEL_REGISTER_COMPONENT(Tilemap);

void Tilemap::Reflect(TypeBuilder<Tilemap>& t) {
  t.Field("color", &Tilemap::color).Field("tiles", &Tilemap::cells_);
  t.Method("ClearAllTiles", &Tilemap::ClearAllTiles);
}

Tilemap::~Tilemap() = default;

const std::shared_ptr<Tile>& Tilemap::GetTileShared(Vec3Int cell) const {
  if (cell.z != 0) return NoTile();
  return cells_.Get(cell.x, cell.y);
}

// The pointer is borrowed: the palette of this map holds the tile.
Tile* Tilemap::GetTile(Vec3Int cell) const { return GetTileShared(cell).get(); }

void Tilemap::SetTile(Vec3Int cell, std::shared_ptr<Tile> tile) {
  if (cell.z != 0) {
    Log::Once(LogLevel::Warning, "tilemap-z", "Tilemap \"" + name() + "\": only cells with z = 0 hold tiles");
    return;
  }
  // Setting the tile a cell already has wakes no listener.
  if (cells_.Set(cell.x, cell.y, tile)) Changed();
}

// Fills x from min.x up to but not including min.x + width, and y likewise: min.x 2 and width 4
// cover 2 to 5. A width or height of 0 or less fills nothing. Listeners are told once for the
// whole box.
void Tilemap::BoxFill(Vec3Int min, int width, int height, const std::shared_ptr<Tile>& tile) {
  bool any = false;
  // `|=` still calls Set after the first change; a short-circuiting `||` would leave the rest of
  // the box unfilled.
  for (int y = min.y; y < min.y + height; ++y)
    for (int x = min.x; x < min.x + width; ++x) any |= cells_.Set(x, y, tile);
  if (any) Changed();
}

void Tilemap::ClearAllTiles() {
  if (cells_.count() == 0) return;
  cells_.Clear();
  Changed();
}

// A cell is one local unit wide. Flooring, unlike truncation, keeps cells even across the origin:
// local x -0.3 lies in cell -1 and 0.3 in cell 0.
Vec3Int Tilemap::WorldToCell(Vec3 world) const {
  Vec3 local = transform()->InverseTransformPoint(world);
  // Tiles live at z = 0 alone, so a point in front of the map must not land in another layer.
  local.z = 0;
  return Vec3Int::FloorToInt(local);
}

// Gives the cell's corner with the lowest local x and y, not its centre.
Vec3 Tilemap::CellToWorld(Vec3Int cell) const {
  return transform()->TransformPoint({static_cast<float>(cell.x), static_cast<float>(cell.y), 0});
}

// The half cell is added before the transform, so scale and rotation apply to it as well.
Vec3 Tilemap::GetCellCenterWorld(Vec3Int cell) const {
  return transform()->TransformPoint({static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y) + 0.5f, 0});
}

void Tilemap::Changed() {
  ++version_;
  for (size_t i = 0; i < listeners_.size(); ++i) {
    if (!listeners_[i].armed) continue;
    // Disarmed before the call, so that the listener may rearm itself inside it and an edit it
    // makes there does not call it again. The entry may be gone once the call returns, so it is
    // not touched afterwards.
    listeners_[i].armed = false;
    listeners_[i].listener->OnTilemapChanged(*this);  // may add or remove listeners: index, not iterator
  }
}

// A new listener starts armed; adding one again neither doubles nor rearms it. The list keeps raw
// pointers, so a listener must be removed before it is destroyed.
void Tilemap::AddListener(TilemapListener* l) {
  for (const auto& e : listeners_)
    if (e.listener == l) return;
  listeners_.push_back({l, true});
}

void Tilemap::RemoveListener(TilemapListener* l) {
  std::erase_if(listeners_, [l](const ListenerEntry& e) { return e.listener == l; });
}

// Lets the next change reach this listener again. Changes made while it was disarmed are not
// replayed; one that is not in the list is ignored.
void Tilemap::Rearm(TilemapListener* l) {
  for (auto& e : listeners_)
    if (e.listener == l) e.armed = true;
}

}  // namespace engine
