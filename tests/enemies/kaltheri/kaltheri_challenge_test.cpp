// Kaltheri's challenge from the main menu's card, on the real content: the difficulty panel and the
// price of her card, her health scaled by the difficulty (and her clones' with it), her boss bar, and
// the committed run tests/runs/kaltheri.json that beats her: a clone killed on the way, her fall
// once, the battle summary with the reward paid once and the save file marking her hall cleared.
#include <fstream>
#include <string>

#include "combat/body/enemy.h"
#include "combat/feedback/healthbar.h"
#include "enemies/kaltheri/kaltheri.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/flow/difficultyselectionui.h"
#include "game/flow/gamemanager.h"
#include "game/save/playerdatamanager.h"
#include "game/flow/scenesmanager.h"
#include "heroes/team/heromanager.h"
#include "tests/game/content_run_fixture.h"
#include "ui/menus/buttonselector.h"
#include "ui/menus/setting.h"
#include "ui/hud/uimanagercommon.h"

namespace {

using nlohmann::json;

constexpr const char* kHall = "KaltheriArena";
constexpr int kRunFrames = 3300;  // she falls at frame 3017 of the committed run (see tests/runs/README.md)

class KaltheriChallenge : public content_run::ContentRun {
 protected:
  static Kaltheri* Boss() {
    for (Kaltheri* k : engine::FindObjectsOfType<Kaltheri>(true))
      if (!k->iscopy) return k;
    return nullptr;
  }
  // The main menu with its challenge list open and her card chosen.
  static ButtonSelector* ChooseHerCard() {
    Load("MainManu");
    Frames(2);
    ButtonSelector* list = ButtonSelector::instance.Get();
    if (!list) return nullptr;
    list->OpenPanel();
    Frames(1);
    for (const auto& card : list->Buttons)
      if (card && card->GetComponent<Setting>()->SceneName == kHall)
        engine::EventSystem::current()->SetSelectedGameObject(card.Get());
    Frames(1);
    return list;
  }
};

// Her card is a paid challenge: the difficulty panel shows over it with the price and the reward of
// the chosen level, starting it takes the price, and she (and every clone she makes) comes scaled.
TEST_F(KaltheriChallenge, HerCardShowsThePriceTakesItAndScalesHerAndHerClones) {
  struct Case {
    int difficulty;
    const char* panel;
    int paid;
    float health;  // 30 in her template, x 20 as a boss, then the difficulty's factor
  };
  const Case cases[] = {{0, "消耗 0    Boss奖励 300", 0, 600}, {2, "消耗 100    Boss奖励 1100", 100, 1200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Restart();
    ButtonSelector* list = ChooseHerCard();
    ASSERT_NE(list, nullptr);
    PlayerDataManager* owner = PlayerDataManager::instance.Get();
    ASSERT_NE(owner, nullptr);
    owner->AddGameCurrency(150 - owner->GameCurrency());
    ScenesManager::Instance->SetDifficulty(c.difficulty);
    Frames(1);
    DifficultySelectionUI* panel = DifficultySelectionUI::instance.Get();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->visibilityGroup.Get(), nullptr);
    EXPECT_FLOAT_EQ(panel->visibilityGroup->alpha, 1) << "her hall is no free training stage";
    EXPECT_EQ(panel->costAndRewardText->text, c.panel);

    list->startButton->Press();  // 开始挑战
    ASSERT_EQ(list->SceneName, kHall);
    ASSERT_TRUE(HeroManager::instance->StartChallenge());  // 出战
    Frames(30);
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), kHall);
    EXPECT_EQ(PlayerDataManager::instance->GameCurrency(), 150 - c.paid);

    Kaltheri* boss = Boss();
    ASSERT_NE(boss, nullptr);
    const Enemy* body = boss->GetComponent<Enemy>();
    EXPECT_FLOAT_EQ(body->MaxHealth, c.health);
    EXPECT_FLOAT_EQ(body->health, c.health);
    ASSERT_EQ(boss->ClonePool.size(), static_cast<size_t>(Kaltheri::kPoolSize));
    for (const auto& clone : boss->ClonePool)
      EXPECT_FLOAT_EQ(clone->GetComponent<Enemy>()->MaxHealth, c.health / 100) << "1 % of what she really has";
  }
}

