// Melee attack areas on real physics: the instant sweep's once-per-name rule, the wind double hit,
// invincible targets in sweep and continuous mode, bodies reached through a child collider, the
// direction kept by continuous arming, the pull and the element pick-up. Each case builds a small
// zero-gravity arena in code: an attacker body with an area child (hit reach 1, pull reach 3) and
// target bodies placed inside or outside the reaches, then steps the world headless.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "combat/melee/attackarea.h"
#include "combat/body/mainbehavier.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/flow/gamemanager.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using Element = Mainbehavier::Element;

// Checks the attack area through its two ways of hitting: the sweep made by one attack() call, and
// the continuous mode, where physics steps deliver hits while attacking is set. An area is armed
// first, with setDamageData for the whole record or setdata for damage and strength, and clearid
// opens a new continuous swing. Hits are counted from the target's own OnGetHit event, so a blow
// is seen even when it takes no health. Contacts have to be settled by a few frames before a hit
// is expected.
class AttackAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The world is reached through a global accessor and outlives a case, so it is emptied first.
    // Pointers to bodies made before this call must not be used after it.
    engine::World::Get().Reset();
    scene = engine::World::Get().CreateScene("AttackAreaTest");
    engine::Physics2D::SetGravity({0, 0});
    GameObject* gm = scene->CreateObject("GameManager");
    gm->SetTag("GameController");
    gm->AddComponent<gamemanager>();

    attacker = MakeBody("Attacker", {0, 0, 0}, "Player");
    owner = attacker->GetComponent<Mainbehavier>();
    owner->team = Mainbehavier::Team::Friend;
    GameObject* areaObject = scene->CreateObject("Area", attacker);
    // The area's centre sits at x = 1, so on the x axis the hit reach spans 0 to 2 and the pull
    // reach -2 to 4. The positions in the cases are chosen against these ranges.
    areaObject->transform()->SetLocalPosition({1, 0, 0});
    AddTrigger(areaObject, 1.0f);  // hit reach
    AddTrigger(areaObject, 3.0f);  // pull reach
    area = areaObject->AddComponent<attackarea>();
    area->enemytag = "enemy";
    // The event log is global as well; clearing it lets a case count just its own hits.
    engine::GameEvents::ClearRecent();
  }

  static void AddTrigger(GameObject* o, float radius) {
    auto* c = o->AddComponent<engine::CircleCollider2D>();
    c->SetRadius(radius);
    // Triggers report overlaps without pushing bodies apart, so targets can stand inside both
    // circles.
    c->SetIsTrigger(true);
  }

  // A body with a 0.5 x 0.5 box; its hits are counted by name of the object.
  GameObject* MakeBody(const std::string& name, Vec3 at, const std::string& tag, GameObject* parent = nullptr) {
    GameObject* o = scene->CreateObject(name, parent);
    o->SetTag(tag);
    o->transform()->SetPosition(at);
    o->AddComponent<engine::Rigidbody2D>()->SetFreezeRotation(true);
    o->AddComponent<engine::BoxCollider2D>()->SetSize({0.5f, 0.5f});
    auto* body = o->AddComponent<Mainbehavier>();
    body->health = 100;
    body->toughnessmax = 1000;  // no stagger in these cases
    return o;
  }

  Mainbehavier* Target(const std::string& name, Vec3 at, const std::string& tag = "enemy") {
    GameObject* o = MakeBody(name, at, tag);
    auto* body = o->GetComponent<Mainbehavier>();
    body->team = Mainbehavier::Team::Enemy;
    // Counted by instance id, not by name, because some cases give two targets the same name.
    body->OnGetHit += [this, o](Mainbehavier*) { ++gethits[o->GetInstanceID()]; };
    return body;
  }

  // Indexing the map creates a zero entry for a body that was never hit, so such a body reads as
  // 0.
  int GetHits(const Mainbehavier* b) { return gethits[b->gameObject()->GetInstanceID()]; }

  // Lets contacts form: Start runs, physics steps and the trigger pairs are known.
  static void Settle(int frames = 3) { engine::World::Get().RunFrames(frames); }

  void ArmPlain(float damage, Element e = Element::无) {
    area->setDamageData(damage, 0, 0, e, Mainbehavier::hitmode::q轻击, Mainbehavier::AttackType::Normal);
  }

  engine::Scene* scene = nullptr;
  GameObject* attacker = nullptr;
  Mainbehavier* owner = nullptr;
  attackarea* area = nullptr;
  std::map<int64_t, int> gethits;
};

// ---------------------------------------------------------------- the instant sweep

