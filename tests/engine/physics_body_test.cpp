// Rigid bodies and collider shapes: units behind the Box2D boundary, forces, moves, transforms,
// shape building (degenerate sizes, child colliders, mirroring) and mass.
#include <cmath>
#include <functional>

#include "tests/engine/physics_test_scene.h"

namespace physics_test {
namespace {

// Checks rigid bodies and colliders by building small scenes, advancing them with Steps and
// comparing positions, velocities, bounds and point queries with hand-computed values. One step is
// 0.02 seconds, so most expected numbers are a speed or acceleration times 0.02. Many tests depend
// on when a write takes effect: some setters act at once, while others wait for the next step or
// for SyncTransforms. World, Physics2D and ProjectSettings are reached as globals, so a test that
// resets the world must point `scene` at a new scene before it creates more objects.
class PhysicsBodyTest : public PhysicsTest {};

// Box2D caps a body's move per step at 2 of its units; the game moves several times that.
TEST_F(PhysicsBodyTest, FastBodyCoversItsWholeDistanceEveryStep) {
  // Without gravity the travel is purely speed times time: 300 covers 6 units in one step and 1000
  // covers 20, both well past the cap of 2.
  Physics2D::SetGravity({0, 0});
  for (float speed : {300.0f, 1000.0f}) {
    SCOPED_TRACE(speed);
    GameObject* o = Object("bullet" + std::to_string(static_cast<int>(speed)), {0, 10});
    AddBody(o)->SetVelocity({speed, 0});
    AddCircle(o, 0.1f);
    Steps(1);
    EXPECT_NEAR(Pos(o).x, speed * 0.02f, 1e-3f);
    Steps(2);
    EXPECT_NEAR(Pos(o).x, speed * 0.06f, 1e-3f);
    EXPECT_NEAR(Rb(o)->velocity().x, speed, 1e-3f);
    // The reset discards the scene the helpers build in, so `scene` is replaced before the next
    // speed runs. Gravity is zeroed again because a reset world takes it from the project
    // settings.
    World::Get().Reset();
    scene = World::Get().CreateScene("physics");
    Physics2D::SetGravity({0, 0});
  }
}

TEST_F(PhysicsBodyTest, FastBodyStopsAtAThinWall) {
  Physics2D::SetGravity({0, 0});
  // The wall is 0.2 thick, while the body covers 6 units per step, so checking only the end
  // position of each step would miss it.
  StaticBox("wall", {10, 0}, {0.2f, 6});
  struct Case {
    const char* name;
    bool circle;
  };
  for (Case c : {Case{"circle", true}, Case{"box", false}}) {
    SCOPED_TRACE(c.name);
    GameObject* o = Object(c.name, {0, 0});
    AddBody(o)->SetVelocity({300, 0});
    if (c.circle) AddCircle(o, 0.25f);
    else AddBox(o, {0.5f, 0.5f});
    Steps(10);  // 60 units of travel if nothing stopped it
    // The wall's near face is at 10 - 0.1 and the body reaches 0.25 ahead of its centre, so it
    // should stop near 9.65. The extra 0.05 allows for contact tolerance.
    EXPECT_LT(Pos(o).x, 10 - 0.1f - 0.25f + 0.05f) << "it went through the wall";
    EXPECT_GT(Pos(o).x, 9.0f) << "it stopped short";
    Destroy(o);
    // A step after Destroy lets the old body go before the next case is launched along the same
    // path.
    Steps(1);
  }
}

TEST_F(PhysicsBodyTest, ForceActsOverTheStepAndImpulseAtOnce) {
  Physics2D::SetGravity({0, 0});
  GameObject* o = Object("puck", {0, 0});
  Rigidbody2D* rb = AddBody(o);
  AddCircle(o, 0.5f);
  rb->SetMass(2);
  rb->SetAngularDrag(0);
  EXPECT_FLOAT_EQ(rb->mass(), 2);
  rb->AddForce({10, 0});
  EXPECT_FLOAT_EQ(rb->velocity().x, 0) << "a force waits for the step";
  Steps(1);
  // Force over mass times the step: 10 / 2 * 0.02 = 0.1. The second step adds nothing, since the
  // force was used up by the first.
  EXPECT_NEAR(rb->velocity().x, 10 / 2.0f * 0.02f, 1e-5f);
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-5f) << "a force lasts one step only";
  rb->AddForce({0, 8}, ForceMode2D::Impulse);
  // An impulse is divided by mass alone, with no step time: 8 / 2 = 4, readable before any step.
  EXPECT_NEAR(rb->velocity().y, 4, 1e-5f);
}

TEST_F(PhysicsBodyTest, AutoMassComesFromDensityAndArea) {
  GameObject* o = Object("slab", {0, 0});
  Rigidbody2D* rb = AddBody(o);
  BoxCollider2D* box = AddBox(o, {2, 1});
  box->SetDensity(3);
  rb->SetUseAutoMass(true);
  Steps(1);
  // Density 3 times area 2 x 1 gives 6. Resizing to 4 x 1 doubles the area, so the mass follows to
  // 12 without the density being set again.
  EXPECT_NEAR(rb->mass(), 6, 1e-4f);
  box->SetSize({4, 1});
  Steps(1);
  EXPECT_NEAR(rb->mass(), 12, 1e-3f);
  // Auto mass goes off first, so that the mass set by hand stands instead of the 12 derived from
  // the shape.
  rb->SetUseAutoMass(false);
  rb->SetMass(1);
  EXPECT_NEAR(rb->mass(), 1, 1e-6f);
}

TEST_F(PhysicsBodyTest, GravityComesFromProjectSettings) {
  // The setting is written before the reset because the new world picks its gravity up from there.
  // The live value is then read back through Physics2D.
  ProjectSettings::Get().gravity = {0, -20};
  World::Get().Reset();
  scene = World::Get().CreateScene("physics");
  GameObject* o = Object("stone", {0, 0});
  Rigidbody2D* rb = AddBody(o);
  AddCircle(o, 0.5f);
  rb->SetGravityScale(2);
  EXPECT_EQ(Physics2D::gravity(), (Vec2{0, -20}));
  Steps(1);
  // Gravity, scale and step time multiply: -20 * 2 * 0.02 = -0.8 after one step.
  EXPECT_NEAR(rb->velocity().y, -20 * 2 * 0.02f, 1e-4f);
}

TEST_F(PhysicsBodyTest, KinematicMovePositionArrivesAtTheNextStep) {
  GameObject* o = Object("sword", {0, 0});
  Rigidbody2D* rb = AddBody(o, RigidbodyType2D::Kinematic);
  AddBox(o, {1, 0.2f}, true);
  rb->MovePosition({3, 0});
  rb->MovePosition({5, 1});  // only the last call before the step counts
  EXPECT_EQ(rb->position(), (Vec2{0, 0}));
  Steps(1);
  EXPECT_EQ(rb->position(), (Vec2{5, 1}));
  EXPECT_EQ(Pos(o), (Vec2{5, 1}));
  EXPECT_EQ(rb->velocity(), (Vec2{0, 0})) << "the move's velocity is not kept";
  // A second step shows the move was consumed: the body neither repeats it nor drifts on.
  Steps(1);
  EXPECT_EQ(rb->position(), (Vec2{5, 1}));

  // Bodies with a move waiting are listed for the step: one that goes first, or whose collider
  // goes, leaves the list, and the others still arrive.
  GameObject* gone = Object("gone", {0, 3});
  Rigidbody2D* goneRb = AddBody(gone, RigidbodyType2D::Kinematic);
  AddBox(gone, {1, 1});
  GameObject* bare = Object("bare", {0, 6});
  Rigidbody2D* bareRb = AddBody(bare, RigidbodyType2D::Kinematic);
  AddBox(bare, {1, 1});
  // This step settles the two new bodies, so the moves requested next are the only thing pending.
  Steps(1);
  goneRb->MovePosition({2, 3});
  bareRb->MoveRotation(90);
  rb->MovePosition({7, 1});
  Destroy(gone);
  // This body loses its only collider after asking for a turn, yet it must still reach 90 degrees.
  bare->GetComponent<BoxCollider2D>()->SetEnabled(false);
  Steps(1);
  EXPECT_EQ(rb->position(), (Vec2{7, 1}));
  EXPECT_NEAR(bareRb->rotation(), 90, 1e-3f);
}

TEST_F(PhysicsBodyTest, TransformWrittenByGameCodeTeleportsTheBodyAtTheNextStep) {
  Physics2D::SetGravity({0, 0});
  GameObject* o = Object("hero", {0, 0});
  Rigidbody2D* rb = AddBody(o);
  AddBox(o, {1, 1});
  rb->SetVelocity({5, 0});
  Steps(1);
  o->transform()->SetPosition({100, 50, 0});
  Steps(1);
  // The teleport is applied before the step integrates, so the same step also adds the velocity's
  // share: 100 + 5 * 0.02 = 100.1.
  EXPECT_NEAR(Pos(o).x, 100 + 5 * 0.02f, 1e-3f);
  EXPECT_NEAR(Pos(o).y, 50, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 5, 1e-4f) << "a teleport keeps the velocity";
  rb->SetPosition({-3, 2});
  EXPECT_EQ(Pos(o), (Vec2{-3, 2})) << "Rigidbody2D::SetPosition moves the transform at once";
}

TEST_F(PhysicsBodyTest, SpinningBodyTurnsItsTransform) {
  Physics2D::SetGravity({0, 0});
  GameObject* wheel = Object("wheel", {0, 0});
  Rigidbody2D* rb = AddBody(wheel);
  // With drag the spin would decay and the wheel would fall short of 90 degrees after 50 steps of
  // 0.02 seconds.
  rb->SetAngularDrag(0);
  AddBox(wheel, {1, 1});
  GameObject* spoke = Object("spoke", {1, 0}, wheel);
  rb->SetAngularVelocity(90);
  Steps(50);  // one second
  EXPECT_NEAR(rb->rotation(), 90, 0.01f);
  EXPECT_NEAR(wheel->transform()->eulerAngles().z, 90, 0.01f);
  // The spoke sits at local (1, 0), so a quarter turn of its parent brings it to (0, 1) though it
  // has no body of its own.
  EXPECT_NEAR(spoke->transform()->position().x, 0, 1e-3f) << "children turn with it";
  EXPECT_NEAR(spoke->transform()->position().y, 1, 1e-3f);
  // Freezing clears the spin immediately. It blocks only simulated turning: SetRotation below
  // still turns the body and its transform.
  rb->SetFreezeRotation(true);
  EXPECT_EQ(rb->angularVelocity(), 0);
  Steps(10);
  EXPECT_NEAR(rb->rotation(), 90, 0.01f);
  rb->SetRotation(30);
  EXPECT_NEAR(wheel->transform()->eulerAngles().z, 30, 1e-3f);
}

TEST_F(PhysicsBodyTest, StaticColliderFollowsItsTransform) {
  GameObject* zone = StaticBox("zone", {0, 0}, {1, 1});
  Steps(1);
  zone->transform()->SetPosition({10, 0, 0});
  EXPECT_EQ(Physics2D::OverlapPoint({10, 0}), nullptr) << "queries see the pose of the last step";
  // Pushes changed transforms into the physics world without advancing time, so the query sees the
  // zone at its new place.
  Physics2D::SyncTransforms();
  EXPECT_EQ(Physics2D::OverlapPoint({10, 0}), zone->GetComponent<Collider2D>());
  zone->transform()->SetPosition({20, 0, 0});
  Steps(1);
  EXPECT_EQ(Physics2D::OverlapPoint({20, 0}), zone->GetComponent<Collider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({10, 0}), nullptr);
}

TEST_F(PhysicsBodyTest, NotSimulatedBodyStaysPutAndIsNotQueried) {
  GameObject* o = DynamicBox("parked", {0, 0}, {1, 1});
  Rigidbody2D* rb = Rb(o);
  Steps(1);
  rb->SetSimulated(false);
  // Read after simulation is switched off, so the height includes the one step already fallen and
  // must match exactly later.
  const float y = Pos(o).y;
  Steps(10);
  EXPECT_EQ(Pos(o).y, y);
  EXPECT_EQ(Physics2D::OverlapPoint(Pos(o)), nullptr);
  rb->SetSimulated(true);
  Steps(5);
  EXPECT_LT(Pos(o).y, y);
}

// Box2D asserts on polygons below a minimum size; such colliders must simply have no shape.
TEST_F(PhysicsBodyTest, DegenerateCollidersHaveNoShapeAndNeverAssert) {
  struct Case {
    const char* name;
    // Builds the collider on the given object and returns it as the base type, so one loop can
    // check every shape kind.
    std::function<Collider2D*(GameObject*)> make;
  };
  const std::vector<Case> cases = {
      {"box of zero size", [](GameObject* o) { return AddBox(o, {0, 0}); }},
      {"box of zero height", [](GameObject* o) { return AddBox(o, {3, 0}); }},
      {"circle of zero radius", [](GameObject* o) { return AddCircle(o, 0); }},
      {"capsule of zero size",
       [](GameObject* o) {
         auto* c = o->AddComponent<CapsuleCollider2D>();
         c->SetSize({0, 0});
         return c;
       }},
      {"collinear polygon",
       [](GameObject* o) {
         auto* p = o->AddComponent<PolygonCollider2D>();
         p->SetPoints({{0, 0}, {1, 0}, {2, 0}});
         return p;
       }},
      {"edge of zero length",
       [](GameObject* o) {
         auto* e = o->AddComponent<EdgeCollider2D>();
         e->SetPoints({{1, 1}, {1, 1}});
         return e;
       }},
      {"box under a zero scale",
       [](GameObject* o) {
         // The scale is set before the collider is added, so the box itself has a valid size and
         // only the transform flattens it.
         o->transform()->SetLocalScale({0, 0, 0});
         return AddBox(o, {1, 1});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = Object(c.name, {0, 0});
    AddBody(o);
    Collider2D* col = c.make(o);
    Steps(1);
    // The collider component still exists and can be asked. It just owns no shapes, so the query
    // at its centre finds nothing.
    EXPECT_EQ(col->shapeCount(), 0);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    Destroy(o);
    Steps(1);
  }
}

TEST_F(PhysicsBodyTest, ColliderGrowingFromZeroGetsItsShape) {
  GameObject* tornado = Object("tornado", {0, 0});
  tornado->transform()->SetLocalScale({0, 0, 1});
  Collider2D* c = AddCircle(tornado, 1, true);
  Steps(1);
  ASSERT_EQ(c->shapeCount(), 0);
  // Only the transform changes here, so the shape appears with the next step, unlike the SetSize
  // case below.
  tornado->transform()->SetLocalScale({2, 2, 1});
  Steps(1);
  EXPECT_EQ(c->shapeCount(), 1);
  EXPECT_EQ(Physics2D::OverlapPoint({1.9f, 0}), c) << "radius 1 at scale 2";
  EXPECT_EQ(Physics2D::OverlapPoint({2.1f, 0}), nullptr);

  BoxCollider2D* box = AddBox(Object("plank", {10, 0}), {0, 0});
  Steps(1);
  ASSERT_EQ(box->shapeCount(), 0);
  box->SetSize({2, 1});
  // SetSize takes effect without a step. The plank now spans x 9 to 11 and y -0.5 to 0.5, so the
  // query point lies just inside a corner.
  EXPECT_EQ(box->shapeCount(), 1);
  EXPECT_EQ(Physics2D::OverlapPoint({10.9f, 0.4f}), box);
}

TEST_F(PhysicsBodyTest, ChildColliderRidesItsParentsBodyMirroredByNegativeScale) {
  Physics2D::SetGravity({0, 0});
  GameObject* hero = Object("hero", {0, 0});
  Rigidbody2D* rb = AddBody(hero);
  hero->transform()->SetLocalScale({-1, 1, 1});  // facing left
  GameObject* area = Object("attackarea", {2, 0}, hero);
  BoxCollider2D* box = AddBox(area, {1, 1}, true);
  box->SetOffset({1, 0.5f});
  Steps(1);
  EXPECT_EQ(box->attachedRigidbody(), rb);
  std::vector<Collider2D*> attached;
  rb->GetAttachedColliders(attached);
  EXPECT_EQ(attached, (std::vector<Collider2D*>{box}));
  EXPECT_NEAR(box->bounds().center.x, -3, 1e-4f) << "local x 2 plus offset 1, mirrored";
  EXPECT_NEAR(box->bounds().center.y, 0.5f, 1e-4f);
  // Mirroring flips the position but must not yield a negative size.
  EXPECT_NEAR(box->bounds().size.x, 1, 1e-4f);
  EXPECT_EQ(Physics2D::OverlapPoint({-3, 0.5f}), box);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 0.5f}), nullptr);

