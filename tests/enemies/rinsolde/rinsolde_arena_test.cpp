// Rinsolde's challenge as a player meets it, on the game's own content: its card in the challenge
// list with its description and its difficulty panel (not free like the training stages: it costs
// 50 a level and scales the boss), and the committed run tests/runs/rinsolde.json that picks the
// card and a team from the title and fights the boss in its arena "RinsoldeArena" to the battle
// summary, its reward paid once and the cleared mark saved and shown on the card.
#include <fstream>
#include <string>

#include "combat/body/enemy.h"
#include "enemies/rinsolde/rinsolde.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/flow/difficultyselectionui.h"
#include "game/flow/gamemanager.h"
#include "game/flow/scenesmanager.h"
#include "game/save/playerdatamanager.h"
#include "tests/game/content_run_fixture.h"
#include "ui/menus/buttonselector.h"
#include "ui/menus/setting.h"

namespace {

using nlohmann::json;

constexpr const char* kArena = "RinsoldeArena";

class RinsoldeArena : public content_run::ContentRun {
 protected:
  // The main menu with the challenge list open and the boss's card chosen; nullptr without one.
  static Setting* ChooseTheCard() {
    Load("MainManu");
    Frames(2);
    ButtonSelector* list = ButtonSelector::instance.Get();
    if (!list) return nullptr;
    list->OpenPanel();
    Frames(1);
    for (const auto& card : list->Buttons)
      if (Setting* s = card ? card->GetComponent<Setting>() : nullptr; s && s->SceneName == kArena) {
        engine::EventSystem::current()->SetSelectedGameObject(card.Get());
        Frames(2);
        return s;
      }
    return nullptr;
  }
  static Enemy* Boss() {
    engine::GameObject* o = engine::FindObjectByName("Rinsolde");
    return o ? o->GetComponent<Enemy>() : nullptr;
  }
};

TEST_F(RinsoldeArena, ItsCardDescribesTheFightAndItsDifficultyCostsAndScalesTheBoss) {
  std::filesystem::create_directories(dataDir);
  std::ofstream(SavePath()) << json{{"gameCurrency", 100}}.dump();
  Setting* card = ChooseTheCard();
  ASSERT_NE(card, nullptr) << "the challenge list has the boss's card";
  EXPECT_EQ(card->BossName, "琳索德");
  const std::string description =
      engine::FindObjectByName(Setting::DescriptionObjectName)->GetComponent<engine::Text>()->text;
  EXPECT_EQ(description, card->BossName + "\n" + card->BossDescription) << "the list describes the chosen card";
  DifficultySelectionUI* panel = DifficultySelectionUI::instance.Get();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->visibilityGroup);
  EXPECT_FLOAT_EQ(panel->visibilityGroup->alpha, 1) << "a boss challenge shows its difficulty panel";

  ScenesManager* scenes = ScenesManager::Instance.Get();
  ASSERT_NE(scenes, nullptr);
  scenes->SetDifficulty(1);
  Frames(1);
  EXPECT_NE(panel->costAndRewardText->text.find("消耗 50"), std::string::npos) << panel->costAndRewardText->text;
  ASSERT_TRUE(scenes->TryBeginChallenge(card->SceneName, card->BossName));
  EXPECT_EQ(PlayerDataManager::instance->GameCurrency(), 50) << "the cost is paid";
  for (int f = 0; f < 10 && scenes->loading(); ++f) Frames(1);
  Frames(1);
  Enemy* boss = Boss();
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->enemyType, Enemy::EnemyType::Boss);
  EXPECT_FLOAT_EQ(boss->MaxHealth, 45 * 20 * 1.5f) << "×20, then difficulty 1's ×1.5";
  EXPECT_NE(boss->GetComponent<Rinsolde>(), nullptr);
}

TEST_F(RinsoldeArena, TheRunFromItsCardDefeatsTheBossPaysOnceAndMarksTheCardCleared) {
  PlayRun("rinsolde.json");
  Load("登录界面");
  Frames(2660);

  std::vector<std::string> scenes;
  for (const auto& e : Lines("scene_load")) scenes.push_back(e["scene"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"登录界面", "MainManu", kArena}));
  int blows = 0;
  for (const auto& hit : Lines("hit")) blows += hit["attacker"] == "Rinsolde";
  EXPECT_GE(blows, 3) << "its attacks land";
  EXPECT_GE(Lines("reflect").size(), 1u) << "it sends a projectile back";
  const auto deaths = Lines("death");
  ASSERT_EQ(deaths.size(), 1u) << "the boss falls, the team stands";
  EXPECT_EQ(deaths[0]["target"], "Rinsolde");

  gamemanager* gm = gamemanager::instance.Get();
  ASSERT_TRUE(gm && gm->BattleSummary);
  EXPECT_TRUE(gm->BattleSummary->activeSelf()) << "the summary shows";
  engine::Transform* text = gm->BattleSummary->transform()->Find("Panel/Description");
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->gameObject()->GetComponent<engine::Text>()->text.find("\nQuillet奖励: 300"), std::string::npos);
  const auto currency = Lines("currency");
  ASSERT_EQ(currency.size(), 1u) << "the reward is paid once";
  EXPECT_EQ(currency[0]["delta"], 300);

  std::ifstream in(SavePath());
  const json saved = json::parse(in);
  EXPECT_EQ(saved["gameCurrency"], 300);
  ASSERT_EQ(saved["clearedScenes"].size(), 1u);
  EXPECT_EQ(saved["clearedScenes"][0]["sceneName"], kArena);

  // Back in the main menu, the card carries its cleared mark.
  Restart();
  Setting* card = ChooseTheCard();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->completed);
  engine::GameObject* mark = card->gameObject()->FindChild(Setting::CompletedMarkName);
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->activeSelf());
}

}  // namespace
