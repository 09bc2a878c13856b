// Contacts: trigger and collision enter/stay/exit, who receives them, when exits are raised,
// touch tests, layer filtering, per-pair ignores and the one-way platform effector.
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "tests/engine/physics_test_scene.h"

namespace physics_test {
namespace {

struct ContactEvent {
  int64_t step;
  std::string self, kind, other;
};

std::vector<ContactEvent>& Events() {
  static std::vector<ContactEvent> e;
  return e;
}

// Logs every contact callback of its object, with the fixed step it came in.
class ContactProbe : public Component {
  VEL_COMPONENT(ContactProbe, Component)

 public:
  void OnTriggerEnter2D(Collider2D* o) override { Note("TriggerEnter", o); }
  void OnTriggerStay2D(Collider2D* o) override { Note("TriggerStay", o); }
  void OnTriggerExit2D(Collider2D* o) override { Note("TriggerExit", o); }
  void OnCollisionEnter2D(const Collision2D& c) override {
    enter = c;
    Note("CollisionEnter", c.collider);
  }
  void OnCollisionStay2D(const Collision2D& c) override { Note("CollisionStay", c.collider); }
  void OnCollisionExit2D(const Collision2D& c) override { Note("CollisionExit", c.collider); }

  Collision2D enter;
  std::function<void(const std::string&)> onEvent;

 private:
  void Note(const char* kind, Collider2D* other) {
    Events().push_back({Time::fixedStepCount(), gameObject()->name(), kind, other ? other->gameObject()->name() : "?"});
    if (onEvent) onEvent(kind);
  }
};
VEL_REGISTER_COMPONENT_AS(ContactProbe, "PhysicsContactProbe");

// Handles trigger enters and nothing else.
class EnterOnlyProbe : public Component {
  VEL_COMPONENT(EnterOnlyProbe, Component)

 public:
  void OnTriggerEnter2D(Collider2D* o) override {
    Events().push_back({Time::fixedStepCount(), gameObject()->name(), "EnterOnly", o->gameObject()->name()});
  }
};
VEL_REGISTER_COMPONENT_AS(EnterOnlyProbe, "PhysicsEnterOnlyProbe");

// Registered, handles no contact at all.
class DeafComponent : public Component {
  VEL_COMPONENT(DeafComponent, Component)
};
VEL_REGISTER_COMPONENT_AS(DeafComponent, "PhysicsDeafComponent");

// Derives from a class that handles nothing, without registering itself: what it overrides is
// not known, so it must still hear everything it overrides.
class UnregisteredStayProbe : public DeafComponent {
 public:
  void OnCollisionStay2D(const Collision2D& c) override {
    Events().push_back({Time::fixedStepCount(), gameObject()->name(), "UnregisteredStay", c.gameObject->name()});
    points = c.contactCount;
  }
  int points = 0;
};

// Registered, and handles collision enters only through its base class, which it does not override.
class InheritedEnterProbe : public EnterOnlyProbe {
  VEL_COMPONENT(InheritedEnterProbe, EnterOnlyProbe)
};
VEL_REGISTER_COMPONENT_AS(InheritedEnterProbe, "PhysicsInheritedEnterProbe");

// A second handler class of its own, for exits only.
class ExitOnlyProbe : public Component {
  VEL_COMPONENT(ExitOnlyProbe, Component)

 public:
  void OnTriggerExit2D(Collider2D* o) override {
    Events().push_back({Time::fixedStepCount(), gameObject()->name(), "ExitOnly", o->gameObject()->name()});
  }
};
VEL_REGISTER_COMPONENT_AS(ExitOnlyProbe, "PhysicsExitOnlyProbe");

class PhysicsContactTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Events().clear();
  }
  static ContactProbe* Probe(GameObject* o) { return o->AddComponent<ContactProbe>(); }
  // The kinds `self` received, runs of the same kind collapsed into "Kind*".
  static std::vector<std::string> Phases(const std::string& self) {
    std::vector<std::string> out;
    for (const ContactEvent& e : Events()) {
      if (e.self != self) continue;
      if (!out.empty() && (out.back() == e.kind || out.back() == e.kind + "*")) {
        out.back() = e.kind + "*";
        continue;
      }
      out.push_back(e.kind);
    }
    return out;
  }
  static int Count(const std::string& self, const std::string& kind) {
    int n = 0;
    for (const ContactEvent& e : Events()) n += e.self == self && e.kind == kind;
    return n;
  }
  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const ContactEvent& e : Events()) out.push_back(e.self + ":" + e.kind + ":" + e.other);
    return out;
  }
  GameObject* Ball(const std::string& name, Vec2 at, Vec2 velocity, bool trigger = false) {
    GameObject* o = Object(name, at);
    Rigidbody2D* rb = AddBody(o);
    rb->SetGravityScale(0);
    rb->SetVelocity(velocity);
    AddCircle(o, 0.25f, trigger);
    return o;
  }
};

