// Values Box2D cannot take: NaN, infinities and finite numbers so large that its float maths
// overflows. Game code computes such values at run time (a division by a zero distance, a scale
// grown every frame), so every collider and body setter, every transform write and every query is
// fed each of them next to a resting body, a fast continuous one and a ground, and stepped: nothing
// may assert, every body stays finite, and each refusal is logged naming the object.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <functional>
#include <limits>

#include "engine/core/log.h"
#include "engine/physics/tilemap_collider2d.h"
#include "engine/render/tile.h"
#include "engine/render/tilemap.h"
#include "tests/engine/physics_test_scene.h"

namespace physics_test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The reported faults (3.5e38 positions and angles, a 9e18 box, a 1.8e19 scale), their neighbours
// and the values that are not numbers at all.
const float kBadValues[] = {kNaN, kInf, -kInf, 3.4e38f, -3.4e38f, 1.8e19f, 9e18f, -9e18f, 1e30f};

struct Setter {
  const char* name;
  // Feeds `v` to the object's physics (it carries a dynamic body and a box; `extra` is the other
  // collider of the case, already added to the same object).
  std::function<void(GameObject* o, Rigidbody2D* rb, Collider2D* extra, float v)> feed;
  // Which collider the case adds next to the box.
  enum class Extra { Circle, Capsule, Polygon, Edge } extra = Extra::Circle;
  // A finite value, however large, is a sane one here (an angle turns a whole number of times).
  bool anyFiniteIsSane = false;
};

