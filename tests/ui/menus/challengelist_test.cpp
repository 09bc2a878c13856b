// The challenge list: stepping the selection round the cards, the cards' cleared marks read from
// the save file, the reward entry revealed once every card is cleared, and a picked card handing
// its challenge to the list and opening the team picker with the input held.
#include <fstream>

#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/save/playerdatamanager.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "heroes/team/heromanager.h"
#include "tests/game/game_fixture.h"
#include "ui/menus/buttonselector.h"
#include "ui/menus/setting.h"

namespace game_test {
namespace {

// Builds a challenge list by hand in a temporary world. MakeList returns before any frame has run,
// so a test can tell what happens on activation from what needs Frame or Seconds.
class ChallengeListTest : public GameWorld {
 public:
  void SetUp() override {
    GameWorld::SetUp();
    // The selection state is static and outlives a world, so it is reset before and after each
    // test; otherwise one test's pick could reach the next.
    HeroManager::ResetSelectionState();
    // The file stem "Reward" is the key MakeList puts in SecretButtons, while "RewardCard" is the
    // name the revealed object carries and the tests search for.
    WriteFile("templates/Reward.json", {{"name", "RewardCard"}, {"components", json::array()}});
  }
  void TearDown() override {
    HeroManager::ResetSelectionState();
    GameWorld::TearDown();
  }
  // A scene with the save-data owner (reading `save` from the data folder first when given) and a
  // list of cards for `scenes`.
  ButtonSelector* MakeList(const std::vector<std::string>& scenes, const json& save = nullptr) {
    // The file has to exist before the scene loads, because PlayerDataManager reads it then. With
    // the default null nothing is written.
    if (!save.is_null()) {
      std::filesystem::create_directories(root / "data");
      std::ofstream(root / "data" / "playerdata.json") << save.dump();
    }
    WriteScene("List", json::array({{{"name", "Data"}, {"components", json::array({{{"type", "PlayerDataManager"}}})}}}));
    engine::Scene* scene = Load("List");
    GameObject* o = scene->CreateObject("ChallengeList");
    GameObject* panel = scene->CreateObject("Panel", o);
    auto* list = o->AddComponent<ButtonSelector>();
    list->startButton = scene->CreateObject("Start", panel)->AddComponent<engine::Button>();
    list->container = panel;
    list->SecretButtons.emplace_back("Reward");
    scene->CreateObject(Setting::DescriptionObjectName, panel)->AddComponent<engine::Text>();
    for (size_t i = 0; i < scenes.size(); ++i) {
      GameObject* card = scene->CreateObject("Card" + std::to_string(i), panel);
      // The card stays inactive until its button, mark and scene name are in place. Activation is
      // when its cleared mark is looked up by SceneName, so activating it earlier would look up an
      // empty name.
      card->SetActive(false);
      card->AddComponent<engine::Button>();
      scene->CreateObject(Setting::CompletedMarkName, card)->SetActive(false);
      auto* setting = card->AddComponent<Setting>();
      setting->SceneName = scenes[i];
      setting->BossName = "Boss" + std::to_string(i);
      setting->BossDescription = "About " + scenes[i];
      card->SetActive(true);
      list->Buttons.push_back(card);
    }
    return list;
  }
  static Setting* Card(ButtonSelector* list, int i) { return list->Buttons[i]->GetComponent<Setting>(); }
};

TEST_F(ChallengeListTest, SwitchingStepsRoundTheCardsByOneNotModulo) {
  ButtonSelector* list = MakeList({"A", "B", "C", "D", "E"});
  Frame();
  struct Case {
    int from, step, to;
  };
  // Past either end the step lands on the opposite end, whatever its size: 4 + 1 gives 0, 0 - 1
  // gives 4, and 0 + 7 gives 0, where a modulo would give 2. Within the row, 1 + 2 is plainly 3.
  for (const Case& c : {Case{4, 1, 0}, Case{0, -1, 4}, Case{0, 7, 0}, Case{1, 2, 3}}) {
    list->index = c.from;
    list->SwitchButton(c.step);
    EXPECT_EQ(list->index, c.to) << c.from << " + " << c.step;
    EXPECT_EQ(list->CurrentButton(), static_cast<ISelectable*>(Card(list, c.to)));
  }
  // The last case left index at 3, so the 0 expected below shows that the old position does not
  // outlast the emptied list.
  list->ClearButtons();
  EXPECT_TRUE(list->Buttons.empty());
  EXPECT_EQ(list->CurrentButton(), nullptr);
  list->SwitchButton(1);  // an empty list: nothing
  EXPECT_EQ(list->index, 0);
}

TEST_F(ChallengeListTest, ClearedMarksComeFromTheSaveFileAndAllClearedRevealsTheReward) {
  // B is left out of the records, so the middle card alone must stay unmarked.
  const json save = {{"clearedScenes", json::array({{{"sceneName", "A"}}, {{"sceneName", "C"}}})},
                     {"heroLevels", json::array()}, {"gameCurrency", 0}};
  ButtonSelector* list = MakeList({"A", "B", "C"}, save);
  const bool expected[] = {true, false, true};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Card(list, i)->completed, expected[i]) << i;
    EXPECT_EQ(list->Buttons[i]->FindChild(Setting::CompletedMarkName)->activeSelf(), expected[i]) << i;
  }
  // The marks above were right without a frame, but the reward check runs in the frame loop, so
  // time must pass before its absence means anything.
  Seconds(0.1f);
  EXPECT_FALSE(list->fullcompleted) << "B is not cleared";
  EXPECT_EQ(engine::FindObjectByName("RewardCard"), nullptr);

