// The standalone area attacks on real physics: the tornado's growth, pull, half-second pulses of a
// wind hit and an element hit on every enemy it touches (taking up the first aura it meets) and its
// 7 s life; the firebird's curl, mirrored flight and a hit offered on every physics step; the
// electro link stretched between two bodies; and the animation events that remove them.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/projectiles/electrolink.h"
#include "combat/projectiles/firebird.h"
#include "combat/projectiles/tornado.h"
#include "engine/core/time.h"
#include "tests/combat/projectile_fixture.h"

namespace projectile_test {
namespace {

using Element = Mainbehavier::Element;

// Lets each area attack run on its own against counted targets and reads the result from three
// places: the attack's transform, the targets' hit events and the global event log. Attacks come
// from the fixture's Make, which configures them while inactive, so values set in the callback are
// there on waking and values set afterwards must be in place before the next frame. Those that end
// during a case are watched through a Ref, because a raw pointer would dangle.
class AreaAttackTest : public ProjectileRange {
 protected:
  // Hit events on `target`, as (damage, element) pairs.
  static std::vector<std::pair<float, std::string>> LoggedHits(const std::string& target) {
    // The log identifies targets by name alone, so bodies of one case need different names for
    // this to tell them apart.
    std::vector<std::pair<float, std::string>> out;
    for (const auto& e : engine::GameEvents::Recent())
      if (e["event"] == "hit" && e["target"] == target) out.emplace_back(e["damage"].get<float>(), e["element"]);
    return out;
  }
};

TEST_F(AreaAttackTest, TornadoGrowsPullsAndStrikesEveryEnemyItTouchesTwicePerPulse) {
  std::vector<Mainbehavier*> inside = {Target("A", {1.2f, 0}), Target("B", {-1.2f, 0.3f}), Target("C", {0, 1.3f})};
  Mainbehavier* wet = inside[1];
  // It is on the Enemy team like the others, so the tag is the one thing that can spare it.
  Mainbehavier* otherTag = Target("OtherTag", {0, -1.3f}, "Player", Mainbehavier::Team::Enemy);
  Frames(1);
  wet->Elist[0] = Element::水;
  // An aura time of 100 outlasts the tornado, so the water is still there when the first pulse
  // comes.
  wet->Ecd1 = 100;
  tornado* t = Make<tornado>("Tornado", {0, 0}, 1.0f, [this](tornado& tw) {
    auto* pull = tw.gameObject()->AddComponent<engine::CircleCollider2D>();
    pull->SetRadius(2.5f);
    pull->SetIsTrigger(true);
    // Make has already set both circles to the small one; the callback runs later and puts the
    // wider pull circle in place.
    tw.bigcircle = pull;
    tw.damage = 8;
    tw.direction = 0;  // no drift: the enemies stay inside
  });
  EXPECT_EQ(t->transform()->localScale(), (engine::Vec3{0, 0, 0})) << "it starts from nothing";
  const engine::Ref<engine::GameObject> o = t->gameObject();
  const float born = engine::Time::time();
  std::vector<float> pulses;
  // Handlers on A alone record the times; born and pulses are captured by reference and have to
  // outlive the tornado's hits.
  inside[0]->OnGetHit += [&](Mainbehavier*) { pulses.push_back(engine::Time::time() - born); };
  engine::GameEvents::ClearRecent();

  RunSeconds(1.0f);
  EXPECT_NEAR(t->transform()->localScale().x, 1.7f, 0.02f) << "grown to 1.7 in its first second";
  EXPECT_TRUE(pulses.empty()) << "no hits while it grows";

  // This brings the age to 2.1 s: past the second pulse, but short of a third at about 2.54 s.
  RunSeconds(1.1f);  // pulses at about 1.5 s and 2.02 s
  ASSERT_EQ(pulses.size(), 4u) << "two pulses, two hits each";
  EXPECT_NEAR(pulses[0], 1.5f, 0.04f);
  // Each pulse adds two entries, so index 2 opens the second pulse and the difference is the time
  // from pulse to pulse.
  EXPECT_NEAR(pulses[2] - pulses[0], 0.52f, 0.04f);
  for (Mainbehavier* e : inside) {
    SCOPED_TRACE(e->gameObject()->name());
    const auto hits = LoggedHits(e->gameObject()->name());
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0], (std::pair<float, std::string>{8, "风"}));
    EXPECT_EQ(hits[1].first, 0) << "then a zero-damage hit of its element";
  }
  EXPECT_EQ(t->currentelement, Element::水) << "taken up from the first aura it struck";
  // The fourth hit is the element hit of the second pulse, by when the water has been taken up
  // from B.
  EXPECT_EQ(LoggedHits("A")[3].second, "水") << "every later element hit carries it";
  EXPECT_EQ(Hits(otherTag), 0) << "only objects tagged \"enemy\"";

