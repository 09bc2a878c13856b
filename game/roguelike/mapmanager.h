// The tile side of the roguelike level: it captures the room templates drawn in the scene's three
// template tilemaps (solid, one-way platform, background) into Room records, paints a room into the
// level's own three tilemaps so that one of its doors lies on a given level door, tests whether a
// placement would overlap what is built, fills the free level area with the marker tile BaseTile,
// and clears a level. The level generator (RougelikeManager) decides what goes where.
//
// Painting also carves headroom above the surfaces of rooms without a ceiling (six cells) and clones
// the room's objects: its scenery, an enemy at about half of its spawn markers (named "1", "2", ...
// in spawn order), and its boss-room gates; the clones are the level's `NowEnvironment`.
//
// Level cells are world cells: the level maps sit at the world origin with cells of 1 unit.
//
// Lifecycle: the first MapManager of a scene is `instance`; a later one destroys its own object.
// A level lives from one clear to the next; clearing also forgets the cells painted solid, so the
// carving of a new level is never blocked by the cells of the last one.
#pragma once

#include <unordered_set>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/tilemap.h"
#include "game/roguelike/room.h"

class Point;

class MapManager : public engine::Component {
  VEL_COMPONENT(MapManager, engine::Component)

 public:
  static constexpr int HeadroomCells = 6;
  static inline engine::Ref<MapManager> instance;

  engine::Ref<engine::GameObject> point;  // the template being captured
  engine::Ref<Point> pointlist;
  // The template maps (solid, platform, background) and the level's maps.
  engine::Ref<engine::Tilemap> tilemap, platform, BackgroundTileMap;
  engine::Ref<engine::Tilemap> MainMap, MainPlatForm, MainBackgroundTileMap;
  engine::AssetRef<engine::Tile> tile;      // held by the editing operations
  engine::AssetRef<engine::Tile> BaseTile;  // marks the free level area
  engine::Vec3 position;                    // no operation uses it
  TileColumns Storage, BackGroundStorage;   // scratch of the template being captured
  std::vector<Room> AllStorage;             // the captured templates
  std::vector<engine::Ref<engine::GameObject>> NowEnvironment;  // what the current level spawned
  std::vector<engine::AssetRef<engine::Template>> Enemy;        // enemy templates for spawn markers
  std::vector<engine::Ref<engine::GameObject>> Chest;           // no operation uses it
  std::vector<engine::Vec2> Tilelist;  // every cell painted solid in this level, in painting order
  int index = 0;                       // spawned enemies so far in this scene

  // --- capture
  void DownloudData();
  void SaveMapData(engine::GameObject* p);
  [[nodiscard]] static TileColumns ModifyArraySize(int newOuterSize, int newInnerSize);
  [[nodiscard]] static std::shared_ptr<engine::Tile> GetTileAt(const engine::Tilemap* t, engine::Vec3 p);

  // --- the level
  // Paints room r so that its door d lies on the level door p.
  void PrintMapData(const DoorInfo& p, const DoorInfo& d, const Room& r);
  // Whether painting r with its door d on p would overlap what is built.
  [[nodiscard]] bool TestifIsMapExist(const DoorInfo& p, const DoorInfo& d, const Room& r) const;
  void ClearMapData();
  void FillTilemap(int width, int height);

  // --- editing helpers (nothing in the game calls them)
  void setPoint(engine::GameObject* p);
  void GetCurrentTile();
  void Paint();

  // The cell of a room's top-left tile when its door d lies on the level door p.
  [[nodiscard]] static engine::Vec3Int DoorAlignedOrigin(const DoorInfo& p, const DoorInfo& d, const Room& r);

  void Awake() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<MapManager>& t);

 private:
  void PaintTiles(const Room& r, engine::Vec3Int origin);
  void CarveHeadroom(int x, int y);
  void SpawnObjects(const Room& r, engine::Vec3Int origin);
  engine::GameObject* SpawnClone(const engine::GameObject* original, engine::Vec3 roomOrigin);
  void SpawnEnemy(const engine::GameObject* marker, engine::Vec3 roomOrigin);
  [[nodiscard]] bool PaintedSolid(int x, int y) const;
  std::unordered_set<int64_t> painted_;  // Tilelist as a set, for the headroom test
};
