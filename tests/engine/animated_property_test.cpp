// The transform properties a clip curve can write: each writes its own axes of one transform value
// and leaves every other axis and every other value as it was.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animated_property.h"
#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {
namespace {

struct AxisCase {
  const char* property;
  float value;
  Vec3 position, scale, euler;  // what the transform holds after the write
};

constexpr Vec3 kPosition{1, 2, 3}, kScale{4, 5, 6}, kEuler{0, 0, 30};

const AxisCase kAxisCases[] = {
    {"localScale", 0.5f, kPosition, {0.5f, 0.5f, 6}, kEuler},
    {"localScale.x", -0.5f, kPosition, {-0.5f, 5, 6}, kEuler},
    {"localScale.y", 0.25f, kPosition, {4, 0.25f, 6}, kEuler},
    {"localPosition.x", -7, {-7, 2, 3}, kScale, kEuler},
    {"localPosition.y", 9, {1, 9, 3}, kScale, kEuler},
    {"localEulerAngles.z", 75, kPosition, kScale, {0, 0, 75}},
};

void ExpectNear(Vec3 got, Vec3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what << ".x";
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what << ".y";
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what << ".z";
}

TEST(AnimatedTransformProperties, EachWritesItsOwnAxesAndKeepsTheRest) {
  World::Get().Reset();
  Scene* scene = World::Get().CreateScene("animated-property-test");
  for (const AxisCase& c : kAxisCases) {
    SCOPED_TRACE(c.property);
    GameObject* o = scene->CreateObject(c.property);
    Transform* t = o->transform();
    t->SetLocalPosition(kPosition);
    t->SetLocalScale(kScale);
    t->SetLocalEulerAngles(kEuler);
    const AnimatedProperties::Setter* set = AnimatedProperties::Find(c.property);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE((*set)(o, c.value));
    ExpectNear(t->localPosition(), c.position, "position");
    ExpectNear(t->localScale(), c.scale, "scale");
    ExpectNear(t->localEulerAngles(), c.euler, "rotation");
  }
  World::Get().Reset();
}

// A clip holds a creature in the air by its rigid body's gravity scale; an object without a body
// has nothing to write to.
TEST(AnimatedPhysicsProperties, GravityScaleWritesTheRigidBodyAndNeedsOne) {
  World::Get().Reset();
  Scene* scene = World::Get().CreateScene("animated-physics-test");
  const AnimatedProperties::Setter* set = AnimatedProperties::Find("gravityScale");
  ASSERT_NE(set, nullptr);
  GameObject* body = scene->CreateObject("Body");
  auto* rb = body->AddComponent<Rigidbody2D>();
  rb->SetGravityScale(7);
  EXPECT_TRUE((*set)(body, 0));
  EXPECT_EQ(rb->gravityScale(), 0);
  EXPECT_TRUE((*set)(body, 7));
  EXPECT_EQ(rb->gravityScale(), 7);
  EXPECT_FALSE((*set)(scene->CreateObject("NoBody"), 0));
  World::Get().Reset();
}

TEST(AnimatedTransformProperties, AnUnregisteredAxisIsNotOffered) {
  for (const char* name : {"localScale.z", "localPosition.z", "localPosition", "localEulerAngles.x"})
    EXPECT_EQ(AnimatedProperties::Find(name), nullptr) << name;
}

}  // namespace
}  // namespace engine
