// The training arena's boss, the stone golem "TrainingGolem", and the committed run
// tests/runs/boss-down.json that defeats it: the boss is scaled by the selected difficulty, it sleeps
// until a hero comes near, the run ends in the battle summary with its reward paid once and the save
// file holding the cleared arena; a corrupt save before the run is kept aside and replaced.
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

#include "combat/body/enemy.h"
#include "enemies/bosses/training_golem.h"
#include "engine/ui/text.h"
#include "game/flow/gamemanager.h"
#include "game/flow/scenesmanager.h"
#include "game/save/playerdatamanager.h"
#include "tests/game/content_run_fixture.h"

namespace {

using nlohmann::json;

class BossDown : public content_run::ContentRun {
 protected:
  static Enemy* Golem() {
    engine::GameObject* o = engine::FindObjectByName("TrainingGolem");
    return o ? o->GetComponent<Enemy>() : nullptr;
  }
  static void PlayBossDown() { Play("实战演练", "boss-down.json", 720); }
};

// The golem is a boss: ×20 on its scene health, then the selected difficulty's factors. The
// difficulty outlives the reload of the arena, which is free at every level.
TEST_F(BossDown, TheArenaBossIsScaledByTheSelectedDifficulty) {
  Load("实战演练");
  Frames(1);
  Enemy* golem = Golem();
  ASSERT_NE(golem, nullptr);
  EXPECT_EQ(golem->enemyType, Enemy::EnemyType::Boss);
  EXPECT_FLOAT_EQ(golem->MaxHealth, 10 * 20);
  const float baseAttack = golem->ATK;
  ScenesManager* scenes = ScenesManager::Instance.Get();
  ASSERT_NE(scenes, nullptr) << "the arena carries the scene service";
  const float x = golem->transform()->position().x;
  EXPECT_GE(x, -40);
  EXPECT_LE(x, -20);

  for (auto [d, health, attack] : {std::tuple{3, 600.0f, 2.0f}, std::tuple{1, 300.0f, 1.25f}}) {
    SCOPED_TRACE(d);
    scenes->SetDifficulty(d);
    ASSERT_TRUE(scenes->TryBeginChallenge("实战演练", "TrainingGolem"));
    for (int f = 0; f < 10 && scenes->loading(); ++f) Frames(1);
    Frames(1);
    golem = Golem();
    ASSERT_NE(golem, nullptr);
    EXPECT_FLOAT_EQ(golem->MaxHealth, health);
    EXPECT_FLOAT_EQ(golem->health, health);
    EXPECT_FLOAT_EQ(golem->ATK, baseAttack * attack);
    EXPECT_EQ(ScenesManager::Instance.Get(), scenes) << "one service for the whole run";
  }
}

// Asleep, the golem opens no enemy-attack window, so a switch anywhere else in the arena is a plain
// switch; a hero within reach of its senses wakes it.
TEST_F(BossDown, TheGolemSleepsUntilAHeroComesNear) {
  Load("实战演练");
  Frames(300);
  auto* golem = engine::FindObjectOfType<TrainingGolem>();
  ASSERT_NE(golem, nullptr);
  EXPECT_FALSE(golem->awake);
  EXPECT_TRUE(Lines("parry").empty());
  gamemanager* gm = gamemanager::instance.Get();
  ASSERT_TRUE(gm && gm->player);
  gm->setPlayerPosition({golem->transform()->position().x + 6, -0.5f, 0});
  Frames(2);
  EXPECT_TRUE(golem->awake);
}

TEST_F(BossDown, TheRunDefeatsTheBossShowsTheSummaryPaysOnceAndSaves) {
  PlayBossDown();

  const auto deaths = Lines("death");
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0]["target"], "TrainingGolem");
  EXPECT_GE(Lines("parry").size(), 1u) << "the golem's slams are parried";
  for (const auto& hit : Lines("hit")) EXPECT_NE(hit["target"], "TrainingHero(Clone)") << hit.dump();

  const std::string text = ShownSummaryText();
  ASSERT_FALSE(text.empty()) << "the summary shows";
  EXPECT_EQ(text.rfind("受击次数: 0 次\n有效闪避: ", 0), 0u) << text;
  EXPECT_NE(text.find("\nQuillet奖励: 300"), std::string::npos) << text;

  const auto currency = Lines("currency");
  ASSERT_EQ(currency.size(), 1u) << "the reward is paid once";
  EXPECT_EQ(currency[0]["delta"], 300);
  EXPECT_EQ(currency[0]["value"], 300);
  for (const auto& s : Lines("save")) EXPECT_EQ(s["ok"], true);

  std::ifstream in(SavePath());
  const json saved = json::parse(in);
  EXPECT_EQ(saved["gameCurrency"], 300);
  ASSERT_EQ(saved["clearedScenes"].size(), 1u);
  EXPECT_EQ(saved["clearedScenes"][0]["sceneName"], "实战演练");
  EXPECT_EQ(saved["clearedScenes"][0]["getHitCount"], 0);
}

TEST_F(BossDown, ACorruptSaveBeforeTheRunIsKeptAsideAndAGoodOneSaved) {
  const std::string corrupt = "{\"gameCurrency\": 12, \"clearedScenes\": [";
  std::ofstream(SavePath()) << corrupt;
  engine::Log::Capture log;
  PlayBossDown();

  EXPECT_TRUE(log.Contains("playerdata.json is unreadable")) << log.text;
  std::ifstream aside(SavePath() + ".corrupt-1");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), corrupt);
  std::ifstream in(SavePath());
  const json saved = json::parse(in);
  EXPECT_EQ(saved["gameCurrency"], 300) << "a fresh start: the corrupt file's total is not guessed at";
  EXPECT_TRUE(PlayerDataManager::instance->HasClearedScene("实战演练"));
}

}  // namespace
