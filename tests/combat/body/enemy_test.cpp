// The enemy body and the enemy-attack window: the opponent tag an enemy derives from its own tag
// and hands to its areas, the window's lifetime on the game clock, which strike clears it, and the
// warning effect chosen by the parry meter, which ends quietly without an effect service or an
// input hub.
#include <gtest/gtest.h>

#include "combat/melee/attackarea.h"
#include "combat/body/enemy.h"
#include "combat/fx/fxmanager.h"
#include "combat/body/parryproperty.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/flow/gamemanager.h"
#include "heroes/input/playerinput.h"
#include "combat/feedback/healthbar.h"
#include "ui/hud/uimanagercommon.h"

namespace {

using engine::GameObject;

class EnemyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    scene = engine::World::Get().CreateScene("EnemyTest");
    engine::Physics2D::SetGravity({0, 0});
    GameObject* gm = scene->CreateObject("GameManager");
    gm->SetTag("GameController");
    gm->AddComponent<gamemanager>();
  }

  Enemy* MakeEnemy(const std::string& name, const std::string& tag, float x) {
    GameObject* o = scene->CreateObject(name);
    o->SetTag(tag);
    o->transform()->SetPosition({x, 0, 0});
    o->AddComponent<engine::Rigidbody2D>();
    auto* e = o->AddComponent<Enemy>();
    e->health = 50;
    GameObject* areaObject = scene->CreateObject("Area", o);
    areaObject->AddComponent<engine::CircleCollider2D>()->SetIsTrigger(true);
    areaObject->AddComponent<attackarea>();
    e->attackarea.emplace_back(areaObject);
    return e;
  }

  // The HUD's manager with a boss bar, and a boss of 100 health that has started.
  Enemy* StartedBossWithHudBar() {
    hud = scene->CreateObject("HUDManager")->AddComponent<UIManagerCommon>();
    hud->_BossHealthBar = scene->CreateObject("BossBar")->AddComponent<HealthBar>();
    Enemy* boss = MakeEnemy("Boss", "enemy", 0);
    boss->enemyType = Enemy::EnemyType::Boss;
    boss->MaxHealth = 5;  // 100 once it starts
    engine::World::Get().RunFrames(1);
    return boss;
  }

  engine::Scene* scene = nullptr;
  UIManagerCommon* hud = nullptr;
};

TEST_F(EnemyTest, OpponentTagComesFromTheBodysOwnTagAndReachesItsAreas) {
  struct Case {
    const char* tag;
    const char* opponent;
  };
  const Case cases[] = {{"enemy", "Player"}, {"Player", "enemy"}, {"Untagged", "scene data"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    SetUp();
    Enemy* e = MakeEnemy("Body", c.tag, 0);
    e->Mainbehavier::Enemy = "scene data";
    engine::World::Get().RunFrames(1);
    EXPECT_EQ(e->Mainbehavier::Enemy, c.opponent);
    EXPECT_EQ(e->attackarea[0]->GetComponent<attackarea>()->enemytag, c.opponent);
    EXPECT_TRUE(e->peace);
  }
}

TEST_F(EnemyTest, BossStartsWithTwentyTimesItsHealth) {
  Enemy* boss = MakeEnemy("Boss", "enemy", 0);
  boss->enemyType = Enemy::EnemyType::Boss;
  boss->MaxHealth = 500;
  Enemy* minion = MakeEnemy("Minion", "enemy", 5);
  minion->MaxHealth = 500;
  engine::World::Get().RunFrames(1);
  EXPECT_FLOAT_EQ(boss->MaxHealth, 10000);
  EXPECT_FLOAT_EQ(boss->health, 10000);
  EXPECT_FLOAT_EQ(minion->health, 500);
}

TEST_F(EnemyTest, WindowLastsItsDurationOfGameTimeAndOnlyItsOwnStrikeClearsIt) {
  Enemy* first = MakeEnemy("First", "enemy", 0);
  Enemy* second = MakeEnemy("Second", "enemy", 3);
  engine::World::Get().RunFrames(1);

  first->ParryWarning(0);  // no effect service in this scene: the window still opens
  ParryProperty* w = ParryProperty::GetCurrentParryProperty();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->t.Get(), first->transform());
  EXPECT_EQ(w->Position.x, 4) << "four units in front of the attacker";
  EXPECT_EQ(w->Strength, 10);

  second->StartAttacking();
  EXPECT_TRUE(ParryProperty::HasParryProperty()) << "another body's strike leaves the window";
  first->StartAttacking();
  EXPECT_FALSE(ParryProperty::HasParryProperty()) << "its own strike has come";

  first->ParryWarning(0);
  gamemanager::SetGameplayTimeScale(0.1f);  // slow motion stretches the window in real time
  engine::World::Get().RunFrames(12);       // 0.2 s real, 0.02 s of game time
  EXPECT_TRUE(ParryProperty::HasParryProperty());
  gamemanager::SetGameplayTimeScale(1);
  engine::World::Get().RunFrames(30);
  EXPECT_FALSE(ParryProperty::HasParryProperty()) << "0.4 s of game time have passed";
  EXPECT_NE(ParryProperty::currentInstance, nullptr) << "an expired window stays stored, unreturned";
}

