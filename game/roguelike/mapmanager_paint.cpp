// MapManager: painting one room into the level (tiles, headroom, the room's objects) and the overlap
// test that decides whether a room may go somewhere.
#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "game/roguelike/mapmanager.h"

namespace {

int Floor(float v) { return static_cast<int>(std::floor(v)); }

int64_t CellKey(int x, int y) { return (static_cast<int64_t>(y) << 32) | static_cast<uint32_t>(x); }

}  // namespace

engine::Vec3Int MapManager::DoorAlignedOrigin(const DoorInfo& p, const DoorInfo& d, const Room& r) {
  const engine::Vec3 a = p.offsetPosition, b = d.offsetPosition, t = r.TopLeftPoint;
  return {Floor(a.x) - Floor(b.x) + Floor(t.x), Floor(a.y) - Floor(b.y) + Floor(t.y), 0};
}

void MapManager::PrintMapData(const DoorInfo& p, const DoorInfo& d, const Room& r) {
  const engine::Vec3Int origin = DoorAlignedOrigin(p, d, r);
  PaintTiles(r, origin);
  SpawnObjects(r, origin);
}

bool MapManager::PaintedSolid(int x, int y) const { return painted_.count(CellKey(x, y)) > 0; }

// Six cells above a surface are cleared of whatever they held, except cells painted solid before.
void MapManager::CarveHeadroom(int x, int y) {
  engine::Tilemap* main = MainMap.Get();
  if (!main) return;
  for (int i = 1; i <= HeadroomCells; ++i)
    if (!PaintedSolid(x, y + i)) main->SetTile({x, y + i}, nullptr);
}

void MapManager::PaintTiles(const Room& r, engine::Vec3Int origin) {
  engine::Tilemap* main = MainMap.Get();
  engine::Tilemap* oneWay = MainPlatForm.Get();
  engine::Tilemap* back = MainBackgroundTileMap.Get();
  const engine::Tilemap* templateSolid = tilemap.Get();
  const engine::Tilemap* templatePlatform = platform.Get();
  for (int c = 0; c < r.width && c < static_cast<int>(r.RoomTileStorage.size()); ++c) {
    const auto& column = r.RoomTileStorage[static_cast<size_t>(c)];
    const auto* backColumn = c < static_cast<int>(r.BackGroundTile.size()) ? &r.BackGroundTile[static_cast<size_t>(c)] : nullptr;
    const int x = origin.x + c;
    bool open = true;  // the cell above is not part of this room's surface
    for (int g = 0; g < r.height && g < static_cast<int>(column.size()); ++g) {
      const int y = origin.y - g;
      if (backColumn && g < static_cast<int>(backColumn->size()) && (*backColumn)[static_cast<size_t>(g)] && back)
        back->SetTile({x, y}, (*backColumn)[static_cast<size_t>(g)]->_tile);
      const std::optional<TileInfo>& cell = column[static_cast<size_t>(g)];
      if (!cell) {
        open = true;
        continue;
      }
      Tilelist.emplace_back(static_cast<float>(x), static_cast<float>(y));
      painted_.insert(CellKey(x, y));
      if (open && !r.hascelling) CarveHeadroom(x, y);
      open = false;
      const engine::Tilemap* from = cell->_tilemap.Get();
      if (from && from == templateSolid) {
        if (main) main->SetTile({x, y}, cell->_tile);
      } else if (from && from == templatePlatform) {
        if (main) main->SetTile({x, y}, nullptr);
        if (oneWay) oneWay->SetTile({x, y}, cell->_tile);
      }
    }
  }
}

engine::GameObject* MapManager::SpawnClone(const engine::GameObject* original, engine::Vec3 roomOrigin) {
  const engine::Vec3 l = original->transform()->localPosition();
  engine::InstantiateParams params;
  params.position = engine::Vec3{roomOrigin.x + 0.5f + l.x, roomOrigin.y + 0.5f + l.y, l.z};
  params.rotation = engine::Quat{};
  params.active = true;
  engine::GameObject* clone = engine::Instantiate(original, params);
  if (clone) NowEnvironment.emplace_back(clone);
  return clone;
}

// About half of the markers get an enemy: a template drawn from `Enemy`, placed where the marker
// stands. The clone is the one that is activated (never the template room's marker), and a scene
// without enemy templates leaves every marker empty.
void MapManager::SpawnEnemy(const engine::GameObject* marker, engine::Vec3 roomOrigin) {
  if (engine::Random::Range(0, 100) > 49) return;
  if (Enemy.empty()) return;
  ++index;
  const engine::Template* chosen = Enemy[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(Enemy.size())))].Get();
  if (!chosen) return;
  const engine::Vec3 l = marker->transform()->localPosition();
  engine::InstantiateParams params;
  params.position = engine::Vec3{roomOrigin.x + 0.5f + l.x, roomOrigin.y + 0.5f + l.y, l.z};
  params.rotation = engine::Quat{};
  params.active = true;
  params.name = std::to_string(index);
  if (engine::GameObject* clone = engine::Instantiate(chosen, params)) NowEnvironment.emplace_back(clone);
}

void MapManager::SpawnObjects(const Room& r, engine::Vec3Int origin) {
  const engine::Vec3 roomOrigin{static_cast<float>(origin.x) - r.TopLeftPoint.x,
                                static_cast<float>(origin.y) - r.TopLeftPoint.y, 0};
  for (const auto& o : r.Environment)
    if (engine::GameObject* g = o.Get()) SpawnClone(g, roomOrigin);
  for (const auto& o : r.EnemyPoint)
    if (engine::GameObject* g = o.Get()) SpawnEnemy(g, roomOrigin);
  for (const auto& o : r.BossRoom)
    if (engine::GameObject* g = o.Get()) SpawnClone(g, roomOrigin);
}

bool MapManager::TestifIsMapExist(const DoorInfo& p, const DoorInfo& d, const Room& r) const {
  const engine::Vec3Int origin = DoorAlignedOrigin(p, d, r);
  if (r.width <= 1) return false;
  const engine::Tilemap* main = MainMap.Get();
  const engine::Tile* base = BaseTile.Get();
  if (!main) return true;
  // Every column but the room's last, from three rows above its top to four below its bottom.
  for (int x = origin.x; x <= origin.x + r.width - 2; ++x)
    for (int k = 0; k < r.height + 7; ++k)
      if (main->GetTile({x, origin.y + 3 - k}) != base) return true;  // an empty cell counts as occupied
  return false;
}
