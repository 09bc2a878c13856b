// Selvaran's state machine on a fielded hero: which clip and Mingxin move each attack step plays in
// both modes, the combo index across Idle, momentum paid only by a move that hits, the Ji's
// remembered Skill press, the ultimate's energy gate, and the plunge a transformed hero leaves with
// when the game manager's switch takes it out in the air.
#include "combat/body/attackdata.h"
#include "tests/roster/selvaran/selvaran_fixture.h"

namespace selvaran_test {
namespace {

class SelvaranStates : public SelvaranTest {
 protected:
  // The clip and move of an attack step entered at `index` with `pips`.
  std::pair<std::string, Move> StepAt(int index, int pips) {
    kit->ChangeState(State::Idle);
    kit->transformCounter = pips;
    kit->attackIndex = index;
    kit->ChangeState(State::Attack);
    return {Clip(), kit->currentMingxinMove};
  }
  // A hit of the current move, as the body raises it for its blows.
  void Landed() {
    Attackdata hit;
    hit.setdata();
    body->OnHit.Raise(hit);
  }
};

TEST_F(SelvaranStates, EachAttackStepPlaysItsClipAndMoveInBothModes) {
  Begin();
  struct Case {
    int index, pips;
    const char* clip;
    Move move;
  };
  const Case normal[] = {{0, 0, "a 1", Move::None}, {1, 0, "a 2", Move::None}, {2, 0, "a 3", Move::None},
                         {3, 0, "LiftUp", Move::None}, {4, 0, "drop", Move::None}};
  for (const Case& c : normal) {
    SCOPED_TRACE(c.clip);
    const auto [clip, move] = StepAt(c.index, c.pips);
    EXPECT_EQ(clip, c.clip);
    EXPECT_EQ(move, c.move);
  }
  EXPECT_FLOAT_EQ(kit->transformEnergy, 25) << "five normal steps, 5 each";

  TransformByHold();  // hovering in the air afterwards
  ASSERT_FALSE(body->OnGround);
  const Case air[] = {{0, 3, "air 1", Move::ZhanLiuGuang1}, {1, 3, "air 2", Move::ZhanLiuGuang2}, {2, 3, "drop", Move::Mie},
                      {-4, 3, "air 1", Move::ZhanLiuGuang1}};
  for (const Case& c : air) {
    SCOPED_TRACE(c.clip);
    const auto [clip, move] = StepAt(c.index, c.pips);
    EXPECT_EQ(clip, c.clip);
    EXPECT_EQ(move, c.move);
  }
  kit->forceLandingDuringSkill = true;  // down to the floor for the ground combo
  ASSERT_TRUE(FramesUntil([&] { return body->OnGround; }, 120));
  const Case ground[] = {{0, 3, "Selvarana4", Move::FenShui1}, {1, 3, "Selvaranspecialattack1", Move::FenShui2},
                         {2, 0, "Selvarana5", Move::FenShui3}, {2, 1, "LiftUp", Move::FuYao}};
  for (const Case& c : ground) {
    SCOPED_TRACE(c.clip);
    const auto [clip, move] = StepAt(c.index, c.pips);
    EXPECT_EQ(clip, c.clip);
    EXPECT_EQ(move, c.move);
  }
}

TEST_F(SelvaranStates, TheComboCarriesOverButStartsAgainAfterTheLiftUpLandsInIdle) {
  Begin();
  StepAt(1, 0);  // "a 2"
  kit->ChangeState(State::Walk);
  kit->ChangeState(State::Idle);
  EXPECT_EQ(kit->attackIndex, 2) << "walking in between keeps the combo";
  kit->attackIndex = 4;  // what "LiftUp" leaves
  kit->ChangeState(State::Idle);
  EXPECT_EQ(kit->attackIndex, 0) << "landing in Idle after the lift starts with \"a 1\" again";
}

TEST_F(SelvaranStates, AMoveWithACostPaysOnlyWhenItHits) {
  Begin();
  TransformByHold();
  struct Case {
    const char* what;
    Move move;
    int pips;
    bool hits;
    int pipsAfter, guanzhiAfter;
  };
  const Case cases[] = {
      {"an enhanced Mie that hits pays two and gives a stack", Move::Mie, 3, true, 1, 1},
      {"an enhanced Mie that misses pays nothing", Move::Mie, 3, false, 3, 0},
      {"one pip makes a plain Mie, free", Move::Mie, 1, true, 1, 0},
      {"a Ji that hits pays its pip", Move::Ji, 1, true, 0, 0},
      {"a Ji that misses pays nothing", Move::Ji, 1, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit->ChangeState(State::Idle);
    kit->transformCounter = c.pips;
    kit->guanzhiStacks = 0;
    kit->QueueMingxinAttack(c.move);
    ASSERT_EQ(kit->currentMingxinMove, c.move);
    if (c.hits) Landed();
    kit->ChangeState(State::Idle);
    EXPECT_EQ(kit->transformCounter, c.pipsAfter);
    EXPECT_EQ(kit->guanzhiStacks, c.guanzhiAfter);
    EXPECT_EQ(kit->pendingSwordMomentumCost, 0);
  }
}

TEST_F(SelvaranStates, ASkillPressEarlyInJiIsRememberedAndBecomesFuYaoAtItsCancelPoint) {
  Begin();
  TransformByHold();
  kit->forceLandingDuringSkill = true;
  ASSERT_TRUE(FramesUntil([&] { return body->OnGround; }, 120));
  kit->transformCounter = 2;
  kit->QueueMingxinAttack(Move::Ji);
  ASSERT_EQ(Clip(), "badao");
  Tap(KeyCode::E);
  EXPECT_LT(Anim()->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.65f);
  EXPECT_TRUE(kit->jiLiftUpRequested);
  EXPECT_EQ(kit->currentMingxinMove, Move::Ji) << "not before the clip's 0.65";
  ASSERT_TRUE(FramesUntil([&] { return kit->currentMingxinMove == Move::FuYao; }, 60));
  EXPECT_EQ(Clip(), "LiftUp");
}

TEST_F(SelvaranStates, AFullUltimateBarTransformsAndOneShortDoesNothing) {
  for (float energy : {2999.0f, 3000.0f}) {
    SCOPED_TRACE(energy);
    engine::World::Get().Reset();
    SetUp();
    Begin();
    kit->ult_energy = energy;
    Hold(KeyCode::Q, 3);
    Frame();
    EXPECT_EQ(kit->isTransformed, energy >= 3000);
    EXPECT_EQ(kit->transformedByUlt, energy >= 3000);
    if (energy >= 3000) {
      EXPECT_FLOAT_EQ(kit->ult_energy, 0) << "the bar is spent";
      EXPECT_EQ(Clip(), "Selvaranulttransform");
      EXPECT_EQ(kit->transformCounter, 6) << "the ultimate lends full momentum";
    }
  }
}

// The real switch: the game manager calls the kit on the outgoing hero before taking it out.
TEST_F(SelvaranStates, ATransformedHeroSwitchedOutInTheAirLeavesWithItsPlunge) {
  struct Case {
    const char* what;
    bool airborne;
  };
  for (const Case c : {Case{"in the air", true}, Case{"on the ground", false}}) {
    SCOPED_TRACE(c.what);
    engine::World::Get().Reset();
    SetUp();
    Begin();
    TransformByHold();
    if (!c.airborne) {
      kit->forceLandingDuringSkill = true;
      ASSERT_TRUE(FramesUntil([&] { return body->OnGround && kit->currentState == State::Idle; }, 120));
    }
    ASSERT_EQ(!body->OnGround, c.airborne);
    engine::GameEvents::ClearRecent();
    Tap(KeyCode::Alpha2);
    ASSERT_EQ(Events("switch").size(), 1u);
    EXPECT_FALSE(body->isControlable);
    if (!c.airborne) {
      EXPECT_TRUE(Events("move").empty()) << "it leaves without a move";
      continue;
    }
    EXPECT_EQ(kit->currentState, State::Attack);
    EXPECT_EQ(kit->currentMingxinMove, Move::Mie);
    EXPECT_EQ(Clip(), "drop");
    const auto moves = Events("move");
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0]["mingxin"], "Mie");
    EXPECT_EQ(moves[0]["switch_out"], true);
    // Off the field it plunges to the floor (the clip's landing event), then parks on the bench.
    bool landed = false;
    ASSERT_TRUE(FramesUntil([&] { return (landed |= body->OnGround) && !kit->oncontrol; }, 240));
    Frames(2);
    EXPECT_GT(kit->transform()->position().y, 50) << "parked above the hero on the field";
  }
}

// The arena hangs one-way ledges over the start: a hero that comes down on one (after the ultimate,
// say) stands there, Idle and on the ground, instead of staying in its fall.
TEST_F(SelvaranStates, AOneWayLedgeIsGroundToStandOn) {
  using modebody_test::kFloorTop;
  Begin(0, 0);
  engine::InstantiateParams p;
  p.position = engine::Vec3{X(), kFloorTop + 4, 0};
  ASSERT_NE(engine::Instantiate(engine::AssetRef<engine::Template>("ModebodyLedge"), p), nullptr);
  body->rb.Get()->SetPosition({X(), kFloorTop + 5});
  Frames(3);
  ASSERT_FALSE(body->OnGround) << "above the ledge";
  ASSERT_TRUE(FramesUntil([&] { return kit->currentState == State::Idle && body->OnGround; }, 120))
      << "it stays in its fall";
  EXPECT_NEAR(kit->transform()->position().y, kFloorTop + 4, 0.1f) << "on the ledge";
  EXPECT_EQ(Clip(), "idle");
}

}  // namespace
}  // namespace selvaran_test
