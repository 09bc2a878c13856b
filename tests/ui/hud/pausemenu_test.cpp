// The pause menu as the content's HUD builds it: the UI size and master volume stored and read back
// after a restart (clamped into their ranges), the pixelation switch stored but off at every
// launch, and the pause menu and the
// inventory (key M) together: neither resumes a game the other holds.
#include <filesystem>
#include <fstream>

#include "combat/audio/audiomanager.h"
#include "combat/feedback/healthbar.h"
#include "engine/anim/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/game/game_fixture.h"
#include "ui/hud/ingameui.h"
#include "ui/hud/pixelationsetting.h"
#include "ui/hud/uimanagercommon.h"

namespace game_test {
namespace {

using engine::KeyCode;

class PauseMenuTest : public GameWorld {
 public:
  void SetUp() override {
    GameWorld::SetUp();
    for (const char* dir : {"sprites", "templates", "animators", "clips", "data", "sounds"})
      if (std::filesystem::exists(std::string(VELLORIN_SOURCE_DIR "/content/") + dir))
        std::filesystem::copy(std::string(VELLORIN_SOURCE_DIR "/content/") + dir, root / "content" / dir,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  // A fresh run of a scene with a game manager and the content's HUD; the stored settings are
  // read from the data folder as at launch.
  InGameUI* Launch() {
    engine::World::Get().Reset();
    EXPECT_EQ(engine::Settings::ResetForTests((root / "data").string()), "");
    WriteScene("Pause", json::array({Manager({{"character", {"GmHeroA"}}, {"ISTesting", true}}), Hub(),
                                     {{"template", "HUD"}, {"name", "HUD"}}}));
    Load("Pause");
    Frame();
    return InGameUI::instance.Get();
  }
  static bool StoredOnDisk(const std::string& key) {
    std::ifstream in(engine::Settings::FilePath());
    if (!in) return false;
    return json::parse(in, nullptr, false).dump().find(key) != std::string::npos;
  }
  static engine::Slider* UISize(InGameUI* hud) { return hud->UISizeSlider.Get(); }
  static float ReferenceWidth(InGameUI* hud) { return hud->scaler->referenceResolution.x; }
};

TEST_F(PauseMenuTest, TheSettingsAreStoredAndComeBackAfterARestart) {
  InGameUI* hud = Launch();
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(UISize(hud), nullptr);
  ASSERT_NE(hud->VolumeSlider.Get(), nullptr) << "found under the pause panel by name";
  ASSERT_NE(hud->PixelationToggleLabel.Get(), nullptr);
  EXPECT_EQ(hud->pausePanel.Get(), UISize(hud)->gameObject()->parent()->parent());
  EXPECT_FALSE(hud->pausePanel->activeSelf()) << "play starts with the menu hidden";
  // Nothing stored: the middle of the 0..100 range, stored but not yet written out.
  EXPECT_FLOAT_EQ(UISize(hud)->value(), 50);
  EXPECT_FLOAT_EQ(ReferenceWidth(hud), 1500);
  EXPECT_FALSE(StoredOnDisk(InGameUI::UISizePrefsKey));
  EXPECT_EQ(hud->PixelationToggleLabel->text, InGameUI::PixelationOffText);

  // The player moves the controls: each change is written at once.
  UISize(hud)->SetValue(80);
  EXPECT_FLOAT_EQ(ReferenceWidth(hud), 1200);
  EXPECT_TRUE(StoredOnDisk(InGameUI::UISizePrefsKey));
  hud->VolumeSlider->SetValue(0.3f);
  hud->TogglePixelation();
  EXPECT_EQ(hud->PixelationToggleLabel->text, InGameUI::PixelationOnText);

  hud = Launch();
  EXPECT_FLOAT_EQ(UISize(hud)->value(), 80);
  EXPECT_FLOAT_EQ(ReferenceWidth(hud), 1200);
  EXPECT_NEAR(hud->VolumeSlider->value(), 0.3f, 1e-5f);
  // Character pixelation is costly on a weak machine: every launch starts with it off, whatever
  // the last run left stored.
  EXPECT_FALSE(pixelation_setting::IsEnabled());
  EXPECT_EQ(hud->PixelationToggleLabel->text, InGameUI::PixelationOffText);
  // Toggling twice comes back where it was, written each time.
  hud->TogglePixelation();
  EXPECT_TRUE(pixelation_setting::IsEnabled());
  hud->TogglePixelation();
  EXPECT_FALSE(pixelation_setting::IsEnabled());
  EXPECT_FALSE(engine::Settings::changed());
}

TEST_F(PauseMenuTest, StoredValuesOutsideTheirRangesAreClampedOnLoad) {
  engine::Settings::SetFloat(InGameUI::UISizePrefsKey, 250);
  engine::Settings::SetFloat(AudioManager::MasterVolumePrefsKey, 7);
  ASSERT_TRUE(engine::Settings::Save());
  InGameUI* hud = Launch();
  EXPECT_FLOAT_EQ(UISize(hud)->value(), 100);
  EXPECT_FLOAT_EQ(ReferenceWidth(hud), 1000);
  EXPECT_FLOAT_EQ(hud->VolumeSlider->value(), 1);
}

TEST_F(PauseMenuTest, TheResumeButtonClosesTheMenuAndTheHudStaysOneAcrossLoads) {
  InGameUI* hud = Launch();
  Press(KeyCode::Escape);
  ASSERT_TRUE(hud->pausePanel->activeSelf());
  hud->pausePanel->FindChild("Resume")->GetComponent<engine::Button>()->Press();
  EXPECT_FALSE(hud->pausePanel->activeSelf());
  EXPECT_FALSE(gamemanager::IsGameplayPaused());
  // The scene loads again with its own HUD: the newest wins and there is one.
  Load("Pause");
  Frame();
  Frame();
  EXPECT_EQ(engine::FindObjectsOfType<InGameUI>(true).size(), 1u);
}

// The inventory on M and the pause menu on Escape, in every order a player may press them.
TEST_F(PauseMenuTest, MAndEscapeNeverResumeAGameTheOtherHolds) {
  InGameUI* hud = Launch();
  engine::Scene* scene = engine::World::Get().activeScene();
  auto* ui = scene->CreateObject("HUDManager")->AddComponent<UIManagerCommon>();
  GameObject* inventory = scene->CreateObject("Inventory");
  auto* animator = inventory->AddComponent<engine::Animator>();
  inventory->SetActive(false);
  ui->Inventory = inventory;
  Frame();
  gamemanager* gm = gamemanager::instance.Get();
  GameObject* pause = hud->pausePanel.Get();

  const int freeCount = GameplayPanelInputLock::lockCount;

  // The pause menu holds the game: M opens nothing, and so cannot resume it.
  Press(KeyCode::Escape);
  ASSERT_TRUE(pause->activeSelf());
  EXPECT_EQ(GameplayPanelInputLock::lockCount, freeCount + 1);
  Press(KeyCode::M);
  EXPECT_FALSE(inventory->activeSelf());
  Press(KeyCode::M);
  EXPECT_TRUE(gm->gameStatus) << "still paused by the menu";
  EXPECT_EQ(GameplayPanelInputLock::lockCount, freeCount + 1) << "M neither took nor gave back a count";
  Press(KeyCode::Escape);
  EXPECT_FALSE(gm->gameStatus);
  EXPECT_EQ(GameplayPanelInputLock::lockCount, freeCount);

  // The inventory holds the game: Escape opens no pause menu but closes the inventory and resumes,
  // as M does.
  Press(KeyCode::M);
  EXPECT_TRUE(inventory->activeSelf());
  EXPECT_EQ(animator->updateMode, engine::AnimatorUpdateMode::UnscaledTime) << "it animates while paused";
  EXPECT_TRUE(gm->gameStatus);
  EXPECT_EQ(GameplayPanelInputLock::lockCount, freeCount + 1) << "the inventory's pause holds one count";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  Press(KeyCode::Escape);
  EXPECT_FALSE(pause->activeSelf());
  EXPECT_FALSE(ui->InventoryState);
  EXPECT_FALSE(gm->gameStatus);
  EXPECT_EQ(GameplayPanelInputLock::lockCount, freeCount) << "closing gives the count back";
  Seconds(0.8f);
  EXPECT_FALSE(inventory->activeSelf());

  // Opened again; now M closes it.
  Press(KeyCode::M);
  ASSERT_TRUE(ui->InventoryState);
  EXPECT_EQ(GameplayPanelInputLock::lockCount, freeCount + 1);
  Press(KeyCode::M);
  EXPECT_FALSE(gm->gameStatus);
  EXPECT_EQ(GameplayPanelInputLock::lockCount, freeCount) << "closing gives the count back";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_TRUE(inventory->activeSelf()) << "it hides 0.7 s later";
  Seconds(0.3f);
  Press(KeyCode::M);  // opened again before it hid
  Seconds(1);
  EXPECT_TRUE(inventory->activeSelf()) << "the earlier close never hides the reopened panel";
  EXPECT_EQ(GameplayPanelInputLock::lockCount, freeCount + 1) << "reopened: one count again, not two";
  Press(KeyCode::M);
  Seconds(0.8f);
  EXPECT_FALSE(inventory->activeSelf());
  EXPECT_EQ(GameplayPanelInputLock::lockCount, freeCount);
}

TEST_F(PauseMenuTest, TheBossBarIsFoundByItsTagAndWaitsHiddenAndEmpty) {
  WriteScene("Boss", json::array());
  engine::Scene* scene = Load("Boss");
  GameObject* barObject = scene->CreateObject("BossBar");
  barObject->SetTag(UIManagerCommon::BossBarTag);
  auto* bar = barObject->AddComponent<HealthBar>();
  auto* ui = scene->CreateObject("HUDManager")->AddComponent<UIManagerCommon>();
  EXPECT_EQ(ui->_BossHealthBar.Get(), bar);
  EXPECT_FALSE(barObject->activeSelf());
  EXPECT_FLOAT_EQ(UIManagerCommon::getBossHealth().CurrentHealth, 0);
  EXPECT_FLOAT_EQ(UIManagerCommon::getBossHealth().MaxHealth, 1);
  // A bar that goes is looked for again on the next physics step.
  engine::Destroy(barObject);
  Frame();
  GameObject* later = scene->CreateObject("LaterBar");
  later->SetTag(UIManagerCommon::BossBarTag);
  auto* laterBar = later->AddComponent<HealthBar>();
  Seconds(0.1f);
  EXPECT_EQ(ui->_BossHealthBar.Get(), laterBar);

  // Without a tagged bar the record stays at 10 / 10.
  WriteScene("NoBar", json::array());
  engine::Scene* bare = Load("NoBar");
  bare->CreateObject("HUDManager")->AddComponent<UIManagerCommon>();
  UIManagerCommon::setBossHealth(3, 9);
  EXPECT_FLOAT_EQ(UIManagerCommon::getBossHealth().CurrentHealth, 10);
}

}  // namespace
}  // namespace game_test
