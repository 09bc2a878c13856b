// The records of the roguelike level: a door (where two rooms join, and which way it faces), a
// captured tile (the tile and the template map it came from), and a room (one captured template:
// its type, draw weight, size, doors, tiles and the objects that travel with it). Plain values,
// made by MapManager's capture and read by its painting and by the level generator.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/tilemap.h"

struct DoorInfo {
  // The door that faces a door of direction d has direction 3 - d (left and right, up and down).
  enum class DoorDir { left = 0, up = 1, down = 2, right = 3 };

  DoorDir doorDirection = DoorDir::left;
  // Relative to the door's room marker; in a built level, the door's level position.
  engine::Vec3 offsetPosition;

  DoorInfo() = default;
  DoorInfo(DoorDir d, engine::Vec3 p) : doorDirection(d), offsetPosition(p) {}

  static void Reflect(engine::RecordBuilder<DoorInfo>& b) {
    b.Field("doorDirection", &DoorInfo::doorDirection).Field("offsetPosition", &DoorInfo::offsetPosition);
  }
};

struct TileInfo {
  std::shared_ptr<engine::Tile> _tile;
  // The template map it was read from: it decides which level map it is painted into.
  engine::Ref<engine::Tilemap> _tilemap;

  TileInfo() = default;
  TileInfo(std::shared_ptr<engine::Tile> t, engine::Tilemap* tm) : _tile(std::move(t)), _tilemap(tm) {}
};

// `width` columns, each of `height` cells, row 0 at the top; an empty optional is no tile.
using TileColumns = std::vector<std::vector<std::optional<TileInfo>>>;

struct Room {
  enum class RoomType { normal = 0, MainRoom = 1, BoosRoom = 2, Up = 3, Down = 4, StairRoom = 5 };

  RoomType roomType = RoomType::normal;
  int weight = 1;
  int width = 0;
  int height = 0;
  std::vector<DoorInfo> Door;
  TileColumns RoomTileStorage;  // solid and platform tiles
  TileColumns BackGroundTile;
  std::vector<engine::Ref<engine::GameObject>> Environment;  // scenery and placed enemies
  std::vector<engine::Ref<engine::GameObject>> EnemyPoint;   // enemy spawn markers
  std::vector<engine::Ref<engine::GameObject>> BossRoom;     // boss-room gates
  bool hascelling = false;  // the room has a ceiling: nothing is carved above it
  engine::Vec3 TopLeftPoint;  // the top-left marker relative to the room marker

  Room() = default;
  Room(int w, int h, std::vector<DoorInfo> d, TileColumns t, engine::Vec3 topleft, RoomType r, bool hasc, TileColumns bt)
      : roomType(r), width(w), height(h), Door(std::move(d)), RoomTileStorage(std::move(t)), BackGroundTile(std::move(bt)),
        hascelling(hasc), TopLeftPoint(topleft) {}

  void SetWeight(int w) { weight = w; }
  void SetSubObject(std::vector<engine::Ref<engine::GameObject>> e, std::vector<engine::Ref<engine::GameObject>> e2,
                    std::vector<engine::Ref<engine::GameObject>> e3) {
    Environment = std::move(e);
    EnemyPoint = std::move(e2);
    BossRoom = std::move(e3);
  }
};

VEL_ENUM(DoorInfo::DoorDir, {"left", 0}, {"up", 1}, {"down", 2}, {"right", 3});
VEL_ENUM(Room::RoomType, {"normal", 0}, {"MainRoom", 1}, {"BoosRoom", 2}, {"Up", 3}, {"Down", 4}, {"StairRoom", 5});