// Enter on the first step of touching, stay on every later step, exit when they part.
TEST_F(PhysicsContactTest, PhasesFollowTheTouch) {
  struct Case {
    const char* name;
    bool zoneIsTrigger, ballIsTrigger;
    const char* kind;
    bool bounceBack;  // a solid pair stops: send the ball back to separate them
  };
  const Case cases[] = {
      {"dynamic body through a static trigger", true, false, "Trigger", false},
      {"dynamic trigger through a static solid", false, true, "Trigger", false},
      {"dynamic body against a static solid", false, false, "Collision", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    GameObject* zone = StaticBox("zone", {0, 0}, {2, 2}, 0, c.zoneIsTrigger);
    Probe(zone);
    GameObject* ball = Ball("ball", {-3, 0}, {10, 0}, c.ballIsTrigger);
    Probe(ball);
    Steps(30);
    if (c.bounceBack) Rb(ball)->SetVelocity({-10, 0});
    Steps(30);
    const std::string k = c.kind;
    const std::vector<std::string> expected = {k + "Enter", k + "Stay*", k + "Exit"};
    EXPECT_EQ(Phases("zone"), expected);
    EXPECT_EQ(Phases("ball"), expected);
    // Stay on every step between enter and exit, exactly once each.
    int64_t enterStep = -1, exitStep = -1;
    std::vector<int64_t> stays;
    for (const ContactEvent& e : Events()) {
      if (e.self != "zone") continue;
      if (e.kind == k + "Enter") enterStep = e.step;
      if (e.kind == k + "Stay") stays.push_back(e.step);
      if (e.kind == k + "Exit") exitStep = e.step;
    }
    ASSERT_GT(exitStep, enterStep + 2);
    std::vector<int64_t> every;
    for (int64_t s = enterStep + 1; s < exitStep; ++s) every.push_back(s);
    EXPECT_EQ(stays, every);
    TearDown();
  }
}

TEST_F(PhysicsContactTest, StayKeepsComingWhileTheBodySleeps) {
  StaticBox("ground", {0, 0}, {10, 1});
  GameObject* crate = DynamicBox("crate", {0, 1.2f}, {1, 1});
  Probe(crate);
  Steps(150);
  ASSERT_TRUE(Rb(crate)->IsSleeping());
  Events().clear();
  Steps(20);
  EXPECT_EQ(Count("crate", "CollisionStay"), 20);
  EXPECT_EQ(Count("crate", "CollisionExit"), 0);
}

TEST_F(PhysicsContactTest, CollisionIsSeenFromTheReceiversSide) {
  GameObject* ground = StaticBox("ground", {0, 0}, {10, 1});
  Probe(ground);
  GameObject* crate = DynamicBox("crate", {0, 3}, {1, 1});
  ContactProbe* probe = Probe(crate);
  Steps(60);
  const Collision2D& c = probe->enter;
  EXPECT_EQ(c.collider, ground->GetComponent<Collider2D>());
  EXPECT_EQ(c.otherCollider, crate->GetComponent<Collider2D>());
  EXPECT_EQ(c.gameObject, ground);
  EXPECT_EQ(c.rigidbody, nullptr) << "the ground has no body of its own making";
  EXPECT_EQ(c.otherRigidbody, Rb(crate));
  ASSERT_GE(c.contactCount, 1);
  EXPECT_NEAR(c.GetContact(0).normal.x, 0, 1e-4f);
  EXPECT_NEAR(c.GetContact(0).normal.y, 1, 1e-4f) << "from the ground toward the crate";
  EXPECT_NEAR(c.GetContact(0).point.y, 0.5f, 0.1f);
  // It fell 2 units: it met the ground at about sqrt(2 g h).
  EXPECT_NEAR(c.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.0f), 0.6f);
  EXPECT_NEAR(ground->GetComponent<ContactProbe>()->enter.GetContact(0).normal.y, -1.0f, 1e-4f);
}

