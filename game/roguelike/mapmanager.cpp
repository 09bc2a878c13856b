// MapManager: creation, capture of the room templates, fill, clear and the editing helpers. The
// painting of a room and the overlap test are in mapmanager_paint.cpp.
#include "game/roguelike/mapmanager.h"

#include "game/roguelike/point.h"
#include "game/roguelike/rougelikemanager.h"

// Turns the scene's drawn room templates into Room records and readies the level maps for
// painting. DownloudData hands each object in the generator's building list to SaveMapData, which
// uses Storage and BackGroundStorage as scratch, moves them into a Room and appends it to
// AllStorage. The generator clears, then fills, then captures: the fill lays the BaseTile cells
// that the overlap test looks for, so a clear after it would wipe them.
VEL_REGISTER_COMPONENT(MapManager);

void MapManager::Reflect(engine::TypeBuilder<MapManager>& t) {
  t.Field("point", &MapManager::point)
      .Field("pointlist", &MapManager::pointlist)
      .Field("tilemap", &MapManager::tilemap)
      .Field("platform", &MapManager::platform)
      .Field("BackgroundTileMap", &MapManager::BackgroundTileMap)
      .Field("MainMap", &MapManager::MainMap)
      .Field("MainPlatForm", &MapManager::MainPlatForm)
      .Field("MainBackgroundTileMap", &MapManager::MainBackgroundTileMap)
      .Field("tile", &MapManager::tile)
      .Field("BaseTile", &MapManager::BaseTile)
      .Field("position", &MapManager::position)
      .Field("NowEnvironment", &MapManager::NowEnvironment)
      .Field("Enemy", &MapManager::Enemy)
      .Field("Chest", &MapManager::Chest)
      .Field("index", &MapManager::index);
  t.Method("DownloudData", &MapManager::DownloudData)
      .Method("ClearMapData", &MapManager::ClearMapData)
      .Method("GetCurrentTile", &MapManager::GetCurrentTile)
      .Method("Paint", &MapManager::Paint);
}

