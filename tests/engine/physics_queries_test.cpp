// Queries: rays, overlaps and shape casts with layer masks, triggers, starting inside colliders,
// result order, and a collider's own cast.
#include <array>
#include <span>

#include "tests/engine/physics_test_scene.h"

namespace physics_test {
namespace {

constexpr int kEnemy = 9;

class PhysicsQueryTest : public PhysicsTest {
 protected:
  // Unit boxes on the x axis at x = 2, 4, 6; the middle one on the enemy layer.
  void Row() {
    a = StaticBox("a", {2, 0}, {1, 1})->GetComponent<Collider2D>();
    b = StaticBox("b", {4, 0}, {1, 1}, kEnemy)->GetComponent<Collider2D>();
    c = StaticBox("c", {6, 0}, {1, 1})->GetComponent<Collider2D>();
  }
  static std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits) {
    std::vector<std::string> out;
    for (const RaycastHit2D& h : hits) out.push_back(h.collider->gameObject()->name());
    return out;
  }
  static std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
    std::vector<std::string> out;
    for (const Collider2D* x : cs) out.push_back(x->gameObject()->name());
    return out;
  }
  Collider2D *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(PhysicsQueryTest, RayFindsTheNearestSurfaceWithItsNormal) {
  Row();
  const RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, a);
  EXPECT_NEAR(hit.point.x, 1.5f, 1e-3f) << "the box's own face, not Box2D's core";
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
  EXPECT_NEAR(hit.fraction, 0.15f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1, 1e-5f);
  EXPECT_NEAR(hit.normal.y, 0, 1e-5f);
  EXPECT_EQ(hit.rigidbody, nullptr);

  const RaycastHit2D down = Physics2D::Raycast({4, 5}, {0, -3}, 10);  // direction need not be unit
  ASSERT_TRUE(down);
  EXPECT_EQ(down.collider, b);
  EXPECT_NEAR(down.normal.y, 1, 1e-5f);
  EXPECT_NEAR(down.distance, 4.5f, 1e-3f);
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 1.4f)) << "too short";
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 10)) << "no direction";
}

TEST_F(PhysicsQueryTest, RaycastAllIsSortedAndMasked) {
  Row();
  struct Case {
    const char* name;
    QueryMask mask;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"default layers", kDefaultRaycastLayers, {"a", "b", "c"}},
      {"enemy excluded", ~(1 << kEnemy), {"a", "c"}},
      {"enemy only", LayerMask{1 << kEnemy}, {"b"}},
      {"no layers", 0, {}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    const std::vector<RaycastHit2D> hits = Physics2D::RaycastAll({0, 0}, {1, 0}, 20, cs.mask);
    EXPECT_EQ(Names(hits), cs.expected);
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
  }
  const RaycastHit2D first = Physics2D::Raycast({0, 0}, {1, 0}, 20, LayerMask{1 << kEnemy});
  ASSERT_TRUE(first);
  EXPECT_NEAR(first.distance, 3.5f, 1e-3f);
}

TEST_F(PhysicsQueryTest, IgnoreRaycastLayerAndTriggersFollowTheRules) {
  StaticBox("hidden", {2, 0}, {1, 1}, kIgnoreRaycastLayer);
  StaticBox("zone", {4, 0}, {1, 1}, 0, true);
  StaticBox("wall", {6, 0}, {1, 1});
  EXPECT_EQ(Names(Physics2D::RaycastAll({0, 0}, {1, 0}, 20)), (std::vector<std::string>{"zone", "wall"}));
  EXPECT_EQ(Names(Physics2D::RaycastAll({0, 0}, {1, 0}, 20, kAllLayers)),
            (std::vector<std::string>{"hidden", "zone", "wall"}));
  Physics2D::queriesHitTriggers = false;
  EXPECT_EQ(Names(Physics2D::RaycastAll({0, 0}, {1, 0}, 20)), (std::vector<std::string>{"wall"}));
  EXPECT_EQ(Physics2D::OverlapPoint({4, 0}), nullptr);
  World::Get().Reset();  // a reset brings the defaults back
  EXPECT_TRUE(Physics2D::queriesHitTriggers);
}

