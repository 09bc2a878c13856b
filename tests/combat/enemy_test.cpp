// The enemy body and the enemy-attack window: the opponent tag an enemy derives from its own tag
// and hands to its areas, the window's lifetime on the game clock, which strike clears it, and the
// warning that ends quietly without an effect service or an input hub.
#include <gtest/gtest.h>

#include "combat/attackarea.h"
#include "combat/enemy.h"
#include "combat/fxmanager.h"
#include "combat/parryproperty.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/gamemanager.h"

namespace {

using engine::GameObject;

// Builds a bare scene with a game manager and enemies that each carry one trigger area as a child,
// then checks the enemy body and the attack window it opens. Fields are set first and a frame is
// run next, because the enemy works out its opponent tag and starting health in that first frame.
// The window is shared by all bodies through ParryProperty, so the tests open it from one enemy
// and look at it through the static calls.
class EnemyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    scene = engine::World::Get().CreateScene("EnemyTest");
    // Without gravity the bodies stay where they are put, so positions can be compared exactly.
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

  engine::Scene* scene = nullptr;
};

TEST_F(EnemyTest, OpponentTagComesFromTheBodysOwnTagAndReachesItsAreas) {
  struct Case {
    const char* tag;
    const char* opponent;
  };
  const Case cases[] = {{"enemy", "Player"}, {"Player", "enemy"}, {"Untagged", "scene data"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // Called again for each case: it resets the world, so the body of the case before is gone.
    SetUp();
    Enemy* e = MakeEnemy("Body", c.tag, 0);
    // The qualified name is needed because plain `Enemy` inside this class means the class itself,
    // not the inherited field. The preset text shows which tags overwrite it: "Untagged" leaves it
    // as it was.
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
  // Set before the first frame, which multiplies it for a boss: 500 x 20 = 10000. Health then
  // starts at the maximum, replacing the 50 from MakeEnemy, for the minion as well.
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

  // The window remembers the transform of the body that opened it, and a strike clears it only if
  // that is the striker's own.
  second->StartAttacking();
  EXPECT_TRUE(ParryProperty::HasParryProperty()) << "another body's strike leaves the window";
  first->StartAttacking();
  EXPECT_FALSE(ParryProperty::HasParryProperty()) << "its own strike has come";

  // Opened anew, as the strike above has cleared the first window.
  first->ParryWarning(0);
  gamemanager::SetGameplayTimeScale(0.1f);  // slow motion stretches the window in real time
  engine::World::Get().RunFrames(12);       // 0.2 s real, 0.02 s of game time
  EXPECT_TRUE(ParryProperty::HasParryProperty());
  gamemanager::SetGameplayTimeScale(1);
  // 30 frames at normal speed add 0.5 s to the 0.02 s already passed, which is beyond the window's
  // 0.4 s.
  engine::World::Get().RunFrames(30);
  EXPECT_FALSE(ParryProperty::HasParryProperty()) << "0.4 s of game time have passed";
  // A stored pointer therefore does not mean an open window; HasParryProperty() is the call that
  // tells.
  EXPECT_NE(ParryProperty::currentInstance, nullptr) << "an expired window stays stored, unreturned";
}

TEST_F(EnemyTest, WarningWithoutTheParryMeterPlaysTheShortMeterEffectOnTheFirstChild) {
  GameObject* services = scene->CreateObject("Services");
  auto* fx = services->AddComponent<FXManager>();
  // Eight entries with no template set, so an effect index can be looked up but has nothing to
  // spawn.
  fx->Fxlist.resize(8);
  // One frame lets the effect service start before an enemy asks it for an effect.
  engine::World::Get().RunFrames(1);
  Enemy* e = MakeEnemy("Caster", "enemy", 0);
  engine::World::Get().RunFrames(1);
  e->ParryWarning(0.5f);
  EXPECT_TRUE(ParryProperty::HasParryProperty());
  EXPECT_TRUE(fx->CurrentFxlist.empty()) << "entries without templates spawn nothing and do not fail";
}

}  // namespace
