// The drone squad on the projectile range: a hero body (ATK 80 at 150 %) with a kit that records
// the shots its drones ask for, drones from a small template, the squad's effects from content.
// Checks what a player would see: where drones fly and stop, how many shots and lasers come out
// and when, that the squad is gone after its finale, and that destroyed drones and pauses do not
// derail it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "combat/fx/fxmanager.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "roster/drones/dronesquad.h"
#include "roster/drones/squaddrone.h"
#include "tests/combat/projectile_fixture.h"

namespace drones_test {
namespace {

using engine::GameObject;
using engine::Vec2;

// One call the squad made on its kit. `frame` is the engine frame count at that call, so the tests
// can measure the gaps between shots.
struct Shot {
  std::string kind;  // "bullet", "laser", "homing"
  Vec2 direction;
  Vec2 offset;
  float factor;
  int64_t frame;
};

// The kit side of a squad, recording the shots instead of spawning bullets (the bullets themselves
// are the kits' own, tested with them).
class ProbeKit : public engine::Component, public RavelleSquadHost {
  VEL_COMPONENT(ProbeKit, engine::Component)

 public:
  static void Reflect(engine::TypeBuilder<ProbeKit>&) {}

  // The probe plays both roles itself: it is the kit component, and it also starts `RavelleUlt` as
  // a routine in the last test.
  engine::Component* SquadKit() override { return this; }
  Mainbehavier* SquadBody() override { return body; }
  // Hands out a raw pointer; the `drone` shared pointer keeps the template alive, so it has to
  // stay set while the squad can still spawn.
  engine::Template* DroneTemplate() override { return drone.get(); }
  void ShootDroneBullet(Vec2 d, Vec2 o, float f) override { shots.push_back({"bullet", d, o, f, Frame()}); }
  void ShootDroneLaser(Vec2 d, Vec2 o, float f) override { shots.push_back({"laser", d, o, f, Frame()}); }
  // A homing shot comes without a direction, so a zero vector is recorded in its place.
  void ShootDroneHomingBullet(Vec2 o, float f) override { shots.push_back({"homing", {}, o, f, Frame()}); }
  // This name has to match one of the `Fxlist` entries registered in `SetUp`.
  [[nodiscard]] std::string DroneLaserEffect() const override { return "发射"; }
  // Keeps the frame of each call, so a test can check how often the sequence went idle and how
  // long it took.
  void ReturnToIdle() override { idleFrames.push_back(Frame()); }

  // Each comparison adds 0 or 1, so an unknown kind gives 0.
  [[nodiscard]] int Count(const std::string& kind) const {
    int n = 0;
    for (const Shot& s : shots) n += s.kind == kind;
    return n;
  }
  static int64_t Frame() { return engine::Time::frameCount(); }

  Mainbehavier* body = nullptr;
  std::shared_ptr<engine::Template> drone;
  std::vector<Shot> shots;
  std::vector<int64_t> idleFrames;
};

VEL_REGISTER_COMPONENT(ProbeKit);

// A hero at the origin, its probe kit and a squad built on that kit. With the hero at (0, 0), shot
// offsets relative to it can be compared directly with the drones' world positions.
class DroneSquadTest : public projectile_test::ProjectileRange {
 protected:
  void SetUp() override {
    ProjectileRange::SetUp();
    // A fixed seed makes the engine's random draws start from the same state in each test.
    engine::Random::InitState(29);
    auto* fx = scene->CreateObject("Effects")->AddComponent<FXManager>();
    fx->Fxlist = {FX2{"齿轮特效", engine::AssetRef<engine::Template>("FXGear")},
                  FX2{"大齿轮特效", engine::AssetRef<engine::Template>("FXGearLarge")},
                  FX2{"冲击", engine::AssetRef<engine::Template>("FXImpact")},
                  FX2{"发射", engine::AssetRef<engine::Template>("FXMuzzle")}};
    hero = MakeBody("Hero", {0, 0}, "Player", [](Mainbehavier& b) {
      b.team = Mainbehavier::Team::Player;
      b.ATK = 80;
      b.ATKpercent = 150;
      b.direction = 1;
    });
    kit = hero->gameObject()->AddComponent<ProbeKit>();
    kit->body = hero;
    // The template takes over this object, so `root` is empty after the move below; add components
    // before that.
    auto root = std::make_unique<GameObject>("Drone");
    root->AddComponent<RavelleDrown>();
    kit->drone = std::make_shared<engine::Template>("Drone", std::move(root));
    squad = std::make_unique<RavelleSquad>(*kit);
    // Starting the body resets `ATKpercent`, so the value given in `MakeBody` does not survive
    // this call.
    Wake({hero});
    hero->ATKpercent = 150;  // set once the body has started, which resets it
  }
  void TearDown() override {
    // The squad was built on the kit, a component of the hero's object, so it goes before the base
    // fixture takes the world down.
    squad.reset();
    ProjectileRange::TearDown();
  }

