// The challenge list of the main menu as a player meets it, on the game's own content and with the
// mouse: the card in the middle of the carousel is the card 开始挑战 starts, whether it got there by
// a click on a side card, by a drag, or stayed there through a click on the background; every card
// reads as a title a player understands; the team picker names its heroes; the dragon's card starts
// its arena with the picked team at the chosen difficulty, charged and scaled; and the reward card
// joins the carousel once the save file has every challenge cleared, not before.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "combat/body/enemy.h"
#include "combat/data/heroinfo.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/flow/gamemanager.h"
#include "game/flow/scenesmanager.h"
#include "game/save/playerdatamanager.h"
#include "heroes/team/heromanager.h"
#include "tests/game/content_run_fixture.h"
#include "ui/menus/buttonselector.h"
#include "ui/menus/setting.h"
#include "ui/menus/snapscroll.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using nlohmann::json;

// Reference-resolution screen points (1920 × 1080, y down) of the menu's controls.
constexpr Vec2 kChallenges{960, 420};
constexpr Vec2 kRightCard{1460, 370};
constexpr Vec2 kLeftCard{460, 370};
constexpr Vec2 kHarder{1010, 710};
constexpr Vec2 kGo{1160, 900};
constexpr Vec2 kCentreCard{960, 370};
constexpr Vec2 kBackground{300, 820};
constexpr Vec2 kStart{1160, 940};
constexpr Vec2 kBack{760, 940};

class ChallengeMenu : public content_run::ContentRun {
 protected:
  static void MoveMouse(Vec2 at) {
    engine::Input::QueueMouseMove(at);
    Frames(1);
  }
  // Presses at `from`, moves to `to` in `steps` frames and lets go there.
  static void Drag(Vec2 from, Vec2 to, int steps) {
    engine::Input::QueueMouseMove(from);
    engine::Input::QueueMouseButton(0, true);
    Frames(1);
    for (int i = 1; i <= steps; ++i) MoveMouse(from + (to - from) * (float(i) / float(steps)));
    engine::Input::QueueMouseButton(0, false);
    Frames(1);
  }
  // The main menu with the challenge list open.
  void OpenList() {
    Load("MainManu");
    Frames(5);
    Click(kChallenges);
    Frames(5);
    list = ButtonSelector::instance.Get();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Panel()->activeSelf());
    carousel = engine::FindObjectOfType<SnapScroll>();
    ASSERT_NE(carousel, nullptr);
  }
  // The card the carousel draws in the middle: the one nearest the centre, at full size.
  [[nodiscard]] Setting* CentredCard() const {
    Setting* best = nullptr;
    float bestDistance = 0;
    for (const auto& item : carousel->contentPanel->gameObject()->children()) {
      const float d = std::fabs(item->transform()->position().x - carousel->centerView->transform()->position().x);
      if (!best || d < bestDistance) {
        best = item->GetComponent<Setting>();
        bestDistance = d;
      }
    }
    return best;
  }
  [[nodiscard]] static std::string Description() {
    return engine::FindObjectByName(Setting::DescriptionObjectName)->GetComponent<engine::Text>()->text;
  }
  // Presses 开始挑战 and answers the scene it chose (the team picker opens over the list), then
  // closes the picker again.
  std::string Started() {
    Click(kStart);
    const std::string scene = list->SceneName;
    Click(kBack);
    Frames(2);
    return scene;
  }
  // What a player sees of the middle card, and that it is the one chosen: it sits on the centre at
  // full size, holds the selection, and the description is its own.
  void ExpectChosenInTheMiddle(const std::string& title) {
    Setting* card = CentredCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->BossName, title);
    EXPECT_NEAR(card->transform()->position().x, carousel->centerView->transform()->position().x, 0.1f);
    EXPECT_NEAR(card->transform()->localScale().x, 1, 1e-3f);
    EXPECT_FALSE(carousel->isSnapping) << "settled";
    EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), card->gameObject());
    EXPECT_EQ(Description(), card->BossName + "\n" + card->BossDescription);
  }

  ButtonSelector* list = nullptr;
  SnapScroll* carousel = nullptr;
};

TEST_F(ChallengeMenu, WhatStandsInTheMiddleIsWhatTheStartButtonStarts) {
  OpenList();
  ExpectChosenInTheMiddle("训练场");

  // A click on the right-hand card: it glides to the middle within half a second and is chosen.
  Click(kRightCard);
  Frames(28);
  ExpectChosenInTheMiddle("迷宫探索");
  EXPECT_EQ(Started(), "RougelikeRoom");

  // A click on the background changes nothing.
  Click(kBackground);
  Frames(30);
  ExpectChosenInTheMiddle("迷宫探索");
  EXPECT_EQ(Started(), "RougelikeRoom") << "not back to the first card";

  // A drag of the middle card one card and a bit to the left: the card that settles in the middle
  // (the one after it) is chosen, whatever the press landed on.
  Drag(kCentreCard, kCentreCard + Vec2{-560, 0}, 8);
  Frames(30);
  ExpectChosenInTheMiddle("射弹靶场");
  EXPECT_EQ(Started(), "ProjectileRange");
}

