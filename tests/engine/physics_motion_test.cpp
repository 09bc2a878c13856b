// What moving projectiles ask of physics: a collider cast into a fixed buffer with a contact
// filter (layers, triggers, the caster's own body left out), and bodies that interpolate between
// steps — a kinematic one moved every frame adds up its moves and casts from where it is shown, a
// dynamic one shows a pose between its last two steps without being moved by that.
#include <array>

#include "tests/engine/physics_test_scene.h"

namespace physics_test {
namespace {

constexpr int kGround = 6;
constexpr int kEnemy = 9;

class PhysicsMotionTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Physics2D::SetGravity({0, 0});
  }
  // Frames of `dt` real seconds: at 1/60 s some frames run no fixed step (the step is 0.02 s).
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) World::Get().Frame(dt);
  }
};

// Moves its object `perFrame` to the right in every frame step through the body's position move,
// from where the transform shows it, the way the flying sword moves.
class FrameMover : public Component {
  VEL_COMPONENT(FrameMover, Component)
 public:
  float perFrame = 0.1f;
  void Update() override {
    if (auto* rb = GetComponent<Rigidbody2D>()) rb->MovePosition(transform()->position().xy() + Vec2{perFrame, 0});
  }
};
VEL_REGISTER_COMPONENT(FrameMover);

TEST_F(PhysicsMotionTest, ColliderCastFillsAFixedBufferNearestFirstThroughItsFilter) {
  // Along +x from the caster: a ground box at 2, an enemy trigger at 3, an enemy box at 4, a
  // ground trigger at 5; a box on the caster's own body rides along at 0.6.
  StaticBox("ground", {2, 0}, {0.5f, 2}, kGround);
  StaticBox("spirit", {3, 0}, {0.5f, 2}, kEnemy, true);
  StaticBox("enemy", {4, 0}, {0.5f, 2}, kEnemy);
  StaticBox("mist", {5, 0}, {0.5f, 2}, kGround, true);
  GameObject* caster = Object("caster", {0, 0});
  AddBody(caster, RigidbodyType2D::Kinematic);
  BoxCollider2D* blade = AddBox(caster, {0.5f, 0.5f}, true);
  AddBox(Object("guard", {0.6f, 0}, caster), {0.5f, 0.5f});

  auto filter = [](bool triggers, int mask) {
    ContactFilter2D f;
    f.useTriggers = triggers;
    if (mask != kAllLayers) f.SetLayerMask(LayerMask{mask});
    return f;
  };
  struct Case {
    const char* what;
    ContactFilter2D filter;
    size_t capacity;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"everything", filter(true, kAllLayers), 32, {"ground", "spirit", "enemy", "mist"}},
      {"ground only, no triggers (the wall test)", filter(false, 1 << kGround), 32, {"ground"}},
      {"every layer, no triggers", filter(false, kAllLayers), 32, {"ground", "enemy"}},
      {"enemy layer with triggers", filter(true, 1 << kEnemy), 32, {"spirit", "enemy"}},
      {"a buffer of two keeps the two nearest", filter(true, kAllLayers), 2, {"ground", "spirit"}},
      {"a buffer of none", filter(true, kAllLayers), 0, {}},
  };
  std::array<RaycastHit2D, 32> buffer{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = blade->Cast({1, 0}, c.filter, std::span<RaycastHit2D>(buffer.data(), c.capacity), 10);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(buffer[static_cast<size_t>(i)].collider->gameObject()->name());
    EXPECT_EQ(names, c.expected);
    for (int i = 1; i < n; ++i) EXPECT_LE(buffer[i - 1].distance, buffer[i].distance);
  }
  ASSERT_EQ(blade->Cast({1, 0}, filter(false, 1 << kGround), std::span<RaycastHit2D>(buffer), 10), 1);
  EXPECT_NEAR(buffer[0].distance, 1.5f, 0.03f) << "the blade's face at 0.25 meets the wall's at 1.75";
}