  hero->transform()->SetLocalScale({1, 1, 1});  // turns right: the area follows
  Steps(1);
  EXPECT_NEAR(box->bounds().center.x, 3, 1e-4f);
  rb->SetVelocity({50, 0});
  Steps(1);
  // One step at speed 50 moves the parent by 1, taking the child's centre from 3 to 4.
  EXPECT_NEAR(box->bounds().center.x, 4, 1e-3f) << "the child moves with its parent's body";
  EXPECT_EQ(Physics2D::OverlapPoint({4, 0.5f}), box);
}

TEST_F(PhysicsBodyTest, ScaledAndRotatedShapes) {
  GameObject* o = Object("pillar", {0, 0});
  o->transform()->SetLocalScale({2, 3, 1});
  o->transform()->SetLocalEulerAngles({0, 0, 90});
  BoxCollider2D* box = AddBox(o, {1, 1});
  Steps(1);
  const Bounds2D b = box->bounds();
  // Scale applies before rotation: the unit box becomes 2 x 3, then the quarter turn swaps its
  // extents to 3 x 2.
  EXPECT_NEAR(b.size.x, 3, 1e-3f) << "the 3-unit side lies along x after a quarter turn";
  EXPECT_NEAR(b.size.y, 2, 1e-3f);

  GameObject* c = Object("capsule", {10, 0});
  auto* cap = c->AddComponent<CapsuleCollider2D>();
  cap->SetSize({1, 3});
  EXPECT_EQ(cap->shapeCount(), 3) << "two end circles and the box between";
  EXPECT_NEAR(cap->bounds().size.y, 3, 1e-3f);
  EXPECT_NEAR(cap->bounds().size.x, 1, 1e-3f);
  EXPECT_EQ(Physics2D::OverlapPoint({10, 1.45f}), cap);
  // The end circle has radius 0.5 and its centre at (10, 1). This point is about 0.64 from it,
  // inside the bounds but outside the shape, while the point above is 0.45 away.
  EXPECT_EQ(Physics2D::OverlapPoint({10.45f, 1.45f}), nullptr) << "the corner is rounded off";

  GameObject* l = Object("ell", {20, 0});
  auto* poly = l->AddComponent<PolygonCollider2D>();
  poly->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});  // concave
  // Box2D polygons are convex, so an L needs more than one. A single hull would fill the notch
  // that the query at (21.5, 1.5) tests.
  EXPECT_GT(poly->shapeCount(), 1);
  EXPECT_EQ(Physics2D::OverlapPoint({20.5f, 1.5f}), poly);
  EXPECT_EQ(Physics2D::OverlapPoint({21.5f, 1.5f}), nullptr) << "the notch stays empty";

  // More corners than a Box2D polygon holds: split, and still covering the whole disc.
  std::vector<Vec2> ring;
  for (int i = 0; i < 12; ++i) ring.push_back({std::cos(i * kPi / 6), std::sin(i * kPi / 6)});
  auto* disc = Object("disc", {30, 0})->AddComponent<PolygonCollider2D>();
  disc->SetPoints(ring);
  // A Box2D polygon holds at most 8 corners. Cutting the 12-corner ring in two repeats the corners
  // at the cut, giving 14 to share, which fits in two pieces.
  EXPECT_EQ(disc->shapeCount(), 2);
  // One sample per sector, midway between corners. The edges come as close as cos(15 degrees),
  // about 0.97, to the centre, so radius 0.9 is inside and a sector lost in the split would show.
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(Physics2D::OverlapPoint({30 + 0.9f * std::cos((i + 0.5f) * kPi / 6), 0.9f * std::sin((i + 0.5f) * kPi / 6)}),
              disc)
        << i;
}

