// What Ravelle启行 shows on the HUD: its widget (the gauge of assist charges, or of the mech's
// attacks left), the energy counter in three digits, and the counter and the ultimate button right
// after the mech ends, when the energy is emptied without a change of it.
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/roster/ravelle/ravelle_fixture.h"
#include "ui/hud/ingameui.h"
#include "ui/hud/uimanagercommon.h"

namespace ravelle_test {
namespace {

class RavelleHud : public RavelleTest {
 protected:
  void SetUp() override {
    RavelleTest::SetUp();
    ASSERT_NE(engine::Instantiate(engine::AssetRef<engine::Template>("HUD")), nullptr);
    // The arena's HUD manager, with the ultimate-energy counter it writes.
    auto* manager = scene->CreateObject("UIManager")->AddComponent<UIManagerCommon>();
    manager->InventoryText = scene->CreateObject("Counter")->AddComponent<engine::Text>();
  }
  static std::string Counter() {
    UIManagerCommon* ui = UIManagerCommon::instance.Get();
    const engine::Text* text = ui ? ui->InventoryText.Get() : nullptr;
    return text ? text->text : std::string("(no counter)");
  }
  static std::string Button(engine::Image* image) {
    const engine::Animator* a = image ? image->gameObject()->parent()->GetComponent<engine::Animator>() : nullptr;
    return a ? a->GetCurrentStateName(0) : std::string("(no button)");
  }
};

TEST_F(RavelleHud, TheWidgetShowsItsGaugeAndCaptionAndTheChargesOrTheMechAttacksLeft) {
  Begin();
  engine::GameObject* widget = kit->skillCooldownUI.Get();
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->name(), Ravelle启行::kWidgetKey);
  EXPECT_TRUE(widget->activeSelf());
  engine::Transform* t = widget->transform();
  ASSERT_EQ(t->childCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t->GetChild(i)->gameObject()->activeSelf(), i >= 2) << "child " << i;
  engine::Slider* slider = kit->skillCooldownSlider.Get();
  ASSERT_NE(slider, nullptr);
  kit->assistCharges = 1;
  Frame();
  EXPECT_NEAR(slider->value(), 1.0f / 3, 1e-4f);
  Transform();
  for (int i = 0; i < 2; ++i) Click();
  EXPECT_NEAR(slider->value(), 4.0f / 6, 1e-4f) << "four of the six grounded attacks left";
}

TEST_F(RavelleHud, TheCounterShowsThreeDigitsAndIsRedrawnWhenTheMechEnds) {
  Begin();
  kit->ult_energy = 0;
  kit->ChangeUltEnergy(7.4f);
  EXPECT_EQ(Counter(), "007");
  kit->ChangeUltEnergy(200);
  EXPECT_EQ(Counter(), "120");
  EXPECT_EQ(Button(body->cdimage.Get()), "Activate");
  Transform();
  kit->ChangeUltEnergy(50);
  EXPECT_EQ(Button(body->cdimage.Get()), "Default") << "no ultimate in the mech";
  kit->EndTransformation();
  EXPECT_EQ(Counter(), "000") << "emptied, and shown so at once";
  EXPECT_EQ(Button(body->cdimage.Get()), "Default");
}

// A widget of only the three children the kit needs (a slider on the third) works too: the kit shows
// the one of its two that exists.
TEST_F(RavelleHud, AWidgetOfThreeChildrenIsShownWithItsSlider) {
  Begin();
  engine::GameObject* widget = kit->skillCooldownUI.Get();
  ASSERT_NE(widget, nullptr);
  engine::Destroy(widget->transform()->GetChild(3)->gameObject());
  Frame();
  ASSERT_EQ(widget->transform()->childCount(), 3);
  widget->transform()->GetChild(0)->gameObject()->SetActive(true);
  kit->skillCooldownSlider = {};  // found again under the HUD by its key, and set up again
  kit->InitializeSkillCooldownUI();
  EXPECT_EQ(kit->skillCooldownUI.Get(), widget);
  EXPECT_FALSE(widget->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_TRUE(widget->transform()->GetChild(2)->gameObject()->activeSelf());
  EXPECT_NE(kit->skillCooldownSlider.Get(), nullptr);
}

}  // namespace
}  // namespace ravelle_test
