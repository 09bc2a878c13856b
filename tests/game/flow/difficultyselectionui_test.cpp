// The difficulty panel of the stage list and the training zone's currency label: what they show as
// the difficulty and the currency change, and when they are hidden.
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/flow/difficultyselectionui.h"
#include "game/flow/scenesmanager.h"
#include "game/save/gamecurrencydisplay.h"
#include "game/save/playerdatamanager.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

// The panel tests build a small scene in code: `MakeServices` and `MakePanel` are separate so that
// a test can choose which side exists first, and the pointers they leave in the fixture are what
// the tests press and read. The currency label test instead resets the world and loads scenes it
// writes itself, so it must not touch those pointers.
class CurrencyPanels : public GameWorld {
 public:
  void SetUp() override {
    GameWorld::SetUp();
    scene = engine::World::Get().CreateScene("PanelTest");
  }
  void MakeServices() {
    scenes = scene->CreateObject("ScenesManager")->AddComponent<ScenesManager>();
    owner = scene->CreateObject("PlayerData")->AddComponent<PlayerDataManager>();
  }
  engine::Text* Label(const std::string& name) { return scene->CreateObject(name)->AddComponent<engine::Text>(); }
  engine::Button* ButtonNamed(const std::string& name) { return scene->CreateObject(name)->AddComponent<engine::Button>(); }
  // A panel with its own labels and buttons; `shared` shows difficulty, cost and reward on one label.
  DifficultySelectionUI* MakePanel(bool shared) {
    decrease = ButtonNamed("Decrease");
    increase = ButtonNamed("Increase");
    difficulty = Label("Difficulty");
    // With `shared`, both label fields of the panel hold the same Text, so no "CostAndReward"
    // object is made and `costAndReward` equals `difficulty`.
    costAndReward = shared ? difficulty : Label("CostAndReward");
    currency = Label("Currency");
    status = Label("Status");
    engine::GameObject* o = scene->CreateObject("DifficultyPanel");
    // The object stays inactive until every reference is set, so the panel first becomes active
    // with its buttons and labels already in place.
    o->SetActive(false);
    auto* panel = o->AddComponent<DifficultySelectionUI>();
    panel->decreaseButton = decrease;
    panel->increaseButton = increase;
    panel->difficultyText = difficulty;
    panel->costAndRewardText = costAndReward;
    panel->currencyText = currency;
    panel->statusText = status;
    o->SetActive(true);
    return panel;
  }

  // Plain pointers to objects that the scene holds. The services and widgets stay null until a
  // helper or the test itself creates them.
  engine::Scene* scene = nullptr;
  ScenesManager* scenes = nullptr;
  PlayerDataManager* owner = nullptr;
  engine::Button *decrease = nullptr, *increase = nullptr;
  engine::Text *difficulty = nullptr, *costAndReward = nullptr, *currency = nullptr, *status = nullptr;
};