// A child trigger of a body reports to the child's components and to the body object's, each
// with the other collider; the other side hears of the child's collider.
TEST_F(PhysicsContactTest, ContactsAlsoReachTheBodyObject) {
  GameObject* hero = Object("hero", {0, 0});
  AddBody(hero)->SetGravityScale(0);
  ContactProbe* heroProbe = Probe(hero);
  GameObject* hitbox = Object("hitbox", {1, 0}, hero);
  AddBox(hitbox, {1, 1}, true);
  Probe(hitbox);
  GameObject* dummy = StaticBox("dummy", {1.5f, 0}, {1, 1});
  Probe(dummy);
  Steps(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"hitbox:TriggerEnter:dummy", "hero:TriggerEnter:dummy",
                                                "dummy:TriggerEnter:hitbox"}));
  heroProbe->SetEnabled(false);
  Events().clear();
  Steps(1);
  EXPECT_EQ(Count("hero", "TriggerStay"), 1) << "a disabled component still receives contacts";
  Events().clear();
  hitbox->SetActive(false);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"hero:TriggerExit:dummy", "dummy:TriggerExit:hitbox"}))
      << "the inactive hitbox hears nothing, its body's object does";
}

// Callbacks reach only the components whose class handles them; a listener that arrives while a
// pair already touches hears the pair from the next step on, points included, and so does one on
// the body's object; a pair nobody listens to still touches.
TEST_F(PhysicsContactTest, OnlyComponentsThatHandleACallbackHearItAndLateListenersJoinAtOnce) {
  GameObject* zone = StaticBox("zone", {0, 0}, {2, 2}, 0, true);
  zone->AddComponent<EnterOnlyProbe>();
  zone->AddComponent<DeafComponent>();
  GameObject* ball = Ball("ball", {-1.5f, 0}, {2, 0});
  GameObject* ground = StaticBox("ground", {0, -1.6f}, {10, 1});
  GameObject* crate = Object("crate", {4, -0.6f});
  AddBody(crate);
  GameObject* crateFoot = Object("foot", {0, 0}, crate);
  AddBox(crateFoot, {1, 1});
  Steps(10);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"zone:EnterOnly:ball"})) << "enter only, once";
  auto* crateCollider = crateFoot->GetComponent<Collider2D>();
  EXPECT_TRUE(crateCollider->IsTouching(ground->GetComponent<Collider2D>())) << "a pair nobody hears";

  Events().clear();
  auto* late = crateFoot->AddComponent<UnregisteredStayProbe>();
  Probe(crate);  // on the body's object, above the collider
  Steps(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"foot:UnregisteredStay:ground", "crate:CollisionStay:ground"}));
  EXPECT_GE(late->points, 1) << "a late listener gets the contact points too";

  Events().clear();
  Destroy(late);
  Steps(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"crate:CollisionStay:ground"})) << "a listener that went hears no more";
  (void)ball;
}

// Delivery by class skips the classes that do not handle a callback, never one that does: every
// handler on the object hears it, in component order, whether it overrides the callback itself or
// inherits it from a registered base; a disabled handler still hears (as every component does);
// one added after the first contacts of its class is reached too.
TEST_F(PhysicsContactTest, EveryComponentWhoseClassHandlesACallbackHearsIt) {
  GameObject* zone = StaticBox("zone", {0, 0}, {2, 2}, 0, true);
  zone->AddComponent<DeafComponent>();
  zone->AddComponent<EnterOnlyProbe>();
  auto* inherited = zone->AddComponent<InheritedEnterProbe>();
  Probe(zone);
  zone->AddComponent<ExitOnlyProbe>();
  GameObject* ball = Ball("ball", {-1.5f, 0}, {6, 0});
  Steps(60);  // through the zone and out
  auto kinds = [](const std::string& other) {
    std::vector<std::string> out;
    for (const ContactEvent& e : Events())
      if (e.self == "zone" && e.other == other && e.kind != "TriggerStay") out.push_back(e.kind);
    return out;
  };
  EXPECT_EQ(kinds("ball"), (std::vector<std::string>{"EnterOnly", "EnterOnly", "TriggerEnter", "TriggerExit", "ExitOnly"}))
      << "own and inherited handlers, in component order; the class without a handler is skipped";

  Events().clear();
  inherited->SetEnabled(false);
  GameObject* second = Ball("second", {-1.5f, 0.5f}, {6, 0});
  Steps(60);
  EXPECT_EQ(kinds("second"), (std::vector<std::string>{"EnterOnly", "EnterOnly", "TriggerEnter", "TriggerExit", "ExitOnly"}))
      << "a disabled handler still hears";

  Events().clear();
  auto* late = zone->AddComponent<ExitOnlyProbe>();
  GameObject* third = Ball("third", {-1.5f, -0.5f}, {6, 0});
  Steps(60);
  EXPECT_EQ(kinds("third"),
            (std::vector<std::string>{"EnterOnly", "EnterOnly", "TriggerEnter", "TriggerExit", "ExitOnly", "ExitOnly"}))
      << "enabled again, and a second exit handler added late";
  (void)ball;
  (void)second;
  (void)third;
  (void)late;
}