std::vector<Setter> Setters() {
  using E = Setter::Extra;
  auto box = [](GameObject* o) { return o->GetComponent<BoxCollider2D>(); };
  return {
      // --- colliders
      {"box size", [=](GameObject* o, Rigidbody2D*, Collider2D*, float v) { box(o)->SetSize({v, 1}); }},
      {"box size both", [=](GameObject* o, Rigidbody2D*, Collider2D*, float v) { box(o)->SetSize({v, v}); }},
      {"box edge radius", [=](GameObject* o, Rigidbody2D*, Collider2D*, float v) { box(o)->SetEdgeRadius(v); }},
      {"offset", [=](GameObject* o, Rigidbody2D*, Collider2D*, float v) { box(o)->SetOffset({v, 0}); }},
      {"density", [=](GameObject* o, Rigidbody2D* rb, Collider2D*, float v) {
         rb->SetUseAutoMass(true);
         box(o)->SetDensity(v);
       }},
      {"friction", [=](GameObject* o, Rigidbody2D*, Collider2D*, float v) { box(o)->SetFriction(v); }},
      {"bounciness", [=](GameObject* o, Rigidbody2D*, Collider2D*, float v) { box(o)->SetBounciness(v); }},
      {"circle radius", [](GameObject*, Rigidbody2D*, Collider2D* c, float v) {
         static_cast<CircleCollider2D*>(c)->SetRadius(v);
       }},
      {"capsule size", [](GameObject*, Rigidbody2D*, Collider2D* c, float v) {
         static_cast<CapsuleCollider2D*>(c)->SetSize({0.5f, v});
       }, E::Capsule},
      {"capsule width", [](GameObject*, Rigidbody2D*, Collider2D* c, float v) {
         static_cast<CapsuleCollider2D*>(c)->SetSize({v, 1});
       }, E::Capsule},
      {"polygon point", [](GameObject*, Rigidbody2D*, Collider2D* c, float v) {
         static_cast<PolygonCollider2D*>(c)->SetPoints({{0, 0}, {1, 0}, {v, 1}, {0, 1}, {-1, 0.5f}, {-0.5f, -0.5f},
                                                        {0.5f, -1}, {1, -0.5f}});
       }, E::Polygon},
      {"edge point", [](GameObject*, Rigidbody2D*, Collider2D* c, float v) {
         static_cast<EdgeCollider2D*>(c)->SetPoints({{-1, 0}, {v, 0}, {1, 1}});
       }, E::Edge},
      {"edge radius", [](GameObject*, Rigidbody2D*, Collider2D* c, float v) {
         static_cast<EdgeCollider2D*>(c)->SetEdgeRadius(v);
       }, E::Edge},
      // --- bodies
      {"velocity", [](GameObject*, Rigidbody2D* rb, Collider2D*, float v) { rb->SetVelocity({v, v}); }},
      {"angular velocity", [](GameObject*, Rigidbody2D* rb, Collider2D*, float v) { rb->SetAngularVelocity(v); }},
      {"gravity scale", [](GameObject*, Rigidbody2D* rb, Collider2D*, float v) { rb->SetGravityScale(v); }},
      {"linear drag", [](GameObject*, Rigidbody2D* rb, Collider2D*, float v) { rb->SetLinearDrag(v); }},
      {"negative linear drag", [](GameObject*, Rigidbody2D* rb, Collider2D*, float v) {
         rb->SetLinearDrag(-std::fabs(v));
       }},
      {"angular drag", [](GameObject*, Rigidbody2D* rb, Collider2D*, float v) { rb->SetAngularDrag(v); }},
      {"mass", [](GameObject*, Rigidbody2D* rb, Collider2D*, float v) { rb->SetMass(v); }},
      {"position", [](GameObject*, Rigidbody2D* rb, Collider2D*, float v) { rb->SetPosition({v, 1}); }},
      {"rotation", [](GameObject*, Rigidbody2D* rb, Collider2D*, float v) { rb->SetRotation(v); }},
      {"move position", [](GameObject*, Rigidbody2D* rb, Collider2D*, float v) { rb->MovePosition({1, v}); }},
      {"move rotation", [](GameObject*, Rigidbody2D* rb, Collider2D*, float v) { rb->MoveRotation(v); }},
      {"force", [](GameObject*, Rigidbody2D* rb, Collider2D*, float v) { rb->AddForce({v, v}); }},
      {"impulse", [](GameObject*, Rigidbody2D* rb, Collider2D*, float v) { rb->AddForce({v, 0}, ForceMode2D::Impulse); }},
      {"force at a point", [](GameObject*, Rigidbody2D* rb, Collider2D*, float v) {
         rb->AddForceAtPosition({1, 1}, {v, 0}, ForceMode2D::Impulse);
       }},
      {"torque", [](GameObject*, Rigidbody2D* rb, Collider2D*, float v) { rb->AddTorque(v, ForceMode2D::Impulse); }},
      {"kinematic move", [](GameObject*, Rigidbody2D* rb, Collider2D*, float v) {
         rb->SetBodyType(RigidbodyType2D::Kinematic);
         rb->MovePosition({v, 0});
         rb->SetVelocity({0, v});
       }},
      // --- transforms written by game code
      {"transform position", [](GameObject* o, Rigidbody2D*, Collider2D*, float v) {
         o->transform()->SetPosition({v, 1, 0});
       }},
      {"transform rotation", [](GameObject* o, Rigidbody2D*, Collider2D*, float v) {
         o->transform()->SetRotation(Quat::AngleZ(v));
       }, E::Circle, true},
      {"transform scale", [](GameObject* o, Rigidbody2D*, Collider2D*, float v) {
         o->transform()->SetLocalScale({v, 1, 1});
       }},
      {"child collider's scale", [](GameObject* o, Rigidbody2D*, Collider2D*, float v) {
         GameObject* child = o->scene()->CreateObject("child", o);
         child->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
         child->transform()->SetLocalScale({v, v, 1});
       }},
      {"child collider's place", [](GameObject* o, Rigidbody2D*, Collider2D*, float v) {
         GameObject* child = o->scene()->CreateObject("child", o);
         child->AddComponent<BoxCollider2D>();
         child->transform()->SetLocalPosition({v, 0, 0});
       }},
      {"static collider's place", [](GameObject* o, Rigidbody2D*, Collider2D*, float v) {
         GameObject* wall = o->scene()->CreateObject("wall");
         wall->AddComponent<BoxCollider2D>();
         wall->transform()->SetPosition({0, v, 0});
       }},
      {"gravity", [](GameObject*, Rigidbody2D*, Collider2D*, float v) { Physics2D::SetGravity({0, v}); }},
  };
}

