// The tower "爬塔" from content: floors stacked upward whose bars open only once the floor's enemies
// are gone, the battle summary with its reward when the top floor is cleared, a shadow under every
// creature (also for a player who came from the menus), no shock wave, and the committed run that
// climbs a floor.
#include <cmath>
#include <string>

#include "combat/body/enemy.h"
#include "combat/fx/fxmanager.h"
#include "engine/core/random.h"
#include "game/flow/gamemanager.h"
#include "game/flow/scenesmanager.h"
#include "game/tower/towerfloor.h"
#include "tests/game/content_run_fixture.h"

namespace {

class Tower : public content_run::ContentRun {
 protected:
  static engine::GameObject* Find(const std::string& name) {
    for (auto* t : engine::FindObjectsOfType<engine::Transform>(true))
      if (t->gameObject()->name() == name && !t->gameObject()->destroyed()) return t->gameObject();
    return nullptr;
  }
  static void Fell(const std::string& name) {
    if (engine::GameObject* o = Find(name)) o->GetComponent<Mainbehavier>()->health = 0;
  }
  static bool HasShadow(const std::string& name) {
    engine::GameObject* o = Find(name);
    if (!o) return false;
    for (const auto& c : o->children())
      if (c->name() == "CreatureShadow(Clone)") return true;
    return false;
  }
  static std::vector<std::string> FloorStates() {
    std::vector<std::string> out;
    for (const auto& e : Lines("tower_floor")) out.push_back(e["floor"].get<std::string>() + " " + e["state"].get<std::string>());
    return out;
  }
};

TEST_F(Tower, AFloorsBarsOpenOnlyOnceItsEnemiesAreGone) {
  Load("爬塔");
  Frames(5);
  engine::GameObject* gate = Find("Gate1");
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->activeSelf());
  Fell("Grubkin1");
  Frames(150);
  EXPECT_TRUE(gate->activeSelf()) << "one of its two enemies still stands";
  // An enemy that comes onto the floor (a summoned one, say) holds it too.
  engine::InstantiateParams p;
  p.position = engine::Vec3{10, 0, 0};
  p.name = "Grubkin1001";
  engine::Instantiate(engine::AssetRef<engine::Template>("Grubkin"), p);
  Fell("Grubkin2");
  Frames(150);
  EXPECT_TRUE(gate->activeSelf());
  Fell("Grubkin1001");
  Frames(5);
  EXPECT_TRUE(gate->activeSelf()) << "its last enemy is falling, not yet gone";
  Frames(100);
  EXPECT_FALSE(gate->activeSelf()) << "the floor is cleared: the bars open";
  EXPECT_TRUE(Find("Gate2")->activeSelf()) << "the next floor's stay";
  const auto states = FloorStates();
  EXPECT_NE(std::find(states.begin(), states.end(), "第一层 cleared"), states.end());
  EXPECT_EQ(std::find(states.begin(), states.end(), "第二层 cleared"), states.end());
}

TEST_F(Tower, ClearingTheTopFloorBringsUpTheSummaryAndItsReward) {
  Load("爬塔");
  Frames(5);
  gamemanager* gm = gamemanager::instance.Get();
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(gm->BattleSummary);
  EXPECT_FALSE(gm->BattleSummary->activeSelf());
  Fell("Gloamcaster");
  Frames(5);
  EXPECT_FALSE(gm->BattleSummary->activeSelf()) << "the caster is falling, not yet gone";
  Frames(120);
  EXPECT_TRUE(gm->BattleSummary->activeSelf()) << "the top floor is cleared: the summary";
  ASSERT_EQ(Lines("currency").size(), 1u);
  EXPECT_GT(Lines("currency")[0]["delta"].get<int>(), 0) << "with its reward";
}

TEST_F(Tower, EveryCreatureStandsOnAShadowAndNoShockWaveSpawns) {
  Load("爬塔");
  Frames(5);
  for (const char* name : {"TrainingHero(Clone)", "Grubkin1", "Tamsik1", "FireSlime", "Gloamcaster"})
    EXPECT_TRUE(HasShadow(name)) << name;
  FXManager* fx = FXManager::instance.Get();
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->PlayFX(2, {5, 1, 0}), nullptr) << "entry 2, the shock wave, is skipped here";
  EXPECT_NE(fx->PlayFX(4, {5, 1, 0}), nullptr) << "the other effects still show";
}

// The scene service of the menus (the first, kept across loads) has no shadow of its own: the
// tower's copy hands its shadow over before it goes.
TEST_F(Tower, ComingFromTheMenusTheCreaturesStillGetTheirShadows) {
  Load("MainManu");
  Frames(2);
  ScenesManager* service = ScenesManager::Instance.Get();
  ASSERT_NE(service, nullptr);
  ASSERT_TRUE(service->Shadow.Empty());
  ASSERT_TRUE(service->LoadScene("爬塔"));
  Frames(10);
  ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), "爬塔");
  EXPECT_EQ(ScenesManager::Instance.Get(), service) << "the same service";
  EXPECT_TRUE(HasShadow("Grubkin1"));
  EXPECT_TRUE(HasShadow("TrainingHero(Clone)"));
}

// tests/runs/tower.json: the first floor's grubs fall, its bars open and the hero climbs the way up.
TEST_F(Tower, TheCommittedRunClimbsOneFloor) {
  engine::Random::InitState(1);
  Play("爬塔", "tower.json", 1200);
  const auto states = FloorStates();
  const auto cleared = std::find(states.begin(), states.end(), "第一层 cleared");
  const auto reached = std::find(states.begin(), states.end(), "第二层 reached");
  ASSERT_NE(cleared, states.end());
  ASSERT_NE(reached, states.end());
  EXPECT_LT(cleared, reached);
  gamemanager* gm = gamemanager::instance.Get();
  ASSERT_TRUE(gm && gm->player);
  EXPECT_GT(gm->player->transform()->position().y, 9.5f) << "on the second floor";
}

}  // namespace
