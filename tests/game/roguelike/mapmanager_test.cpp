// Room templates and tile painting: what a capture records, where painting puts a room (door on
// door), the headroom it carves, the objects it clones (enemies at about half of the markers, named
// in spawn order, the clone activated), the overlap test's reach, the fill, a clear that forgets
// the last level's cells, and the boss-room gate.
#include <cstring>
#include <set>

#include "engine/physics/colliders2d.h"
#include "engine/physics/rigidbody2d.h"
#include "tests/game/room_fixture.h"

namespace room_test {
namespace {

using engine::Tile;

// A room of 4 x 5 cells: doors on row 1, a platform over a solid cell at (1, 2).
const std::vector<std::string> kSmallRoom = {
    "....",
    "L..R",
    "#%=#",
    "####",
    "#..#",
};

// The room is laid out in the scene first and TakeTemplates captures it afterwards, so the
// markers, the tagged children and the background tile all have to exist before that call.
TEST_F(RoomWorld, CaptureRecordsTilesDoorsAndTheObjectsThatTravelWithTheRoom) {
  MakeGenerator();
  Template("Small", Room::RoomType::Up, kSmallRoom, 500, 0, 3, true, [&](GameObject* room) {
    scene->CreateObject("Torch", room)->SetTag("Environment");
    scene->CreateObject("Imp", room)->SetTag("enemy");
    scene->CreateObject("Spawn", room)->SetTag("EnemyPoint");
    // The gate is untagged like "Loose" below and also inactive, yet it is captured: its Point
    // with BossRoomDetection set is what puts it in the room's BossRoom list.
    GameObject* gate = scene->CreateObject("Gate", room);
    gate->SetActive(false);
    gate->AddComponent<Point>()->BossRoomDetection = true;
    scene->CreateObject("Loose", room);  // untagged: travels nowhere
  });
  // The template's left edge is at x 500, so this tile at x 502 in the top row must come back as
  // BackGroundTile[2][0].
  background->SetTile({502, 0}, wall);
  TakeTemplates();
  const Room& room = Captured("Small");

  EXPECT_EQ(room.roomType, Room::RoomType::Up);
  EXPECT_EQ(room.weight, 3);
  EXPECT_TRUE(room.hascelling);
  EXPECT_EQ(room.width, 4);
  EXPECT_EQ(room.height, 5) << "the captured rows reach two rows below the bottom-right marker";
  // Positions are kept relative to the room's top-left cell, so a template standing at x 500 still
  // records 0. Rows count downwards, which is why the doors on row 1 have y -1.
  EXPECT_EQ(room.TopLeftPoint, (Vec3{0, 0, 0}));
  // An assertion that stops the test, because the lines below index both doors.
  ASSERT_EQ(room.Door.size(), 2u);
  EXPECT_EQ(room.Door[0].doorDirection, DoorInfo::DoorDir::left);
  EXPECT_EQ(room.Door[0].offsetPosition, (Vec3{0, -1, 0}));
  EXPECT_EQ(room.Door[1].doorDirection, DoorInfo::DoorDir::right);
  EXPECT_EQ(room.Door[1].offsetPosition, (Vec3{4, -1, 0})) << "a right door moves one cell to the right";

  // c is the column and g the row counted down from the top, so (0, 2) is the first character of
  // "#%=#". A null tile means the slot must hold nothing.
  struct Cell {
    int c, g;
    const Tile* tile;
    const engine::Tilemap* from;
  };
  const Cell cells[] = {
      {0, 2, stone.get(), tilemap}, {1, 2, plank.get(), platform},  // both maps: a platform
      {2, 2, plank.get(), platform}, {3, 3, stone.get(), tilemap},  {0, 4, stone.get(), tilemap},
      {1, 4, nullptr, nullptr},      {0, 0, nullptr, nullptr},       {1, 1, nullptr, nullptr},
  };
  for (const Cell& c : cells) {
    const auto& slot = room.RoomTileStorage[static_cast<size_t>(c.c)][static_cast<size_t>(c.g)];
    if (!c.tile) {
      EXPECT_FALSE(slot) << c.c << "," << c.g;
      continue;
    }
    ASSERT_TRUE(slot) << c.c << "," << c.g;
    EXPECT_EQ(slot->_tile.get(), c.tile) << c.c << "," << c.g;
    // The slot also remembers which map its tile came from; for the cell at (1, 2), solid on one
    // map and a platform on the other, the platform map wins.
    EXPECT_EQ(slot->_tilemap.Get(), c.from) << c.c << "," << c.g;
  }
  ASSERT_TRUE(room.BackGroundTile[2][0]);
  EXPECT_EQ(room.BackGroundTile[2][0]->_tile, wall);
  EXPECT_FALSE(room.BackGroundTile[1][0]);

  // Names are gathered into sets, so the order of capture does not matter. "Imp" is tagged as an
  // enemy but travels with the environment, and "Loose" must turn up in none of the three.
  std::set<std::string> env, spawns, gates;
  for (const auto& o : room.Environment) env.insert(o->name());
  for (const auto& o : room.EnemyPoint) spawns.insert(o->name());
  for (const auto& o : room.BossRoom) gates.insert(o->name());
  EXPECT_EQ(env, (std::set<std::string>{"Torch", "Imp"}));
  EXPECT_EQ(spawns, (std::set<std::string>{"Spawn"}));
  EXPECT_EQ(gates, (std::set<std::string>{"Gate"}));
}

TEST_F(RoomWorld, PaintingPutsTheRoomsDoorOnTheLevelDoorAndCarvesHeadroom) {
  MakeGenerator();
  Template("Small", Room::RoomType::normal, kSmallRoom, 500, 0);
  TakeTemplates();
  const Room room = Captured("Small");
  // The fill has to come before the painting: it makes a carved cell (null) distinguishable from
  // one that painting never touched (still rock).
  map->FillTilemap(200, 200);
  const DoorInfo level(DoorInfo::DoorDir::right, {120.5f, 40.5f, 0});
  // The left door (0, -1) lands on (120, 40): the room's top-left cell is (120, 41).
  EXPECT_EQ(MapManager::DoorAlignedOrigin(level, room.Door[0], room), (Vec3Int{120, 41}));
  map->PrintMapData(level, room.Door[0], room);

  struct Case {
    Vec3Int cell;
    const Tile* main;
    const Tile* platform;
    const char* what;
  };
  // With the top-left cell at (120, 41), captured row r is painted at y = 41 - r: the row "#%=#"
  // lands on y 39, the full row on 38 and "#..#" on 37. Headroom over the surface at y 39
  // therefore covers y 40 to 45.
  const Case cases[] = {
      {{120, 39}, stone.get(), nullptr, "solid"},
      {{121, 39}, nullptr, plank.get(), "a platform clears the solid cell under it"},
      {{122, 39}, nullptr, plank.get(), "platform"},
      {{123, 38}, stone.get(), nullptr, "solid"},
      {{120, 40}, nullptr, nullptr, "headroom 1 above a surface"},
      {{121, 45}, nullptr, nullptr, "headroom 6 above a surface"},
      {{121, 46}, rock.get(), nullptr, "7 above is left alone"},
      {{121, 38}, stone.get(), nullptr, "below a surface nothing is carved"},
      {{121, 37}, rock.get(), nullptr, "the empty captured cell keeps the fill"},
      {{124, 40}, rock.get(), nullptr, "outside the room"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(main->GetTile(c.cell), c.main) << c.what;
    EXPECT_EQ(mainPlatform->GetTile(c.cell), c.platform) << c.what;
  }
  // Four tiles from "#%=#", four from "####" and two from "#..#" make ten; the "%" cell counts
  // once although both maps hold a tile there.
  EXPECT_EQ(map->Tilelist.size(), 10u) << "every captured tile, platforms included";
}

TEST_F(RoomWorld, HeadroomSparesCellsPaintedBeforeAndARoomWithACeilingCarvesNothing) {
  MakeGenerator();
  // The two rooms have the same tiles and differ only in the last flag, the ceiling, so any
  // difference in carving comes from that. Their doors are on the top row, which puts the solid
  // row one below the door cell.
  Template("Floor", Room::RoomType::normal, {"L..R", "####", "....", "...."}, 500, 0);
  Template("Roofed", Room::RoomType::normal, {"L..R", "####", "....", "...."}, 520, 0, 1, true);
  TakeTemplates();
  const Room floor = Captured("Floor");
  const Room roofed = Captured("Roofed");
  map->FillTilemap(200, 200);
  // Two floors three rows apart: the lower one's headroom reaches the upper floor and leaves it.
  map->PrintMapData(DoorInfo(DoorInfo::DoorDir::right, {130.5f, 43.5f, 0}), floor.Door[0], floor);
  // This floor's solid row lands on y 39 and carves y 40 to 45. The first floor's row at y 42 lies
  // inside that span and survives because it was painted earlier, so the order of the two calls
  // matters.
  map->PrintMapData(DoorInfo(DoorInfo::DoorDir::right, {130.5f, 40.5f, 0}), floor.Door[0], floor);
  for (int x = 130; x < 134; ++x) {
    EXPECT_EQ(main->GetTile({x, 42}), stone.get()) << "the upper floor survives the lower one's headroom";
    EXPECT_EQ(main->GetTile({x, 41}), nullptr);
  }
  map->PrintMapData(DoorInfo(DoorInfo::DoorDir::right, {150.5f, 40.5f, 0}), roofed.Door[0], roofed);
  // Without the ceiling flag, y 40 to 45 would be emptied here, as happened to the cells over the
  // floors above; with it, the fill stays.
  for (int y = 40; y < 47; ++y) EXPECT_TRUE(IsBase({151, y})) << y;
}

TEST_F(RoomWorld, ObjectsAreClonedAtTheRoomAndEnemiesAtAboutHalfTheMarkers) {
  MakeGenerator();
  constexpr int kMarkers = 40;
  Template("Den", Room::RoomType::normal, kSmallRoom, 500, 0, 1, false, [&](GameObject* room) {
    // The torch is inactive in the template, so the check on its clone below shows that painting
    // activates what it clones.
    GameObject* torch = scene->CreateObject("Torch", room);
    torch->SetTag("Environment");
    torch->SetActive(false);
    torch->transform()->SetLocalPosition({2, -1, 0});
    for (int i = 0; i < kMarkers; ++i) {
      GameObject* m = scene->CreateObject("Spawn", room);
      m->SetTag("EnemyPoint");
      m->SetActive(false);  // the marker is never what gets activated
      m->transform()->SetLocalPosition({1, -1, 0});
    }
    GameObject* gate = scene->CreateObject("Gate", room);
    gate->SetActive(false);
    gate->AddComponent<Point>()->BossRoomDetection = true;
  });
  TakeTemplates();
  const Room room = Captured("Den");
  map->FillTilemap(200, 200);

  // No enemy templates: the markers stay empty.
  map->PrintMapData(DoorInfo(DoorInfo::DoorDir::right, {120.5f, 40.5f, 0}), room.Door[0], room);
  EXPECT_EQ(map->index, 0);
  // The clones of the first painting are in this list; it is emptied before the second one so that
  // front(), back() and the enemy count below see only the new clones.
  EXPECT_EQ(map->NowEnvironment.size(), 2u) << "the torch and the gate";

  auto slime = std::make_unique<GameObject>("Slime");
  slime->SetTag("enemy");
  slime->SetActive(false);  // an inactive enemy template still spawns active enemies
  // The template takes ownership of the object, so slime is null from here on and must not be used
  // again.
  map->Enemy = {engine::AssetRef<engine::Template>(std::make_shared<engine::Template>("Slime", std::move(slime)), "Slime")};
  map->NowEnvironment.clear();
  map->PrintMapData(DoorInfo(DoorInfo::DoorDir::right, {120.5f, 40.5f, 0}), room.Door[0], room);

  // Origin (120, 41): the torch at local (2, -1) lands at (122.5, 40.5).
  GameObject* torchClone = map->NowEnvironment.front().Get();
  ASSERT_NE(torchClone, nullptr);
  EXPECT_EQ(torchClone->name(), "Torch(Clone)");
  EXPECT_TRUE(torchClone->activeSelf());
  EXPECT_EQ(torchClone->transform()->position(), (Vec3{122.5f, 40.5f, 0}));
  std::vector<GameObject*> enemies;
  for (const auto& o : map->NowEnvironment)
    if (o->CompareTag("enemy")) enemies.push_back(o.Get());
  ASSERT_FALSE(enemies.empty());
  // Each run draws at random which markers get an enemy, so the bounds are loose: of 40 markers,
  // 11 to 29 enemies pass.
  EXPECT_GT(enemies.size(), kMarkers / 4u);
  EXPECT_LT(enemies.size(), kMarkers * 3u / 4);
  // index was still 0 after the painting without enemy templates, so numbering starts at 1 and
  // ends at the number of enemies spawned.
  EXPECT_EQ(map->index, static_cast<int>(enemies.size()));
  for (size_t i = 0; i < enemies.size(); ++i) {
    EXPECT_EQ(enemies[i]->name(), std::to_string(i + 1)) << "named by their number in the scene";
    EXPECT_TRUE(enemies[i]->activeSelf());
    // The markers sit at local (1, -1), so from the origin (120, 41) every enemy stands at the
    // middle of cell (121, 40).
    EXPECT_EQ(enemies[i]->transform()->position(), (Vec3{121.5f, 40.5f, 0}));
  }
  for (const auto& m : room.EnemyPoint) EXPECT_FALSE(m->activeSelf()) << "the template's marker stays as it was";
  // Environment clones come first in the list and boss-room clones last, with the enemies between
  // them; front() and back() rely on that order.
  GameObject* gateClone = map->NowEnvironment.back().Get();
  EXPECT_EQ(gateClone->name(), "Gate(Clone)");
  EXPECT_TRUE(gateClone->activeSelf());
}

TEST_F(RoomWorld, TheOverlapTestReachesThreeRowsAboveAndFourBelowButNotTheLastColumn) {
  MakeGenerator();
  Template("Small", Room::RoomType::normal, kSmallRoom, 500, 0);
  Template("Thin", Room::RoomType::normal, {"L", "#", "#"}, 520, 0);
  TakeTemplates();
  const Room room = Captured("Small");
  const Room thin = Captured("Thin");
  const DoorInfo level(DoorInfo::DoorDir::right, {120.5f, 40.5f, 0});  // top-left (120, 41), rows 41 .. 37
  struct Case {
    Vec3Int blocker;
    bool overlaps;
    const char* what;
  };
  // The tested area is x 120 to 122 and y 33 to 44: three rows above the top row 41, four below
  // the bottom row 37, and without the last column, 123.
  const Case cases[] = {
      {{0, 0}, false, "nothing built near"},
      {{121, 44}, true, "three rows above the top"},
      {{121, 45}, false, "four rows above"},
      {{122, 33}, true, "four rows below the captured bottom"},
      {{122, 32}, false, "five rows below"},
      {{119, 40}, false, "left of the room"},
      {{123, 40}, false, "the room's last column is not tested"},
      {{122, 39}, true, "inside"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh fill, so its blocker is the only cell near the room that
    // differs from it.
    map->ClearMapData();
    map->FillTilemap(200, 200);
    main->SetTile(c.blocker, stone);
    EXPECT_EQ(map->TestifIsMapExist(level, room.Door[0], room), c.overlaps) << c.what;
  }
  map->ClearMapData();
  map->FillTilemap(200, 200);
  // The overlap test looks for cells that no longer hold the fill, not for solid ones, so a carved
  // cell blocks a room too. It also means the level must be filled before the test is asked.
  main->SetTile({121, 40}, nullptr);
  EXPECT_TRUE(map->TestifIsMapExist(level, room.Door[0], room)) << "an empty cell counts as built";
  // Stone now surrounds the door cell, but the thin room's only column is also its last one, which
  // is skipped, so no cell is left to test.
  main->BoxFill({100, 20}, 40, 40, stone);
  EXPECT_FALSE(map->TestifIsMapExist(level, thin.Door[0], thin)) << "a room one cell wide never overlaps";
}

TEST_F(RoomWorld, TheFillMarksTwoHundredColumnsFromHalfTheHeightBelowTheStartCell) {
  MakeGenerator({100.5f, 30.5f, 0});  // a right door: its cell becomes (101, 30)
  map->FillTilemap(200, 200);
  // 200 columns by 300 rows: the fill runs from half the height below the start cell, 30 - 100 =
  // -70, up to the full height above it, 30 + 200 - 1 = 229.
  EXPECT_EQ(main->tileCount(), 60000);
  Vec3Int min, max;
  ASSERT_TRUE(main->GetUsedBounds(min, max));
  EXPECT_EQ(min, (Vec3Int{101, -70}));
  EXPECT_EQ(max, (Vec3Int{300, 229}));
  EXPECT_TRUE(IsBase({200, 0}));
}

TEST_F(RoomWorld, ClearingALevelForgetsItsSolidCellsSoTheNextLevelCarvesFreely) {
  MakeGenerator();
  Template("Floor", Room::RoomType::normal, {"L..R", "####", "....", "...."}, 500, 0);
  TakeTemplates();
  const Room floor = Captured("Floor");
  map->FillTilemap(200, 200);
  map->PrintMapData(DoorInfo(DoorInfo::DoorDir::right, {130.5f, 43.5f, 0}), floor.Door[0], floor);  // solid row 42
  // The clear must empty Tilelist along with the maps. If the old row at y 42 were still
  // remembered, the second floor, whose headroom spans y 40 to 45, would spare those cells.
  map->ClearMapData();
  EXPECT_TRUE(map->Tilelist.empty());
  EXPECT_EQ(main->tileCount(), 0);
  map->FillTilemap(200, 200);
  map->PrintMapData(DoorInfo(DoorInfo::DoorDir::right, {130.5f, 40.5f, 0}), floor.Door[0], floor);  // solid row 39
  for (int x = 130; x < 134; ++x)
    EXPECT_EQ(main->GetTile({x, 42}), nullptr) << "the old level's floor no longer stops the carving";
}

// The gate of a boss room: a trigger box with two bars, an enemy inside, the hero walking in.
TEST_F(RoomWorld, TheBossGateClosesBehindTheHeroAndOpensForGoodWhenNoEnemyIsLeft) {
  GameObject* g = scene->CreateObject("Gate");
  // The gate stays inactive until its box, trigger flag and bars are in place. No frame runs
  // between its activation and the first checks, so activation alone has to hide the bars and find
  // the box.
  g->SetActive(false);
  g->transform()->SetPosition({0, 0, 0});
  auto* box = g->AddComponent<engine::BoxCollider2D>();
  box->SetSize({10, 4});
  box->SetIsTrigger(true);
  auto* gate = g->AddComponent<Point>();
  gate->BossRoomDetection = true;
  // The box is 10 wide and reaches x -5 to 5, so the bars stand just outside its two ends.
  for (float x : {-5.5f, 5.5f}) {
    GameObject* bar = scene->CreateObject("Bar", g);
    bar->transform()->SetLocalPosition({x, 0, 0});
    gate->Door.emplace_back(bar->transform());
  }
  g->SetActive(true);
  EXPECT_FALSE(gate->Door[0]->gameObject()->activeSelf()) << "the gates stand open at first";
  EXPECT_EQ(gate->Room.Get(), box);

  GameObject* boss = scene->CreateObject("Boss");
  boss->SetTag("enemy");
  boss->transform()->SetPosition({2, 0, 0});
  boss->AddComponent<engine::BoxCollider2D>();
  GameObject* hero = scene->CreateObject("Hero");
  hero->SetTag("Player");
  hero->transform()->SetPosition({-12, 0, 0});
  auto* body = hero->AddComponent<engine::Rigidbody2D>();
  // Without gravity the hero stays at y 0; otherwise it would fall out of the trigger, which is
  // only 4 high, during the steps.
  body->SetGravityScale(0);
  hero->AddComponent<engine::BoxCollider2D>();

  // Each frame lasts one fixed time step, so n frames give the physics n steps in which to notice
  // a moved or destroyed object.
  auto steps = [](int n) { engine::World::Get().RunFrames(n, engine::Time::fixedDeltaTime()); };
  steps(2);
  EXPECT_FALSE(gate->active);
  // x -3 is inside the trigger and -12 is well outside it; the boss at x 2 is inside from the
  // start, so the gate has a reason to close.
  hero->transform()->SetPosition({-3, 0, 0});
  steps(3);
  EXPECT_TRUE(gate->active);
  EXPECT_TRUE(gate->Door[0]->gameObject()->activeSelf());
  EXPECT_TRUE(gate->Door[1]->gameObject()->activeSelf());
  steps(10);
  EXPECT_TRUE(gate->active) << "closed while the enemy is inside";
  engine::Destroy(boss);
  steps(3);
  // triggered stays set once the room has been emptied, while active drops back to false and the
  // bars are hidden again.
  EXPECT_TRUE(gate->triggered);
  EXPECT_FALSE(gate->active);
  EXPECT_FALSE(gate->Door[0]->gameObject()->activeSelf());

  // The hero has to leave first, so that coming back is a new entry into the trigger rather than a
  // continued stay.
  hero->transform()->SetPosition({-12, 0, 0});
  steps(3);
  hero->transform()->SetPosition({-3, 0, 0});
  steps(3);
  EXPECT_FALSE(gate->Door[0]->gameObject()->activeSelf()) << "entering again does not close them";
}

}  // namespace
}  // namespace room_test