class PhysicsLimitsTest : public PhysicsTest {
 protected:
  // Every body in the scene reports a finite pose and velocity.
  void ExpectBodiesFinite() {
    for (Rigidbody2D* rb : FindObjectsOfType<Rigidbody2D>(true)) {
      SCOPED_TRACE(rb->gameObject()->name());
      EXPECT_TRUE(std::isfinite(rb->position().x) && std::isfinite(rb->position().y));
      EXPECT_TRUE(std::isfinite(rb->rotation()));
      EXPECT_TRUE(std::isfinite(rb->velocity().x) && std::isfinite(rb->velocity().y));
      EXPECT_TRUE(std::isfinite(rb->angularVelocity()));
      EXPECT_TRUE(std::isfinite(rb->mass()) && rb->mass() > 0);
    }
  }
};

TEST_F(PhysicsLimitsTest, EverySetterRefusesOrClampsValuesBox2DCannotTake) {
  for (const Setter& setter : Setters()) {
    for (float v : kBadValues) {
      SCOPED_TRACE(std::string(setter.name) + " = " + std::to_string(v));
      World::Get().Reset();
      scene = World::Get().CreateScene("physics");
      StaticBox("ground", {0, -1}, {40, 1});
      GameObject* bullet = DynamicBox("bullet", {-10, 2}, {0.2f, 0.2f});
      Rb(bullet)->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
      Rb(bullet)->SetVelocity({900, 0});
      GameObject* o = DynamicBox("target", {0, 0}, {1, 1});
      Collider2D* extra = nullptr;
      switch (setter.extra) {
        case Setter::Extra::Circle: extra = AddCircle(o, 0.5f); break;
        case Setter::Extra::Capsule: extra = o->AddComponent<CapsuleCollider2D>(); break;
        case Setter::Extra::Polygon: extra = o->AddComponent<PolygonCollider2D>(); break;
        case Setter::Extra::Edge: extra = o->AddComponent<EdgeCollider2D>(); break;
      }
      Steps(1);

      Log::ResetOnce();
      Log::Capture log;
      setter.feed(o, Rb(o), extra, v);
      Steps(3);
      // Queries over the broken shapes and bodies still answer.
      (void)Physics2D::OverlapBoxAll({0, 0}, {50, 50}, 0);
      (void)Physics2D::RaycastAll({-20, 0.5f}, {1, 0});
      std::vector<RaycastHit2D> hits;
      (void)extra->Cast({1, 0}, hits, 5);
      (void)o->GetComponent<BoxCollider2D>()->bounds();

      ExpectBodiesFinite();
      if (setter.anyFiniteIsSane && std::isfinite(v)) continue;
      EXPECT_TRUE(log.Contains("physics: ")) << "nothing said what was refused:\n" << log.text;
      EXPECT_TRUE(log.Contains("target") || log.Contains("child") || log.Contains("wall") ||
                  log.Contains("physics world"))
          << log.text;
    }
  }
}

TEST_F(PhysicsLimitsTest, ARefusedValueKeepsTheOldOneAndAClampedOneStopsAtItsLimit) {
  Physics2D::SetGravity({0, 0});
  GameObject* o = DynamicBox("puck", {0, 0}, {1, 1});
  Rigidbody2D* rb = Rb(o);
  rb->SetMass(2);
  rb->SetVelocity({3, 0});
  Steps(1);

  Log::Capture log;
  rb->SetMass(kNaN);
  rb->SetVelocity({kInf, 0});
  EXPECT_FLOAT_EQ(rb->mass(), 2);
  EXPECT_FLOAT_EQ(rb->velocity().x, 3);
  EXPECT_TRUE(log.Contains("\"puck\": mass nan is not a number and was refused")) << log.text;

  rb->SetMass(1e20f);
  EXPECT_FLOAT_EQ(rb->mass(), 1e9f);
  rb->SetVelocity({3e20f, 4e20f});  // the direction stays, the speed stops at its limit
  EXPECT_NEAR(rb->velocity().x, 6e4f, 1);
  EXPECT_NEAR(rb->velocity().y, 8e4f, 1);
  rb->SetRotation(3.4e38f);
  EXPECT_LE(std::fabs(rb->rotation()), 180.0f) << "wrapped, not refused";
  rb->SetPosition({-3.4e38f, 2});
  EXPECT_EQ(rb->position(), (Vec2{-1e6f, 2}));

  // A shape too large for Box2D is left out until it is sane again; a NaN size is never stored.
  BoxCollider2D* box = o->GetComponent<BoxCollider2D>();
  box->SetSize({9e18f, 1});
  EXPECT_EQ(box->shapeCount(), 0);
  box->SetSize({kNaN, 1});
  EXPECT_EQ(box->size(), (Vec2{9e18f, 1}));
  box->SetSize({2, 1});
  EXPECT_EQ(box->shapeCount(), 1);
  EXPECT_TRUE(log.Contains("\"puck\": shape of BoxCollider2D")) << log.text;
}