TEST_F(PhysicsBodyTest, BoxRestsOnEdgeGroundAndTouchesIt) {
  GameObject* ground = Object("ground", {0, 0});
  auto* edge = ground->AddComponent<EdgeCollider2D>();
  edge->SetPoints({{-5, 0}, {5, 0}});
  GameObject* box = DynamicBox("crate", {0, 2}, {1, 1});
  Steps(100);
  // An edge has no thickness, so the unit crate's centre rests half its height above y 0. The
  // tolerance covers the contact gap.
  EXPECT_NEAR(Pos(box).y, 0.5f, 0.1f);
  EXPECT_TRUE(box->GetComponent<Collider2D>()->IsTouching(edge));
}

// Objects kept across loads share the active scene's world, and move to the next one.
TEST_F(PhysicsBodyTest, KeptObjectsMoveToTheNextScenesWorld) {
  StaticBox("ground", {0, 0}, {10, 1});
  GameObject* hero = DynamicBox("hero", {0, 2}, {1, 1});
  DontDestroyOnLoad(hero);
  Steps(60);
  EXPECT_NEAR(Pos(hero).y, 1, 0.05f) << "it stands on the scene's ground";
  scene = World::Get().CreateScene("next");
  Steps(30);
  EXPECT_LT(Pos(hero).y, 0) << "the old ground went with its scene";
  // The hero has fallen only 30 steps and is still above this floor. The floor's top is at -9.5,
  // so a unit box comes to rest at -9.
  GameObject* floor = StaticBox("floor", {0, -10}, {10, 1});
  Steps(120);
  EXPECT_NEAR(Pos(hero).y, -9, 0.05f);
  EXPECT_TRUE(hero->GetComponent<Collider2D>()->IsTouching(floor->GetComponent<Collider2D>()));
}