// Ending a touch by switching a collider or body off raises the exits at once, while both
// colliders are alive; the switched-off side hears it only if its object is still active.
TEST_F(PhysicsContactTest, SwitchingOffRaisesTheExitAtOnce) {
  struct Case {
    const char* name;
    std::function<void(GameObject*)> act;
    int exitsOnBall;
  };
  const std::vector<Case> cases = {
      {"collider disabled", [](GameObject* b) { b->GetComponent<Collider2D>()->SetEnabled(false); }, 1},
      {"object deactivated", [](GameObject* b) { b->SetActive(false); }, 0},
      {"body not simulated", [](GameObject* b) { Rb(b)->SetSimulated(false); }, 1},
      {"body component disabled", [](GameObject* b) { Rb(b)->SetEnabled(false); }, 1},
      {"collider turned solid", [](GameObject* b) { b->GetComponent<Collider2D>()->SetIsTrigger(false); }, 1},
      {"object destroyed", [](GameObject* b) { Destroy(b); World::Get().FlushDestroys(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    GameObject* zone = StaticBox("zone", {0, 0}, {2, 2});
    Probe(zone);
    GameObject* ball = Ball("ball", {0, 0}, {0, 0}, true);
    Probe(ball);
    Steps(2);
    Collider2D* zoneCol = zone->GetComponent<Collider2D>();
    ASSERT_TRUE(zoneCol->IsTouching(ball->GetComponent<Collider2D>()));
    c.act(ball);
    EXPECT_EQ(Count("zone", "TriggerExit"), 1);
    EXPECT_EQ(Count("ball", "TriggerExit"), c.exitsOnBall);
    EXPECT_FALSE(zoneCol->IsTouchingLayers());
    Events().clear();
    Steps(3);
    EXPECT_EQ(Count("zone", "TriggerEnter") + Count("zone", "TriggerStay"), 0);
    TearDown();
  }
}

TEST_F(PhysicsContactTest, NoContactsWithoutADynamicBody) {
  struct Case {
    const char* name;
    bool moverHasBody;
    RigidbodyType2D moverType, targetType;
    bool targetHasBody;
  };
  const Case cases[] = {
      {"kinematic against static", true, RigidbodyType2D::Kinematic, RigidbodyType2D::Static, false},
      {"static against static", false, RigidbodyType2D::Static, RigidbodyType2D::Static, false},
      {"kinematic against kinematic", true, RigidbodyType2D::Kinematic, RigidbodyType2D::Kinematic, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    GameObject* target = Object("target", {0, 0});
    if (c.targetHasBody) AddBody(target, c.targetType);
    AddBox(target, {2, 2});
    Probe(target);
    GameObject* mover = Object("mover", {0.5f, 0});
    if (c.moverHasBody) AddBody(mover, c.moverType);
    Collider2D* m = AddBox(mover, {1, 1}, true);
    Probe(mover);
    Steps(5);
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(m->IsTouching(target->GetComponent<Collider2D>()));
    TearDown();
  }
}

TEST_F(PhysicsContactTest, TurningKinematicEndsTheTouchWithStaticGround) {
  StaticBox("ground", {0, 0}, {10, 1});
  GameObject* crate = DynamicBox("crate", {0, 1.1f}, {1, 1});
  Probe(crate);
  Steps(30);
  ASSERT_EQ(Phases("crate"), (std::vector<std::string>{"CollisionEnter", "CollisionStay*"}));
  Rb(crate)->SetBodyType(RigidbodyType2D::Kinematic);
  EXPECT_EQ(Count("crate", "CollisionExit"), 0) << "settled by the next step";
  Steps(1);
  EXPECT_EQ(Count("crate", "CollisionExit"), 1);
  Steps(5);
  EXPECT_EQ(Phases("crate").back(), "CollisionExit");
}

TEST_F(PhysicsContactTest, ObjectDestroyedInItsOwnCallbackLeavesCleanly) {
  GameObject* zone = StaticBox("zone", {0, 0}, {4, 4}, 0, true);
  Probe(zone);
  GameObject* first = Ball("first", {-0.5f, 0}, {0, 0});
  GameObject* second = Ball("second", {0.5f, 0}, {0, 0});
  Probe(first)->onEvent = [first](const std::string& kind) {
    if (kind == "TriggerEnter") Destroy(first);
  };
  Probe(second);
  Steps(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"zone:TriggerEnter:first", "first:TriggerEnter:zone",
                                                "zone:TriggerEnter:second", "second:TriggerEnter:zone",
                                                "zone:TriggerExit:first"}));
  Events().clear();
  Steps(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"zone:TriggerStay:second", "second:TriggerStay:zone"}));
}