TEST_F(AttackAreaTest, SweepWithNobodyInReachHitsNothingAndRemembersNothing) {
  // The box begins at x = 3.25, past the hit reach that ends at 2 but within the pull reach that
  // ends at 4, so a sweep using the larger circle would fail here.
  Mainbehavier* far = Target("Far", {3.5f, 0, 0});  // inside the pull reach only
  Settle();
  ArmPlain(10);
  EXPECT_FALSE(area->attack());
  EXPECT_TRUE(area->Enemyname.empty());
  EXPECT_EQ(GetHits(far), 0);
  EXPECT_FLOAT_EQ(far->health, 100);
}

// Spawns of one template share a name; the swing tells them apart by identity.
TEST_F(AttackAreaTest, SweepHitsEachObjectOnceEvenWhenTwoShareANameAndEveryCallStartsAfresh) {
  // All four bodies stand about 0.78 from the area's centre, inside the reach of 1, so distance
  // decides nothing in this case.
  Mainbehavier* first = Target("Twin", {1.5f, 0.6f, 0});
  Mainbehavier* second = Target("Twin", {1.5f, -0.6f, 0});
  Mainbehavier* other = Target("Other", {0.5f, 0.6f, 0});
  // Target gives this body the Enemy team too, so its tag alone keeps it from being hit.
  Mainbehavier* friendTagged = Target("Friend", {0.5f, -0.6f, 0}, "Player");
  Settle();
  ArmPlain(10);

  EXPECT_TRUE(area->attack());
  EXPECT_EQ(GetHits(first), 1);
  EXPECT_EQ(GetHits(second), 1) << "a second object of the same name is hit in the same sweep too";
  EXPECT_EQ(GetHits(other), 1);
  EXPECT_EQ(GetHits(friendTagged), 0) << "only the opponent tag is hit";
  // The vector comparison fixes the order as well: names are remembered in the order the bodies
  // were created.
  EXPECT_EQ(area->Enemyname, (std::vector<std::string>{"Twin", "Twin", "Other"}));
  EXPECT_FLOAT_EQ(first->health, 90);
  EXPECT_FLOAT_EQ(second->health, 90);
  EXPECT_EQ(area->data.Source.Get(), owner);

  EXPECT_TRUE(area->attack());
  EXPECT_EQ(GetHits(first), 2) << "each sweep empties the list and can hit again";
  EXPECT_EQ(GetHits(second), 2);
  EXPECT_EQ(area->Enemyname.size(), 3u);

  // The hit events name the attacking body, the area that struck and the target, with the
  // target's health after.
  int logged = 0;
  for (const auto& e : engine::GameEvents::Recent()) {
    // The log can hold other kinds of events, which are passed over.
    if (e["event"] != "hit") continue;
    ++logged;
    EXPECT_EQ(e["attacker"], "Attacker");
    EXPECT_EQ(e.value("area", ""), "Area");
    EXPECT_FLOAT_EQ(e["damage"].get<float>(), 10);
  }
  // Three targets in each of two sweeps make 6 hit events.
  EXPECT_EQ(logged, 6);
}

TEST_F(AttackAreaTest, WindBlowStrikesTwiceOnlyWithAnAbsorbedElement) {
  struct Case {
    Element blow;
    Element absorbed;
    int expectedHits;
  };
  const Case cases[] = {
      {Element::风, Element::无, 1},
      {Element::风, Element::火, 2},
      {Element::火, Element::水, 1},
      {Element::无, Element::火, 1},
  };
  // One target serves all rows and its counter keeps running, so each row compares the growth
  // since the row before.
  Mainbehavier* target = Target("Dummy", {1.5f, 0, 0});
  Settle();
  int before = 0;
  for (const Case& c : cases) {
    area->Aelement = c.absorbed;
    // Zero damage keeps the target's health out of it over the four rows; the hits are still
    // counted.
    ArmPlain(0, c.blow);
    area->attack();
    // Both conditions are needed: wind without an absorbed element strikes once, and so does fire
    // while water is held.
    EXPECT_EQ(GetHits(target) - before, c.expectedHits)
        << "blow " << static_cast<int>(c.blow) << " absorbed " << static_cast<int>(c.absorbed);
    EXPECT_EQ(area->Enemyname, std::vector<std::string>{"Dummy"}) << "remembered once however often it was hit";
    before = GetHits(target);
  }
}