// The warning tells the hero whether the parry meter can answer the coming strike: effect 6 from
// one parry's worth (10) on, 7 below it, and no warning at all without an input hub to read.
TEST_F(EnemyTest, TheWarningEffectFollowsTheParryMeterAndNeedsAnInputHub) {
  struct Case {
    const char* name;
    bool hub;
    float meter;
    const char* effect;  // the spawned effect's name, or nullptr for none
  };
  const Case cases[] = {
      {"full meter", true, 60, "DemoBox(Clone)"},
      {"exactly one parry", true, 10, "DemoBox(Clone)"},
      {"just short", true, 9.9f, "DamageNumber(Clone)"},
      {"empty meter", true, 0, "DamageNumber(Clone)"},
      {"no input hub", false, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto* fx = scene->CreateObject("Services")->AddComponent<FXManager>();
    fx->Fxlist.resize(8);
    fx->Fxlist[6].gameObject = engine::AssetRef<engine::Template>("DemoBox");
    fx->Fxlist[7].gameObject = engine::AssetRef<engine::Template>("DamageNumber");
    if (c.hub) scene->CreateObject("Hub")->AddComponent<PlayerInput>()->ParryTime = c.meter;
    Enemy* e = MakeEnemy("Caster", "enemy", 0);
    engine::World::Get().RunFrames(1);
    ASSERT_EQ(PlayerInput::instance.Get() != nullptr, c.hub);

    e->ParryWarning(0);
    EXPECT_TRUE(ParryProperty::HasParryProperty()) << "the window opens whatever the warning";
    if (!c.effect) {
      EXPECT_TRUE(fx->CurrentFxlist.empty());
      continue;
    }
    ASSERT_EQ(fx->CurrentFxlist.size(), 1u);
    engine::Ref<GameObject> warning = fx->CurrentFxlist[0];
    EXPECT_EQ(warning->name(), c.effect);
    engine::World::Get().RunFrames(15);  // 0.25 s
    EXPECT_TRUE(warning) << "a warning for time 0 shows 0.3 s";
    engine::World::Get().RunFrames(6);
    EXPECT_FALSE(warning);
  }
}

// A damaging hit wakes an enemy for 20 s of physics time: it takes the nearest opponent as its
// target and its point to walk to, then drops it and heads home.
TEST_F(EnemyTest, AHitWakesTheEnemyForTwentySecondsThenItGoesHome) {
  Enemy* e = MakeEnemy("Guard", "enemy", 0);
  GameObject* nearHero = scene->CreateObject("NearHero");
  nearHero->SetTag("Player");
  nearHero->transform()->SetPosition({3, 0, 0});
  GameObject* farHero = scene->CreateObject("FarHero");
  farHero->SetTag("Player");
  farHero->transform()->SetPosition({-9, 0, 0});
  engine::World::Get().RunFrames(1);
  EXPECT_TRUE(e->peace);
  EXPECT_FALSE(e->Target);

  e->gethit(5, 1, 0, Mainbehavier::Element::无);
  engine::World::Get().RunFrames(2);
  EXPECT_FALSE(e->peace);
  EXPECT_EQ(e->Target.Get(), nearHero);
  EXPECT_FLOAT_EQ(e->tp.x, 3);
  engine::World::Get().RunFrames(60 * 20);
  EXPECT_TRUE(e->peace);
  EXPECT_FALSE(e->Target);
  EXPECT_FLOAT_EQ(e->tp.x, e->home.x);
}

// The boss bar on the HUD comes up the first step a boss is awake and follows its health on every
// hit after that; an ordinary enemy never touches it.
TEST_F(EnemyTest, TheBossBarShowsWhenTheBossWakesAndFollowsItsHealth) {
  auto* ui = scene->CreateObject("HUDManager")->AddComponent<UIManagerCommon>();
  GameObject* barObject = scene->CreateObject("BossBar");
  ui->_BossHealthBar = barObject->AddComponent<HealthBar>();
  barObject->SetActive(false);
  Enemy* boss = MakeEnemy("Boss", "enemy", 0);
  boss->enemyType = Enemy::EnemyType::Boss;
  boss->MaxHealth = 30;
  Enemy* minion = MakeEnemy("Minion", "enemy", 6);
  engine::World::Get().RunFrames(2);
  EXPECT_FALSE(barObject->activeSelf()) << "a sleeping boss shows no bar";

  minion->gethit(50, 1, 0, Mainbehavier::Element::无);
  engine::World::Get().RunFrames(2);
  EXPECT_FALSE(barObject->activeSelf()) << "an ordinary enemy has no boss bar";

  boss->gethit(100, 1, 0, Mainbehavier::Element::无);
  EXPECT_FLOAT_EQ(ui->_BossHealth.CurrentHealth, 500) << "every hit on a boss refreshes the record";
  engine::World::Get().RunFrames(1);
  EXPECT_TRUE(barObject->activeSelf()) << "its first awake step brings the bar up";
  EXPECT_FLOAT_EQ(ui->_BossHealth.MaxHealth, 600);
  for (float dam : {40.0f, 60.0f, 5.5f}) {
    boss->gethit(dam, 1, 0, Mainbehavier::Element::无);
    EXPECT_FLOAT_EQ(ui->_BossHealth.CurrentHealth, boss->health);
    EXPECT_FLOAT_EQ(ui->_BossHealthBar->current, boss->health);
    EXPECT_FLOAT_EQ(ui->_BossHealthBar->max, 600);
  }
  EXPECT_FLOAT_EQ(boss->health, 600 - 100 - 40 - 60 - 5.5f);
}

// A felled boss lies on the field for 1.5 s: a blow on its body must not take the HUD bar below
// where the felling blow left it (nor log another update of it).
TEST_F(EnemyTest, ABlowOnAFelledBossLeavesItsBarAlone) {
  Enemy* boss = StartedBossWithHudBar();
  UIManagerCommon* ui = hud;
  engine::GameEvents::ClearRecent();
  boss->gethit(100, 1, 0, Mainbehavier::Element::无);
  ASSERT_FLOAT_EQ(ui->_BossHealth.CurrentHealth, 0);
  engine::World::Get().RunFrames(1);
  auto barLines = [] {
    int n = 0;
    for (const auto& e : engine::GameEvents::Recent()) n += e.value("event", "") == "boss_bar";
    return n;
  };
  const int lines = barLines();
  for (int blow = 0; blow < 3; ++blow) {
    boss->gethit(20, 1, 0, Mainbehavier::Element::无);
    engine::World::Get().RunFrames(10);
  }
  EXPECT_FLOAT_EQ(boss->health, 0);
  EXPECT_FLOAT_EQ(ui->_BossHealth.CurrentHealth, 0);
  EXPECT_FLOAT_EQ(ui->_BossHealthBar->current, 0);
  EXPECT_EQ(barLines(), lines);
}

// Health a boss loses or gains outside a hit (burning ticks, healing) reaches the HUD bar too: a
// boss burnt down to nothing must not leave a bar that still shows health.
TEST_F(EnemyTest, TheBossBarFollowsHealthLostOrGainedOutsideAHit) {
  Enemy* boss = StartedBossWithHudBar();
  UIManagerCommon* ui = hud;
  boss->gethit(10, 1, 0, Mainbehavier::Element::无);
  ASSERT_FLOAT_EQ(ui->_BossHealth.CurrentHealth, 90);

  boss->Elist[0] = Mainbehavier::Element::燃烧;
  boss->Ecd1 = 10;
  engine::World::Get().RunFrames(30);  // half a second: ticks of 10 every 0.1 s
  ASSERT_LT(boss->health, 90) << "the fire must have burnt it";
  EXPECT_FLOAT_EQ(ui->_BossHealth.CurrentHealth, boss->health);
  EXPECT_FLOAT_EQ(ui->_BossHealthBar->current, boss->health);

  boss->Elist[0] = Mainbehavier::Element::无;
  boss->RestoreHealth(25);
  engine::World::Get().RunFrames(1);
  EXPECT_FLOAT_EQ(ui->_BossHealthBar->current, boss->health);

  boss->Elist[0] = Mainbehavier::Element::燃烧;
  boss->Ecd1 = 10;
  engine::World::Get().RunFrames(60);  // ten ticks; its body goes 1.5 s after it falls
  ASSERT_LE(boss->health, 0) << "burnt down";
  EXPECT_FLOAT_EQ(ui->_BossHealth.CurrentHealth, boss->health);
  EXPECT_FLOAT_EQ(ui->_BossHealthBar->current, boss->health);
}

}  // namespace