TEST_F(ChallengeMenu, CardsReadAsTitlesAndThePickerNamesItsHeroes) {
  OpenList();
  std::vector<std::string> sceneNames;
  for (const auto& entry : std::filesystem::directory_iterator(VELLORIN_SOURCE_DIR "/content/scenes"))
    sceneNames.push_back(entry.path().stem().string());
  const auto isAscii = [](const std::string& s) {
    for (unsigned char c : s)
      if (c >= 0x80) return false;
    return true;
  };
  for (const auto& ref : list->Buttons) {
    Setting* card = ref->GetComponent<Setting>();
    EXPECT_FALSE(isAscii(card->BossName)) << card->BossName << ": a title in the game's language";
    for (engine::Text* label : ref->GetComponentsInChildren<engine::Text>()) {
      for (const std::string& scene : sceneNames)
        if (isAscii(scene)) {
          EXPECT_EQ(label->text.find(scene), std::string::npos)
              << card->BossName << " shows the scene's file name \"" << scene << "\"";
        }
    }
  }

  // 开始挑战 opens the team picker: each slot names its hero as the game does everywhere (its
  // definition's name), not by its template: the training heroes' templates are "TrainingHero" and
  // "TrainingHero2".
  Click(kStart);
  HeroManager* picker = HeroManager::instance.Get();
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->UIFrames.size(), 2u);
  for (size_t slot = 0; slot < picker->UIFrames.size(); ++slot) {
    GameObject* label = picker->UIFrames[slot]->FindChild(HeroManager::SlotNameLabelName);
    ASSERT_NE(label, nullptr) << slot;
    const std::string shown = label->GetComponent<engine::Text>()->text;
    EXPECT_EQ(shown, picker->heroInfos[slot]->ShownName()) << slot;
    EXPECT_FALSE(shown.empty()) << slot;
    EXPECT_NE(shown, picker->Team[slot].Name()) << "slot " << slot << " shows its template's name";
  }
}

// A keyboard player leaves the picker and the list with Escape, one step per press, as 返回 leaves
// them: the picker first (the list still up), then the list (the main menu's buttons answer again).
// Both a tap inside one frame and a key held over several frames count as one press.
TEST_F(ChallengeMenu, EscapeStepsBackFromThePickerToTheListAndFromTheListToTheMenu) {
  for (const bool sameFrame : {true, false}) {
    SCOPED_TRACE(sameFrame ? "down and up in one frame" : "held for 10 frames");
    Restart();
    OpenList();
    const auto escape = [sameFrame] {
      engine::Input::QueueKey(engine::KeyCode::Escape, true);
      if (!sameFrame) Frames(10);
      engine::Input::QueueKey(engine::KeyCode::Escape, false);
      Frames(2);
    };
    Click(kStart);
    HeroManager* picker = HeroManager::instance.Get();
    ASSERT_NE(picker, nullptr);
    GameObject* pickerPanel = picker->gameObject()->children().front().get();
    ASSERT_TRUE(pickerPanel->activeInHierarchy());

    escape();
    EXPECT_FALSE(pickerPanel->activeInHierarchy()) << "the picker closes";
    EXPECT_TRUE(list->Panel()->activeInHierarchy()) << "the list stays for the next press";
    escape();
    EXPECT_FALSE(list->Panel()->activeInHierarchy()) << "the list closes";
    escape();  // nothing is open: nothing happens
    Click(kChallenges);
    Frames(2);
    EXPECT_TRUE(list->Panel()->activeInHierarchy()) << "the main menu opens it again";
  }
}