TEST_F(PhysicsQueryTest, RayStartingInsideReportsItAtDistanceZero) {
  Row();
  const RaycastHit2D hit = Physics2D::Raycast({2.2f, 0.1f}, {1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, a);
  EXPECT_EQ(hit.distance, 0);
  EXPECT_EQ(hit.point, (Vec2{2.2f, 0.1f}));
  EXPECT_EQ(hit.normal, (Vec2{-1, 0}));
  EXPECT_EQ(Names(Physics2D::RaycastAll({2.2f, 0.1f}, {1, 0}, 10)), (std::vector<std::string>{"a", "b", "c"}));
  Physics2D::queriesStartInColliders = false;
  EXPECT_EQ(Physics2D::Raycast({2.2f, 0.1f}, {1, 0}, 10).collider, b);
}

TEST_F(PhysicsQueryTest, OverlapsFindCollidersInCreationOrder) {
  Row();
  GameObject* enemy = DynamicBox("grunt", {4, 2}, {1, 1}, kEnemy);
  Rb(enemy)->SetGravityScale(0);
  EXPECT_EQ(Physics2D::OverlapPoint({4.45f, 0.45f}), b);
  EXPECT_EQ(Physics2D::OverlapPoint({4.55f, 0}), nullptr);
  EXPECT_EQ(Names(Physics2D::OverlapCircleAll({4, 1}, 0.6f)), (std::vector<std::string>{"b", "grunt"}));
  EXPECT_EQ(Names(Physics2D::OverlapCircleAll({4, 1}, 0.6f, LayerMask{1 << kEnemy})),
            (std::vector<std::string>{"b", "grunt"}));
  EXPECT_EQ(Names(Physics2D::OverlapCircleAll({4, 1}, 0.6f, ~(1 << kEnemy))), (std::vector<std::string>{}));
  EXPECT_EQ(Names(Physics2D::OverlapCircleAll({4, 0}, 2.6f)), (std::vector<std::string>{"a", "b", "c", "grunt"}));
  EXPECT_EQ(Physics2D::OverlapCircle({3, 0}, 0.4f), nullptr);
  EXPECT_EQ(Physics2D::OverlapCircle({3, 0}, 0.6f), a);

  // A thin box between a and b touches neither, unless turned to reach them.
  EXPECT_TRUE(Physics2D::OverlapBoxAll({3, 0}, {0.2f, 0.8f}, 0).empty());
  EXPECT_EQ(Names(Physics2D::OverlapBoxAll({3, 0}, {0.2f, 1.4f}, 90)), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Physics2D::OverlapBox({3, 0}, {1.2f, 0.2f}, 0), a);

  EXPECT_EQ(Names(Physics2D::OverlapCapsuleAll({3, 0}, {0.4f, 1.4f}, CapsuleDirection2D::Horizontal, 0)),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(Physics2D::OverlapCapsuleAll({3, 0}, {0.4f, 1.4f}, CapsuleDirection2D::Vertical, 0).empty());
}

TEST_F(PhysicsQueryTest, CircleCastAllIsNearestFirstAndStartsInOverlap) {
  Row();
  const std::vector<RaycastHit2D> hits = Physics2D::CircleCastAll({0, 0}, 0.5f, {1, 0}, 10);
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_NEAR(hits[0].distance, 1.0f, 0.03f) << "circle edge meets the face at x = 1.5";
  EXPECT_NEAR(hits[1].distance, 3.0f, 0.03f);
  EXPECT_NEAR(hits[2].distance, 5.0f, 0.03f);
  EXPECT_NEAR(hits[0].normal.x, -1, 1e-3f);
  EXPECT_NEAR(hits[0].point.x, 1.5f, 0.03f);
  EXPECT_NEAR(hits[0].centroid.x, 1.0f, 0.03f);

  // A bullet spawned inside the first target still hits it, at distance 0.
  const std::vector<RaycastHit2D> inside = Physics2D::CircleCastAll({2.3f, 0}, 0.1f, {1, 0}, 10);
  ASSERT_EQ(Names(inside), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(inside[0].distance, 0);
  EXPECT_EQ(inside[0].normal, (Vec2{-1, 0}));
  EXPECT_EQ(Physics2D::CircleCast({2.3f, 0}, 0.1f, {1, 0}, 10).collider, a);

  // Grazing: a cast passing just above the boxes misses them, a bigger one does not.
  EXPECT_TRUE(Physics2D::CircleCastAll({0, 1}, 0.45f, {1, 0}, 10).empty());
  EXPECT_EQ(Physics2D::CircleCastAll({0, 1}, 0.55f, {1, 0}, 10).size(), 3u);
  EXPECT_EQ(Names(Physics2D::CircleCastAll({0, 0}, 0.5f, {1, 0}, 10, LayerMask{1 << kEnemy})),
            (std::vector<std::string>{"b"}));
}

TEST_F(PhysicsQueryTest, BoxAndCapsuleCasts) {
  Row();
  const RaycastHit2D box = Physics2D::BoxCast({0, 0}, {1, 1}, 0, {1, 0}, 10);
  ASSERT_TRUE(box);
  EXPECT_EQ(box.collider, a);
  EXPECT_NEAR(box.distance, 1.0f, 0.03f);
  const RaycastHit2D turned = Physics2D::BoxCast({0, 0}, {1, 1}, 45, {1, 0}, 10);
  EXPECT_NEAR(turned.distance, 1.5f - std::sqrt(0.5f), 0.03f) << "the corner leads";
  const std::vector<RaycastHit2D> caps =
      Physics2D::CapsuleCastAll({0, 0}, {0.5f, 2}, CapsuleDirection2D::Horizontal, 0, {1, 0}, 10);
  ASSERT_EQ(Names(caps), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_NEAR(caps[0].distance, 0.5f, 0.03f);
  const RaycastHit2D down = Physics2D::CapsuleCast({4, 5}, {0.5f, 2}, CapsuleDirection2D::Vertical, 0, {0, -1}, 10);
  EXPECT_EQ(down.collider, b);
  EXPECT_NEAR(down.distance, 3.5f, 0.03f);
  EXPECT_NEAR(down.normal.y, 1, 1e-3f);
}

// The flying sword casts its own collider along its move and must not hit its own body.
TEST_F(PhysicsQueryTest, ColliderCastSkipsItsOwnBody) {
  Row();
  GameObject* sword = Object("sword", {0, 0});
  AddBody(sword, RigidbodyType2D::Kinematic);
  BoxCollider2D* blade = AddBox(sword, {0.5f, 0.5f}, true);
  GameObject* guard = Object("guard", {0.6f, 0}, sword);  // a sibling shape on the same body
  AddBox(guard, {0.5f, 0.5f});
  StaticBox("spirit", {3, 0}, {0.5f, 2}, 0, true);
  std::vector<RaycastHit2D> hits;
  EXPECT_EQ(blade->Cast({1, 0}, hits, 10), 4);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"a", "spirit", "b", "c"}));
  EXPECT_NEAR(hits[0].distance, 1.25f, 0.03f);

  ContactFilter2D solidGround;
  solidGround.SetLayerMask(LayerMask{~(1 << kEnemy)});
  blade->Cast({1, 0}, solidGround, hits, 10);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"a", "c"})) << "no triggers, no enemy layer";

  // It casts from where its object stands now, not from the last step's pose.
  sword->transform()->SetPosition({2.9f, 0, 0});
  blade->Cast({1, 0}, ContactFilter2D::NoFilter(), hits, 10);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"spirit", "b", "c"}));
  EXPECT_EQ(hits[0].distance, 0) << "it starts inside the spirit";
}

