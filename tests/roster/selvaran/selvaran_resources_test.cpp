// Selvaran's resources on a fielded hero: the momentum gauge and its pips, paying momentum (with
// Guanzhi standing in for it), the Guanzhi and Mingdeng bounds by upgrade level, team energy frozen
// while transformed, upgrade 1 filling the momentum only on arrival from the bench, and the HUD's
// pips, slider, buttons and energy-bar style.
#include "combat/body/attackdata.h"
#include "engine/ui/image.h"
#include "ui/hud/ingameui.h"
#include "engine/ui/slider.h"
#include "tests/roster/selvaran/selvaran_fixture.h"

namespace selvaran_test {
namespace {

class SelvaranResources : public SelvaranTest {};

TEST_F(SelvaranResources, TheGaugeMakesAPipWhenFullAndLosesWhatGoesPastFull) {
  Begin();
  struct Case {
    float gauge;
    int pips;
    float add;
    float gaugeAfter;
    int pipsAfter;
  };
  const Case cases[] = {
      {38, 0, 5, 0, 1},    // a pip, and the 3 past full are lost
      {35, 2, 5, 0, 3},    // exactly full
      {10, 0, 5, 15, 0},   // on its way
      {38, 6, 5, 0, 6},    // at six pips the gauge still starts again, without a pip
      {3, 1, -5, 0, 1},    // never below nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gauge << " + " << c.add << " with " << c.pips << " pips");
    kit->transformEnergy = c.gauge;
    kit->transformCounter = c.pips;
    kit->changeTransformEnergy(c.add);
    EXPECT_FLOAT_EQ(kit->transformEnergy, c.gaugeAfter);
    EXPECT_EQ(kit->transformCounter, c.pipsAfter);
  }
}

TEST_F(SelvaranResources, PayingMomentumSpendsAGuanzhiStackFirstWhenAllowed) {
  struct Case {
    const char* what;
    int level;
    int pips, guanzhi;
    int amount;
    bool allowGuanzhi;
    bool paid;
    int pipsAfter, guanzhiAfter;
  };
  const Case cases[] = {
      {"one stack pays three when allowed", 0, 0, 1, 3, true, true, 0, 0},
      {"not allowed, no pips: nothing changes", 0, 0, 1, 3, false, false, 0, 1},
      {"pips pay when they suffice", 0, 4, 0, 3, false, true, 1, 0},
      {"too few pips: nothing changes", 0, 2, 0, 3, true, false, 2, 0},
      {"nothing to pay", 0, 0, 0, 0, false, true, 0, 0},
      {"with upgrade 2 every pip paid is a stack", 2, 5, 1, 3, false, true, 2, 4},
      {"the stacks stop at six", 2, 6, 5, 4, false, true, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::World::Get().Reset();
    engine::Settings::DeleteAll();
    SetUp();
    Begin(c.level);
    kit->transformCounter = c.pips;
    kit->guanzhiStacks = c.guanzhi;
    EXPECT_EQ(kit->ConsumeSwordMomentum(c.amount, c.allowGuanzhi), c.paid);
    EXPECT_EQ(kit->transformCounter, c.pipsAfter);
    EXPECT_EQ(kit->guanzhiStacks, c.guanzhiAfter);
  }
}

TEST_F(SelvaranResources, GuanzhiAndMingdengKeepTheirBoundsByLevel) {
  Begin();
  for (int i = 0; i < 5; ++i) kit->AddGuanzhi(1);
  EXPECT_EQ(kit->guanzhiStacks, 1) << "without upgrade 2 Guanzhi never passes 1";
  kit->AddMingdengWish(3);
  EXPECT_EQ(kit->mingdengWishStacks, 0) << "wishes need upgrade 6";
  EXPECT_FALSE(kit->ShouldUseMingdengFinisher());

  body->Level = 6;  // as the shop gives a fielded hero
  for (int i = 0; i < 9; ++i) kit->AddGuanzhi(1);
  EXPECT_EQ(kit->guanzhiStacks, 6);
  kit->AddMingdengWish(9);
  EXPECT_EQ(kit->mingdengWishStacks, 4);
  EXPECT_TRUE(kit->ShouldUseMingdengFinisher());
  EXPECT_EQ(kit->mingdengWishStacks, 1) << "the finisher spends three";
  EXPECT_FALSE(kit->ShouldUseMingdengFinisher());
}

TEST_F(SelvaranResources, TeamEnergyStandsStillWhileTransformedEvenForPassiveRecovery) {
  Begin();
  body->energy = 20;
  Seconds(1);
  const float normal = body->energy;
  EXPECT_GT(normal, 21.5f) << "passive recovery, doubled for the hero on the field";
  TransformByHold();
  const float frozen = body->energy;
  Seconds(2);
  kit->ChangeEnergy(5);  // what a perfect dodge gives
  EXPECT_FLOAT_EQ(body->energy, frozen);
}

TEST_F(SelvaranResources, UpgradeOneFillsTheMomentumOnlyWhenTheHeroArrivesFromTheBench) {
  Begin(1);
  EXPECT_EQ(kit->transformCounter, 6) << "play started with it arriving";
  kit->transformCounter = 2;
  body->OnReset.Raise();  // raised again while it is on the field
  EXPECT_EQ(kit->transformCounter, 2);

  Tap(KeyCode::Alpha2);
  ASSERT_TRUE(FramesUntil([&] { return !kit->oncontrol; }, 120)) << "benched and parked";
  Frames(35);  // the switch cooldown
  Tap(KeyCode::Alpha1);
  Frames(2);
  EXPECT_TRUE(kit->oncontrol);
  EXPECT_EQ(kit->transformCounter, 6) << "back from the bench: full again";
}

TEST_F(SelvaranResources, TheWidgetShowsThePipsAndTheGauge) {
  ASSERT_NE(engine::Instantiate(engine::AssetRef<engine::Template>("HUD")), nullptr);
  Begin();
  engine::Transform* widget = kit->Resource.Get();
  ASSERT_NE(widget, nullptr) << "made at switch-in";
  EXPECT_EQ(widget->gameObject()->name(), "Resource3(Clone)");
  EXPECT_TRUE(widget->gameObject()->activeSelf());
  ASSERT_NE(kit->ResourceSlider.Get(), nullptr) << "the third child's slider";
  kit->transformEnergy = 30;
  kit->transformCounter = 2;
  kit->changeTransformEnergy(0);
  kit->IncreaseTransformCounter();
  EXPECT_FLOAT_EQ(kit->ResourceSlider.Get()->value(), 0.75f);
  engine::Transform* pips = widget->GetChild(1);
  ASSERT_EQ(pips->childCount(), 6);
  for (int i = 0; i < 6; ++i) {
    const auto* image = pips->GetChild(i)->gameObject()->GetComponent<engine::Image>();
    EXPECT_EQ(image->sprite(), (i < 3 ? kit->Resource1 : kit->Resource2).Get()) << "pip " << i;
  }
}

// The ultimate button, the skill button and the energy-bar style through a transformation by the
// ultimate: the button stays ready while the ultimate can be played again, also after hits that
// gain ultimate energy, and goes back to "Default" once the transformation ends.
TEST_F(SelvaranResources, TheButtonsAndTheBarStyleFollowTheTransformationByTheUltimate) {
  ASSERT_NE(engine::Instantiate(engine::AssetRef<engine::Template>("HUD")), nullptr);
  Begin(0, 3);
  auto shown = [](engine::Image* image) {
    const engine::Animator* a = image ? image->gameObject()->parent()->GetComponent<engine::Animator>() : nullptr;
    return a ? a->GetCurrentStateName(0) : std::string("(no button)");
  };
  InGameUI* hud = InGameUI::instance.Get();
  ASSERT_NE(hud, nullptr);
  body->energy = 40;
  kit->ChangeEnergy(0);
  EXPECT_EQ(shown(body->abilitycdimage.Get()), "Activate") << "30 team energy pays for the skill";
  EXPECT_EQ(shown(body->cdimage.Get()), "Default");
  kit->ChangeUltEnergy(3000);
  Frame();
  EXPECT_EQ(shown(body->cdimage.Get()), "Activate") << "a full bar";
  Hold(KeyCode::Q, 3);
  Frame();
  ASSERT_TRUE(kit->transformedByUlt);
  EXPECT_FLOAT_EQ(kit->ult_energy, 0);
  EXPECT_EQ(shown(body->cdimage.Get()), "Activate") << "the ultimate stays ready to be played";
  ASSERT_NE(hud->Ebar.Get(), nullptr);
  ASSERT_NE(hud->GetEbarSprite(5), hud->GetEbarSprite(0));
  EXPECT_EQ(hud->Ebar.Get()->sprite(), hud->GetEbarSprite(5).get()) << "the bar shows the transformation's time";
  Attackdata hit;
  hit.setdata();
  hit.selfdamage = 100;
  body->OnHit.Raise(hit);  // a blow that lands gains ultimate energy
  Frame();
  EXPECT_GT(kit->ult_energy, 0);
  EXPECT_EQ(shown(body->cdimage.Get()), "Activate") << "a hit gaining energy leaves it ready";
  kit->ChangeState(State::ULT);
  ASSERT_TRUE(FramesUntil([&] { return !kit->isTransformed; }, 900));
  Frame();
  EXPECT_EQ(shown(body->cdimage.Get()), "Default") << "spent, and the bar far from full";
  EXPECT_EQ(hud->Ebar.Get()->sprite(), hud->GetEbarSprite(0).get());
}

}  // namespace
}  // namespace selvaran_test