TEST_F(AttackAreaTest, ChildColliderIsHitThroughItsParentBodyUnderItsOwnName) {
  GameObject* holder = scene->CreateObject("Holder");
  // The tag and the collider sit on the child, the body on the untagged parent. The sweep
  // therefore has to filter by the collider's object and then look upward for the body.
  holder->SetTag("Untagged");
  holder->transform()->SetPosition({1.5f, 0, 0});
  holder->AddComponent<engine::Rigidbody2D>()->SetFreezeRotation(true);
  auto* body = holder->AddComponent<Mainbehavier>();
  body->health = 50;
  GameObject* hitbox = scene->CreateObject("Hitbox", holder);
  hitbox->SetTag("enemy");
  hitbox->AddComponent<engine::BoxCollider2D>()->SetSize({0.5f, 0.5f});
  Settle();
  ArmPlain(7);
  EXPECT_TRUE(area->attack());
  // Health is checked instead of the hit counter, since this body is not made by Target and
  // nothing counts its hits: 50 - 7 = 43.
  EXPECT_FLOAT_EQ(body->health, 43);
  EXPECT_EQ(area->Enemyname, std::vector<std::string>{"Hitbox"});
}

// ---------------------------------------------------------------- invincible targets, both modes

TEST_F(AttackAreaTest, InvincibleTargetsAreCalledButOnlyContinuousModeRemembersThem) {
  struct Case {
    bool continuous;
    bool invincible;
    bool remembered;
    float healthAfter;
  };
  const Case cases[] = {
      {false, false, true, 90},
      {false, true, false, 100},
      {true, false, true, 90},
      {true, true, true, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.continuous ? "continuous" : "sweep") + (c.invincible ? ", invincible" : ""));
    // Run again by hand so that each row gets an empty world and a new area; otherwise the
    // previous row's target would still stand at the same spot.
    SetUp();
    // SetUp does not touch the counters, so they are cleared separately.
    gethits.clear();
    Mainbehavier* target = Target("Target", {1.5f, 0, 0});
    target->isInvincible = c.invincible;
    Settle();
    // The full arming fills in element, hit mode and attack type; the setdata call in either
    // branch then replaces the damage.
    ArmPlain(0);
    if (c.continuous) {
      area->setdata(10, 0);
      area->clearid();
      area->attacking = true;
      // The invincible target gets one call over all these steps although Enemyname stays empty,
      // so the once-per-swing rule cannot rest on that list.
      Settle(20);  // many physics steps with the pair touching
      area->attacking = false;
    } else {
      area->setdata(10, 0);  // the sweep lands the record as armed
      // The sweep's return value follows what was remembered: a sweep that meets just an
      // invincible target reports false.
      EXPECT_EQ(area->attack(), c.remembered);
    }
    EXPECT_EQ(GetHits(target), 1) << "the target's gethit runs once, invincible or not";
    EXPECT_EQ(!area->Enemyname.empty(), c.remembered);
    EXPECT_FLOAT_EQ(target->health, c.healthAfter);
  }
}

TEST_F(AttackAreaTest, ContinuousModeHitsEachOfTwoSameNamedTargetsOncePerSwing) {
  Mainbehavier* first = Target("Twin", {1.5f, 0.6f, 0});
  Mainbehavier* second = Target("Twin", {1.5f, -0.6f, 0});
  Settle();
  area->setdata(5, 0);
  area->clearid();
  area->attacking = true;
  Settle(10);
  EXPECT_EQ(GetHits(first), 1);
  EXPECT_EQ(GetHits(second), 1);
  // Attacking stays on and neither target has left the area, so the second hit has to come from a
  // lasting contact, not from a new entry.
  area->clearid();  // a new swing
  Settle(3);
  EXPECT_EQ(GetHits(first), 2);
  EXPECT_EQ(GetHits(second), 2);
}

TEST_F(AttackAreaTest, ContinuousModeHitsOncePerSwingEvenAfterLeavingAndComingBack) {
  Mainbehavier* target = Target("Target", {1.5f, 0, 0});
  Settle();
  area->setdata(5, 0);
  area->clearid();
  area->attacking = true;
  Settle(5);
  ASSERT_EQ(GetHits(target), 1);

  auto* rb = target->GetComponent<engine::Rigidbody2D>();
  // At x = 8 the box starts at 7.75, well past the pull reach's end at 4, so both contacts really
  // break.
  rb->SetPosition({8, 0});  // out of both reaches
  Settle(5);
  rb->SetPosition({1.5f, 0});
  Settle(5);
  EXPECT_EQ(GetHits(target), 1) << "re-entering the same swing does not hit again";

  area->clearid();  // a new swing
  Settle(3);
  EXPECT_EQ(GetHits(target), 2);

  area->attacking = false;
  // Emptying the memory here makes sure that it is the switched-off mode, not a remembered target,
  // that prevents a third hit.
  area->clearid();
  Settle(5);
  EXPECT_EQ(GetHits(target), 2) << "no contact hits outside continuous mode";
}