// The last card, round to the left of the first, is the dragon's: one step harder it costs 50 and
// pays 700, and 出战 takes the picked team into "Vyrmoth", where the dragon sleeps in its cloud with
// the health of that difficulty (its 140 as a boss ×20, then ×1.5).
TEST_F(ChallengeMenu, TheDragonsCardStartsItsArenaWithThePickedTeamAtTheChosenDifficulty) {
  std::filesystem::create_directories(dataDir);
  std::ofstream(SavePath()) << json{{"clearedScenes", json::array()}, {"gameCurrency", 200}}.dump();
  OpenList();
  // Two cards left of the first (the carousel wraps round): Kaltheri's card, then the dragon's.
  Click(kLeftCard);
  Frames(28);
  Click(kLeftCard);
  Frames(28);
  ExpectChosenInTheMiddle("风龙 维尔莫斯");
  Click(kHarder);
  Frames(2);
  const std::string cost = engine::FindObjectByName("Cost")->GetComponent<engine::Text>()->text;
  EXPECT_EQ(cost, "消耗 50    Boss奖励 700");

  Click(kStart);
  ASSERT_EQ(list->SceneName, "Vyrmoth");
  HeroManager* picker = HeroManager::instance.Get();
  ASSERT_NE(picker, nullptr);
  std::vector<std::string> picked;
  for (const auto& hero : picker->Team) picked.push_back(hero.Name() + "(Clone)");
  Click(kGo);
  Frames(30);
  ASSERT_NE(engine::SceneManager::GetActiveScene(), nullptr);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Vyrmoth");
  EXPECT_EQ(PlayerDataManager::instance->GameCurrency(), 150) << "charged once";

  gamemanager* gm = gamemanager::instance.Get();
  ASSERT_NE(gm, nullptr);
  std::vector<std::string> fielded;
  for (const auto& hero : gm->Team) fielded.push_back(hero ? hero->name() : "");
  EXPECT_EQ(fielded, picked) << "the picked team, not the arena's own roster";
  GameObject* dragon = engine::FindObjectByName("Vyrmoth");
  ASSERT_NE(dragon, nullptr);
  auto* body = dragon->GetComponent<Enemy>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->MaxHealth, 140 * 20 * 1.5f);
  EXPECT_FLOAT_EQ(body->health, body->MaxHealth);
  EXPECT_EQ(dragon->GetComponent<engine::Animator>()->GetCurrentStateName(0), "Hide") << "asleep till a hero comes near";
}

TEST_F(ChallengeMenu, TheRewardCardJoinsTheCarouselOnceEveryChallengeIsCleared) {
  struct Case {
    std::vector<std::string> cleared;
    bool reward;
  };
  const Case cases[] = {
      {{"实战演练", "RougelikeRoom", "ProjectileRange"}, false},
      // Each boss's arena and the tower left uncleared keeps the reward hidden.
      {{"实战演练", "RougelikeRoom", "ProjectileRange", "实战模拟区"}, false},
      {{"实战演练", "RougelikeRoom", "ProjectileRange", "实战模拟区", "爬塔", "Vyrmoth", "KaltheriArena"}, false},
      {{"实战演练", "RougelikeRoom", "ProjectileRange", "实战模拟区", "RinsoldeArena", "爬塔", "KaltheriArena"}, false},
      {{"实战演练", "RougelikeRoom", "ProjectileRange", "实战模拟区", "RinsoldeArena", "爬塔", "Vyrmoth"}, false},
      {{"实战演练", "RougelikeRoom", "ProjectileRange", "实战模拟区", "RinsoldeArena", "Vyrmoth", "KaltheriArena"}, false},
      {{"实战演练", "RougelikeRoom", "ProjectileRange", "实战模拟区", "RinsoldeArena", "爬塔", "Vyrmoth", "KaltheriArena"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cleared.size()) + " cleared, the last " + c.cleared.back());
    Restart();
    json records = json::array();
    for (const std::string& scene : c.cleared) records.push_back({{"sceneName", scene}});
    std::filesystem::create_directories(dataDir);
    std::ofstream(SavePath()) << json{{"clearedScenes", records}, {"gameCurrency", 0}}.dump();
    OpenList();
    Frames(10);
    GameObject* reward = engine::FindObjectByName("SecretCard");
    EXPECT_EQ(reward != nullptr, c.reward);
    EXPECT_EQ(list->fullcompleted, c.reward);
    if (!reward) continue;
    // It is a card of the carousel like the others: the carousel brings it to the middle when it is
    // clicked (here chosen as a click would), and 开始挑战 starts its challenge.
    EXPECT_EQ(reward->parent(), carousel->contentPanel->gameObject());
    const float cards = static_cast<float>(list->Buttons.size());
    EXPECT_FLOAT_EQ(carousel->totalWidth, (cards + 1) * carousel->itemWidth) << "the loop widened by one card";
    engine::EventSystem::current()->SetSelectedGameObject(reward);
    Frames(30);
    ExpectChosenInTheMiddle(reward->GetComponent<Setting>()->BossName);
    EXPECT_EQ(Started(), reward->GetComponent<Setting>()->SceneName);
    Frames(30);
    EXPECT_EQ(engine::FindObjectsOfType<Setting>().size(), list->Buttons.size() + 1) << "revealed once";
  }
}

}  // namespace