// The hero walking in wakes her, and the HUD's boss bar comes up with her name and follows her
// health.
TEST_F(KaltheriChallenge, SheWakesWithHerNamedBossBar) {
  Load(kHall);
  Frames(2);
  gamemanager* gm = gamemanager::instance.Get();
  ASSERT_TRUE(gm && gm->player);
  Kaltheri* boss = Boss();
  ASSERT_NE(boss, nullptr);
  ASSERT_NE(UIManagerCommon::instance.Get(), nullptr);
  ASSERT_TRUE(UIManagerCommon::instance->_BossHealthBar);
  engine::GameObject* bar = UIManagerCommon::instance->_BossHealthBar->gameObject();
  EXPECT_FALSE(bar->activeInHierarchy()) << "no bar before she wakes";

  gm->setPlayerPosition({boss->transform()->position().x - 30, -0.5f, 0});
  Frames(2);
  EXPECT_EQ(boss->currentState, Kaltheri::State::ShowUp);
  EXPECT_TRUE(bar->activeInHierarchy());
  bool named = false;
  for (const engine::Text* t : bar->GetComponentsInChildren<engine::Text>(true)) named |= t->text == "卡尔瑟莉";
  EXPECT_TRUE(named) << "the bar names her as the player knows her";
  const auto fed = Lines("boss_bar");
  ASSERT_FALSE(fed.empty());
  EXPECT_EQ(fed.back()["boss"], "Kaltheri");
  EXPECT_FLOAT_EQ(fed.back()["health"].get<float>(), 600);
}

TEST_F(KaltheriChallenge, TheRunBeatsHerKillingAClonePaysOnceAndMarksHerHallCleared) {
  engine::Random::InitState(1);  // the run was played with the executable's --seed 1
  Play("MainManu", "kaltheri.json", kRunFrames);

  std::vector<json> scenes;
  for (const auto& s : Lines("scene_load")) scenes.push_back(s["scene"]);
  ASSERT_GE(scenes.size(), 2u);
  EXPECT_EQ(scenes[0], "MainManu");
  EXPECT_EQ(scenes[1], kHall) << "in through her card";
  EXPECT_EQ(scenes.size(), 2u) << "the team never fell";

  int herBlows = 0, cloneDeaths = 0;
  for (const auto& hit : Lines("hit"))
    herBlows += hit["attacker"] == "Kaltheri" && hit["target"].get<std::string>().find("(Clone)") != std::string::npos;
  EXPECT_GE(herBlows, 1) << "her blows land on the heroes";
  int bossDeaths = 0, bossDeathFrame = 0;
  for (const auto& d : Lines("death")) {
    const std::string who = d["target"];
    cloneDeaths += who.rfind("Kaltheri分身", 0) == 0;
    if (who == "Kaltheri") ++bossDeaths, bossDeathFrame = d["frame"];
  }
  EXPECT_GE(cloneDeaths, 1) << "a clone is killed";
  ASSERT_EQ(bossDeaths, 1);

  const auto paid = Lines("currency");
  ASSERT_EQ(paid.size(), 1u) << "the reward is paid once, and no clone's fall paid it";
  EXPECT_EQ(paid[0]["delta"], 300);
  EXPECT_GE(paid[0]["frame"].get<int>(), bossDeathFrame);

  const std::string text = ShownSummaryText();
  ASSERT_FALSE(text.empty()) << "the summary shows";
  EXPECT_NE(text.find("Quillet奖励: 300"), std::string::npos) << text;

  std::ifstream in(SavePath());
  const json saved = json::parse(in);
  EXPECT_EQ(saved["gameCurrency"], 300);
  ASSERT_EQ(saved["clearedScenes"].size(), 1u);
  EXPECT_EQ(saved["clearedScenes"][0]["sceneName"], kHall);
}

}  // namespace
