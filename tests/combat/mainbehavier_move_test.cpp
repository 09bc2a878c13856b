// Movement, facing, lunges, ground probes, the nearest-first searches with their gap limits, the
// area hit on the N nearest bodies of a tag, and the sound picking of the creature body.
#include "combat/attackdata.h"
#include "combat_fixture.h"
#include "engine/physics/physics2d.h"

using combat_test::CombatScene;
using E = Mainbehavier::Element;

namespace {

// Drives one rigid-bodied hero at the origin by calling its methods directly and reading its
// public fields back. Cases place their own foes or ground around it, and step a frame only where
// the world has to take in new objects before a call. A case that measures one call after another
// has to reset the fields which the earlier call left behind.
class BodyMoves : public CombatScene {
 protected:
  Mainbehavier* body = nullptr;
  void SetUp() override {
    CombatScene::SetUp();
    body = MakeBody("Hero", {0, 0}, "Player", [](Mainbehavier& m) { m.team = Mainbehavier::Team::Player; });
    Wake({body});
  }
  // A target standing still (no rigid body) with a collider, tagged for the hero's searches.
  engine::GameObject* Foe(const std::string& name, engine::Vec2 at, const std::string& tag = "enemy") {
    Mainbehavier* f = MakeBody(name, at, tag, {}, false);
    return f->gameObject();
  }
};

TEST_F(BodyMoves, PushesAndTheirZeroStops) {
  // Facing is the sign of a push: with direction -1, a push of 2 ends as Force -20, ten units of
  // Force for one of push.
  body->direction = -1;
  body->StickForce = {5, 6};
  body->moveforword(2);
  EXPECT_FLOAT_EQ(body->Force, -20);
  // A non-zero push leaves a running lunge alone; just the zero push below wipes it, and on the
  // horizontal axis alone.
  EXPECT_FLOAT_EQ(body->StickForce.x, 5);
  body->moveforword(0);
  EXPECT_FLOAT_EQ(body->Force, 0);
  EXPECT_FLOAT_EQ(body->StickForce.x, 0) << "a zero push also clears the horizontal lunge";
  body->moveupword(0);
  EXPECT_FLOAT_EQ(body->StickForce.y, 0);
  body->moveupword(7);
  // The upward push shows on the rigid body's velocity at once, with no physics step in between.
  EXPECT_FLOAT_EQ(body->rb->velocity().y, 7);
  body->speed = 3;
  body->Move();
  // Walking goes into WalkForce, not Force: direction -1 times speed 3 gives -3.
  EXPECT_FLOAT_EQ(body->WalkForce, -3);
}

TEST_F(BodyMoves, FlippingAndFacing) {
  // 1 becomes -1, any other facing but 0 becomes 1: whatever a kit left there, one flip makes it a
  // facing again.
  const float cases[][2] = {{1, -1}, {-1, 1}, {0, 0}, {2, 1}, {-0.5f, 1}, {-3, 1}, {0.5f, 1}};
  for (const auto& c : cases) {
    body->direction = c[0];
    body->FlipDirection();
    EXPECT_FLOAT_EQ(body->direction, c[1]) << c[0];
  }
  body->transform()->SetLocalScale({2, 3, 1});
  body->direction = -1;
  body->faceatDirection();
  // The facing is written into the sign of the x scale while its size 2 is kept; the expected z is
  // 0 although 1 was set.
  EXPECT_EQ(body->transform()->localScale(), engine::Vec3(-2, 3, 0));
}

TEST_F(BodyMoves, AimAnglesWithAndWithoutATarget) {
  body->direction = 1;
  // With no target the angle falls back to the facing, 0 degrees for right and 180 for left.
  EXPECT_FLOAT_EQ(body->directionfacetotarget(nullptr), 0);
  body->direction = -1;
  EXPECT_FLOAT_EQ(body->directionfacetotarget(nullptr), 180);
  engine::GameObject* foe = Foe("Foe", {4, -1});
  // With the pivot offset zeroed, the foe at (4, -1) is aimed at as (4, 0), level with the hero,
  // hence 0 degrees.
  foe->GetComponent<Mainbehavier>()->pivotadjust = 0;
  EXPECT_NEAR(body->directionfacetotarget(foe), 0, 1e-4) << "aimed one unit above the target's origin";
  EXPECT_NEAR(body->directionfacetoPosition({0, 1, 0}), 90, 1e-4);
}

TEST_F(BodyMoves, LungeTakesOnlyTargetsInFrontWithinThreeTimesItsSpeed) {
  engine::GameObject* ahead = Foe("Ahead", {3, 1.5f});
  Foe("Behind", {-2, 0});
  body->direction = 1;
  // A speed of 2 reaches 6 units, so the foe 3 ahead qualifies. The one behind is nearer, at 2,
  // but the side test drops it.
  body->SticktoClosestTarget(2);
  EXPECT_EQ(body->CurrentTarget.Get(), ahead);
  EXPECT_FLOAT_EQ(body->StickForce.x, 33);
  EXPECT_FLOAT_EQ(body->StickForce.y, 11);

  // The first lunge left (33, 11) here; without this reset the last check would read that old
  // value.
  body->StickForce = {};
  body->direction = -1;
  body->SticktoClosestTarget(0.5f);  // the foe behind at 2 is beyond 3 x 0.5
  // The failed lunge also empties CurrentTarget, which still held the foe from the first lunge.
  EXPECT_FALSE(body->CurrentTarget);
  // The push is the same as moveforword(0.5): -1 x 0.5 x 10 = -5.
  EXPECT_FLOAT_EQ(body->Force, -5) << "no target: a push forward instead";
  EXPECT_EQ(body->StickForce, engine::Vec2());
}

// Each search sorts every object of the tag nearest first and takes the first that passes.
TEST_F(BodyMoves, SearchesHonourSideAndGapLimits) {
  // The distances are 2, 13 and 20, so the sorted order is NearBehind, AheadHigh, FarAhead, and
  // each result below shows which of them were rejected first.
  engine::GameObject* near_behind = Foe("NearBehind", {-2, 0});
  engine::GameObject* ahead_high = Foe("AheadHigh", {5, 12});
  engine::GameObject* far_ahead = Foe("FarAhead", {20, 0});
  body->direction = 1;
  EXPECT_EQ(body->FindClosestTarget(), near_behind) << "either side";
  EXPECT_EQ(body->FindClosestFacedTarget(), ahead_high) << "in front, y gap 12 < 20.5";
  // The overload taking a tag also wants its target in front, or NearBehind with its y gap of 0
  // would have won.
  EXPECT_EQ(body->FindClosestTarget(std::string("enemy")), far_ahead) << "y gap limit 10.5 drops the high one";
  // The first number limits the y gap and the second the x gap: AheadHigh has gaps of 12 and 5,
  // inside 13 and 6. NearBehind would fit both limits too, so this overload looks in front only.
  EXPECT_EQ(body->FindClosestTarget(13.0f, 6.0f), ahead_high);
  EXPECT_EQ(body->FindClosestTarget(12.0f, 6.0f), nullptr) << "the gap must be strictly below the limit";
  // This search takes either side: NearBehind lies 2 away in x, under 2.5. With the x limit at 1
  // further down, it no longer passes.
  EXPECT_EQ(body->FindClosestTarget2(1.0f, 2.5f), near_behind);
  // Storing a different target than the search last found makes it visible whether the failed
  // search below touches the field.
  body->CurrentTarget = ahead_high;
  EXPECT_EQ(body->FindClosestTarget2(1.0f, 1.0f), nullptr);
  EXPECT_EQ(body->CurrentTarget.Get(), ahead_high) << "a failed search keeps the stored target";
}

TEST_F(BodyMoves, EquallyNearCandidatesKeepTheSceneOrder) {
  // Both foes lie exactly 2 away, so the sort has to keep equal distances in the order it received
  // them; an unstable sort could return either.
  engine::GameObject* first = Foe("First", {2, 0});
  Foe("Second", {-2, 0});
  std::vector<engine::GameObject*> none;
  EXPECT_TRUE(body->CompareDistance(none).empty());
  EXPECT_EQ(body->FindClosestTarget(), first);
}

// The area hit with the body's own tag hits the body first (distance 0) and uses up its entry.
TEST_F(BodyMoves, AreaHitOnOwnTagHitsItselfAndLeavesItsEntryEmpty) {
  Mainbehavier* a = MakeBody("A", {2, 0}, "Player", {}, false);
  Mainbehavier* b = MakeBody("B", {-3, 0}, "Player", {}, false);
  Mainbehavier* far = MakeBody("Far", {20, 0}, "Player", {}, false);
  Frames(1);
  const float h = body->health;
  // The count of 3 is spent on the body itself, A at 2 and B at 3. Far, at 20, comes fourth in
  // order and gets nothing.
  auto hit = body->attack(30, 0, E::感电, 3, 7.2f, "Player", Mainbehavier::AttackType::Normal);
  ASSERT_EQ(hit.size(), 3u);
  EXPECT_EQ(hit[0], nullptr);
  EXPECT_EQ(hit[1], a->gameObject());
  EXPECT_EQ(hit[2], b->gameObject());
  EXPECT_FLOAT_EQ(body->health, h - 30);
  EXPECT_FLOAT_EQ(a->health, 70);
  EXPECT_FLOAT_EQ(b->health, 70);
  EXPECT_FLOAT_EQ(far->health, 100);
  // A count of 0 returns an empty list, not a list of empty entries.
  EXPECT_TRUE(body->attack(30, 0, E::无, 0, 7.2f, "Player", Mainbehavier::AttackType::Normal).empty());
}

TEST_F(BodyMoves, AreaHitStopsAtItsCountAndSkipsColliderlessObjects) {
  Mainbehavier* a = MakeBody("A", {1, 0}, "enemy", {}, false);
  Mainbehavier* b = MakeBody("B", {2, 0}, "enemy", {}, false);
  // The ghost is the nearest tagged object at 0.5, but having no collider it must not use up the
  // single hit; that goes to A, and B stays at 100.
  engine::GameObject* ghost = scene->CreateObject("Ghost");
  ghost->SetTag("enemy");
  ghost->transform()->SetPosition({0.5f, 0, 0});
  Frames(1);
  auto hit = body->attack(10, 0, E::无, 1, 5, "enemy", Mainbehavier::AttackType::Normal);
  EXPECT_EQ(hit, std::vector<engine::GameObject*>{a->gameObject()});
  EXPECT_FLOAT_EQ(b->health, 100);
}

TEST_F(BodyMoves, EdgeProbeSeesALedgeInFront) {
  engine::GameObject* ground = scene->CreateObject("Ground");
  ground->SetLayer(combat_test::kGroundLayer);
  ground->transform()->SetPosition({-5, -1.5f, 0});
  ground->AddComponent<engine::BoxCollider2D>()->SetSize({10, 1});  // x from -10 to 0
  Frames(1);
  engine::Physics2D::SyncTransforms();
  // The ground ends at x = 0 with its top at y = -1, so the body stands half a unit from the drop.
  // Transform and rigid body are both moved because no frame follows to bring them into line
  // before the probe.
  body->transform()->SetPosition({-0.5f, 0, 0});
  body->rb->SetPosition({-0.5f, 0});
  body->direction = 1;
  EXPECT_TRUE(body->detectClosetoEdge(1)) << "facing the drop";
  body->direction = -1;
  EXPECT_FALSE(body->detectClosetoEdge(1)) << "facing solid ground";
}

TEST_F(BodyMoves, DownDirectionIsPerpendicularOnTheLowerSide) {
  // A zero vector has no perpendicular, so straight down is the fallback.
  EXPECT_EQ(Mainbehavier::GetDownDirection({0, 0}), engine::Vec2(0, -1));
  EXPECT_EQ(Mainbehavier::GetDownDirection({2, 0}), engine::Vec2(0, -1));
  EXPECT_EQ(Mainbehavier::GetDownDirection({-2, 0}), engine::Vec2(0, -1));
  // The perpendiculars of (3, 4) are (4, -3) and (-4, 3); the one pointing down, divided by the
  // length 5, is (0.8, -0.6).
  const engine::Vec2 up_right = Mainbehavier::GetDownDirection({3, 4});
  EXPECT_NEAR(up_right.x, 0.8f, 1e-6);
  EXPECT_NEAR(up_right.y, -0.6f, 1e-6);
}

// ------------------------------------------------------------------ sound picking

class SoundPicking : public BodyMoves {
 protected:
  static Audio Make(const char* name, Audio::Type t) {
    Audio a;
    a.name = name;
    a.type = t;
    return a;
  }
};

TEST_F(SoundPicking, OwnRecordsFirstThenTheSharedOnes) {
  body->generalsounds = {Make("shared_hit", Audio::Type::attack), Make("shared_skill", Audio::Type::ability)};
  body->sounds = {Make("own_hit", Audio::Type::attack)};
  EXPECT_EQ(body->DeterminSound(Audio::Type::attack), "own_hit");
  EXPECT_EQ(body->DeterminSound(Audio::Type::ability), "shared_skill");
  // A type found in neither list yields an empty name instead of a failure.
  EXPECT_EQ(body->DeterminSound(Audio::Type::hited), "");
}

TEST_F(SoundPicking, ARememberedRecordIsDrawnAgainAndSwordsAreNotRemembered) {
  body->sounds = {Make("a", Audio::Type::attack), Make("b", Audio::Type::attack)};
  int repeats = 0;
  std::string last = body->DeterminSound(Audio::Type::attack);
  for (int i = 0; i < 200; ++i) {
    std::string next = body->DeterminSound(Audio::Type::attack);
    repeats += next == last;
    last = next;
  }
  // If both records are equally likely, eleven equal draws have a chance of 1 in 2048 for a call,
  // so over 200 calls a single repeat can happen by luck and is tolerated.
  EXPECT_LE(repeats, 1) << "a repeat needs eleven draws of the same record in a row";

  body->sounds.push_back(Make("swish", Audio::Type::sword));
  // Copied before the sword draw, because the check is that this draw leaves the remembered record
  // as it was.
  const Audio before = body->lastsound;
  EXPECT_EQ(body->DeterminSound(Audio::Type::sword), "swish");
  EXPECT_EQ(body->lastsound, before);
}

}  // namespace