void MapManager::Awake() {
  if (instance && instance.Get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  // Set once here and untouched by ClearMapData, so enemy names keep counting up from one level to
  // the next.
  index = 0;
}

void MapManager::OnDestroy() {
  // A duplicate destroyed by Awake also gets here; the test keeps it from resetting the reference
  // to the surviving manager.
  if (instance.Get() == this) instance.Reset();
}

// ------------------------------------------------------------------ capture

TileColumns MapManager::ModifyArraySize(int newOuterSize, int newInnerSize) {
  // Corner markers placed the wrong way round give negative sizes, and a negative int cast to
  // size_t would ask for a huge allocation; clamping to 0 yields an empty array instead.
  return TileColumns(static_cast<size_t>(std::max(0, newOuterSize)),
                     std::vector<std::optional<TileInfo>>(static_cast<size_t>(std::max(0, newInnerSize))));
}

std::shared_ptr<engine::Tile> MapManager::GetTileAt(const engine::Tilemap* t, engine::Vec3 p) {
  if (!t) return nullptr;
  return t->GetTileShared(engine::Vec3Int::FloorToInt(p));
}

void MapManager::DownloudData() {
  // Cleared first, so a repeated capture does not add each template twice and a missing generator
  // leaves the list empty. This invalidates pointers into AllStorage, such as those RandomBuilding
  // returns, so it must not run while a level grows.
  AllStorage.clear();
  RougelikeManager* generator = RougelikeManager::instance.Get();
  if (!generator) return;
  for (const auto& building : generator->allBuilding)
    if (engine::GameObject* o = building.Get()) SaveMapData(o);
}

void MapManager::SaveMapData(engine::GameObject* p) {
  setPoint(p);
  Point* P = pointlist.Get();
  if (!P) return;
  engine::Transform* topLeft = P->TopLeft.Get();
  engine::Transform* downRight = P->DownRight.Get();
  if (!topLeft || !downRight) return;
  const engine::Vec3 tl = topLeft->position(), dr = downRight->position();
  const int x0 = static_cast<int>(std::floor(tl.x)), y0 = static_cast<int>(std::floor(tl.y));
  // The captured rows reach two rows below the bottom-right marker.
  const int width = static_cast<int>(std::floor(dr.x - tl.x)) + 1;
  // With the top-left marker at (2.5, 8.5) and the bottom-right at (11.5, 3.5), width is 9 + 1 =
  // 10 and height is 9.5 - 1.5 = 8: columns 2 to 11, rows 8 down to 1.
  const int height = static_cast<int>(std::floor(tl.y + 1 - (dr.y - 2)));
  Storage = ModifyArraySize(width, height);
  BackGroundStorage = ModifyArraySize(width, height);
  engine::Tilemap* solid = tilemap.Get();
  engine::Tilemap* oneWay = platform.Get();
  engine::Tilemap* back = BackgroundTileMap.Get();
  for (int c = 0; c < width; ++c)
    for (int g = 0; g < height; ++g) {
      const engine::Vec3Int cell{x0 + c, y0 - g};
      auto& slot = Storage[static_cast<size_t>(c)][static_cast<size_t>(g)];
      // A cell drawn in both maps is a platform.
      if (oneWay && oneWay->HasTile(cell)) slot = TileInfo(oneWay->GetTileShared(cell), oneWay);
      else if (solid && solid->HasTile(cell)) slot = TileInfo(solid->GetTileShared(cell), solid);
      if (back && back->HasTile(cell))
        BackGroundStorage[static_cast<size_t>(c)][static_cast<size_t>(g)] = TileInfo(back->GetTileShared(cell), back);
    }
  std::vector<DoorInfo> doors;
  // A door marker fills its doorInfo in its own Awake, so capture has to come after that; empty
  // entries and objects without a Point are dropped.
  for (const auto& door : P->Door)
    if (engine::Transform* t = door.Get())
      if (const Point* dp = t->GetComponent<Point>()) doors.push_back(dp->doorInfo);
  Room room(width, height, std::move(doors), std::move(Storage), topLeft->localPosition(), P->_roomType, P->hascell,
            std::move(BackGroundStorage));
  // A Room starts at weight 1 but takes the template's value here, which is 0 unless set; a weight
  // of 0 adds nothing to the draw total.
  room.SetWeight(P->weight);
  room.SetSubObject(P->Environment, P->EnemyPoint, P->BossRoom);
  AllStorage.push_back(std::move(room));
  Storage.clear();
  BackGroundStorage.clear();
}

// ------------------------------------------------------------------ fill and clear

void MapManager::FillTilemap(int width, int height) {
  engine::Tilemap* map = MainMap.Get();
  RougelikeManager* generator = RougelikeManager::instance.Get();
  engine::Transform* start = generator ? generator->RoomStartPoint.Get() : nullptr;
  if (!map || !start) return;
  // For height 5, 5 / 2 is 2, so the rows run from s.y - 2 to s.y + 4, seven in total.
  const engine::Vec3Int s = engine::Vec3Int::FloorToInt(start->position());
  // From half the height below the start cell (whole-number division) to height - 1 above it.
  map->BoxFill({s.x, s.y - height / 2}, width, height + height / 2, BaseTile.Shared());
}

void MapManager::ClearMapData() {
  for (engine::Tilemap* m : {MainMap.Get(), MainPlatForm.Get(), MainBackgroundTileMap.Get()})
    if (m) m->ClearAllTiles();
  for (const auto& o : NowEnvironment)
    if (engine::GameObject* g = o.Get()) engine::Destroy(g);
  NowEnvironment.clear();
  // The solid cells of the last level must not block the carving of the next one.
  Tilelist.clear();
  // Holds the same cells as Tilelist for quick lookup, so the two must be emptied together.
  painted_.clear();
}

// ------------------------------------------------------------------ editing helpers

void MapManager::setPoint(engine::GameObject* p) {
  point = p;
  pointlist = p ? p->GetComponent<Point>() : nullptr;
}

void MapManager::GetCurrentTile() {
  engine::GameObject* p = point.Get();
  engine::Tilemap* t = tilemap.Get();
  if (!p || !t) return;
  const engine::Vec3 at = p->transform()->position();
  const engine::Vec3Int cell{static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)),
                             static_cast<int>(std::lround(at.z))};
  const auto& found = t->GetTileShared(cell);
  // An empty cell resets `tile` instead of keeping the earlier pick.
  tile = found ? engine::AssetRef<engine::Tile>(found, found->name) : engine::AssetRef<engine::Tile>();
}

void MapManager::Paint() {
  engine::GameObject* p = point.Get();
  engine::Tilemap* t = tilemap.Get();
  if (!p || !t) return;
  t->SetTile(engine::Vec3Int::FloorToInt(p->transform()->position()), tile.Shared());
}
