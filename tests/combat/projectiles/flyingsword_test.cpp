// The flying sword on real physics: a fast sword hits every body its move passes — also thin ones
// between frames — once per life, stops exactly at the first wall (sparing what is behind it) with
// its impact effect, decides by teams when it has an owner body and by tag when not, lives 1 s in
// the open, and goes through its phases: held, riding along, hovering and falling.
#include <gtest/gtest.h>

#include "combat/projectiles/flyingsword.h"
#include "combat/fx/fxmanager.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "tests/combat/projectile_fixture.h"

namespace projectile_test {
namespace {

using Team = Mainbehavier::Team;

// The range for the sword tests adds two things to the shared one: an effect manager whose list
// holds a single impact effect, and helpers that build an armed sword and a narrow target standing
// on the line y = 0.
class FlyingSwordTest : public ProjectileRange {
 protected:
  // The base set-up runs first because the effect manager is created in its scene.
  void SetUp() override {
    ProjectileRange::SetUp();
    auto* fx = scene->CreateObject("Effects")->AddComponent<FXManager>();
    fx->Fxlist = {FX2{"发射", engine::AssetRef<engine::Template>("LaunchSpark")}};
  }
  // Speed, direction and arming follow the creation within the same call, with no frame run in
  // between, so the first frame already sees the complete sword. A null owner is allowed and gives
  // the case where the tag decides.
  飞剑射弹* Sword(engine::Vec2 at, float speed, engine::Vec2 dir, engine::GameObject* owner) {
    飞剑射弹* s = Make<飞剑射弹>("Sword", at, 0.2f, [](飞剑射弹& p) {
      // The mask is a bit set, so the layer index has to be shifted into place; the bare index
      // would select other layers.
      p.bulletGround = engine::LayerMask{1 << combat_test::kGroundLayer};
    });
    s->speed = speed;
    s->SetDirection(dir);
    s->setattribute(10, "enemy", owner ? owner->name() : "", owner);
    return s;
  }
  // A thin creature: 0.2 wide, well inside one frame's move of a fast sword.
  Mainbehavier* Thin(const std::string& name, float x, const std::string& tag = "enemy", Team team = Team::Enemy) {
    Mainbehavier* b = Target(name, {x, 0}, tag, team);
    b->GetComponent<engine::BoxCollider2D>()->SetSize({0.2f, 2});
    return b;
  }
};

// At 100 units per second the centre needs 0.0855 s to reach x = 8.55, about five frames. The
// bodies lie between its frame positions, so testing for overlap at those positions alone could
// miss them.
TEST_F(FlyingSwordTest, FastSwordHitsWhatItPassesOnceAndStopsAtTheWall) {
  Mainbehavier* a = Thin("A", 2.5f);
  Mainbehavier* b = Thin("B", 5.1f);
  // A creature with a second collider on a child (a weapon hitbox) is still one body.
  engine::GameObject* weapon = scene->CreateObject("Weapon", b->gameObject());
  // The hitbox sits 0.3 beside the body's centre, a separate collider further along the path, so
  // counting colliders instead of bodies would give two hits.
  weapon->transform()->SetLocalPosition({0.3f, 0, 0});
  weapon->AddComponent<engine::BoxCollider2D>()->SetSize({0.2f, 0.5f});
  Ground({9, 0}, {0.5f, 6});  // the wall: its face at x = 8.75
  Mainbehavier* behind = Thin("Behind", 10);
  Frames(1);
  飞剑射弹* s = Sword({0, 0}, 100, {1, 0}, shooter->gameObject());
  // The raw pointer may not be used once the sword is destroyed; this reference turns false then,
  // and the end of its life is read from it.
  const engine::Ref<engine::GameObject> o = s->gameObject();
  RunSeconds(0.2f);  // 1.7 units a frame

  EXPECT_EQ(Hits(a), 1);
  EXPECT_EQ(Hits(b), 1) << "two colliders, one body, one hit";
  EXPECT_EQ(Hits(behind), 0) << "the wall spares what stands behind it";
  EXPECT_TRUE(s->stopped);
  EXPECT_NEAR(s->transform()->position().x, 8.75f - 0.2f, 0.03f) << "its circle's edge rests on the wall's face";
  engine::GameObject* spark = engine::FindObjectByName("LaunchSpark(Clone)");
  ASSERT_NE(spark, nullptr) << "the impact effect \"发射\" plays where it stopped";
  EXPECT_NEAR(spark->transform()->position().x, 8.55f, 0.05f);
  RunSeconds(1.0f);
  EXPECT_EQ(Hits(a), 1) << "each body once in the sword's life";
  EXPECT_TRUE(o) << "it lingers at the wall";
  // The sword stops at about 0.09 s and the two checks fall at 1.2 s and 2.3 s, on either side of
  // its end at about 2.09 s.
  RunSeconds(1.1f);
  EXPECT_FALSE(o) << "gone 2 s after it stopped";
}

TEST_F(FlyingSwordTest, OwnerBodyDecidesByTeamsWithoutOneTheTagDecides) {
  struct Case {
    const char* what;
    bool ownerBody;
    Team targetTeam;
    const char* targetTag;
    bool hit;
  };
  // Tag and team contradict each other in these rows, so a sword that consulted the wrong one
  // would fail them.
  const Case cases[] = {
      {"owner's enemy, untagged", true, Team::Enemy, "Untagged", true},
      {"owner's friend, tagged as an opponent", true, Team::Friend, "enemy", false},
      {"another hero", true, Team::Player, "enemy", false},
      {"no owner: tagged", false, Team::Friend, "enemy", true},
      {"no owner: untagged", false, Team::Enemy, "Untagged", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mainbehavier* t = Thin("T", 1.5f, c.targetTag, c.targetTeam);
    Frames(1);
    飞剑射弹* s = Sword({0, 0}, 20, {1, 0}, c.ownerBody ? shooter->gameObject() : nullptr);
    RunSeconds(0.3f);
    EXPECT_EQ(Hits(t), c.hit ? 1 : 0);
    engine::Destroy(t->gameObject());
    // Only 0.3 s of the one-second flight has passed, so the pointer is still valid here. Both
    // objects must go before the next row, which reuses the same place and name.
    engine::Destroy(s->gameObject());
    Frames(1);
  }
  SCOPED_TRACE("its owner");
  // It carries the opponent tag and stands in the path, so being the owner is what has to spare
  // it.
  Mainbehavier* self = Thin("Self", 1.5f, "enemy", Team::Enemy);
  Frames(1);
  Sword({0, 0}, 20, {1, 0}, self->gameObject());
  RunSeconds(0.3f);
  EXPECT_EQ(Hits(self), 0) << "never its owner";
}

TEST_F(FlyingSwordTest, FlightLastsOneSecondAndItsDirectionScalesItsSpeed) {
  飞剑射弹* s = Sword({0, 0}, 5, {2, 0}, shooter->gameObject());
  const engine::Ref<engine::GameObject> o = s->gameObject();
  const float born = engine::Time::time();
  RunSeconds(0.5f);
  EXPECT_NEAR(s->transform()->position().x, 5 * 2 * 0.5f, 0.2f) << "a direction of length 2 doubles the speed";
  EXPECT_NEAR(s->transform()->eulerAngles().z, 0, 1e-3f);
  SecondsUntilGone(o, 2);
  // Measured on the engine clock from birth, since the wait above starts half a second into the
  // flight.
  EXPECT_NEAR(engine::Time::time() - born, 1, 0.05f);
}

// The ground's top is at y = 0, and the swords start at different heights or far to the side,
// which keeps the phases apart in one scene.
TEST_F(FlyingSwordTest, PhasesHoldRideAlongHoverAndFall) {
  Ground({0, -1}, {40, 2});
  engine::GameObject* rider = scene->CreateObject("Rider");
  rider->transform()->SetPosition({-5, 3, 0});

  SCOPED_TRACE("held");
  飞剑射弹* held = Sword({0, 4}, 20, {1, 0}, shooter->gameObject());
  held->HoldBeforeLaunch(0.5f);
  EXPECT_FALSE(held->bulletCollider->enabled()) << "its collider is off while held";
  RunSeconds(0.4f);
  EXPECT_NEAR(held->transform()->position().x, 0, 1e-4f);
  RunSeconds(0.3f);
  EXPECT_TRUE(held->bulletCollider->enabled());
  // The hold ends at 0.5 s of the 0.7 s run, leaving about 0.2 s of flight, or 4 units at speed
  // 20. A clock that had not restarted would read about 0.7.
  EXPECT_GT(held->transform()->position().x, 1.5f) << "it flew when the hold ran out";
  EXPECT_LT(held->counttime, 0.3f) << "its clock restarted at the launch";

  SCOPED_TRACE("riding along");
  飞剑射弹* rides = Sword({0, 6}, 20, {1, 0}, shooter->gameObject());
  rides->FollowRelativeTo(nullptr, {}, 1);
  rides->FollowRelativeTo(rider->transform(), {1, 1}, 0);
  EXPECT_FALSE(rides->followingSource) << "no target or no time: nothing";
  rides->FollowRelativeTo(rider->transform(), {1, 1}, 5);
  rider->transform()->SetPosition({-8, 3, 0});
  RunSeconds(0.2f);
  // Rider at (-8, 3) plus the offset (1, 1) gives (-7, 4).
  EXPECT_NEAR(rides->transform()->position().x, -7, 1e-3f);
  EXPECT_NEAR(rides->transform()->position().y, 4, 1e-3f);
  // Most of the 5 s ride is still left, so the release must come from the lost target and not from
  // the time running out.
  engine::Destroy(rider);
  RunSeconds(0.1f);
  EXPECT_FALSE(rides->followingSource) << "its target gone, it flies at once";
  EXPECT_GT(rides->transform()->position().x, -7 + 1);

  SCOPED_TRACE("hovering, then falling");
  飞剑射弹* hovers = Sword({10, 1}, 0, {1, 0}, shooter->gameObject());
  hovers->FallDown(30, 0);
  EXPECT_FALSE(hovers->waitingToFall) << "a fall needs a hover";
  hovers->HoverAt({10, 5}, 0, -1, 3, 0);
  // No argument was 0.01: the duration is raised to a small floor.
  EXPECT_FLOAT_EQ(hovers->hoverSpreadDuration, 0.01f);
  EXPECT_FLOAT_EQ(hovers->hoverAmplitude, 0);
  EXPECT_EQ(hovers->direction, (engine::Vec2{0, -1}));
  // Three seconds is well past the one second a flying sword lives, so surviving shows that
  // hovering suspends the expiry.
  RunSeconds(3);
  EXPECT_NEAR(hovers->transform()->position().y, 5, 1e-4f) << "in place, no bobbing, no expiry";
  hovers->FallDown(30, 0.2f);
  // The delay is 0.2 s, so at 0.15 s it still hovers. The drop of 4.8 units at speed 30 then takes
  // 0.16 s, well within the next half second.
  RunSeconds(0.15f);
  EXPECT_TRUE(hovers->hovering);
  RunSeconds(0.5f);
  EXPECT_FALSE(hovers->hovering);
  EXPECT_TRUE(hovers->stopped) << "it fell to the ground and stopped there";
  // The circle's radius of 0.2 above the ground's top at 0.
  EXPECT_NEAR(hovers->transform()->position().y, 0.2f, 0.03f);
}

TEST_F(FlyingSwordTest, DisabledCopyOnlyDisplays) {
  // The body spans x = 0 to 0.2 and so overlaps the motionless sword from the start; no flight is
  // needed for contact.
  Mainbehavier* t = Thin("T", 0.1f);
  Frames(1);
  飞剑射弹* copy = Sword({0, 0}, 0, {1, 0}, shooter->gameObject());
  copy->SetEnabled(false);
  RunSeconds(0.3f);
  EXPECT_EQ(Hits(t), 0) << "contacts reach it, but a disabled sword never hits";
}

}  // namespace
}  // namespace projectile_test