  // Null for a missing object as well as for one without the component, so callers can assert on
  // the result.
  static SquadDrone* DroneOf(GameObject* o) { return o ? o->GetComponent<SquadDrone>() : nullptr; }
  static Vec2 At(const GameObject* o) { return o->transform()->position().xy(); }
  static int Live(const DroneSquad::DroneList& list) {
    int n = 0;
    // A reference to a destroyed object converts to false, so a copied list keeps its length while
    // this count falls.
    for (const auto& d : list) n += static_cast<bool>(d);
    return n;
  }
  static int EffectsNamed(const std::string& name) {
    int n = 0;
    // Matches the whole name, so spawned effects have to be asked for with their "(Clone)" suffix.
    for (engine::Transform* t : engine::FindObjectsOfType<engine::Transform>()) n += t->gameObject()->name() == name;
    return n;
  }
  // Runs frames until `done` holds, at most `limit`; the frames it took (limit + 1 when it never did).
  template <class F>
  int FramesUntil(F done, int limit) {
    // The condition is checked before each step, so one that already holds returns 0 without
    // running a frame.
    for (int f = 0; f <= limit; ++f) {
      if (done()) return f;
      Frames(1);
    }
    return limit + 1;
  }
  // Sends a full squad at `foe` and lets it settle in its hover points.
  void SendSquad() {
    squad->SendMultiDrawnToTarget();
    // A flight takes about a second, 60 frames; 70 leaves a margin for the drones to arrive.
    Frames(70);
  }