TEST_F(PhysicsLimitsTest, ABodyThatKeepsSpeedingUpStaysWithinTheSpeedLimit) {
  // Bounciness far above 1 between two walls gains speed at every bounce.
  Physics2D::SetGravity({0, 0});
  StaticBox("left", {-3, 0}, {1, 10});
  StaticBox("right", {3, 0}, {1, 10});
  GameObject* ball = Object("ball", {0, 0});
  Rigidbody2D* rb = AddBody(ball);
  AddCircle(ball, 0.4f)->SetBounciness(1000);
  rb->SetVelocity({50, 0});
  for (int i = 0; i < 200; ++i) {
    Steps(1);
    ASSERT_TRUE(std::isfinite(Pos(ball).x)) << "step " << i;
    ASSERT_LE(rb->velocity().Length(), 1e5f * 1.001f) << "step " << i;
  }
}

// What the limits let through must itself be safe: bodies at the edge of the world, as large, as
// fast, as heavy and as light as allowed, colliding with continuous detection.
TEST_F(PhysicsLimitsTest, BodiesAtTheLimitsCollideWithoutTrouble) {
  const float edge = 1e6f - 2e5f;
  GameObject* ground = StaticBox("ground", {edge, edge}, {2e5f, 10});
  ground->GetComponent<BoxCollider2D>()->SetDensity(1e6f);
  GameObject* heavy = DynamicBox("heavy", {edge, edge + 1e4f}, {2e5f, 2e5f});
  Rb(heavy)->SetMass(1e9f);
  GameObject* light = DynamicBox("light", {edge - 5e4f, edge + 20}, {0.05f, 0.05f});
  Rb(light)->SetMass(1e-4f);
  Rb(light)->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
  Rb(light)->SetVelocity({1e5f, -1e5f});
  GameObject* spinner = DynamicBox("spinner", {edge + 5e4f, edge + 50}, {3, 0.1f});
  Rb(spinner)->SetAngularVelocity(1e7f);
  Rb(spinner)->AddForce({1e12f, 1e12f}, ForceMode2D::Impulse);
  Rb(spinner)->AddTorque(1e15f, ForceMode2D::Impulse);
  for (int i = 0; i < 120; ++i) {
    Steps(1);
    (void)Physics2D::CircleCastAll({edge, edge + 100}, 1e4f, {0, -1}, 1e5f);
  }
  ExpectBodiesFinite();
}

// Tilemap cells take any int: a cell too far for Box2D is left out (and said), the cells within
// reach still collide.
TEST_F(PhysicsLimitsTest, ATilemapCellBeyondReachIsLeftOutAndTheRestCollides) {
  GameObject* o = Object("level", {0, 0});
  auto* map = o->AddComponent<Tilemap>();
  auto* collider = o->AddComponent<TilemapCollider2D>();
  const auto stone = Tile::Create("stone", nullptr);
  for (int x = -5; x <= 5; ++x) map->SetTile({x, -1}, stone);
  map->SetTile({2147483647, 0}, stone);
  map->SetTile({0, -2147483647 - 1}, stone);
  GameObject* box = DynamicBox("box", {0, 3}, {1, 1});
  Log::Capture log;
  Steps(100);
  EXPECT_TRUE(log.Contains("\"level\": shape of TilemapCollider2D")) << log.text;
  EXPECT_NEAR(Pos(box).y, 0.5f, 0.05f) << "the floor within reach holds the box";
  EXPECT_EQ(collider->boxCount(), 3) << "the floor and the two far cells";
  EXPECT_EQ(collider->shapeCount(), 1) << "only the floor reached Box2D";
  ExpectBodiesFinite();
}

