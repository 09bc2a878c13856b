// The transformation's freeze of the enemies and its thaw: everything that can be switched off
// stands still while it lasts, and the thaw gives back exactly what the freeze took.
#include <gtest/gtest.h>

#include "combat/body/enemy.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "roster/tolvane/enemyfreeze.h"

namespace {

class EnemyFreezeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    scene = engine::World::Get().CreateScene("freeze-test");
  }
  void TearDown() override { engine::World::Get().Reset(); }

  struct Foe {
    engine::GameObject* object;
    engine::Animator* animator;
    engine::Rigidbody2D* body;
    Enemy* behaviour;
    engine::SpriteRenderer* sprite;
    engine::BoxCollider2D* box;
  };
  Foe Make(const std::string& name, const std::string& tag = "enemy") {
    engine::GameObject* o = scene->CreateObject(name);
    o->SetTag(tag);
    Foe f{o, o->AddComponent<engine::Animator>(), o->AddComponent<engine::Rigidbody2D>(), o->AddComponent<Enemy>(),
          o->AddComponent<engine::SpriteRenderer>(), o->AddComponent<engine::BoxCollider2D>()};
    return f;
  }

  engine::Scene* scene = nullptr;
};

TEST_F(EnemyFreezeTest, TheThawGivesBackExactlyWhatTheFreezeTook) {
  Foe plain = Make("Plain");
  Foe frosted = Make("Frosted");
  frosted.animator->SetEnabled(false);  // the frost reaction stops a frozen creature's animator
  Foe resting = Make("Resting");
  resting.body->SetSimulated(false);
  Foe friendHero = Make("Hero", "Player");

  EnemyFreeze freeze;
  freeze.Freeze();
  for (const Foe* f : {&plain, &frosted, &resting}) {
    SCOPED_TRACE(f->object->name());
    EXPECT_FALSE(f->animator->enabled());
    EXPECT_FALSE(f->behaviour->enabled());
    EXPECT_FALSE(f->body->simulated());
    EXPECT_TRUE(f->sprite->enabled()) << "still seen";
    EXPECT_TRUE(f->box->enabled()) << "still hit";
  }
  EXPECT_TRUE(friendHero.animator->enabled()) << "only enemies freeze";

  Foe latecomer = Make("Latecomer");  // came during the freeze
  latecomer.behaviour->SetEnabled(false);

  freeze.Thaw();
  EXPECT_TRUE(plain.animator->enabled());
  EXPECT_TRUE(plain.behaviour->enabled());
  EXPECT_TRUE(plain.body->simulated());
  EXPECT_FALSE(frosted.animator->enabled()) << "the frost's stop outlasts the thaw";
  EXPECT_TRUE(frosted.behaviour->enabled());
  EXPECT_FALSE(resting.body->simulated()) << "a body that was not simulated stays so";
  EXPECT_FALSE(latecomer.behaviour->enabled()) << "never frozen, never thawed";
  EXPECT_FALSE(freeze.Holds());
}

// A second freeze takes in the enemies that came since and leaves the frozen ones as they are; an
// enemy destroyed meanwhile is skipped by the thaw; and a freeze that goes away thaws.
TEST_F(EnemyFreezeTest, RefreezingTakesInNewcomersAndAFreezeThatEndsThaws) {
  Foe first = Make("First");
  Foe doomed = Make("Doomed");
  {
    EnemyFreeze freeze;
    freeze.Freeze();
    Foe second = Make("Second");
    freeze.Freeze();
    EXPECT_FALSE(second.behaviour->enabled());
    engine::Destroy(doomed.object);
    engine::World::Get().Frame(1.0f / 60);
    EXPECT_TRUE(freeze.Holds());
  }
  EXPECT_TRUE(first.animator->enabled());
  EXPECT_TRUE(first.body->simulated());
}

}  // namespace