// A world where nobody handles a contact steps without a contact listener and keeps no pairs;
// listeners that come and go mid-contact must hear exactly what they would have heard had the
// world listened all along. The story runs twice: alone, and with a listener far away that keeps
// the world listening throughout; both tell it alike, and as written below.
TEST_F(PhysicsContactTest, ListenersThatComeAndGoMidContactHearWhatAnAlwaysListeningWorldTells) {
  auto story = [this](bool eavesdropper) {
    SetUp();
    if (eavesdropper) Probe(StaticBox("far", {500, 500}, {1, 1}));
    GameObject* ground = StaticBox("ground", {0, -0.5f}, {10, 1}, 3);
    GameObject* crate = DynamicBox("crate", {0, 0.6f}, {1, 1});
    GameObject* zone = StaticBox("zone", {6, 0.5f}, {2, 2}, 0, true);
    GameObject* ball = Ball("ball", {6, 0.5f}, {0, 0});
    auto* crateBox = crate->GetComponent<BoxCollider2D>();
    auto* groundBox = ground->GetComponent<Collider2D>();
    auto* zoneBox = zone->GetComponent<Collider2D>();
    auto* ballCircle = ball->GetComponent<Collider2D>();
    std::vector<std::string> told;
    auto touch = [&](const char* when) {
      told.push_back(std::string(when) + ": crate-ground " + (crateBox->IsTouching(groundBox) ? "yes" : "no") +
                     ", ball-zone " + (Physics2D::IsTouching(zoneBox, ballCircle) ? "yes" : "no") +
                     ", crate on layer 3 " + (Rb(crate)->IsTouchingLayers(LayerMask{1 << 3}) ? "yes" : "no"));
    };
    auto heard = [&] {
      for (const std::string& l : Lines()) told.push_back(l);
      Events().clear();
    };
    Steps(10);
    touch("settled, nobody listening");
    ContactProbe* onCrate = Probe(crate);
    ContactProbe* onZone = Probe(zone);
    Steps(2);
    heard();  // stays only: they met before anyone listened
    Destroy(onCrate);
    Destroy(onZone);
    Steps(2);
    heard();  // nothing
    // Rebuilt between steps (a query flushes the resize) while nobody listens: still touching.
    crateBox->SetSize({1.05f, 1.05f});
    (void)Physics2D::OverlapPoint({100, 100});
    touch("rebuilt");
    Probe(crate);
    Steps(1);
    heard();  // a stay, not an enter
    // A listener added since the last step hears the exit of a collider switched off before the next.
    Destroy(crate->GetComponent<ContactProbe>());
    Steps(1);
    onZone = Probe(zone);
    ballCircle->SetEnabled(false);
    heard();
    touch("ball off");
    ballCircle->SetEnabled(true);
    Steps(1);
    heard();  // enter again
    // The crate leaves while nobody listens to it (the zone still does): no exit later, an enter
    // when it comes back.
    Destroy(onZone);
    Steps(1);
    Rb(crate)->SetPosition({0, 8});
    Steps(1);
    touch("crate lifted");
    Probe(crate);
    for (int i = 0; i < 120 && !crateBox->IsTouching(groundBox); ++i) Steps(1);
    Steps(1);
    heard();
    touch("landed");
    // The body turned static and back while nobody listens: the pair is settled after the step.
    Destroy(crate->GetComponent<ContactProbe>());
    Steps(1);
    Rb(crate)->SetBodyType(RigidbodyType2D::Static);
    Probe(ground);
    Steps(1);
    heard();
    TearDown();
    return told;
  };
  const std::vector<std::string> alone = story(false);
  const std::vector<std::string> overheard = story(true);
  EXPECT_EQ(alone, overheard);
  EXPECT_EQ(alone, (std::vector<std::string>{
                       "settled, nobody listening: crate-ground yes, ball-zone yes, crate on layer 3 yes",
                       "crate:CollisionStay:ground", "zone:TriggerStay:ball", "crate:CollisionStay:ground",
                       "zone:TriggerStay:ball",
                       "rebuilt: crate-ground yes, ball-zone yes, crate on layer 3 yes",
                       "crate:CollisionStay:ground",
                       "zone:TriggerExit:ball",
                       "ball off: crate-ground yes, ball-zone no, crate on layer 3 yes",
                       "zone:TriggerEnter:ball",
                       "crate lifted: crate-ground no, ball-zone yes, crate on layer 3 no",
                       "crate:CollisionEnter:ground", "crate:CollisionStay:ground",
                       "landed: crate-ground yes, ball-zone yes, crate on layer 3 yes",
                       "ground:CollisionExit:crate",
                   }));
}