  // The wait goes through the Ref, as t is no longer valid once the tornado has removed itself.
  SecondsUntilGone(o, 6);
  EXPECT_NEAR(engine::Time::time() - born, 7, 0.05f);
}

TEST_F(AreaAttackTest, TornadoPullsFromTheStartAndDriftsOnlyAfterItsFirstSecond) {
  Mainbehavier* pulled = Target("Pulled", {3.6f, 0});
  Mainbehavier* notPulled = Target("NotPulled", {-3.6f, 0}, "Player", Mainbehavier::Team::Enemy);
  // Target's high restriction would hold both bodies nearly still; at 0 the pull can move them
  // visibly.
  pulled->restriction = notPulled->restriction = 0;
  Frames(1);
  tornado* t = Make<tornado>("Tornado", {0, 0}, 1.0f, [](tornado& tw) {
    auto* pull = tw.gameObject()->AddComponent<engine::CircleCollider2D>();
    pull->SetRadius(2.5f);
    pull->SetIsTrigger(true);
    tw.bigcircle = pull;
    tw.direction = -1;
  });
  RunSeconds(0.6f);
  EXPECT_LT(pulled->transform()->position().x, 3.0f) << "pulled in while it still grows";
  EXPECT_NEAR(notPulled->transform()->position().x, -3.6f, 1e-3f) << "only objects tagged \"enemy\"";
  RunSeconds(0.4f);
  // One second has passed. The tolerance of 0.07 leaves room for a frame of drift, 3 / 60 = 0.05.
  EXPECT_NEAR(t->transform()->position().x, 0, 0.07f);
  RunSeconds(1.0f);
  EXPECT_NEAR(t->transform()->position().x, -3, 0.1f) << "3 units a second along its direction";
}