// Far-apart cells are merged without a grid over their bounds, into the same rectangles.
TEST_F(PhysicsLimitsTest, FarApartTileCellsMergeIntoTheSameRectanglesAsNearOnes) {
  const auto stone = Tile::Create("stone", nullptr);
  auto* near = Object("near", {0, 0})->AddComponent<Tilemap>();
  auto* far = Object("far", {0, 0})->AddComponent<Tilemap>();
  const char* rows[] = {"##..###", "##..###", "#######", "...#..."};
  for (int r = 0; r < 4; ++r)
    for (int x = 0; rows[r][x]; ++x)
      if (rows[r][x] == '#') {
        near->SetTile({x, -r}, stone);
        far->SetTile({x, -r}, stone);
      }
  far->SetTile({2147483647, -2147483647 - 1}, stone);
  auto sorted = [](const Tilemap* map) {
    std::vector<CellRect> rects;
    MergeSolidCells(map->cells(), rects);
    std::sort(rects.begin(), rects.end(), [](const CellRect& a, const CellRect& b) {
      return std::tie(a.y, a.x, a.width, a.height) < std::tie(b.y, b.x, b.width, b.height);
    });
    return rects;
  };
  std::vector<CellRect> expected = sorted(near);
  ASSERT_EQ(expected.size(), 4u);  // the 2x2 and 3x2 blocks, the full row below them, the single cell
  expected.insert(expected.begin(), CellRect{2147483647, -2147483647 - 1, 1, 1});
  EXPECT_EQ(sorted(far), expected);
}

TEST_F(PhysicsLimitsTest, QueriesWithBrokenArgumentsFindNothing) {
  StaticBox("ground", {0, 0}, {10, 1});
  Steps(1);
  struct Case {
    const char* name;
    std::function<size_t(float)> query;  // how many colliders it found
  };
  const Case cases[] = {
      {"ray origin", [](float v) { return Physics2D::RaycastAll({v, 0}, {1, 0}).size(); }},
      {"ray direction", [](float v) { return Physics2D::RaycastAll({-20, 0}, {v, 0}).size(); }},
      {"ray distance", [](float v) { return Physics2D::RaycastAll({-20, 0}, {1, 0}, v).size(); }},
      {"point", [](float v) { return Physics2D::OverlapPointAll({0, v}).size(); }},
      {"circle radius", [](float v) { return Physics2D::OverlapCircleAll({0, 0}, v).size(); }},
      {"box size", [](float v) { return Physics2D::OverlapBoxAll({0, 0}, {v, 1}, 0).size(); }},
      {"box angle", [](float v) { return Physics2D::OverlapBoxAll({0, 0}, {1, 1}, v).size(); }},
      {"capsule size", [](float v) {
         return Physics2D::OverlapCapsuleAll({0, 0}, {1, v}, CapsuleDirection2D::Vertical, 0).size();
       }},
      {"circle cast origin", [](float v) { return Physics2D::CircleCastAll({v, 5}, 1, {0, -1}).size(); }},
      {"circle cast distance", [](float v) { return Physics2D::CircleCastAll({0, 5}, 1, {0, -1}, v).size(); }},
      {"box cast size", [](float v) { return Physics2D::BoxCastAll({0, 5}, {v, 1}, 0, {0, -1}).size(); }},
      {"capsule cast angle", [](float v) {
         return Physics2D::CapsuleCastAll({0, 5}, {1, 2}, CapsuleDirection2D::Vertical, v, {0, -1}).size();
       }},
  };
  for (const Case& c : cases)
    for (float v : kBadValues) {
      SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(v));
      EXPECT_LE(c.query(v), 1u);  // at most the ground; mostly nothing, never a crash
    }
  // A ray too short to leave its start in floats is no ray for Box2D, and no crash.
  EXPECT_TRUE(Physics2D::RaycastAll({1000, 0.4f}, {1, 0}, 1e-9f).empty());
  // Sane queries still work after all that.
  EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 1u);
}

}  // namespace
}  // namespace physics_test