TEST_F(PhysicsBodyTest, CopiesOfAnInactiveOriginalGetTheirOwnShapes) {
  GameObject* proto = Object("proto", {0, 0});
  // Deactivated before its components are added, so the original never has a live shape of its
  // own.
  proto->SetActive(false);
  AddBody(proto)->SetGravityScale(0);
  AddBox(proto, {2, 1});
  InstantiateParams p;
  p.position = Vec3{5, 0, 0};
  p.active = true;
  GameObject* copy = Instantiate(proto, p);
  auto* box = copy->GetComponent<BoxCollider2D>();
  EXPECT_EQ(box->size(), (Vec2{2, 1}));
  EXPECT_EQ(Rb(copy)->gravityScale(), 0);
  // The copy is centred at x 5 with half width 1, so 5.9 is inside only if the size of 2 was
  // carried over.
  EXPECT_EQ(Physics2D::OverlapPoint({5.9f, 0}), box);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr) << "the inactive original has no shape";
  Steps(5);
  // An exact match holds because the copied gravity scale of 0 leaves nothing to move the body.
  EXPECT_EQ(Pos(copy), (Vec2{5, 0}));
}

TEST_F(PhysicsBodyTest, AddingAndRemovingABodyCarriesTheCollider) {
  GameObject* rock = StaticBox("rock", {0, 5}, {1, 1});
  Collider2D* c = rock->GetComponent<Collider2D>();
  Steps(5);
  ASSERT_EQ(Pos(rock).y, 5);
  Rigidbody2D* rb = AddBody(rock);
  Steps(10);
  EXPECT_LT(Pos(rock).y, 4.9f) << "with a body it falls";
  EXPECT_EQ(c->attachedRigidbody(), rb);
  // Destroys only the body component. The height is read after the following step, once the
  // removal has taken effect, so the later comparison can be exact.
  Destroy(rb);
  Steps(1);
  const float y = Pos(rock).y;
  Steps(10);
  EXPECT_EQ(Pos(rock).y, y) << "without one it stays where it was";
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  // The collider must be found where the rock stopped falling, not at its starting height of 5.
  EXPECT_EQ(Physics2D::OverlapPoint({0, y}), c);
}

}  // namespace
}  // namespace physics_test
