// Floating combat feedback: both bar kinds with the trailing fill, the shield and stagger sliders,
// the pools of numbers and icons (growing, reusing, never queuing twice), the numbers' lifetimes,
// the aura icons' placement and reaction hold, and the colour copy.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "combat/feedback/elementpool.h"
#include "combat/feedback/elementui.h"
#include "combat/body/enemy.h"
#include "combat/feedback/getcolor.h"
#include "combat/feedback/healthbar.h"
#include "combat/feedback/hitnumber.h"
#include "combat/feedback/numberpool.h"
#include "engine/core/world.h"
#include "engine/render/font.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/combat/combat_fixture.h"
#include "ui/hud/uimanagercommon.h"

namespace {

using combat_test::CombatScene;
using E = Mainbehavier::Element;

class FeedbackTest : public CombatScene {
 protected:
  HealthBar* ImageBar(engine::GameObject* parent = nullptr) {
    engine::InstantiateParams p;
    p.parent = parent;
    engine::GameObject* o = engine::Instantiate(engine::AssetRef<engine::Template>("TrainingHealthBar"), p);
    return o->GetComponent<HealthBar>();
  }
  // A slider bar made in code: a canvas with a health slider and a trailing image.
  HealthBar* SliderBar() {
    engine::GameObject* root = scene->CreateObject("SliderBar");
    root->SetActive(false);
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    auto* bar = root->AddComponent<HealthBar>();
    engine::GameObject* s = scene->CreateObject("Slider", root);
    s->AddComponent<engine::RectTransform>();
    bar->slider = s->AddComponent<engine::Slider>();
    engine::GameObject* t = scene->CreateObject("Trail", root);
    t->AddComponent<engine::RectTransform>();
    auto* trailImage = t->AddComponent<engine::Image>();
    trailImage->type = engine::ImageType::Filled;
    auto* trail = t->AddComponent<HealthBarFX>();
    trail->slider = trailImage;
    bar->HFX = trail;
    root->SetActive(true);
    return bar;
  }
  int Steps(float seconds) { return static_cast<int>(std::lround(seconds / engine::Time::fixedDeltaTime())); }
};

TEST_F(FeedbackTest, AnImageBarShowsHealthAtOnceAndItsTrailEasesATenthOfTheGapEachStep) {
  HealthBar* bar = ImageBar();
  Frames(1);
  bar->setMaxHealth(200);
  bar->setHealth(200);
  EXPECT_FLOAT_EQ(bar->shownFraction(), 1);
  bar->setHealth(100);
  EXPECT_FLOAT_EQ(bar->shownFraction(), 0.5f);
  engine::Image* trail = bar->HFX->slider.Get();
  EXPECT_FLOAT_EQ(trail->fillAmount(), 1) << "the trail has not moved yet";
  // One physics step at a time: the trail closes a tenth of what is left.
  float expected = 1;
  for (int step = 0; step < 5; ++step) {
    engine::World::Get().Frame(engine::Time::fixedDeltaTime());
    expected += (0.5f - expected) / 10;
    EXPECT_NEAR(trail->fillAmount(), expected, 1e-5f) << "step " << step;
  }
  Frames(120);
  EXPECT_NEAR(trail->fillAmount(), 0.5f, 1e-3f);
}

TEST_F(FeedbackTest, ASliderBarEasesItsSliderAndHandsItsTrailItsMaximum) {
  HealthBar* bar = SliderBar();
  bar->setMaxHealth(80);
  Frames(1);
  EXPECT_FLOAT_EQ(bar->shownFraction(), 1) << "a new bar shows its health at once";
  bar->setHealth(40);
  EXPECT_FLOAT_EQ(bar->HFX->maxhealth, 80) << "the slider bar's maximum, not its unset image maximum";
  engine::World::Get().Frame(engine::Time::fixedDeltaTime());
  EXPECT_NEAR(bar->shownFraction(), 0.95f, 1e-5f);
  Frames(120);
  EXPECT_NEAR(bar->shownFraction(), 0.5f, 1e-3f);
  EXPECT_NEAR(bar->HFX->slider->fillAmount(), 0.5f, 1e-3f);
}

// The HUD hides its boss bar until a boss wakes; the blow that wakes it feeds the bar while it is
// still hidden, and the bar comes up on the boss's next step. The pale trail must drain after that
// first blow, not stand full until a second one.
TEST_F(FeedbackTest, TheBossBarsTrailDrainsAfterTheBlowThatBringsItUp) {
  HealthBar* bar = ImageBar();
  bar->gameObject()->SetTag(UIManagerCommon::BossBarTag);
  scene->CreateObject("HUD")->AddComponent<UIManagerCommon>();
  ASSERT_EQ(UIManagerCommon::instance->_BossHealthBar.Get(), bar);
  ASSERT_FALSE(bar->gameObject()->activeSelf()) << "hidden until a boss wakes";
  engine::GameObject* o = scene->CreateObject("Golem");
  o->SetActive(false);
  o->SetTag("enemy");
  o->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
  o->AddComponent<engine::BoxCollider2D>();
  auto* boss = o->AddComponent<Enemy>();
  boss->enemyType = Enemy::EnemyType::Boss;
  boss->health = boss->MaxHealth = 44;  // 880 once it starts
  o->SetActive(true);
  Frames(2);
  ASSERT_FLOAT_EQ(boss->MaxHealth, 880);

  boss->gethit(220, 1, 0, E::超载);
  Frames(1);
  ASSERT_TRUE(bar->gameObject()->activeSelf()) << "the woken boss brings its bar up";
  EXPECT_FLOAT_EQ(bar->shownFraction(), 0.75f);
  engine::Image* trail = bar->HFX->slider.Get();
  EXPECT_GT(trail->fillAmount(), 0.9f) << "the trail starts from the full bar";
  RunSeconds(2);
  EXPECT_NEAR(trail->fillAmount(), 0.75f, 0.01f) << "and drains to the first blow's health";
}

TEST_F(FeedbackTest, ShieldAndStaggerShowOnlyWhileTheyHoldSomething) {
  HealthBar* bar = ImageBar();
  Frames(1);
  bar->setMaxShield(30);
  EXPECT_TRUE(bar->shieldeslider->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(bar->shieldeslider->normalizedValue(), 1);
  bar->setShield(5);
  EXPECT_TRUE(bar->shieldeslider->gameObject()->activeSelf());
  bar->setShield(0);
  EXPECT_FALSE(bar->shieldeslider->gameObject()->activeSelf());
  bar->setShield(99);
  EXPECT_FLOAT_EQ(bar->shieldeslider->value(), 30) << "kept within the slider's range";
  bar->setMaxStiffness(8);
  bar->setStiffness(0);
  EXPECT_FALSE(bar->stiffnessslider->gameObject()->activeSelf());
}

// A creature's bar, step by step, shows its health, its poise building up, its stagger running
// down and nothing once both are spent; it hides and comes back with its creature; and while none of
// it changes, the bar switches nothing on or off and moves no fill.
TEST_F(FeedbackTest, ACreaturesBarFollowsHealthPoiseAndStaggerAndStandsStillWhenTheyDo) {
  engine::GameObject* o = scene->CreateObject("Dummy");
  o->SetActive(false);
  o->SetTag("enemy");
  o->AddComponent<engine::Rigidbody2D>();
  o->AddComponent<engine::BoxCollider2D>();
  auto* body = o->AddComponent<Enemy>();  // an enemy feeds its bar its health every physics step
  body->health = body->MaxHealth = 100;
  body->toughnessmax = 10;
  body->hb1 = engine::AssetRef<engine::Template>("TrainingHealthBar");
  o->SetActive(true);
  Wake({body});
  HealthBar* bar = body->healthbar.Get();
  ASSERT_TRUE(bar);
  engine::Slider* poise = bar->stiffnessslider.Get();
  engine::RectTransform* poiseFill = poise->fillRect.Get();
  ASSERT_TRUE(poiseFill);
  auto step = [] { engine::World::Get().Frame(engine::Time::fixedDeltaTime()); };  // one physics step
  int checks = 0;
  auto expectShown = [&](const std::string& when) {
    SCOPED_TRACE(when);
    ++checks;
    EXPECT_FLOAT_EQ(bar->shownFraction(), body->health / 100);
    const float p = std::min(body->isstunked ? body->stiffness : body->toughness, 10.0f);
    EXPECT_FLOAT_EQ(poise->maxValue(), 10);
    EXPECT_FLOAT_EQ(poise->value(), p);
    EXPECT_EQ(poise->gameObject()->activeSelf(), p != 0);
    if (p != 0) {
      EXPECT_FLOAT_EQ(poiseFill->anchorMax().x, p / 10) << "the fill shows the poise";
    }
  };
  // Standing still: nothing to show, nothing switched, no fill moved.
  auto expectStill = [&](const std::string& when, int steps) {
    const uint64_t switches = engine::World::Get().watchedEnableVersion();
    const engine::Vec2 fill = poiseFill->anchorMax();
    for (int i = 0; i < steps; ++i) {
      step();
      expectShown(when + ", still, step " + std::to_string(i));
    }
    EXPECT_EQ(engine::World::Get().watchedEnableVersion(), switches) << when << ": nothing was switched on or off";
    EXPECT_EQ(poiseFill->anchorMax(), fill) << when;
  };

  step();
  expectStill("fresh", 20);
  for (int hit = 1; !body->isstunked && hit < 10; ++hit) {
    body->gethit(5, 1, 0, E::无, Mainbehavier::hitmode::z重击);
    body->hitcd = 0;
    step();
    expectShown("hit " + std::to_string(hit));
    if (!body->isstunked) expectStill("poise after hit " + std::to_string(hit), 3);
  }
  ASSERT_TRUE(body->isstunked) << "two heavy hits of 6 poise stagger a body of 10";
  EXPECT_LT(body->health, 100);
  float last = body->stiffness;
  for (int i = 0; body->isstunked && i < 600; ++i) {
    step();
    expectShown("staggered, step " + std::to_string(i));
    EXPECT_LE(body->stiffness, last);
    last = body->stiffness;
  }
  ASSERT_FALSE(body->isstunked) << "a stagger runs out";
  EXPECT_FALSE(poise->gameObject()->activeSelf());
  expectStill("after the stagger", 20);

  body->gethit(5, 1, 0, E::无, Mainbehavier::hitmode::q轻击);
  step();
  expectShown("a light hit");
  body->gameObject()->SetActive(false);
  for (int i = 0; i < 5; ++i) step();
  EXPECT_FALSE(bar->gameObject()->activeInHierarchy());
  body->gameObject()->SetActive(true);
  step();
  expectShown("back");
  expectStill("back", 20);
  EXPECT_GT(checks, 100);
}

TEST_F(FeedbackTest, TheHealthLabelRoundsDownAndABarNeverReadsMirrored) {
  engine::GameObject* creature = scene->CreateObject("Creature");
  HealthBar* bar = ImageBar(creature);
  engine::GameObject* label = scene->CreateObject("Label", bar->gameObject());
  label->AddComponent<engine::RectTransform>();
  bar->text = label->AddComponent<engine::Text>();
  bar->setMaxHealth(100);
  bar->setHealth(37.9f);
  EXPECT_EQ(bar->text->text, "37");
  creature->transform()->SetLocalScale({-1, 1, 1});
  Frames(2);
  EXPECT_NEAR(bar->transform()->localEulerAngles().y, 180, 1e-3f);
  creature->transform()->SetLocalScale({1, 1, 1});
  Frames(2);
  EXPECT_NEAR(bar->transform()->localEulerAngles().y, 0, 1e-3f);
}

TEST_F(FeedbackTest, PoolsGrowByTheirCountReuseWhatCameBackAndNeverQueueTwice) {
  struct Case {
    int count;
    size_t afterFirstTake;  // objects made once the empty pool has been asked
  } cases[] = {{3, 3}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    engine::GameObject* o = scene->CreateObject("Numbers" + std::to_string(c.count));
    o->SetActive(false);
    auto* p = o->AddComponent<NumberPool>();
    p->ElementPrefrab = engine::AssetRef<engine::Template>("DamageNumber");
    p->Count = c.count;
    o->SetActive(true);
    EXPECT_EQ(o->children().size(), static_cast<size_t>(c.count)) << "filled once on creation";
    engine::GameObject* a = p->GetFromPool();
    ASSERT_NE(a, nullptr) << "an empty pool never fails";
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(o->children().size(), c.afterFirstTake);
    p->ReturnPool(a);
    p->ReturnPool(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(std::count_if(p->availableobjects.begin(), p->availableobjects.end(),
                            [a](const auto& r) { return r == a; }),
              1);
  }
}

TEST_F(FeedbackTest, NumbersGoBackAfterTheirLifetime) {
  struct Case {
    float lifetime;  // < 0: the default Summon
    float shownUntil, goneBy;
  } cases[] = {{1, 0.18f, 0.24f}, {-1, 0.68f, 0.74f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lifetime);
    engine::GameObject* n = pool->GetFromPool();
    Frames(1);  // it starts
    auto* motion = n->GetComponent<受击特效>();
    if (c.lifetime < 0) motion->Summon();
    else motion->Summon(c.lifetime);
    const float y0 = n->transform()->position().y;
    for (int i = 0; i < Steps(c.shownUntil); ++i) engine::World::Get().Frame(engine::Time::fixedDeltaTime());
    EXPECT_TRUE(n->activeSelf());
    if (c.lifetime < 0) {
      EXPECT_GT(n->transform()->position().y, y0) << "it rose";
    }
    for (int i = Steps(c.shownUntil); i < Steps(c.goneBy); ++i) engine::World::Get().Frame(engine::Time::fixedDeltaTime());
    EXPECT_FALSE(n->activeSelf());
  }
}

// Overlapping numbers stay apart: the newest number and its shadow draw over the older ones.
TEST_F(FeedbackTest, ANewerNumberAndItsShadowDrawOverTheOlderOnes) {
  auto order = [](engine::GameObject* o) { return o->GetComponent<engine::TextRenderer>()->sortingOrder; };
  auto shadowOrder = [&](engine::GameObject* o) { return order(o->transform()->GetChild(0)->gameObject()); };
  engine::GameObject* older = pool->GetFromPool();
  engine::GameObject* newer = pool->GetFromPool();
  older->GetComponent<受击特效>()->Summon();
  newer->GetComponent<受击特效>()->Summon();
  Frames(1);
  EXPECT_GT(shadowOrder(newer), order(older));
  EXPECT_EQ(shadowOrder(newer), order(newer) - 1);
  EXPECT_EQ(shadowOrder(older), order(older) - 1);
  // Used again, the older one comes on top.
  older->GetComponent<受击特效>()->Summon();
  Frames(1);
  EXPECT_GT(shadowOrder(older), order(newer));
}

// Two fighters striking one body in quick succession: 20, 12, 20, 12 ... Every number must read,
// all the while it floats: no two shown numbers' text boxes cover each other at any physics step.
// A number with no neighbour still starts where the pool's motion puts it.
TEST_F(FeedbackTest, NumbersOfBlowsInQuickSuccessionNeverCoverEachOther) {
  Mainbehavier* target = MakeBody("Dummy", {0, 0}, "enemy", [](Mainbehavier& m) {
    m.health = 100000;
    m.toughnessmax = 1e9f;
  });
  Mainbehavier* far = MakeBody("FarAway", {40, 0});
  Wake({target, far});
  auto box = [](engine::TextRenderer* t) {
    const engine::Vec4 local = t->LocalBox(engine::Font::MeasureWidth(t->text, t->fontSize), t->fontSize);
    const engine::Vec3 p = t->transform()->position();
    const engine::Vec3 s = t->transform()->localScale();
    return engine::Vec4{p.x + local.x * s.x, p.y + local.y * s.y, p.x + local.z * s.x, p.y + local.w * s.y};
  };
  auto cover = [](engine::Vec4 a, engine::Vec4 b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; };
  struct Blow {
    int frame;
    float damage;
  };
  // The hero's glaive every half second, the sparring swordsman's blade every 50 frames: now and
  // then both land in one frame (60, 210).
  std::vector<Blow> blows;
  for (int frame = 0; frame < 300; ++frame) {
    if (frame % 30 == 0) blows.push_back({frame, 20});
    if (frame % 50 == 10) blows.push_back({frame, 12});
  }
  int shownTogether = 0, checks = 0;
  size_t next = 0;
  for (int frame = 0; frame < 340; ++frame) {
    while (next < blows.size() && blows[next].frame == frame)
      target->gethit(blows[next++].damage, 1, 0, E::无, Mainbehavier::hitmode::q轻击, 0);
    Frames(1);
    const auto shown = ShownTexts();
    shownTogether = std::max(shownTogether, static_cast<int>(shown.size()));
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j) {
        ++checks;
        EXPECT_FALSE(cover(box(shown[i]), box(shown[j])))
            << "frame " << frame << ": \"" << shown[i]->text << "\" and \"" << shown[j]->text << "\"";
      }
  }
  EXPECT_GE(shownTogether, 3) << "the blows come faster than their numbers go";
  EXPECT_GT(checks, 50);

  // Alone, a number starts within the pool's spread of where the body placed it.
  Frames(60);
  far->gethit(7, 1, 0, E::无);
  ASSERT_EQ(ShownTexts().size(), 1u);
  const engine::Vec3 p = ShownTexts()[0]->transform()->position();
  EXPECT_LE(std::fabs(p.x - 40), 0.5f);
  EXPECT_GE(p.y, 0.5f);
  EXPECT_LE(p.y, 2.0f);
}

// A body struck many times in a moment shows its newest blows, no more than the pool's limit per
// body, each one clear of the others; a body struck a few times beside it keeps all of its own.
TEST_F(FeedbackTest, ABodyStruckManyTimesShowsItsNewestNumbers) {
  Mainbehavier* crowded = MakeBody("Crowded", {0, 0}, "enemy", [](Mainbehavier& m) {
    m.health = 100000;
    m.toughnessmax = 1e9f;
  });
  Mainbehavier* quiet = MakeBody("Quiet", {30, 0});
  Wake({crowded, quiet});
  constexpr int kBlows = 12;
  quiet->gethit(3, 1, 0, E::无);
  for (int i = 1; i <= kBlows; ++i) {
    crowded->gethit(static_cast<float>(i), 1, 0, E::无);
    if (i % 3 == 0) Frames(1);
  }
  quiet->gethit(4, 1, 0, E::无);
  Frames(1);
  std::multiset<std::string> near, far;
  for (engine::TextRenderer* t : ShownTexts()) (t->transform()->position().x < 15 ? near : far).insert(t->text);
  std::multiset<std::string> newest;
  for (int i = kBlows - static_cast<int>(NumberPool::kMostPerBody) + 1; i <= kBlows; ++i)
    newest.insert(std::to_string(i));
  EXPECT_EQ(near, newest);
  EXPECT_EQ(far, (std::multiset<std::string>{"3", "4"}));
}

class AuraIconTest : public FeedbackTest {
 protected:
  void SetUp() override {
    FeedbackTest::SetUp();
    engine::GameObject* o = scene->CreateObject("Icons");
    o->SetActive(false);
    icons = o->AddComponent<ElementPool>();
    icons->ElementPrefrab = engine::AssetRef<engine::Template>("ElementIcon");
    icons->Count = 2;
    o->SetActive(true);
    body = MakeBody("Slime", {4, 0}, "enemy", [](Mainbehavier& m) { m.height = 1.5f; });
    Wake({body});
  }
  元素ui* Icon(int slot) {
    engine::GameObject* o = (slot == 0 ? body->Element1 : body->Element2).Get();
    return o ? o->GetComponent<元素ui>() : nullptr;
  }
  engine::Vec3 At(int slot) { return Icon(slot)->transform()->position(); }

  ElementPool* icons = nullptr;
  Mainbehavier* body = nullptr;
};

TEST_F(AuraIconTest, OneAuraShowsOneIconCentredAndTwoSitSideBySide) {
  ASSERT_NE(Icon(0), nullptr);
  ASSERT_NE(Icon(1), nullptr);
  struct Case {
    E slot0, slot1;
    float x0, x1;
  } cases[] = {{E::火, E::无, 4, 4.35f}, {E::火, E::水, 3.65f, 4.35f}};
  for (const Case& c : cases) {
    body->Elist = {c.slot0, c.slot1};
    Frames(1);
    EXPECT_NEAR(At(0).x, c.x0, 1e-4f);
    EXPECT_NEAR(At(1).x, c.x1, 1e-4f);
    EXPECT_NEAR(At(0).y, 0 + 0.5f + 1.5f, 1e-4f);
    EXPECT_EQ(Icon(0)->selfelement, c.slot0);
    EXPECT_EQ(Icon(0)->sp->sprite()->name, "feedback/element_fire");
    EXPECT_EQ(Icon(0)->sprite->color, 元素ui::getcolorcode(E::火));
  }
}

TEST_F(AuraIconTest, AReactionHoldsTheIconUntilItsClipEnds) {
  body->Elist = {E::水, E::无};
  Frames(1);
  Icon(1)->reaction(E::冰);
  body->Elist = {E::草, E::雷};  // the slots change under the held icon
  Frames(2);
  EXPECT_EQ(Icon(1)->selfelement, E::冰);
  EXPECT_EQ(Icon(1)->sp->sprite()->name, "feedback/element_ice");
  EXPECT_NEAR(At(1).x, 4.35f, 1e-4f) << "at its side";
  Icon(1)->noreaction(E::火);
  EXPECT_EQ(Icon(1)->selfelement, E::冰) << "a held icon ignores an element hit";
  Frames(40);  // the reaction clip (0.5 s) calls stopreaction at its end
  EXPECT_FALSE(Icon(1)->isreaction);
  EXPECT_EQ(Icon(1)->selfelement, E::雷);
}

TEST_F(AuraIconTest, AnElementHitPulsesTheIconCentredForAFrame) {
  Icon(1)->noreaction(E::风);
  EXPECT_TRUE(Icon(1)->mid);
  EXPECT_EQ(Icon(1)->selfelement, E::风);
  Frames(1);
  EXPECT_EQ(Icon(1)->selfelement, E::无) << "back to the slot's element";
}

// The body's own element hits drive its icons: the first element pulses the slot-0 icon centred;
// an element meeting an aura holds both icons on the two elements that met.
TEST_F(AuraIconTest, TheBodysElementHitsPulseAndHoldItsIcons) {
  body->gethit(0, 1, 0, E::水, Mainbehavier::hitmode::q轻击, 0, true);
  EXPECT_TRUE(Icon(0)->mid);
  EXPECT_FALSE(Icon(0)->isreaction);
  EXPECT_EQ(Icon(0)->selfelement, E::水);
  body->gethit(0, 1, 0, E::火, Mainbehavier::hitmode::q轻击, 0, true);  // vaporize
  EXPECT_TRUE(Icon(0)->isreaction);
  EXPECT_TRUE(Icon(1)->isreaction);
  EXPECT_EQ(Icon(0)->selfelement, E::水);
  EXPECT_EQ(Icon(1)->selfelement, E::火);
  EXPECT_FALSE(Icon(0)->mid) << "held at its side";
}

TEST_F(AuraIconTest, IconsGoBackWithTheirCreatureAndReturnAllQueuesEachOnce) {
  engine::Ref<engine::GameObject> first = body->Element1;
  engine::Destroy(body->gameObject());
  Frames(2);
  EXPECT_FALSE(first->activeSelf());
  icons->returnAll();
  icons->returnAll();
  EXPECT_EQ(icons->availableobjects.size(), icons->gameObject()->children().size());
}

TEST(AuraIconColours, TheIconTableAndItsSprites) {
  struct Case {
    E e;
    int r, g, b, sprite;
  } cases[] = {{E::无, 255, 255, 255, 7}, {E::火, 255, 19, 7, 3},   {E::冰, 66, 245, 249, 0},  {E::雷, 156, 26, 255, 5},
               {E::水, 19, 125, 231, 2},  {E::风, 46, 236, 116, 6}, {E::岩, 255, 175, 23, 1}, {E::草, 0, 219, 15, 4},
               {E::超载, 255, 102, 0, -1}, {E::感电, 100, 71, 249, -1}, {E::燃烧, 212, 47, 19, 3},
               {E::冰冻, 66, 245, 249, 0}, {E::烈霜, 255, 255, 255, -1}, {E::Umbrane, 255, 255, 255, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(元素ui::getcolorcode(c.e), combat_test::Rgb(c.r, c.g, c.b)) << static_cast<int>(c.e);
    EXPECT_EQ(元素ui::SpriteIndex(c.e), c.sprite) << static_cast<int>(c.e);
  }
}

TEST_F(FeedbackTest, GetColorTakesItsParentsTintAtStart) {
  engine::GameObject* parent = scene->CreateObject("Goblin");
  parent->AddComponent<engine::SpriteRenderer>()->color = {0.2f, 0.8f, 0.3f, 1};
  engine::GameObject* shadow = scene->CreateObject("Outline", parent);
  shadow->SetActive(false);
  auto* own = shadow->AddComponent<engine::SpriteRenderer>();
  shadow->AddComponent<GetColor>()->parent = parent;
  shadow->SetActive(true);
  Frames(1);
  EXPECT_EQ(own->color, (engine::Color{0.2f, 0.8f, 0.3f, 1}));
}

}  // namespace