TEST_F(AreaAttackTest, FirebirdCurlsThenDriftsAndAMirroredOneGoesTheOtherWay) {
  struct Case {
    const char* what;
    float yScale, startAngle;
    float turnAfterCurl;  // its heading after 1.1 s, in degrees
    float direction;      // of its hits
  };
  // The mirrored row turns the opposite way: the headings come to 34 degrees and 146 degrees,
  // which are reflections of each other about the vertical.
  const Case cases[] = {{"facing right", 1, 0, -10 + 44, 1}, {"mirrored, flying left", -1, 180, 180 + 10 - 44, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    火鸟* bird = Make<火鸟>("Firebird", {0, 0}, 0.4f, [&](火鸟& b) {
      b.transform()->SetLocalScale({1, c.yScale, 1});
      b.transform()->SetLocalEulerAngles({0, 0, c.startAngle});
    });
    // Set after Make has woken the bird but before a frame has run, in the way a spawner would do
    // it.
    bird->damage = 12;
    RunSeconds(1.1f);
    // The remainder folds the difference into -180 to 180, so angles on either side of a full turn
    // still compare as close.
    EXPECT_NEAR(std::remainder(bird->transform()->eulerAngles().z - c.turnAfterCurl, 360.0f), 0, 1.5f);
    EXPECT_EQ(bird->data.selfdirection, c.direction);
    EXPECT_EQ(bird->data.selfhm, Mainbehavier::hitmode::z重击);
    EXPECT_FLOAT_EQ(bird->data.selfdamage, 12) << "the damage set after it was made, read when it starts";
    const float heading = bird->transform()->eulerAngles().z;
    RunSeconds(0.5f);
    EXPECT_NEAR(bird->transform()->eulerAngles().z, heading, 1e-3f) << "no more curling";
    // The bound is about 16.4, what twenty steps of slowing leave of a speed of 20; more steps
    // than that have run by now.
    EXPECT_LT(bird->speed, 20 * std::pow(0.99f, 20)) << "it slows by 1 % a step";
    bird->gameObject()->SendMessage("Destroy");  // its animation's last event
    // The frame lets the removal take effect, so the next row starts without this bird.
    Frames(1);
  }
}

TEST_F(AreaAttackTest, FirebirdOffersAHitOnEveryStepItTouchesAnEnemy) {
  Mainbehavier* wide = Target("Wide", {6, 0});
  // Widened to span x = 1 to 11, so the bird stays in contact for many steps instead of crossing a
  // small box in a few.
  wide->GetComponent<engine::BoxCollider2D>()->SetSize({10, 4});
  Mainbehavier* ally = Target("Ally", {3, 0}, "Player", Mainbehavier::Team::Player);
  Frames(1);
  火鸟* bird = Make<火鸟>("Firebird", {0, 0}, 0.3f);
  bird->damage = 5;
  RunSeconds(1.0f);
  // At 0.02 s a step, 20 hits stand for 0.4 s of contact, a little under the expected time to
  // allow for the approach.
  EXPECT_GE(Hits(wide), 20) << "a hit each physics step inside (about 0.5 s)";
  EXPECT_EQ(Hits(ally), 0);
  for (const auto& [damage, element] : LoggedHits("Wide")) EXPECT_EQ(element, "火");
}

TEST_F(AreaAttackTest, ElectroLinkStretchesFromTheChargedBodyToItsTarget) {
  struct Case {
    engine::Vec2 targetAt;
    float angle, xScale;
  };
  Mainbehavier* charged = Target("Charged", {0, 0});
  charged->pivotadjust = 1;
  // Both pivots 1 above the feet: 8 units apart, a quarter of that as the x scale.
  for (const Case& c : {Case{{8, 0}, 0, 2}, Case{{0, 8}, 90, 2}}) {
    Mainbehavier* struck = Target("Struck", c.targetAt);
    struck->pivotadjust = 1;
    // Created at (5, 5), away from both bodies, so its later position must come from its own
    // update.
    auto* link = Make<电磁>("Link", {5, 5}, 0.1f);
    link->owner = charged->gameObject();
    link->target = struck->gameObject();
    Frames(2);
    EXPECT_NEAR(link->transform()->position().y, 1, 1e-4f) << "at the owner's pivot";
    EXPECT_NEAR(link->transform()->eulerAngles().z, c.angle, 1e-2f);
    // The 8 units between the pivots times 0.25 give an x scale of 2 in both rows, since distance
    // and not direction sets it.
    EXPECT_NEAR(link->transform()->localScale().x, c.xScale, 1e-4f);
    // Removing this end shows that the link tolerates a missing target, and it clears the way for
    // the next row's body.
    engine::Destroy(struck->gameObject());
    Frames(2);
    EXPECT_NEAR(link->transform()->localScale().x, c.xScale, 1e-4f) << "with an end gone it stays as it was";
    const engine::Ref<engine::GameObject> o = link->gameObject();
    // The link answers to a lower-case message name, unlike the firebird's Destroy; the spelling
    // has to match the handler.
    o->SendMessage("destroy");
    Frames(1);
    EXPECT_FALSE(o);
  }
}

}  // namespace
}  // namespace projectile_test