// Resizing or rescaling rebuilds the fixtures; the pair must not see that as leaving.
TEST_F(PhysicsContactTest, RebuildingATouchingColliderKeepsThePair) {
  GameObject* zone = StaticBox("zone", {0, 0}, {2, 2}, 0, true);
  Probe(zone);
  GameObject* ball = Ball("ball", {0, 0}, {0, 0});
  Steps(2);
  Events().clear();
  zone->GetComponent<BoxCollider2D>()->SetSize({3, 3});
  Steps(1);
  zone->transform()->SetLocalScale({2, 2, 1});
  Steps(1);
  ball->GetComponent<CircleCollider2D>()->SetRadius(0.5f);
  Steps(1);
  EXPECT_EQ(Phases("zone"), (std::vector<std::string>{"TriggerStay*"}));
  EXPECT_EQ(Count("zone", "TriggerStay"), 3);
  EXPECT_TRUE(Physics2D::IsTouching(zone->GetComponent<Collider2D>(), ball->GetComponent<Collider2D>()));
}

// A trigger zone that grows a little every step (a tornado as it spawns) and shrinks again: its
// touches begin on the step its size first reaches a body and end on the step it no longer does,
// also for bodies that had gone to sleep (the zone wakes them, as any reshaped static collider
// wakes what it reaches).
TEST_F(PhysicsContactTest, AGrowingTriggerTouchesWhatItsSizeReaches) {
  GameObject* zone = Object("zone", {0, 0});
  AddCircle(zone, 1, true);
  Probe(zone);
  struct Resting {
    const char* name;
    float distance;
  } const resting[] = {{"near", 2.2f}, {"far", -3.0f}};
  for (const Resting& r : resting) Ball(r.name, {r.distance, 0}, {0, 0});
  Steps(60);
  for (const Resting& r : resting) ASSERT_TRUE(Rb(FindObjectByName(r.name))->IsSleeping()) << r.name;
  // Scale 1.1, 1.2, ... 3.0 and back to 1: the zone (radius s) meets a ball of radius 0.25 at
  // distance d once s + 0.25 > d.
  std::vector<float> scales;
  for (int k = 1; k <= 20; ++k) scales.push_back(1 + 0.1f * static_cast<float>(k));
  for (int k = 19; k >= 0; --k) scales.push_back(1 + 0.1f * static_cast<float>(k));
  std::map<std::string, std::vector<std::string>> seen;
  for (float s : scales) {
    zone->transform()->SetLocalScale({s, s, 1});
    Events().clear();
    Steps(1);
    for (const Resting& r : resting) {
      const float d = std::fabs(r.distance);
      const bool touching =
          Physics2D::IsTouching(zone->GetComponent<Collider2D>(), FindObjectByName(r.name)->GetComponent<Collider2D>());
      if (s + 0.25f > d + 0.02f) {
        EXPECT_TRUE(touching) << r.name << " at scale " << s;
      }
      if (s + 0.25f < d - 0.02f) {
        EXPECT_FALSE(touching) << r.name << " at scale " << s;
      }
    }
    for (const ContactEvent& e : Events())
      if (e.self == "zone") seen[e.other].push_back(e.kind);
  }
  for (const Resting& r : resting) {
    SCOPED_TRACE(r.name);
    const std::vector<std::string>& kinds = seen[r.name];
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.front(), "TriggerEnter");
    EXPECT_EQ(kinds.back(), "TriggerExit");
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "TriggerEnter"), 1);
  }
}

// A static trigger of two parts put elsewhere by its transform wakes the sleeping bodies it leaves
// and those its parts land on, and nothing else: not a body resting in the gap between the parts'
// new places, inside the box around them both.
TEST_F(PhysicsContactTest, AMovedStaticTriggerWakesWhatItLeavesAndWhatItLandsOn) {
  GameObject* zone = Object("zone", {0, 0});
  AddBody(zone, RigidbodyType2D::Static);
  for (const float side : {-2.0f, 2.0f}) AddBox(Object("part", {side, 0}, zone), {1, 1}, true);
  Probe(zone);
  struct Resting {
    const char* name;
    float x;
    bool wakes;
    const char* event;  // what the zone hears of it on the step of the move ("" for nothing)
  } const resting[] = {{"left", -2, true, "TriggerExit"},
                       {"right", 2, true, "TriggerExit"},
                       {"gap", 6, false, ""},
                       {"landing", 8, true, "TriggerEnter"},
                       {"far", 14, false, ""}};
  for (const Resting& r : resting) Ball(r.name, {r.x, 0}, {0, 0});
  Steps(60);
  for (const Resting& r : resting) ASSERT_TRUE(Rb(FindObjectByName(r.name))->IsSleeping()) << r.name;
  Events().clear();
  zone->transform()->SetPosition({6, 0, 0});  // the parts land at 4 and 8
  Steps(1);
  for (const Resting& r : resting) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(!Rb(FindObjectByName(r.name))->IsSleeping(), r.wakes);
    std::string heard;
    for (const ContactEvent& e : Events())
      if (e.self == "zone" && e.other == r.name) heard += e.kind;
    EXPECT_EQ(heard, r.event);
  }
}