TEST_F(PhysicsMotionTest, KinematicBodyMovedEveryFrameCoversItsWholePathOnlyWhenInterpolated) {
  struct Case {
    RigidbodyInterpolation2D interpolation;
    bool coversEveryFrame;
  };
  for (const Case& c : {Case{RigidbodyInterpolation2D::Interpolate, true}, Case{RigidbodyInterpolation2D::None, false}}) {
    SCOPED_TRACE(static_cast<int>(c.interpolation));
    GameObject* o = Object("sword", {0, 0});
    Rigidbody2D* rb = AddBody(o, RigidbodyType2D::Kinematic);
    rb->SetInterpolation(c.interpolation);
    AddBox(o, {0.5f, 0.1f}, true);
    o->AddComponent<FrameMover>();
    Frames(60);  // one second: 60 frames, 50 physics steps
    if (c.coversEveryFrame) {
      EXPECT_NEAR(Pos(o).x, 6.0f, 1e-3f) << "every frame's move counts, also between steps";
      EXPECT_NEAR(rb->position().x, Pos(o).x, 0.1f + 1e-3f) << "the body is at most one move behind";
    } else {
      EXPECT_LT(Pos(o).x, 5.1f) << "moves between two steps overwrite each other";
    }
    Destroy(o);
    Frames(1);
  }
}

TEST_F(PhysicsMotionTest, DynamicBodyShowsAPoseBetweenStepsWithoutBeingMovedByIt) {
  GameObject* o = Object("ball", {0, 0});
  Rigidbody2D* rb = AddBody(o);
  rb->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
  AddCircle(o, 0.25f);
  rb->SetVelocity({10, 0});
  Frames(1, 0.02f);  // one step: the body at 0.2, shown at its previous pose
  const float afterOne = rb->position().x;
  EXPECT_NEAR(afterOne, 0.2f, 1e-4f);
  Frames(1, 0.01f);  // half a step: no step runs, the transform is shown half way
  EXPECT_EQ(rb->position().x, afterOne);
  EXPECT_GT(Pos(o).x, 0.0f);
  EXPECT_LT(Pos(o).x, afterOne);
  Frames(1, 0.01f);  // the next step
  EXPECT_NEAR(rb->position().x, 0.4f, 1e-4f) << "the shown pose never teleported the body";
  EXPECT_NEAR(rb->velocity().x, 10, 1e-4f);

  // A transform that game code writes still teleports the body at the next step.
  o->transform()->SetPosition({-5, 0, 0});
  Frames(1, 0.01f);
  Frames(1, 0.01f);
  EXPECT_NEAR(rb->position().x, -5 + 0.2f, 1e-3f);
}

// A body put somewhere else between steps (a hero sent back to its spawn by a frame step) shows
// where it was put: blending from where it stood showed it, for the rest of the frame, at a point
// between the two, and code that read its transform then got that point.
TEST_F(PhysicsMotionTest, AnInterpolatedBodyPutElsewhereShowsItsNewPlaceAtOnce) {
  GameObject* o = Object("hero", {0, 0});
  Rigidbody2D* rb = AddBody(o);
  rb->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
  AddCircle(o, 0.25f);
  rb->SetVelocity({10, 0});
  Frames(2, 0.02f);  // two steps: a previous pose to blend from
  rb->SetPosition({-8, 3});
  Frames(1, 0.01f);  // half a step: no step runs, interpolation shows its pose
  EXPECT_NEAR(Pos(o).x, -8, 1e-4f);
  EXPECT_NEAR(Pos(o).y, 3, 1e-4f);
  Frames(1, 0.01f);  // the next step carries it on from there
  EXPECT_NEAR(rb->position().x, -8 + 0.2f, 1e-3f);
}

// A body that has not stepped yet has no previous pose to blend from: in the frames before its
// first step it shows where it is, not a point between the origin and there.
TEST_F(PhysicsMotionTest, AnInterpolatedBodyShowsWhereItIsBeforeItsFirstStep) {
  GameObject* o = Object("hero", {55, -0.5f});
  Rigidbody2D* rb = AddBody(o);
  rb->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
  AddCircle(o, 0.25f);
  Frames(1, 0.01f);  // half a step: no step runs
  EXPECT_NEAR(Pos(o).x, 55, 1e-4f);
  EXPECT_NEAR(Pos(o).y, -0.5f, 1e-4f);
}

}  // namespace
}  // namespace physics_test