  Mainbehavier* hero = nullptr;
  ProbeKit* kit = nullptr;
  std::unique_ptr<RavelleSquad> squad;
};

constexpr float kEps = 1e-3f;

TEST_F(DroneSquadTest, FlightArcsOverTheRaisedMidpointAndStopsOnItsDestination) {
  // The destination is (6, 2); the second point is what the drone aims at, not where it flies.
  GameObject* o = squad->SendDrawn({6, 2}, {9, 0});
  SquadDrone* d = DroneOf(o);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->move) << "the curve is taken when the drone starts, not when it is made";
  // The spawner moves the drone before its first frame: the flight begins where it was put.
  o->transform()->SetPosition({-2, 0, 0});
  Frames(1);
  EXPECT_TRUE(d->move);
  EXPECT_NEAR(d->startPosition.x, -2, kEps);
  EXPECT_NEAR(d->controlPoint.x, 2, kEps) << "midpoint of (-2, 0) and (6, 2)";
  // The midpoint's height is (0 + 2) / 2 = 1, and raising it by 2 gives 3.
  EXPECT_NEAR(d->controlPoint.y, 3, kEps) << "raised by 2";
  Frames(29);  // elapsed 29/60 after 30 frames; the position shows t = 29/60
  const Vec2 half = SquadDrone::GetBezierPoint({-2, 0}, {2, 3}, {6, 2}, 29.0f / 60);
  EXPECT_NEAR(At(o).x, half.x, 0.02f);
  EXPECT_NEAR(At(o).y, half.y, 0.02f);
  // The straight line is at 2t. The raised control point adds 2t(1 - t) * 2, which is about 0.999
  // at t = 29/60, so 0.9 leaves a little slack.
  EXPECT_GT(At(o).y, 2 * 29.0f / 60 + 0.9f) << "about 1 above the straight line half way";
  Frames(40);
  EXPECT_FALSE(d->move);
  // Compared exactly: the drone has to end on the destination itself, not on a rounded point of
  // the curve.
  EXPECT_EQ(At(o).x, 6);
  EXPECT_EQ(At(o).y, 2);
  EXPECT_EQ(o->transform()->position().z, 0);
  Frames(30);
  EXPECT_EQ(At(o).x, 6) << "it hovers where the flight ended";
}

TEST_F(DroneSquadTest, SendingNeedsATargetAndTheGearShowsEitherWay) {
  struct Case {
    const char* what;
    bool foe;
    int drones;
  };
  // The case with a foe runs first and destroys it at the end of the loop body, so the second case
  // really finds nobody.
  for (const Case c : {Case{"a foe in reach", true, 7}, Case{"nobody in reach", false, 0}}) {
    SCOPED_TRACE(c.what);
    Mainbehavier* foe = c.foe ? Target("Foe", {8, 1}) : nullptr;
    Frames(1);
    squad->SendMultiDrawnToTarget();
    EXPECT_EQ(static_cast<int>(squad->Drawns.size()), c.drones);
    EXPECT_EQ(EffectsNamed("FXGear(Clone)"), 1);
    Frames(70);
    for (const auto& ref : squad->Drawns) {
      SquadDrone* d = DroneOf(ref.Get());
      ASSERT_NE(d, nullptr);
      // The hover points lie up to 4 units to either side of the hero and 2 to 4 above it.
      EXPECT_GE(At(d->gameObject()).x, -4);
      EXPECT_LE(At(d->gameObject()).x, 4);
      EXPECT_GE(At(d->gameObject()).y, 2);
      EXPECT_LE(At(d->gameObject()).y, 4);
      EXPECT_EQ(d->targetposition.x, 8) << "aimed where the foe stood";
      // 80 * 150 / 100 = 120.
      EXPECT_NEAR(d->damage, 80 * 1.5f, kEps) << "ATK x ATKpercent / 100";
      EXPECT_EQ(d->owner.Get(), hero->gameObject());
    }
    // Without a target the call returns null, which is compared here with whether the case has a
    // foe.
    EXPECT_EQ(squad->SendDrawnToTarget() != nullptr, c.foe);
    EXPECT_EQ(static_cast<int>(squad->Drawns.size()), c.drones) << "the single drone stays out of the squad";
    Frames(70);
    EXPECT_EQ(EffectsNamed("FXGear(Clone)"), 0) << "the gear effect lasts 1 s";
    // Empties the squad so that the next case counts its own drones alone.
    squad->KillDrawns();
    if (foe) engine::Destroy(foe->gameObject());
    Frames(1);
  }
}

TEST_F(DroneSquadTest, ActivationKeepsTheFirstControlPoint) {
  Target("Foe", {8, 1});
  Frames(1);
  SendSquad();
  // Both are saved before activation, because the second flight starts from the hover point but
  // still bends toward the first flight's control point.
  std::vector<Vec2> controls, starts;
  for (const auto& ref : squad->Drawns) {
    controls.push_back(DroneOf(ref.Get())->controlPoint);
    starts.push_back(At(ref.Get()));
  }
  squad->ActivateDrawns();
  Frames(30);
  for (size_t i = 0; i < squad->Drawns.size(); ++i) {
    SquadDrone* d = DroneOf(squad->Drawns[i].Get());
    const Vec2 aim = d->targetposition;
    // With the foe at x = 8 the strike points fall between 3 and 13.
    EXPECT_GE(d->distination.x, aim.x - 5 - kEps);
    EXPECT_LE(d->distination.x, aim.x + 5 + kEps);
    EXPECT_GE(d->distination.y, aim.y + 2 - kEps) << "strike points stand 2 to 4 above the aim";
    EXPECT_LE(d->distination.y, aim.y + 4 + kEps);
    EXPECT_EQ(d->controlPoint.x, controls[i].x);
    // As in the first flight, 30 frames after the start the position shows t = 29/60.
    const Vec2 p = SquadDrone::GetBezierPoint(starts[i], controls[i], d->distination, 29.0f / 60);
    EXPECT_NEAR(At(d->gameObject()).x, p.x, 0.02f);
    EXPECT_NEAR(At(d->gameObject()).y, p.y, 0.02f);
  }
  Frames(40);
  for (const auto& ref : squad->Drawns) EXPECT_EQ(At(ref.Get()).x, DroneOf(ref.Get())->distination.x);
}

TEST_F(DroneSquadTest, FinaleBurstsThenTwoLasersThenTheClosingGearThenTheSquadIsGone) {
  Target("Foe", {8, 1});
  Frames(1);
  SendSquad();
  // A copy, because the finale empties the squad's own list and the drones' fate is checked after
  // that.
  const DroneSquad::DroneList drones = squad->Drawns;
  const int64_t start = ProbeKit::Frame();
  squad->CommandDrawnsToAttack();
  EXPECT_EQ(kit->Count("bullet"), 7 + 1) << "a volley from every drone, and the burst's first shot at once";
  // The first seven shots are the volley in list order; index 7 is the burst's first shot.
  for (int i = 0; i < 7; ++i) {
    const Shot& s = kit->shots[static_cast<size_t>(i)];
    EXPECT_NEAR(s.factor, 0.2f, kEps);
    const Vec2 at = At(drones[static_cast<size_t>(i)].Get());
    EXPECT_NEAR(s.offset.x, at.x, kEps) << "from the drone, relative to the hero at the origin";
    EXPECT_NEAR(s.direction.x, 8 - at.x, kEps) << "toward the aim point";
  }
  EXPECT_EQ(EffectsNamed("FXImpact(Clone)"), 8);
  Frames(40);  // the burst: a shot every second frame, each taking one frame time off 0.3 s
  const int burst = kit->Count("bullet") - 7;
  // 0.3 s holds 18 frame times of 1/60 s, and each shot uses up one. Fired every second frame, the
  // 18 shots span 34 frames, so the 40 frames above cover the burst.
  EXPECT_NEAR(burst, 18, 1);
  // Starts at 8 so that the first gap measured is between the burst's first two shots, leaving the
  // volley out.
  for (size_t i = 8; i < kit->shots.size(); ++i)
    EXPECT_EQ(kit->shots[i].frame - kit->shots[i - 1].frame, 2) << "one shot every second frame";
  EXPECT_EQ(kit->Count("laser"), 0);
  // No laser has been recorded yet, so the last shot is still the burst's last bullet. It has to
  // be read before the wait below.
  const int64_t burstEnd = kit->shots.back().frame;
  FramesUntil([&] { return kit->Count("laser") > 0; }, 30);
  ASSERT_EQ(kit->Count("laser"), 2) << "two lasers together";
  EXPECT_NEAR(static_cast<float>(kit->shots.back().frame - burstEnd), 2 + 6, 1) << "two frames, then 0.1 s";
  EXPECT_NEAR(kit->shots.back().factor, 4.6f, kEps);
  EXPECT_EQ(EffectsNamed("FXGearLarge(Clone)"), 0);
  EXPECT_NEAR(FramesUntil([&] { return EffectsNamed("FXGearLarge(Clone)") == 1; }, 30), 12, 1)
      << "the closing gear 0.2 s after the lasers";
  EXPECT_EQ(Live(drones), 7);
  EXPECT_NEAR(FramesUntil([&] { return Live(drones) == 0; }, 30), 6, 1) << "0.1 s later the squad is destroyed";
  EXPECT_TRUE(squad->Drawns.empty());
  EXPECT_EQ(kit->Count("laser"), 2);
  // The stages add up to roughly 34 + 8 + 12 + 6 = 60 frames, well under the limit of 120.
  EXPECT_LT(ProbeKit::Frame() - start, 60 * 2);
}

TEST_F(DroneSquadTest, FinaleOfAnEmptySquadFiresAndDestroysNothing) {
  squad->CommandDrawnsToAttack();
  Frames(90);
  EXPECT_TRUE(kit->shots.empty());
  EXPECT_EQ(EffectsNamed("FXGearLarge(Clone)"), 0);
}

TEST_F(DroneSquadTest, DestroyedDronesAreSkippedEverywhere) {
  Target("Foe", {8, 1});
  Frames(1);
  SendSquad();
  const DroneSquad::DroneList drones = squad->Drawns;
  // Three of the seven go, from the start and the middle of the list, which leaves gaps that the
  // squad has to step over.
  for (int i : {0, 3, 5}) engine::Destroy(drones[static_cast<size_t>(i)].Get());
  Frames(1);
  squad->ActivateDrawns();
  Frames(70);
  // Positions are taken once the flights have ended, so they still hold when the shots' offsets
  // are compared with them.
  std::vector<Vec2> live;
  for (const auto& d : drones)
    if (d) live.push_back(At(d.Get()));
  ASSERT_EQ(live.size(), 4u);
  squad->CommandDrawnsToAttack();
  Frames(30);
  // An assertion that stops the test, because the loop below indexes the first four shots.
  ASSERT_GE(kit->Count("bullet"), 4);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(kit->shots[i].offset.x, live[i].x, kEps) << "the volley of the four left";
  // Covers the burst as well as the volley, so a burst shot from a destroyed drone's place would
  // show up here.
  for (const Shot& s : kit->shots) {
    bool fromLive = false;
    for (Vec2 p : live) fromLive |= std::abs(s.offset.x - p.x) < kEps && std::abs(s.offset.y - p.y) < kEps;
    EXPECT_TRUE(fromLive) << "no shot comes from a destroyed drone";
  }
  Frames(90);
  EXPECT_EQ(Live(drones), 0);
  EXPECT_TRUE(squad->Drawns.empty());
}

TEST_F(DroneSquadTest, AFinaleWhoseSquadWasEmptiedMeanwhileEndsQuietly) {
  // A second finale started 22 frames later ends its burst just before the first destroys the
  // squad, and is waiting for its lasers when it does: it must fire nothing more and show no
  // closing gear (it used to pick a drone out of the emptied list).
  Target("Foe", {8, 1});
  Frames(1);
  SendSquad();
  squad->CommandDrawnsToAttack();
  // Counted from the first finale's start, its lasers come near frame 42 and it destroys the squad
  // near frame 60. The second one's burst ends near 22 + 34 = 56 and its lasers would be due near
  // 64, just too late. Changing any of the finale's delays means choosing this number again.
  Frames(22);
  squad->CommandDrawnsToAttack();
  int gears = 0;
  for (int f = 0; f < 120; ++f) {
    Frames(1);
    // The effect disappears again after a while, so the highest count seen is kept instead of the
    // count at the end.
    gears = std::max(gears, EffectsNamed("FXGearLarge(Clone)"));
  }
  EXPECT_EQ(kit->Count("laser"), 2) << "only the first finale reached its lasers with drones left";
  EXPECT_EQ(gears, 1);
  EXPECT_TRUE(squad->Drawns.empty());
}

TEST_F(DroneSquadTest, APauseDuringTheBurstFiresNothing) {
  Target("Foe", {8, 1});
  Frames(1);
  SendSquad();
  squad->CommandDrawnsToAttack();
  Frames(6);
  const int before = kit->Count("bullet");
  // At time scale 0 a frame takes nothing off the burst's 0.3 s, so a burst that kept firing by
  // frame count would never run out.
  engine::Time::SetTimeScale(0);
  Frames(120);
  EXPECT_EQ(kit->Count("bullet"), before) << "the burst would pile bullets up for as long as the pause lasts";
  engine::Time::SetTimeScale(1);
  Frames(120);
  // Shots before and after the pause are counted together: the total matches an uninterrupted
  // burst.
  EXPECT_NEAR(kit->Count("bullet") - 7, 18, 1) << "the burst resumes with its budget intact";
  EXPECT_TRUE(squad->Drawns.empty());
}

TEST_F(DroneSquadTest, AssistStrikeCrossesOverTheHeroWithTwentyVolleysEach) {
  // A body that has not turned yet (direction 0) faces right.
  for (const auto& [direction, facing] : {std::pair{1.0f, 1.0f}, std::pair{-1.0f, -1.0f}, std::pair{0.0f, 1.0f}}) {
    SCOPED_TRACE(direction);
    hero->direction = direction;
    // The probe is shared by the three cases, so the counts and indexes below have to start from
    // zero.
    kit->shots.clear();
    squad->RavelleSendDrawn();
    EXPECT_TRUE(squad->Drawns.empty()) << "assist drones never join the squad";
    std::vector<engine::Ref<GameObject>> pair;
    // The previous case ended with both of its drones destroyed, so a search of the whole scene
    // finds just this pair. References are kept so that their destruction can be seen later.
    for (SquadDrone* d : engine::FindObjectsOfType<SquadDrone>()) pair.emplace_back(d->gameObject());
    ASSERT_EQ(pair.size(), 2u);
    Frames(1);
    // Each drone starts at the mirror image of its destination, so both pass over the hero at x =
    // 0.
    for (const auto& r : pair) EXPECT_NEAR(DroneOf(r.Get())->startPosition.x, -DroneOf(r.Get())->distination.x, kEps);
    EXPECT_NEAR(DroneOf(pair[0].Get())->distination.x, 15 * facing, kEps) << "the first flies ahead";
    EXPECT_NEAR(DroneOf(pair[0].Get())->distination.y, 10, kEps);
    EXPECT_EQ(kit->Count("bullet"), 2);
    EXPECT_EQ(kit->Count("homing"), 2);
    EXPECT_NEAR(kit->shots[0].direction.x, 2 * facing, kEps);
    EXPECT_NEAR(kit->shots[0].direction.y, -5, kEps);
    EXPECT_NEAR(kit->shots[0].factor, 1.2f, kEps);
    EXPECT_NEAR(kit->shots[1].factor, 0.2f, kEps);
    Frames(6);
    EXPECT_EQ(kit->Count("bullet"), 4) << "volleys 0.1 s apart";
    Frames(114);
    // Two drones with twenty volleys each. The last volley comes 19 * 6 = 114 frames after the
    // first, and 121 frames have run by now.
    EXPECT_EQ(kit->Count("bullet"), 40);
    EXPECT_EQ(kit->Count("homing"), 40);
    EXPECT_FALSE(pair[0]) << "destroyed after the last volley";
    EXPECT_FALSE(pair[1]);
  }
}

TEST_F(DroneSquadTest, AnAssistDroneDestroyedEarlyStopsFiring) {
  squad->RavelleSendDrawn();
  std::vector<SquadDrone*> pair = engine::FindObjectsOfType<SquadDrone>();
  ASSERT_EQ(pair.size(), 2u);
  Frames(30);  // the two fire in step: half the volleys so far are the first drone's
  const int before = kit->Count("homing");
  ASSERT_GE(before, 10);
  engine::Destroy(pair[0]->gameObject());
  Frames(120);
  // The survivor's twenty plus the destroyed drone's half of `before`. With 150 frames run in all,
  // the survivor has had time to finish.
  EXPECT_EQ(kit->Count("homing"), 20 + before / 2) << "the other drone fires all twenty, the destroyed one no more";
}

TEST_F(DroneSquadTest, SquadSequenceReturnsToIdleAtOnceWithoutATargetAndAfterItsAttackWithOne) {
  kit->StartRoutine(squad->RavelleUlt());
  // No frame has run since the routine was started, so it must have reached idle within
  // `StartRoutine` itself.
  EXPECT_EQ(kit->idleFrames.size(), 1u) << "nobody in reach: straight back to idle";
  EXPECT_TRUE(kit->shots.empty());

  Target("Foe", {8, 1});
  Frames(1);
  const int64_t start = ProbeKit::Frame();
  kit->StartRoutine(squad->RavelleUlt());
  EXPECT_EQ(squad->Drawns.size(), 7u);
  Frames(200);
  // The first entry belongs to the run without a target, so index 1 is the end of this one.
  ASSERT_EQ(kit->idleFrames.size(), 2u);
  EXPECT_NEAR(static_cast<float>(kit->idleFrames[1] - start) / 60, 2.0f, 0.05f) << "0.5 + 0.5 + 1 s";
  EXPECT_EQ(kit->Count("laser"), 2);
  EXPECT_TRUE(squad->Drawns.empty()) << "the finale outlives the sequence and ends the squad";
}

}  // namespace
}  // namespace drones_test
