// The roguelike level generator: the weighted draw over a room type (rooms that do not fit still
// count; weights adding up to nothing take the first candidate), the room type that steers the
// level, the boss room past the goal and the stair room behind it, tries that find no room or a
// room without doors, the depth budget, enemy health by level, and whole levels of the real scene:
// the same seed builds the same level, another seed another, each with its boss room and enemies.
#include <map>
#include <set>

#include "combat/body/enemy.h"
#include "combat/body/mainbehavier.h"
#include "combat/feedback/healthbar.h"
#include "engine/input/input_system.h"
#include "engine/ui/text.h"
#include "game/flow/gamemanager.h"
#include "game/world/interactiveeditor.h"
#include "tests/game/room_fixture.h"
#include "ui/hud/uimanagercommon.h"

namespace room_test {
namespace {

using Type = Room::RoomType;

const std::vector<std::string> kCorridor = {"L..R", "####", "....", "...."};
const std::vector<std::string> kRightOnly = {"...R", "####", "....", "...."};

class GeneratorTest : public RoomWorld {
 protected:
  // A door pointing right at (x, y), as the level's doors are.
  static DoorInfo Door(float x, float y) { return DoorInfo(DoorInfo::DoorDir::right, {x, y, 0}); }
  std::string Drawn(const DoorInfo& d, Vec3 at, Type last) {
    const Room* r = gen->RandomBuilding(d, at, last);
    if (!r) return "none";
    for (size_t i = 0; i < map->AllStorage.size(); ++i)
      if (&map->AllStorage[i] == r) return gen->allBuilding[i]->name();
    return "?";
  }
};

TEST_F(GeneratorTest, TheWeightedDrawCountsRoomsThatDoNotFitButNeverChoosesThem) {
  MakeGenerator();
  Template("A", Type::normal, kCorridor, 500, 0, 1);
  Template("B", Type::normal, kRightOnly, 520, 0, 3);  // no left door: does not face a right door
  Template("C", Type::normal, kCorridor, 540, 0, 1);
  TakeTemplates();
  map->DownloudData();
  gen->BossSet = true;  // every wanted room is then normal
  std::map<std::string, int> seen;
  for (int i = 0; i < 5000; ++i) seen[Drawn(Door(10, 0), {10, 0, 0}, Type::normal)]++;
  // Draws 1 .. 5: 1 gives A, 2 gives C, 3 to 5 run past the last candidate and fall back to A.
  EXPECT_EQ(seen.count("B"), 0u);
  EXPECT_NEAR(seen["A"], 4000, 150);
  EXPECT_NEAR(seen["C"], 1000, 150);
}

TEST_F(GeneratorTest, WeightsThatAddUpToNothingTakeTheFirstCandidate) {
  MakeGenerator();
  Template("Zero", Type::normal, kCorridor, 500, 0, 0);
  Template("Minus", Type::normal, kCorridor, 520, 0, -2);
  TakeTemplates();
  map->DownloudData();
  gen->BossSet = true;
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Drawn(Door(10, 0), {10, 0, 0}, Type::normal), "Zero");
}

TEST_F(GeneratorTest, TheWantedTypeSteersTowardsTheGoalThenTheBossThenTheStairs) {
  MakeGenerator();
  const Type types[] = {Type::normal, Type::Up, Type::Down, Type::BoosRoom, Type::StairRoom, Type::MainRoom};
  const char* names[] = {"normal", "Up", "Down", "Boss", "Stair", "Main"};
  for (int i = 0; i < 6; ++i) Template(names[i], types[i], kCorridor, 500 + 20 * i, 0);
  TakeTemplates();
  map->DownloudData();
  gen->EndPoint = {300, 20, 0};
  struct Case {
    Vec3 at;
    Type last;
    std::set<std::string> allowed;
    const char* what;
  };
  const Case cases[] = {
      {{100, 80.5f, 0}, Type::normal, {"Down"}, "60 above the goal: down"},
      {{100, -40.5f, 0}, Type::normal, {"Up"}, "60 below the goal: up"},
      {{100, 60, 0}, Type::normal, {"normal", "Up", "Down"}, "40 above: any of the three"},
      {{100, 20, 0}, Type::BoosRoom, {"Stair"}, "behind a boss room: the stairs"},
  };
  for (const Case& c : cases) {
    std::set<std::string> got;
    for (int i = 0; i < 200; ++i) got.insert(Drawn(Door(c.at.x, c.at.y), c.at, c.last));
    EXPECT_EQ(got, c.allowed) << c.what;
  }
  EXPECT_FALSE(gen->BossSet);
  EXPECT_EQ(Drawn(Door(301, 20), {301, 20, 0}, Type::normal), "Boss") << "the first door past the goal";
  EXPECT_TRUE(gen->BossSet);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(Drawn(Door(320, 90), {320, 90, 0}, Type::normal), "normal") << "after the boss, every room is normal";
  EXPECT_EQ(Drawn(Door(320, 20), {320, 20, 0}, Type::BoosRoom), "Stair");
}

TEST_F(GeneratorTest, NoRoomADoorlessRoomAndAOneDoorRoomAreNeverPlaced) {
  MakeGenerator({100.5f, 30.5f, 0}, 6);
  // Templates of every type the chain may ask for, none of them placeable.
  for (Type t : {Type::normal, Type::Up, Type::Down}) {
    Template("Doorless" + std::to_string(int(t)), t, {"....", "####", "....", "...."}, 500 + 20 * int(t), 0);
    Template("OneDoor" + std::to_string(int(t)), t, {"L...", "####", "....", "...."}, 600 + 20 * int(t), 0);
  }
  TakeTemplates();
  gen->PrintMapData();
  EXPECT_TRUE(map->NowEnvironment.empty());
  EXPECT_EQ(main->tileCount(), 60000) << "only the fill: nothing was painted or carved";

  // No templates at all: the tries find nothing and the level stays empty.
  gen->allBuilding.clear();
  gen->PrintMapData();
  EXPECT_EQ(main->tileCount(), 60000);
}

TEST_F(GeneratorTest, ABudgetOfNoRoomsLeavesOnlyTheFillAndEachRoomSpendsOne) {
  MakeGenerator({100.5f, 30.5f, 0}, 0);
  Template("Corridor", Type::normal, kCorridor, 500, 0);
  Template("CorridorUp", Type::Up, kCorridor, 520, 0);
  Template("CorridorDown", Type::Down, kCorridor, 540, 0);
  TakeTemplates();
  gen->PrintMapData();
  EXPECT_EQ(main->tileCount(), 60000);
  EXPECT_EQ(map->Tilelist.size(), 0u);

  gen->RoomNumber = 5;
  gen->PrintMapData();
  EXPECT_EQ(map->Tilelist.size(), 5u * 4u) << "a chain of five corridors of four floor cells";
  EXPECT_EQ(gen->RoadLong, 5);
  // They join door to door: floors run on from the start door's cell without a gap.
  for (int x = 101; x < 121; ++x) EXPECT_EQ(main->GetTile({x, 29}), stone.get()) << x;
}

// The boss room may be the last room the budget allows; the stair room behind it is built all the
// same, since a level without its stairs has no way on. It still ends its branch.
TEST_F(GeneratorTest, ABossRoomOnTheBudgetsLastRoomStillGetsItsStairs) {
  MakeGenerator({295.5f, 30.5f, 0}, 2);  // one corridor reaches past the goal's x 300
  Template("Corridor", Type::normal, kCorridor, 500, 0);
  Template("CorridorUp", Type::Up, kCorridor, 520, 0);
  Template("CorridorDown", Type::Down, kCorridor, 540, 0);
  Template("Arena", Type::BoosRoom, kCorridor, 560, 0);
  Template("Stairwell", Type::StairRoom, kCorridor, 580, 0);
  TakeTemplates();
  gen->PrintMapData();
  EXPECT_TRUE(gen->BossSet);
  EXPECT_EQ(map->Tilelist.size(), 3u * 4u) << "a corridor, the boss room and the stair room behind it";
  for (int x = 296; x < 308; ++x) EXPECT_EQ(main->GetTile({x, 29}), stone.get()) << x;
  EXPECT_TRUE(IsBase({308, 29})) << "and nothing behind the stairs";
}

TEST_F(GeneratorTest, EnemyHealthFollowsTheLevelAndTheMaximumFollowsTheHealth) {
  struct Case {
    float health;
    int level;
    float scaled;
  };
  const Case cases[] = {{100, 1, 51}, {100, 2, 102}, {40, 2, 42}, {100, 3, 153}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(RougelikeManager::ScaledEnemyHealth(c.health, c.level), c.scaled);

  MakeGenerator({100.5f, 30.5f, 0}, 1, 2);
  Template("Den", Type::normal, kCorridor, 500, 0, 1, false, [&](GameObject* room) {
    GameObject* brute = scene->CreateObject("Brute", room);
    brute->SetTag("enemy");
    brute->SetActive(false);
    auto* body = brute->AddComponent<Mainbehavier>();
    body->health = 100;
    body->MaxHealth = 100;  // a set maximum is what the body refills from when it starts
  });
  Template("DenUp", Type::Up, kCorridor, 520, 0);
  Template("DenDown", Type::Down, kCorridor, 540, 0);
  TakeTemplates();
  gen->BossSet = false;
  for (int attempt = 0; attempt < 20; ++attempt) {
    gen->PrintMapData();
    if (!map->NowEnvironment.empty()) break;  // the one room drawn was the den
  }
  ASSERT_FALSE(map->NowEnvironment.empty());
  auto* brute = map->NowEnvironment.front()->GetComponent<Mainbehavier>();
  EXPECT_FLOAT_EQ(brute->health, 102);
  EXPECT_FLOAT_EQ(brute->MaxHealth, 102);
  engine::World::Get().RunFrames(1);  // the body's own start keeps the scaled value
  EXPECT_FLOAT_EQ(brute->health, 102);
}

TEST_F(GeneratorTest, ANewLevelKeepsTheRunsCoins) {
  MakeGenerator({100.5f, 30.5f, 0}, 3);
  Template("Corridor", Type::normal, kCorridor, 500, 0);
  TakeTemplates();
  gen->Money = 12;
  gen->NewRougelikeLevel();
  gen->NewRougelikeLevel();
  EXPECT_FLOAT_EQ(gen->Money, 12);
}

// ------------------------------------------------------------------ the real scene

struct LevelPrint {
  engine::Json cells;
  std::vector<std::pair<std::string, Vec3>> spawned;
  bool operator==(const LevelPrint&) const = default;
};

class RougelikeScene : public ::testing::Test {
 protected:
  void TearDown() override { engine::World::Get().Reset(); }
  static LevelPrint Build(uint64_t seed) {
    engine::ProjectSettings::Load("project.json");
    engine::World::Get().Reset();
    engine::EnsureInputSystem();
    engine::Random::InitState(seed);
    engine::World::Get().LoadSceneNow("RougelikeRoom");
    engine::World::Get().RunFrames(2);
    LevelPrint p;
    MapManager* m = MapManager::instance.Get();
    EXPECT_NE(m, nullptr);
    if (!m) return p;
    p.cells = engine::FieldCodec<engine::TileCells>::Dump(m->MainMap->cells());
    for (const auto& o : m->NowEnvironment)
      if (o) p.spawned.emplace_back(o->name(), o->transform()->position());
    return p;
  }
  static int Count(const LevelPrint& p, const std::string& name) {
    int n = 0;
    for (const auto& [s, at] : p.spawned) n += s == name;
    return n;
  }
  static int Enemies(const LevelPrint& p) {
    int n = 0;
    for (const auto& [s, at] : p.spawned) n += !s.empty() && std::isdigit(static_cast<unsigned char>(s[0]));
    return n;
  }
};

TEST_F(RougelikeScene, OneSeedBuildsOneLevelAnotherSeedAnotherEachWithBossAndEnemies) {
  const LevelPrint a = Build(7);
  const LevelPrint again = Build(7);
  const LevelPrint b = Build(8);
  EXPECT_TRUE(a == again) << "the same seed gives the same cells and the same objects";
  EXPECT_NE(a.cells, b.cells);
  for (const LevelPrint* p : {&a, &b}) {
    EXPECT_EQ(Count(*p, "Warden(Clone)"), 1) << "the boss room's boss";
    EXPECT_EQ(Count(*p, "Gate(Clone)"), 1) << "the boss room's gate";
    EXPECT_EQ(Count(*p, "Stairs(Clone)"), 1) << "the stair room behind it";
    EXPECT_GE(Enemies(*p), 2);
    EXPECT_GT(p->cells["count"].get<int>(), 50000);
  }
  // The boss room lies past the goal.
  for (const auto& [name, at] : a.spawned)
    if (name == "Warden(Clone)") {
      EXPECT_GT(at.x, RougelikeManager::GoalX);
    }
}

TEST_F(RougelikeScene, TheHeroStartsInTheChamberAndTheCoinsShowOnTheHud) {
  Build(3);
  RougelikeManager* gen = RougelikeManager::instance.Get();
  ASSERT_NE(gen, nullptr);
  engine::GameObject* hero = engine::FindObjectByName("Hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_NEAR(hero->transform()->position().x, gen->StartPoint->position().x, 0.01f);
  gen->Money = 7;
  engine::World::Get().RunFrames(1);
  engine::GameObject* coins = engine::FindObjectByName("HUD/Coins");
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->GetComponent<engine::Text>()->text, "Quillet 7") << "the counter reads as it does in the training arena";
  engine::World::Get().RunFrames(60);
  EXPECT_TRUE(hero->GetComponent<Mainbehavier>()->health > 0) << "the hero stands in the chamber, on its floor";
  EXPECT_NEAR(hero->transform()->position().y, gen->StartPoint->position().y, 0.1f);
}

TEST_F(RougelikeScene, AFallenEnemyOfTheLevelDropsOneToSevenCoinsThatTheHudShows) {
  Build(7);
  RougelikeManager* gen = RougelikeManager::instance.Get();
  ASSERT_NE(gen, nullptr);
  std::vector<engine::GameObject*> enemies;
  for (const auto& o : MapManager::instance->NowEnvironment)
    if (o && !o->name().empty() && std::isdigit(static_cast<unsigned char>(o->name()[0]))) enemies.push_back(o.Get());
  ASSERT_GE(enemies.size(), 2u);
  auto* body = enemies.front()->GetComponent<Mainbehavier>();
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->team, Mainbehavier::Team::Enemy);
  const engine::Ref<engine::GameObject> fallen(enemies.front());
  body->health = 0;
  engine::World::Get().RunFrames(60);
  EXPECT_FLOAT_EQ(gen->Money, 0) << "the coins drop with the body, 1.5 s after its death";
  engine::World::Get().RunFrames(60);
  EXPECT_FALSE(fallen) << "the fallen body is gone";
  EXPECT_GE(gen->Money, 1);
  EXPECT_LE(gen->Money, 7);
  const engine::GameObject* coins = engine::FindObjectByName("HUD/Coins");
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(coins->GetComponent<engine::Text>()->text, "Quillet " + std::to_string(static_cast<int>(gen->Money)));
}

// The level's enemies fight: one the hero comes close to wakes, turns to it and strikes it, without
// being hit first. The warden wakes the same way, and its bar comes up on the HUD and follows its
// health.
TEST_F(RougelikeScene, TheLevelsEnemiesFightTheHeroAndItsBossHasItsBar) {
  Build(7);
  gamemanager* gm = gamemanager::instance.Get();
  ASSERT_NE(gm, nullptr);
  auto* hero = gm->player->GetComponent<Mainbehavier>();
  ASSERT_NE(hero, nullptr);
  ::Enemy* foe = nullptr;
  ::Enemy* boss = nullptr;
  for (const auto& o : MapManager::instance->NowEnvironment) {
    if (!o) continue;
    if (!foe && std::isdigit(static_cast<unsigned char>(o->name()[0]))) foe = o->GetComponent<::Enemy>();
    if (o->name() == "Warden(Clone)") boss = o->GetComponent<::Enemy>();
  }
  ASSERT_TRUE(foe && boss);
  hero->toughnessmax = 1000;  // not knocked about: the test watches the blows, not the flights
  const Vec3 at = foe->transform()->position();
  gm->setPlayerPosition({at.x - 2.5f, at.y, 0});
  const float full = hero->health;
  for (int f = 0; f < 300 && hero->health == full; ++f) engine::World::Get().RunFrames(1);
  EXPECT_LT(hero->health, full) << "the enemy struck the hero";
  EXPECT_FALSE(foe->peace);
  EXPECT_EQ(foe->direction, -1) << "facing it";

  UIManagerCommon* hud = UIManagerCommon::instance.Get();
  ASSERT_NE(hud, nullptr) << "the level has the HUD's boss bar";
  HealthBar* bar = hud->_BossHealthBar.Get();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->gameObject()->activeSelf()) << "hidden while the boss sleeps";
  hero->health = full;
  const Vec3 b = boss->transform()->position();
  gm->setPlayerPosition({b.x - 6, b.y, 0});
  for (int f = 0; f < 60 && boss->peace; ++f) engine::World::Get().RunFrames(1);
  EXPECT_FALSE(boss->peace) << "the warden saw the hero";
  EXPECT_TRUE(bar->gameObject()->activeSelf()) << "and its bar is up";
  boss->gethit(50, 1, 0, Mainbehavier::Element::无);
  engine::World::Get().RunFrames(2);
  EXPECT_FLOAT_EQ(bar->health, boss->health);
  EXPECT_LT(bar->health, boss->MaxHealth);
}

TEST_F(RougelikeScene, TheStairsBehindTheBossRoomLeadIntoANewLevel) {
  const LevelPrint first = Build(5);
  engine::GameObject* stairs = engine::FindObjectByName("Stairs(Clone)");
  ASSERT_NE(stairs, nullptr);
  auto* invoker = stairs->GetComponent<InteractiveEditor>();
  ASSERT_NE(invoker, nullptr);
  RougelikeManager::instance->Money = 9;
  invoker->OpenInteractionPanel();  // what F at the stairs does
  engine::World::Get().RunFrames(2);
  MapManager* m = MapManager::instance.Get();
  EXPECT_NE(engine::FieldCodec<engine::TileCells>::Dump(m->MainMap->cells()), first.cells) << "a new level";
  EXPECT_FLOAT_EQ(RougelikeManager::instance->Money, 9) << "with the run's coins";
  engine::GameObject* hero = engine::FindObjectByName("Hero");
  EXPECT_NEAR(hero->transform()->position().x, RougelikeManager::instance->StartPoint->position().x, 0.5f)
      << "the hero back at the start";
}

}  // namespace
}  // namespace room_test
