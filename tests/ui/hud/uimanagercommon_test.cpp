// The fight screen's HUD manager as bosses and heroes use it: the boss health it records and shows,
// the ultimate-energy text and its colour by fill ratio, and an older manager stepping aside.
#include "combat/feedback/healthbar.h"
#include "engine/ui/text.h"
#include "tests/game/game_fixture.h"
#include "ui/hud/uimanagercommon.h"

namespace game_test {
namespace {

// Checks a UIManagerCommon alone in a scene, with no HUD content around it. SetUp adds the manager
// and gives it a Text of its own; the tests then call the manager's static functions and read the
// outcome from that object's fields. The static calls reach whichever manager is the current
// instance, so the last test can add a second one and see the first left untouched.
class UIManagerCommonTest : public GameWorld {
 public:
  void SetUp() override {
    GameWorld::SetUp();
    scene = engine::World::Get().CreateScene("UiCommon");
    ui = scene->CreateObject("HUDManager")->AddComponent<UIManagerCommon>();
    ui->InventoryText = scene->CreateObject("UltText")->AddComponent<engine::Text>();
  }
  engine::Scene* scene = nullptr;
  UIManagerCommon* ui = nullptr;
};

TEST_F(UIManagerCommonTest, TheUltimateTextColourFollowsTheFillRatio) {
  const engine::Color low = ui->ultLowColor, mid = ui->ultMiddleColor, full = ui->ultFullColor;
  EXPECT_FLOAT_EQ(low.r, 38 / 255.0f);
  EXPECT_FLOAT_EQ(mid.b, 124 / 255.0f);
  struct Case {
    float energy, maximum;
    engine::Color expected;
  };
  // Thirds of the maximum divide the colours: 999 / 3000 is just under one third and stays low,
  // 1000 to 2000 is mid, and above two thirds mid blends into full. 2500 / 3000 lies halfway
  // between 2000 and 3000, hence the 0.5. Overfull energy stays at full; a zero maximum or
  // negative energy gives low.
  const Case cases[] = {
      {999, 3000, low},   {1000, 3000, mid},  {1500, 3000, mid},  {2000, 3000, mid},
      {2500, 3000, engine::Color::Lerp(mid, full, 0.5f)},         {2999.8f, 3000, full},
      {4000, 3000, full}, {50, 0, low},       {-5, 100, low},
  };
  for (const Case& c : cases) {
    UIManagerCommon::UpdateUltEnergyColor(c.energy, c.maximum);
    const engine::Color got = ui->InventoryText->color;
    EXPECT_NEAR(got.r, c.expected.r, 1e-4f) << c.energy << " / " << c.maximum;
    EXPECT_NEAR(got.g, c.expected.g, 1e-4f) << c.energy << " / " << c.maximum;
    EXPECT_NEAR(got.b, c.expected.b, 1e-4f) << c.energy << " / " << c.maximum;
    EXPECT_NEAR(got.a, c.expected.a, 1e-4f);
  }
  ui->ChangeText("1500");
  EXPECT_EQ(ui->InventoryText->text, "1500");
}

TEST_F(UIManagerCommonTest, TheBossHealthIsRecordedAndShownOnlyWithABar) {
  UIManagerCommon::setBossHealth(40, 120);
  EXPECT_FLOAT_EQ(ui->_BossHealth.CurrentHealth, 10) << "no bar: the 10 / 10 record stays";
  EXPECT_FLOAT_EQ(ui->_BossHealth.MaxHealth, 10);

  auto* bar = scene->CreateObject("BossBar")->AddComponent<HealthBar>();
  // Assigned by hand, since this bar object carries no tag to be found by.
  ui->_BossHealthBar = bar;
  UIManagerCommon::setBossHealth(40, 120);
  EXPECT_FLOAT_EQ(ui->_BossHealth.CurrentHealth, 40);
  EXPECT_FLOAT_EQ(ui->_BossHealth.MaxHealth, 120);
  EXPECT_FLOAT_EQ(bar->max, 120);
  EXPECT_FLOAT_EQ(bar->current, 40) << "the maximum refills the bar first, then the health sets it";
}

TEST_F(UIManagerCommonTest, ANewerManagerDisablesTheOlderOne) {
  // Black serves as a marker: a colour update reaching the older manager's text would overwrite
  // it.
  ui->InventoryText->color = engine::Color::Black();
  auto* newer = scene->CreateObject("HUDManager2")->AddComponent<UIManagerCommon>();
  EXPECT_EQ(UIManagerCommon::instance.Get(), newer);
  EXPECT_FALSE(ui->enabled());
  EXPECT_TRUE(ui->gameObject()->activeSelf()) << "disabled, not destroyed";
  UIManagerCommon::UpdateUltEnergyColor(3000, 3000);  // the newer one has no text: nothing
  EXPECT_EQ(ui->InventoryText->color, engine::Color::Black());
}

}  // namespace
}  // namespace game_test
