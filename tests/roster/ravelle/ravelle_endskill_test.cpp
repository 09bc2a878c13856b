// The end skill's pieces: a sweeping beam (its two curves, one hit per body however long the tip
// stays over it, no hit on another side's body), a rift (its crack, its reveal, one explosion that
// hits everything along it), and the end skill's three cracks, their single explosion, the rifts
// held weakly, and the impact effect's frames on real time.
#include <cmath>

#include "engine/core/time.h"
#include "engine/render/line_renderer.h"
#include "engine/render/shader.h"
#include "roster/ravelle/ravellerift.h"
#include "roster/ravelle/ravellesweeplaser.h"
#include "tests/roster/ravelle/ravelle_fixture.h"

namespace ravelle_test {
namespace {

using engine::Vec2;

// Builds beams and rifts by hand under fixed object names, or lets the kit fire its own, then
// steps frames and reads the results back from the event log, the live object counts and the
// global shader values. Hits are told apart by attacker name, so a hand-made beam counts as "Beam"
// while one the kit spawns carries its template's name.
class RavelleEndSkill : public RavelleTest {
 protected:
  // The damage is a multiple of the owner's attack, not an amount: 2.2 lands as 2.2 times ATK
  // scaled by ATKpercent.
  RavelleRift* Rift(Vec2 from, Vec2 to, float damage = 2.2f, float width = 2.4f) {
    auto* r = scene->CreateObject("Rift")->AddComponent<RavelleRift>();
    r->Configure(body, from, to, damage, width);
    return r;
  }
  RavelleSweepLaser* Beam(Vec2 from, Vec2 to, RavelleRift* rift, float duration, bool slow, float damage = 0.6f) {
    auto* b = scene->CreateObject("Beam")->AddComponent<RavelleSweepLaser>();
    b->Configure(body, kit->transform(), from, to, rift, duration, damage, slow);
    return b;
  }
  // Adds one for each logged hit where both names match exactly, so a body struck twice by the
  // same beam gives 2.
  static int HitsOn(const std::string& target, const std::string& attacker) {
    int n = 0;
    for (const auto& e : Events("hit")) n += e["target"] == target && e["attacker"] == attacker;
    return n;
  }
  static float Global(const char* name) { return engine::Shader::GetGlobalFloat(name); }
};

// At half time the slow curve gives 0.125, which is 0.5 cubed, and the fast one gives 0.75, which
// is 1 minus 0.5 squared.
TEST_F(RavelleEndSkill, TheTwoSweepCurvesReachAnEighthAndThreeQuartersAtHalfTime) {
  Begin(0);
  RavelleSweepLaser* slow = Beam({0, 0}, {0, 8}, nullptr, 0.45f, true);
  RavelleSweepLaser* fast = Beam({0, 0}, {0, 8}, nullptr, 0.13f, false);
  EXPECT_NEAR(slow->Progress(0.5f), 0.125f, 1e-5f);
  EXPECT_NEAR(fast->Progress(0.5f), 0.75f, 1e-5f);
  EXPECT_FLOAT_EQ(slow->Progress(1), 1);
  // Taken as an exponent, 0.2 would give about 0.87 at half time and turn the slow start into a
  // fast one; held to 1 it gives 0.5.
  slow->slowStartAcceleration = 0.2f;  // used as at least 1: linear
  EXPECT_NEAR(slow->Progress(0.5f), 0.5f, 1e-5f);
}

TEST_F(RavelleEndSkill, ABeamHitsEachOpponentOnItsPathOnceAndNoOneElse) {
  Begin(0);
  Dummy("OnPath", 4, 100000);
  Enemy* friendly = Dummy("Friendly", 6, 100000);
  // It stands at x 6, inside the sweep from 2 to 8, so only its tag can spare it.
  friendly->gameObject()->SetTag("Player");
  const float atk = body->ATK * body->ATKpercent / 100;
  // A slow beam whose tip lingers over the dummy for many frames.
  Beam({2, 1}, {8, 1}, nullptr, 1.0f, true);
  // At 60 frames a second this is about 1.33 s: the whole 1 s sweep plus the short time the beam
  // takes to disappear.
  Frames(80);
  EXPECT_EQ(HitsOn("OnPath", "Beam"), 1);
  EXPECT_EQ(HitsOn("Friendly", "Beam"), 0) << "another tag than the owner's opponent";
  const auto hits = Events("hit");
  for (const auto& e : hits) {
    if (e["attacker"] == "Beam") {
      EXPECT_NEAR(e["damage"].get<float>(), 0.6f * atk, 1e-3f);
    }
  }
  EXPECT_EQ(Objects("Beam"), 0) << "gone shortly after its sweep";
}

TEST_F(RavelleEndSkill, TheCrackEndsOnItsEndsAndJagsAtMostALittleToEitherSide) {
  Begin(0);
  const Vec2 a{1, -3}, b{9, 4};
  RavelleRift* r = Rift(a, b);
  EXPECT_FLOAT_EQ(r->crackPoints[0].x, a.x);
  EXPECT_FLOAT_EQ(r->crackPoints[0].y, a.y);
  EXPECT_FLOAT_EQ(r->crackPoints[10].x, b.x);
  EXPECT_FLOAT_EQ(r->crackPoints[10].y, b.y);
  const Vec2 d = b - a;
  for (int i = 1; i < 10; ++i) {
    // Inner point i is measured from the spot i tenths along the straight line: for i = 5 that is
    // (5, 0.5), halfway from (1, -3) to (9, 4).
    const Vec2 straight = a + d * (i / 10.0f);
    const Vec2 p{r->crackPoints[i].x, r->crackPoints[i].y};
    EXPECT_LE((p - straight).Length(), 0.28f + 1e-4f) << i;
  }
  // A second rift with the same ends must repeat the jags, so they may depend on the ends but not
  // on a fresh random draw.
  RavelleRift* same = Rift(a, b);
  EXPECT_FLOAT_EQ(same->crackPoints[4].y, r->crackPoints[4].y) << "the same crack always looks the same";
  EXPECT_EQ(Rift({0, 0}, {18, 0})->ParticleCount(), 13);
  EXPECT_EQ(Rift({0, 0}, {0, 0})->ParticleCount(), 2) << "a degenerate crack still gets two";
}

TEST_F(RavelleEndSkill, TheTrailHidesAtTheEndOfTheRevealAndARiftExplodesOnceForEveryoneAlongIt) {
  Begin(0);
  Dummy("Near", 4, 100000);
  Dummy("Far", 9, 100000);
  Dummy("Beside", 20, 100000);
  RavelleRift* r = Rift({2, 0.5f}, {11, 0.5f});
  r->Reveal(0.5f);
  EXPECT_TRUE(r->line.Get()->enabled());
  r->Reveal(1);
  EXPECT_FALSE(r->line.Get()->enabled());
  r->Explode();
  // The second call must add nothing; otherwise the counts below would be 2.
  r->Explode();
  Frame();
  EXPECT_EQ(HitsOn("Near", "Rift"), 1);
  EXPECT_EQ(HitsOn("Far", "Rift"), 1);
  EXPECT_EQ(HitsOn("Beside", "Rift"), 0);
  const float atk = body->ATK * body->ATKpercent / 100;
  for (const auto& e : Events("hit")) {
    if (e["attacker"] == "Rift") {
      EXPECT_NEAR(e["damage"].get<float>(), 2.2f * atk, 1e-3f);
    }
  }
  // Before the explosion a partial reveal showed the line, so without the exploded check this call
  // would switch it on again.
  r->Reveal(0.3f);
  EXPECT_FALSE(r->line.Get()->enabled()) << "an exploded rift ignores the reveal";
  Seconds(0.4f);
  EXPECT_EQ(Objects("Rift"), 0) << "gone 0.28 s after its explosion";
}

TEST_F(RavelleEndSkill, ARiftThatNeverExplodesGoesAfterEightSeconds) {
  Begin(0);
  Rift({0, 0}, {5, 0});
  Seconds(7.9f);
  EXPECT_EQ(Objects("Rift"), 1);
  Seconds(0.2f);
  EXPECT_EQ(Objects("Rift"), 0);
}

TEST_F(RavelleEndSkill, TheThreeCracksAre18LongAndTheirCentresMeetAThirdAboveTheTarget) {
  Begin(7);
  body->CurrentTarget = dummy->gameObject();
  const Vec2 c = dummy->transform()->position().xy();
  // Repeating 2 and 1 checks that a pattern already fired adds neither a rift nor a beam: five
  // calls leave three of each.
  for (int k : {0, 1, 2, 2, 1}) kit->FireEndSkillLaser(k);
  ASSERT_EQ(kit->endSkillRifts.size(), 3u) << "each pattern once";
  Vec2 sum{};
  for (const auto& ref : kit->endSkillRifts) {
    const RavelleRift* r = ref.Get();
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR((r->end - r->start).Length(), 18, 1e-3f);
    sum = sum + r->Center();
  }
  // The mean of the three centres is compared, so a single crack may lie off the target as long as
  // the offsets add up to (0, 1).
  EXPECT_NEAR(sum.x / 3, c.x, 1e-3f);
  EXPECT_NEAR(sum.y / 3, c.y + 1.0f / 3, 1e-3f);
  const RavelleRift* diagonal = kit->endSkillRifts[1].Get();
  // The offset (-7.08, 5.56) is about 9 long, half of the crack's 18.
  EXPECT_NEAR(diagonal->start.x - c.x, -7.08f, 0.01f);
  EXPECT_NEAR(diagonal->start.y - c.y, 5.56f, 0.01f);
  EXPECT_EQ(Objects("Beam"), 0);
  EXPECT_EQ(Objects("RavelleSweepLaser(Clone)"), 3);
}

// A rift may destroy itself before the explosion (its 8 s, or being cleared): the end skill's list
// holds it weakly and the explosion skips it, centring on the rifts still there.
TEST_F(RavelleEndSkill, ARiftGoneBeforeTheExplosionIsSkipped) {
  Begin(7);
  body->CurrentTarget = dummy->gameObject();
  for (int k = 0; k < 3; ++k) kit->FireEndSkillLaser(k);
  ASSERT_EQ(kit->endSkillRifts.size(), 3u);
  engine::Destroy(kit->endSkillRifts[0].Get()->gameObject());
  // The destruction gets a frame to take effect before the weak reference is tested.
  Frame();
  EXPECT_FALSE(kit->endSkillRifts[0]);
  kit->ExplodeEndSkillRifts();
  // The first call empties the list and logs the event; this one must log no second explosion, not
  // even one with 0 rifts.
  kit->ExplodeEndSkillRifts();
  const auto explosions = Events("end_skill_explode");
  ASSERT_EQ(explosions.size(), 1u) << "once per end skill";
  EXPECT_EQ(explosions[0]["rifts"], 2);
  EXPECT_TRUE(kit->endSkillRifts.empty());
}

TEST_F(RavelleEndSkill, TheImpactShowsOneBlackFrameFiveHeldOneWhiteAndEightFadingOnRealTime) {
  Begin(7);
  engine::Time::SetTimeScale(0.12f);  // the explosion's slow motion does not stretch it
  // No rift was fired in this test, yet the impact must still start once the exploded mark is
  // clear.
  kit->endSkillRiftsExploded = false;
  kit->ExplodeEndSkillRifts();
  std::vector<std::string> frames;
  // Each frame is sampled before time advances, so the black one is seen first. The sequence is 1
  // + 5 + 1 + 8 = 15 frames; the limit of 20 ends the loop if the impact never stops.
  for (int i = 0; i < 20 && kit->ImpactRunning(); ++i) {
    // Black and white are tested before the strength, so a flash frame is named as such even if
    // its strength is also 1.
    const char* kind = Global("_RavelleImpactBlackFrame") == 1   ? "black"
                       : Global("_RavelleImpactWhiteFrame") == 1 ? "white"
                       : Global("_RavelleImpactStrength") == 1   ? "held"
                                                                 : "fade";
    frames.emplace_back(kind);
    Frame();
  }
  std::vector<std::string> expected{"black"};
  for (int i = 0; i < 5; ++i) expected.emplace_back("held");
  expected.emplace_back("white");
  for (int i = 0; i < 8; ++i) expected.emplace_back("fade");
  EXPECT_EQ(frames, expected);
  for (const char* name : {"_RavelleImpactStrength", "_RavelleImpactInkStrength", "_RavelleImpactRadialBlur",
                           "_RavelleImpactBlackFrame", "_RavelleImpactWhiteFrame"})
    EXPECT_FLOAT_EQ(Global(name), 0) << name;
  EXPECT_FLOAT_EQ(Global("_RavelleImpactThreshold"), 0.48f) << "kept";
}

TEST_F(RavelleEndSkill, BenchingTheHeroDuringTheImpactStopsItAndClearsItsValues) {
  Begin(7);
  kit->ExplodeEndSkillRifts();
  // Three frames on, the impact is past its black frame and within the five held ones, hence the
  // strength of 1 below.
  Frames(3);
  ASSERT_TRUE(kit->ImpactRunning());
  ASSERT_FLOAT_EQ(Global("_RavelleImpactStrength"), 1);
  // Global shader values outlive the effect that set them, so stopping it must also zero them or
  // the screen effect would stay on.
  kit->setactivefalse();
  EXPECT_FALSE(kit->ImpactRunning());
  EXPECT_FLOAT_EQ(Global("_RavelleImpactStrength"), 0);
  EXPECT_FLOAT_EQ(Global("_RavelleImpactInkStrength"), 0);
}

}  // namespace
}  // namespace ravelle_test