// A cast that asks its question before the exact tests reports what the plain cast reports less
// the refused, and the nearest-N rule of a small buffer still counts the refused ones.
TEST_F(PhysicsQueryTest, ACastsQuestionLeavesOutTheRefusedAndKeepsTheNearestRule) {
  Row();
  StaticBox("spirit", {3, 0}, {0.5f, 2}, 0, true);
  GameObject* sword = Object("sword", {0, 0});
  AddBody(sword, RigidbodyType2D::Kinematic);
  BoxCollider2D* blade = AddBox(sword, {0.5f, 0.5f}, true);
  const auto notSpirit = [](const Collider2D* x) { return x->gameObject()->name() != "spirit"; };
  struct Case {
    size_t buffer;
    std::vector<std::string> kept;
  } cases[] = {
      {8, {"a", "b", "c"}},  // everything fits: the spirit is simply left out
      {2, {"a"}},            // the nearest two are a and the spirit: b is beyond them
      {3, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buffer);
    std::vector<RaycastHit2D> buffer(c.buffer);
    const int n = blade->Cast({1, 0}, ContactFilter2D::NoFilter(), std::span<RaycastHit2D>(buffer), 10, notSpirit);
    buffer.resize(static_cast<size_t>(n));
    EXPECT_EQ(Names(buffer), c.kept);
    // The plain cast into the same buffer, the refused dropped afterwards: the same hits.
    std::vector<RaycastHit2D> plain(c.buffer);
    const int all = blade->Cast({1, 0}, ContactFilter2D::NoFilter(), std::span<RaycastHit2D>(plain), 10);
    plain.resize(static_cast<size_t>(all));
    std::erase_if(plain, [&](const RaycastHit2D& h) { return !notSpirit(h.collider); });
    ASSERT_EQ(Names(plain), c.kept);
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(buffer[i].distance, plain[i].distance);
  }
  std::vector<RaycastHit2D> hits;
  Physics2D::CircleCastAll({0.6f, 0}, 0.2f, {1, 0}, 10, kDefaultRaycastLayers, hits, notSpirit);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"a", "b", "c"}));
}

