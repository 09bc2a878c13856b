// A code-built roguelike scene for the room and level tests: the three template tilemaps and the
// three level maps, a MapManager and a RougelikeManager wired to them, a start door, and room
// templates drawn as text the way the content tool draws them:
//   '#' solid   '=' platform (drawn over a solid cell with '%': both maps hold a tile there)
//   'L' / 'R' / 'U' / 'D' a door facing left / right / up / down   '.' nothing
// A template's marker sits at the centre of its top-left cell; row r of the drawing is r cells down.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/tilemap.h"
#include "game/roguelike/mapmanager.h"
#include "game/roguelike/point.h"
#include "game/roguelike/rougelikemanager.h"

namespace room_test {

using engine::GameObject;
using engine::Vec3;
using engine::Vec3Int;

class RoomWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    engine::Random::InitState(3);
    scene = engine::World::Get().CreateScene("rooms");
    stone = engine::Tile::Create("stone", nullptr);
    plank = engine::Tile::Create("plank", nullptr);
    wall = engine::Tile::Create("wall", nullptr, engine::TileColliderType::None);
    rock = engine::Tile::Create("rock", nullptr);
    tilemap = Map("TemplateSolid");
    platform = Map("TemplatePlatform");
    background = Map("TemplateBackground");
    main = Map("LevelMap");
    mainPlatform = Map("LevelPlatforms");
    mainBackground = Map("LevelBackground");
  }
  void TearDown() override { engine::World::Get().Reset(); }

  engine::Tilemap* Map(const std::string& name) { return scene->CreateObject(name)->AddComponent<engine::Tilemap>(); }

  // The generator and the map manager, woken after their fields are set, with the start door at
  // `startDoor` (a right door, so it lands one cell further right).
  void MakeGenerator(Vec3 startDoor = {100.5f, 30.5f, 0}, int roomNumber = 6, int level = 1) {
    GameObject* door = scene->CreateObject("StartDoor");
    door->SetActive(false);
    door->transform()->SetPosition(startDoor);
    auto* dp = door->AddComponent<Point>();
    dp->isDoor = true;
    dp->doorDir = DoorInfo::DoorDir::right;
    door->SetActive(true);

    GameObject* g = scene->CreateObject("Generator");
    g->SetActive(false);
    gen = g->AddComponent<RougelikeManager>();
    gen->RoomStartPoint = door->transform();
    gen->RoomNumber = roomNumber;
    gen->Level = level;
    map = g->AddComponent<MapManager>();
    map->tilemap = tilemap;
    map->platform = platform;
    map->BackgroundTileMap = background;
    map->MainMap = main;
    map->MainPlatForm = mainPlatform;
    map->MainBackgroundTileMap = mainBackground;
    map->BaseTile = engine::AssetRef<engine::Tile>(rock, "rock");
    g->SetActive(true);
  }

  // A room template drawn at template cell (ox, oy) (its top-left), with `rows` of the drawing
  // plus `extraRows` more below the bottom-right marker (captured rows reach two below it).
  // `decorate` adds children before the template wakes (it gathers them as it wakes).
  Point* Template(const std::string& name, Room::RoomType type, const std::vector<std::string>& rows, int ox, int oy,
                  int weight = 1, bool hascell = false, const std::function<void(GameObject*)>& decorate = {}) {
    const int width = static_cast<int>(rows[0].size()), height = static_cast<int>(rows.size());
    GameObject* room = scene->CreateObject(name);
    room->SetActive(false);
    room->SetTag("Point");
    room->transform()->SetPosition({ox + 0.5f, oy + 0.5f, 0});
    auto* p = room->AddComponent<Point>();
    p->_roomType = type;
    p->weight = weight;
    p->hascell = hascell;
    GameObject* tl = scene->CreateObject("TL", room);
    GameObject* dr = scene->CreateObject("DR", room);
    dr->transform()->SetLocalPosition({static_cast<float>(width - 1), -static_cast<float>(height - 3), 0});
    p->TopLeft = tl->transform();
    p->DownRight = dr->transform();
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c) {
        const char ch = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
        const Vec3Int cell{ox + c, oy - r};
        if (ch == '#' || ch == '%') tilemap->SetTile(cell, stone);
        if (ch == '=' || ch == '%') platform->SetTile(cell, plank);
        const char* dirs = "LUDR";
        if (const char* d = std::strchr(dirs, ch); d && ch) {
          GameObject* door = scene->CreateObject(std::string("Door") + ch + std::to_string(c), room);
          door->transform()->SetLocalPosition({static_cast<float>(c), -static_cast<float>(r), 0});
          auto* dp = door->AddComponent<Point>();
          dp->isDoor = true;
          dp->doorDir = static_cast<DoorInfo::DoorDir>(d - dirs);
          p->Door.emplace_back(door->transform());
        }
      }
    if (decorate) decorate(room);
    room->SetActive(true);
    return p;
  }

  // Captures every template and returns the record of the one named.
  const Room& Captured(const std::string& name) {
    map->DownloudData();
    for (size_t i = 0; i < gen->allBuilding.size(); ++i)
      if (gen->allBuilding[i]->name() == name) return map->AllStorage[i];
    ADD_FAILURE() << name << " was not captured";
    return map->AllStorage.front();
  }

  // The generator takes the templates present now (it does so when it wakes).
  void TakeTemplates() {
    gen->allBuilding.clear();
    for (GameObject* o : engine::FindGameObjectsWithTag("Point")) gen->allBuilding.emplace_back(o);
  }

  [[nodiscard]] bool IsBase(Vec3Int c) const { return main->GetTile(c) == rock.get(); }

  engine::Scene* scene = nullptr;
  std::shared_ptr<engine::Tile> stone, plank, wall, rock;
  engine::Tilemap *tilemap, *platform, *background, *main, *mainPlatform, *mainBackground;
  RougelikeManager* gen = nullptr;
  MapManager* map = nullptr;
};

}  // namespace room_test