TEST_F(AttackAreaTest, ContinuousArmingKeepsTheDirectionOfTheLastFullArming) {
  Mainbehavier* target = Target("Target", {1.5f, 0, 0});
  Settle();
  ASSERT_FLOAT_EQ(area->dirction, 1);
  // This full arming records the facing of the moment, 1, before the owner turns.
  area->setDamageData(1, 2, 0, Element::无, Mainbehavier::hitmode::z重击, Mainbehavier::AttackType::Spread);
  owner->direction = -1;
  // The area copies its owner's facing during a frame, so one has to pass before the turn shows in
  // dirction.
  Settle(1);
  ASSERT_FLOAT_EQ(area->dirction, -1) << "the area follows its owner's facing every frame";
  // Just damage and strength change, in the area's own fields and in the record alike; the
  // direction, hit mode and attack type of the full arming stay.
  area->setdata(9, 4);
  EXPECT_FLOAT_EQ(area->damage, 9);
  EXPECT_FLOAT_EQ(area->strength, 4);
  EXPECT_FLOAT_EQ(area->data.selfdamage, 9);
  EXPECT_FLOAT_EQ(area->data.selfstrength, 4);
  EXPECT_FLOAT_EQ(area->data.selfdirection, 1) << "the turn is not re-armed";
  EXPECT_EQ(area->data.selfhm, Mainbehavier::hitmode::z重击);
  EXPECT_EQ(area->data.attaktype, Mainbehavier::AttackType::Spread);

  area->clearid();
  area->attacking = true;
  Settle(3);
  // The strength of 4 is applied along the stored direction 1, so the push is positive although
  // the owner now faces -1.
  EXPECT_GT(target->Force, 0) << "knocked toward the old side";

  area->setDamageData(1, 2, 0, Element::无, Mainbehavier::hitmode::q轻击, Mainbehavier::AttackType::Normal);
  EXPECT_FLOAT_EQ(area->data.selfdirection, -1) << "a full arming takes the facing of now";
}

// ---------------------------------------------------------------- pull and element pick-up

TEST_F(AttackAreaTest, GatherPullsOnlyOpponentsInsideThePullReach) {
  Mainbehavier* opponent = Target("Opponent", {3.5f, 0, 0});
  // The ally's box also overlaps the pull circle, its nearest corner being about 2.4 from the
  // centre, so its tag is what excludes it from the count and the pull.
  Mainbehavier* ally = Target("Ally", {3.5f, 1.2f, 0}, "Player");
  Settle();
  ASSERT_EQ(area->touching, 1) << "one opponent collider inside the trigger";
  area->gather(0, 5);
  EXPECT_LT(opponent->Force, 0) << "pulled toward the area, which lies to its left";
  // The pull sets the velocity during the call itself; no step runs between gather and this check.
  EXPECT_LT(opponent->GetComponent<engine::Rigidbody2D>()->velocity().x, 0);
  EXPECT_FLOAT_EQ(ally->Force, 0) << "another tag is never pulled";
}

TEST_F(AttackAreaTest, GetElementTakesTheFirstAuraAndKeepsItUntilReset) {
  Mainbehavier* plain = Target("Plain", {1.5f, 0.6f, 0});
  Mainbehavier* burning = Target("Burning", {1.5f, -0.6f, 0});
  Mainbehavier* wet = Target("Wet", {0.5f, 0.6f, 0});
  Settle();
  // The auras are written after settling and no step follows, so the aura timers cannot clear
  // these slots before they are read.
  burning->Elist[0] = Element::燃烧;
  wet->Elist[0] = Element::水;
  (void)plain;

  area->getelement();
  // Plain comes first in the search but carries no aura, so it is passed over and Burning, the
  // second, decides.
  EXPECT_EQ(area->Aelement, Element::火) << "the first aura in search order, read as its base element";
  burning->Elist[0] = Element::无;
  area->getelement();
  EXPECT_EQ(area->Aelement, Element::火) << "kept until the owner resets it";
  // Burning's slot is empty by now, so once the held element is reset the next search gets as far
  // as Wet.
  area->Aelement = Element::无;
  area->getelement();
  EXPECT_EQ(area->Aelement, Element::水);
}

}  // namespace