// The buttons step the difficulty; the labels follow every change of difficulty and currency.
TEST_F(CurrencyPanels, TheDifficultyPanelStepsAndShowsCostRewardAndCurrency) {
  MakeServices();
  // The 120 is added before the panel exists, so the first row below proves that the panel reads
  // the current total when it subscribes and doesn't wait for the next change.
  owner->AddGameCurrency(120);
  DifficultySelectionUI* panel = MakePanel(false);
  EXPECT_EQ(DifficultySelectionUI::instance.Get(), panel);
  Frame();
  ASSERT_TRUE(panel->subscribed);
  EXPECT_NE(panel->GetComponent<engine::CanvasGroup>(), nullptr) << "the panel adds its own group";

  struct Step {
    const char* name;
    std::function<void()> act;
    const char* difficulty;
    const char* costAndReward;
    const char* currency;
    const char* status;
    bool decreaseOn, increaseOn;
  };
  // The rows run in order on one panel, so each starts from the state the previous one left.
  // Example: at difficulty 2 the cost is 100, which 120 covers, so the status is empty; spending
  // 30 leaves 90, less than 100, and the shortage shows. At difficulty 0 the cost is 0 and the
  // shortage clears. A shortage doesn't switch off the buttons; only the ends 0 and 3 do. The two
  // "holds" rows call the panel directly, because the button for that direction is off there.
  const Step steps[] = {
      {"at the start", [] {}, "难度  0", "消耗 0    Boss奖励 300", "Quillet  120", "", false, true},
      {"up", [&] { increase->Press(); }, "难度  1", "消耗 50    Boss奖励 700", "Quillet  120", "", true, true},
      {"up again", [&] { increase->Press(); }, "难度  2", "消耗 100    Boss奖励 1100", "Quillet  120", "", true, true},
      {"spending shows a shortage", [&] { owner->TrySpendGameCurrency(30); }, "难度  2", "消耗 100    Boss奖励 1100",
       "Quillet  90", "Quillet不足", true, true},
      {"to the top", [&] { increase->Press(); }, "难度  3", "消耗 150    Boss奖励 1600", "Quillet  90", "Quillet不足", true,
       false},
      {"the top holds", [&] { panel->IncreaseDifficulty(); }, "难度  3", "消耗 150    Boss奖励 1600", "Quillet  90",
       "Quillet不足", true, false},
      {"down to 0 from elsewhere", [&] { scenes->SetDifficulty(0); }, "难度  0", "消耗 0    Boss奖励 300", "Quillet  90", "",
       false, true},
      {"the bottom holds", [&] { panel->DecreaseDifficulty(); }, "难度  0", "消耗 0    Boss奖励 300", "Quillet  90", "", false,
       true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // No frame runs between the action and the checks, so the labels and buttons must be updated
    // within the call that makes the change.
    s.act();
    EXPECT_EQ(difficulty->text, s.difficulty);
    EXPECT_EQ(costAndReward->text, s.costAndReward);
    EXPECT_EQ(currency->text, s.currency);
    EXPECT_EQ(status->text, s.status);
    EXPECT_EQ(decrease->interactable(), s.decreaseOn);
    EXPECT_EQ(increase->interactable(), s.increaseOn);
  }
}

TEST_F(CurrencyPanels, OneLabelForDifficultyCostAndReward) {
  MakeServices();
  MakePanel(true);
  Frame();
  scenes->SetDifficulty(1);
  // On a shared label the cost and reward go on a second line and don't overwrite the difficulty.
  EXPECT_EQ(difficulty->text, "难度  1\n消耗 50    Boss奖励 700");
}

// The panel waits for both services, however late they come; until then it shows nothing.
TEST_F(CurrencyPanels, ThePanelWaitsForBothServices) {
  DifficultySelectionUI* panel = MakePanel(false);
  Frames(3);
  EXPECT_FALSE(panel->subscribed);
  EXPECT_EQ(difficulty->text, "");
  scenes = scene->CreateObject("ScenesManager")->AddComponent<ScenesManager>();
  // With only one of the two services present the panel must stay unsubscribed, even after further
  // frames.
  Frames(2);
  EXPECT_FALSE(panel->subscribed) << "still no save-data owner";
  owner = scene->CreateObject("PlayerData")->AddComponent<PlayerDataManager>();
  Frame();
  EXPECT_TRUE(panel->subscribed);
  EXPECT_EQ(difficulty->text, "难度  0");
  engine::Destroy(panel->gameObject());
  // The frame lets the destruction go through before the listener counts are read; `panel` must
  // not be used from here on.
  Frame();
  EXPECT_EQ(scenes->DifficultyChanged.Count(), 0u) << "the destroyed panel stopped listening";
  EXPECT_EQ(owner->GameCurrencyChanged.Count(), 0u);
  EXPECT_FALSE(DifficultySelectionUI::instance);
  // Its buttons stand elsewhere and outlive it: a click must no longer reach the gone panel.
  EXPECT_EQ(decrease->onClick.GetRuntimeListenerCount(), 0u);
  EXPECT_EQ(increase->onClick.GetRuntimeListenerCount(), 0u);
  // Increase is the button that can prove this: the difficulty is 0, so a press that still reached
  // the panel would raise it to 1, while a decrease would change nothing either way.
  increase->Press();
  EXPECT_EQ(scenes->SelectedDifficulty(), 0);
}

// The two training stages are always free: the panel hides for them and keeps the difficulty.
TEST_F(CurrencyPanels, SelectingATrainingStageHidesThePanelAndKeepsTheDifficulty) {
  MakeServices();
  DifficultySelectionUI* panel = MakePanel(false);
  Frame();
  // A level other than 0, so that a panel resetting the difficulty when it hides would be caught.
  scenes->SetDifficulty(2);
  engine::CanvasGroup* group = panel->visibilityGroup.Get();
  ASSERT_NE(group, nullptr);
  // Hidden, shown, hidden again: the panel has to come back after a training stage and not just
  // disappear once.
  for (auto [stage, shown] : {std::pair{"实战演练", false}, std::pair{"GmStage", true}, std::pair{"实战模拟区", false}}) {
    SCOPED_TRACE(stage);
    panel->SetSelectedStage(stage);
    // All three values change together, since alpha alone would leave an invisible panel that
    // still takes clicks.
    EXPECT_FLOAT_EQ(group->alpha, shown ? 1 : 0);
    EXPECT_EQ(group->interactable, shown);
    EXPECT_EQ(group->blocksRaycasts, shown);
    EXPECT_EQ(scenes->SelectedDifficulty(), 2);
  }
}

// The currency label shows in the training scene and follows every change there; elsewhere it is
// hidden, except that the roguelike room keeps it up for its own run money.
TEST_F(CurrencyPanels, TheCurrencyLabelShowsInTheTrainingSceneAndFollowsEveryChange) {
  // `shown` and `writesCurrency` are separate because a label can be visible and still not belong
  // to the currency, as in the roguelike room. `GmElsewhere` sets the keep flag too, to show that
  // it has no effect outside that room.
  struct Case {
    const char* scene;
    bool keepRougelike;
    bool shown;
    bool writesCurrency;
  };
  for (const Case& c : {Case{"实战模拟区", true, true, true}, Case{"RougelikeRoom", true, true, false},
                        Case{"RougelikeRoom", false, false, false}, Case{"GmElsewhere", true, false, false}}) {
    SCOPED_TRACE(std::string(c.scene) + (c.keepRougelike ? "" : " (not kept)"));
    // Each case starts from an empty world, so the previous case's label and save-data owner can't
    // answer for this one.
    engine::World::Get().Reset();
    // The label text starts as "run money", a marker that shows whether the display has written
    // over it.
    WriteScene(c.scene, json::array({{{"name", "PlayerData"}, {"components", json::array({{{"type", "PlayerDataManager"}}})}},
                                     {{"name", "CurrencyLabel"},
                                      {"components", json::array({{{"type", "Text"}, {"text", "run money"}},
                                                                  {{"type", "GameCurrencyDisplay"},
                                                                   {"currencyText", "CurrencyLabel"},
                                                                   {"keepRougelikeMoneyDisplay", c.keepRougelike}}})}}}));
    Load(c.scene);
    auto* display = engine::FindObjectOfType<GameCurrencyDisplay>(true);  // hidden ones too
    ASSERT_NE(display, nullptr);
    engine::GameObject* labelObject = display->gameObject();
    engine::Ref<engine::Text> label = labelObject->GetComponent<engine::Text>();
    Frame();
    EXPECT_EQ(labelObject->activeSelf(), c.shown);
    // The change comes after the label has been shown or hidden. In the training scene the total
    // goes from 0 to 35 and the text must become "Quillet 35"; in the other cases "run money" must
    // survive the same change, whether the label is visible or not.
    PlayerDataManager::instance->AddGameCurrency(35);
    EXPECT_EQ(label->text, c.writesCurrency ? "Quillet 35" : "run money");
  }
}

}  // namespace
}  // namespace game_test