TEST_F(PhysicsContactTest, TouchTestsReadTheLastStepAndIncludeTriggers) {
  GameObject* water = StaticBox("water", {0, 0}, {4, 4}, 4, true);
  GameObject* hero = Ball("hero", {0, 0}, {0, 0});
  Collider2D* heroCol = hero->GetComponent<Collider2D>();
  Collider2D* waterCol = water->GetComponent<Collider2D>();
  EXPECT_FALSE(heroCol->IsTouching(waterCol)) << "nothing touches before a step";
  Steps(1);
  EXPECT_TRUE(heroCol->IsTouching(waterCol));
  EXPECT_TRUE(Physics2D::IsTouching(waterCol, heroCol));
  EXPECT_TRUE(heroCol->IsTouchingLayers(1 << 4));
  EXPECT_TRUE(Rb(hero)->IsTouchingLayers(LayerMask{1 << 4}));
  EXPECT_FALSE(heroCol->IsTouchingLayers(1 << 6));
  waterCol->SetEnabled(false);
  EXPECT_FALSE(heroCol->IsTouching(waterCol));
  EXPECT_FALSE(heroCol->IsTouchingLayers(1 << 4));
}

TEST_F(PhysicsContactTest, LayerMatrixDecidesWhoCollides) {
  constexpr int kGround = 6, kPlayer = 8, kEnemy = 9;
  ProjectSettings::Get().SetLayersCollide(kPlayer, kGround, false);
  StaticBox("ground", {0, 0}, {20, 1}, kGround);
  GameObject* ghost = DynamicBox("ghost", {-3, 2}, {1, 1}, kPlayer);
  GameObject* grunt = DynamicBox("grunt", {0, 2}, {1, 1}, kEnemy);
  GameObject* other = DynamicBox("other", {3, 2}, {1, 1}, kEnemy);
  Steps(60);
  EXPECT_LT(Pos(ghost).y, -2) << "layers that do not collide pass through";
  EXPECT_NEAR(Pos(grunt).y, 1, 0.1f);
  Physics2D::IgnoreLayerCollision(kEnemy, kGround);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kGround, kEnemy));
  Steps(60);
  EXPECT_LT(Pos(grunt).y, -2) << "the matrix written at run time applies to resting bodies";
  Physics2D::IgnoreLayerCollision(kEnemy, kGround, false);
  GameObject* late = DynamicBox("late", {6, 2}, {1, 1}, kEnemy);
  Steps(60);
  EXPECT_NEAR(Pos(late).y, 1, 0.1f);
  EXPECT_LT(Pos(other).y, -2);
  late->SetLayer(kPlayer);  // a layer change refilters its contacts
  Steps(60);
  EXPECT_LT(Pos(late).y, -2);
}

TEST_F(PhysicsContactTest, IgnoreCollisionLetsOnePairPass) {
  GameObject* ground = StaticBox("ground", {0, 0}, {20, 1});
  Collider2D* g = ground->GetComponent<Collider2D>();
  GameObject* a = DynamicBox("a", {-2, 2}, {1, 1});
  GameObject* b = DynamicBox("b", {2, 2}, {1, 1});
  Physics2D::IgnoreCollision(a->GetComponent<Collider2D>(), g);
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(g, a->GetComponent<Collider2D>()));
  Steps(60);
  EXPECT_LT(Pos(a).y, -2);
  EXPECT_NEAR(Pos(b).y, 1, 0.1f);
  Physics2D::IgnoreCollision(b->GetComponent<Collider2D>(), g);
  Steps(60);
  EXPECT_LT(Pos(b).y, -2) << "ignoring a resting pair lets it go";
}

class OneWayTest : public PhysicsContactTest {
 protected:
  static constexpr int kHero = 8;
  void SetUp() override {
    PhysicsContactTest::SetUp();
    GameObject* p = StaticBox("platform", {0, 0}, {6, 0.2f}, 12);
    platform = p->GetComponent<BoxCollider2D>();
    platform->SetUsedByEffector(true);
    effector = p->AddComponent<PlatformEffector2D>();
  }
  GameObject* Hero(Vec2 at) {
    GameObject* h = DynamicBox("hero", at, {0.5f, 0.5f}, kHero);
    Rb(h)->SetFreezeRotation(true);
    return h;
  }
  static constexpr float kStandY = 0.1f + 0.25f;  // resting on the platform, give or take the contact gap
  BoxCollider2D* platform = nullptr;
  PlatformEffector2D* effector = nullptr;
};