// A sweep stopped by walls: the wall, and what lies before it, as the two sweeps one after the
// other find them; nothing in the way, the whole sweep.
TEST_F(PhysicsQueryTest, ACastUntilAWallFindsTheWallAndWhatIsBeforeIt) {
  constexpr int kWall = 6;
  Row();
  StaticBox("spirit", {3, 0}, {0.5f, 2}, 0, true);
  GameObject* sword = Object("sword", {0, 0});
  AddBody(sword, RigidbodyType2D::Kinematic);
  BoxCollider2D* blade = AddBox(sword, {0.5f, 0.5f}, true);
  ContactFilter2D walls;
  walls.SetLayerMask(LayerMask{1 << kWall});
  const auto any = [](const Collider2D*) { return true; };
  struct Case {
    const char* name;
    bool wall;
    std::vector<std::string> before;
  } cases[] = {{"open", false, {"a", "spirit", "b", "c"}}, {"walled", true, {"a", "spirit", "wall"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Between the spirit and b; the sweep up to the wall reaches the wall itself.
    if (c.wall) StaticBox("wall", {3.3f, 0}, {0.2f, 3}, kWall);
    std::array<RaycastHit2D, 8> buffer{};
    RaycastHit2D stop;
    const int n = blade->CastUntil({1, 0}, walls, stop, std::span<RaycastHit2D>(buffer), 10, any);
    std::vector<RaycastHit2D> found(buffer.begin(), buffer.begin() + n);
    EXPECT_EQ(Names(found), c.before);
    ASSERT_EQ(bool(stop), c.wall);
    std::vector<RaycastHit2D> stops, along;
    blade->Cast({1, 0}, walls, stops, 10);
    blade->Cast({1, 0}, ContactFilter2D::NoFilter(), along, c.wall ? stops.front().distance : 10);
    if (c.wall) {
      EXPECT_EQ(stop.collider->gameObject()->name(), "wall");
      EXPECT_EQ(stop.distance, stops.front().distance);
    }
    ASSERT_EQ(Names(along), c.before);
    for (size_t i = 0; i < along.size(); ++i) EXPECT_EQ(found[i].distance, along[i].distance);
  }
}

TEST_F(PhysicsQueryTest, QueriesSeeCollidersCreatedThisFrame) {
  Steps(1);
  GameObject* o = StaticBox("fresh", {0, 0}, {1, 1});
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), o->GetComponent<Collider2D>());
  o->GetComponent<Collider2D>()->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), nullptr);
}

}  // namespace
}  // namespace physics_test