  // B is cleared; reopening the list reads the marks again and the reward shows, once.
  PlayerDataManager::instance->playerData.clearedScenes.push_back({"B"});
  // Hiding and showing the panel re-enables the cards, which makes them read the records again;
  // the mark is checked with no frame in between.
  list->Panel()->SetActive(false);
  list->Panel()->SetActive(true);
  EXPECT_TRUE(Card(list, 1)->completed);
  Seconds(0.1f);
  EXPECT_TRUE(list->fullcompleted);
  GameObject* reward = engine::FindObjectByName("RewardCard");
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->parent(), list->container.Get());
  // Clearing the flag makes the list go through the reveal a second time. The panel then still
  // holds six children: the start button, the description, three cards and one reward.
  list->fullcompleted = false;
  Seconds(0.1f);
  EXPECT_EQ(list->container->children().size(), 6u) << "an entry of that name exists: no second copy";
}

TEST_F(ChallengeListTest, AnEmptyListRevealsTheRewardAtOnce) {
  // With no cards there is none left uncleared, so the condition holds without any save file.
  ButtonSelector* list = MakeList({});
  Seconds(0.03f);
  EXPECT_TRUE(list->fullcompleted);
}

TEST_F(ChallengeListTest, ThePickedCardDescribesItselfAndItsStartOpensThePicker) {
  ButtonSelector* list = MakeList({"A", "B"});
  engine::Scene* scene = engine::World::Get().activeScene();
  GameObject* pickerObject = scene->CreateObject("Picker");
  GameObject* pickerPanel = scene->CreateObject("PickerPanel", pickerObject);
  // The panel starts hidden, so finding it active later proves that the start button opened it.
  pickerPanel->SetActive(false);
  pickerObject->AddComponent<HeroManager>();
  Frame();
  // The first card to run takes the selection and its start button.
  engine::EventSystem* events = engine::EventSystem::current();
  ASSERT_EQ(events->currentSelectedGameObject(), list->Buttons[0].Get());
  Frame();
  auto* description = engine::FindObjectByName(Setting::DescriptionObjectName)->GetComponent<engine::Text>();
  EXPECT_EQ(description->text, "Boss0\nAbout A");
  events->SetSelectedGameObject(list->Buttons[1].Get());
  Frame();
  EXPECT_EQ(description->text, "Boss1\nAbout B");
  // Card 0 had its handler on the shared button first. Had it stayed after the selection moved,
  // one press would run both cards' handlers.
  EXPECT_EQ(list->startButton->onClick.GetRuntimeListenerCount(), 1u) << "one card's handler at a time";

  // The press acts at once: the challenge, the open panel and the input lock are all checked
  // without another frame.
  list->startButton->Press();
  EXPECT_EQ(list->SceneName, "B");
  EXPECT_EQ(list->BossName, "Boss1");
  EXPECT_TRUE(pickerPanel->activeSelf());
  EXPECT_TRUE(GameplayPanelInputLock::IsLocked()) << "the picker holds the input while shown";
  // Hiding the panel is enough to release the lock, with no separate call.
  pickerPanel->SetActive(false);
  EXPECT_FALSE(GameplayPanelInputLock::IsLocked());
}

}  // namespace
}  // namespace game_test