TEST_F(OneWayTest, LandsFromAboveAndStands) {
  GameObject* hero = Hero({0, 2});
  Steps(80);
  EXPECT_NEAR(Pos(hero).y, kStandY, 0.03f);
  EXPECT_TRUE(hero->GetComponent<Collider2D>()->IsTouching(platform));
}

TEST_F(OneWayTest, PassesThroughFromBelowThenLandsOnTop) {
  GameObject* hero = Hero({0, -1.5f});
  Rb(hero)->SetVelocity({0, 12});
  float highest = -10;
  for (int i = 0; i < 200; ++i) {
    Steps(1);
    highest = std::max(highest, Pos(hero).y);
  }
  EXPECT_GT(highest, 5) << "it went up through the platform";
  EXPECT_NEAR(Pos(hero).y, kStandY, 0.03f) << "and landed on it coming down";
}

TEST_F(OneWayTest, MaskChangedAtRunTimeLetsAStandingBodyDrop) {
  GameObject* hero = Hero({0, 1});
  Steps(60);
  ASSERT_NEAR(Pos(hero).y, kStandY, 0.03f);
  effector->colliderMask = LayerMask{~(1 << kHero)};
  Steps(6);
  ASSERT_LT(Pos(hero).y, kStandY - 0.03f) << "it started to drop";
  effector->colliderMask = LayerMask{-1};  // restored while the hero is inside the platform
  Steps(40);
  EXPECT_LT(Pos(hero).y, -2) << "a body let through is not caught halfway";
}

// A body the platform lets through, on its way up from below or dropping through it, overlaps the
// platform without standing on it: it hears the contact, but touch tests (what ground checks ask)
// say no until it rests on top.
TEST_F(OneWayTest, ABodyLetThroughHearsThePlatformButDoesNotTouchIt) {
  struct Case {
    const char* name;
    Vec2 start, velocity;
    bool dropThrough;  // stand on it first, then take the hero's layer out of the mask
  };
  const Case cases[] = {
      {"up through from below", {0, -1.5f}, {0, 12}, false},
      {"dropping through", {0, 1}, {0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    GameObject* hero = Hero(c.start);
    Probe(hero);
    Collider2D* box = hero->GetComponent<Collider2D>();
    if (c.dropThrough) {
      Steps(60);
      ASSERT_TRUE(box->IsTouching(platform)) << "it stands on the platform";
      effector->colliderMask = LayerMask{~(1 << kHero)};
    }
    Rb(hero)->SetVelocity(c.velocity);
    int overlapping = 0;
    for (int i = 0; i < 40; ++i) {
      Steps(1);
      const float y = Pos(hero).y;
      if (y - 0.25f > 0.1f || y + 0.25f < -0.1f) continue;  // clear of the platform's box
      ++overlapping;
      EXPECT_FALSE(box->IsTouching(platform)) << "at y " << y;
      EXPECT_FALSE(platform->IsTouching(box)) << "at y " << y;
      EXPECT_FALSE(box->IsTouchingLayers(LayerMask{1 << 12})) << "at y " << y;
      EXPECT_FALSE(Rb(hero)->IsTouchingLayers(LayerMask{1 << 12})) << "at y " << y;
    }
    EXPECT_GT(overlapping, 0) << "it went through the platform";
    EXPECT_GE(Count("hero", "CollisionEnter"), 1) << "the contact is still heard";
  }
  // And one that comes down on top stands on it and touches it.
  TearDown();
  SetUp();
  GameObject* hero = Hero({0, 2});
  Steps(80);
  EXPECT_NEAR(Pos(hero).y, kStandY, 0.03f);
  EXPECT_TRUE(hero->GetComponent<Collider2D>()->IsTouchingLayers(LayerMask{1 << 12}));
}

TEST_F(OneWayTest, BodyOutsideTheMaskFallsThrough) {
  effector->colliderMask = LayerMask{1 << 9};
  GameObject* hero = Hero({0, 1});
  Steps(60);
  EXPECT_LT(Pos(hero).y, -2);
  effector->useColliderMask = false;
  GameObject* other = Hero({2, 1});
  Steps(60);
  EXPECT_NEAR(Pos(other).y, kStandY, 0.03f) << "without the mask only the one-way rule applies";
}

}  // namespace
}  // namespace physics_test
