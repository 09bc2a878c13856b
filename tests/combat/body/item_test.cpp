// A hittable prop moves by its push alone: a knockback slides it and the slide dies away as the
// push decays, while its fall is left to gravity.
#include "combat/body/item.h"
#include "tests/combat/combat_fixture.h"
#include "engine/physics/physics2d.h"

namespace {

class Props : public combat_test::CombatScene {};

TEST_F(Props, AKnockedPropSlidesByItsPushAndComesToRest) {
  engine::Physics2D::SetGravity({0, 0});
  engine::GameObject* o = scene->CreateObject("Crate");
  o->SetTag("enemy");
  o->AddComponent<engine::Rigidbody2D>()->SetFreezeRotation(true);
  o->AddComponent<engine::BoxCollider2D>();
  auto* crate = o->AddComponent<Item>();
  crate->health = 50;
  Frames(1);
  crate->rb->SetGravityScale(0);

  crate->gethit(5, -1, 8, Mainbehavier::Element::无, Mainbehavier::hitmode::q轻击, 0);
  Frames(1);
  EXPECT_LT(crate->rb->velocity().x, -1) << "pushed the way of the blow";
  const float slid = o->transform()->position().x;
  Frames(120);
  EXPECT_LT(o->transform()->position().x, slid);
  EXPECT_NEAR(crate->rb->velocity().x, 0, 1e-3f) << "the push has died away";
  EXPECT_FLOAT_EQ(crate->health, 45);
}

}  // namespace
