// The training agent on Oriselle: its 13 observations (none while it sees no opponent), how its two
// action branches drive the hero and what they cost, the manual control from the keyboard, the
// step penalty, and episodes (health, places, the opponent spawned afresh, death).
#include "enemies/agent/combat_agent.h"
#include "engine/core/random.h"
#include "tests/heroes/player_fixture.h"

namespace player_test {
namespace {

// Most tests here call the agent's methods directly on a disabled component, so one call has one
// traceable effect on the hero's fields. AgentHero builds the pair, Observe runs the observation
// path, and Actions packs the input of the action path. Only the death test enables the agent and
// lets frames drive it.
class CombatAgentTest : public PlayerTest {
 protected:
  // Oriselle played by the agent; the agent steps only when a test lets it.
  std::pair<Player*, CombatAgent*> AgentHero(float x = 0) {
    CombatAgent* agent = nullptr;
    // The callback runs while MakeHero builds the hero, so the agent is on the body from the
    // start. It also fills the captured pointer, which stays null until then.
    Player* hero = MakeHero(x, [&agent](Player& p, Oriselle&) {
      agent = p.gameObject()->AddComponent<CombatAgent>();
      // Disabled so that the frames run below take no decisions of their own, which would add
      // rewards or overwrite the fields a test is about to check.
      agent->SetEnabled(false);
    });
    gm->player = hero->gameObject();
    Frame();
    hero->AnimationTriggerEvent(Trigger::StopAttacking);
    Frames(2);
    return {hero, agent};
  }
  // The sensor is fresh on each call, so the returned values are just what this one call wrote. An
  // empty vector therefore means that nothing was written, not that zeros were.
  static std::vector<float> Observe(CombatAgent* agent) {
    engine::agent::VectorSensor s(13);
    agent->CollectObservations(s);
    return s.values();
  }
  // Branch 0 is the move and branch 1 the button, matching the branch sizes 5 and 9: moves run
  // from 0 to 4, buttons from 0 to 8.
  static engine::agent::ActionBuffers Actions(int move, int button) {
    engine::agent::ActionBuffers b;
    b.DiscreteActions = engine::agent::DiscreteActionSegment(std::vector<int>{move, button});
    return b;
  }
};

TEST_F(CombatAgentTest, ItsPresenceMarksTheBodyAsAgentPlayed) {
  auto [hero, agent] = AgentHero();
  EXPECT_TRUE(hero->isagent);
  EXPECT_EQ(agent->player.Get(), hero);
  EXPECT_FALSE(hero->Controlable) << "nobody reset it: the agent's fields drive it";
  EXPECT_EQ(agent->ObservationSize, 13);
  EXPECT_EQ(agent->BranchSizes, (std::vector<int>{5, 9}));
}

TEST_F(CombatAgentTest, NoOpponentInSightMeansNoObservationsAtAll) {
  auto [hero, agent] = AgentHero();
  // At 40 units it is beyond the search radius of 20, and the agent has no earlier target to fall
  // back on.
  MakeOpponent("FarAway", 40);
  EXPECT_TRUE(Observe(agent).empty());
  EXPECT_EQ(agent->target.Get(), nullptr);
}

TEST_F(CombatAgentTest, TheThirteenObservationsInTheirOrder) {
  auto [hero, agent] = AgentHero();
  Mainbehavier* goblin = MakeOpponent("Goblin", 10, 200);
  // Only the maximum is raised, so the health reading becomes 200 / 400 = 0.5. Offsets are scaled
  // by the radius: 10 / 20 = 0.5 and 5 / 20 = 0.25.
  goblin->MaxHealth = 400;
  goblin->transform()->SetPosition({10, 5, 0});
  hero->energy = 15;
  hero->ult_energy = 1500;
  hero->HM2 = -1;
  hero->attacking = true;
  // Nine is the largest count that still reads as 0 in a whole-number division by 10; a fractional
  // division would give 0.9. Ten, checked at the end, reads as 1.
  hero->AttackState->attackcount = 9;
  const std::vector<float> o = Observe(agent);
  ASSERT_EQ(o.size(), 13u);
  EXPECT_EQ(agent->target.Get(), goblin->transform()) << "the closest opponent within 20";
  // (The hero rests a hair above the floor.)
  EXPECT_NEAR(o[0], 0.5f, 1e-3) << "10 to the right";
  EXPECT_NEAR(o[1], 0.25f, 1e-3) << "5 up";
  EXPECT_FLOAT_EQ(o[2], 0) << "no projectile: (0, 20)";
  EXPECT_FLOAT_EQ(o[3], 20);
  EXPECT_FLOAT_EQ(o[4], 0.5f) << "its health of its maximum";
  EXPECT_FLOAT_EQ(o[5], 1) << "attacking";
  EXPECT_FLOAT_EQ(o[6], 0) << "not jumping";
  EXPECT_FLOAT_EQ(o[7], 0) << "not invincible";
  EXPECT_FLOAT_EQ(o[8], 0) << "not parrying";
  EXPECT_FLOAT_EQ(o[9], -1) << "HM2";
  EXPECT_FLOAT_EQ(o[10], 0.5f) << "energy of the skill's cost";
  EXPECT_FLOAT_EQ(o[11], 0.5f) << "ultimate energy of 3000";
  EXPECT_FLOAT_EQ(o[12], 0) << "attack step 9 / 10, a whole-number division";
  hero->AttackState->attackcount = 10;
  EXPECT_FLOAT_EQ(Observe(agent)[12], 1);
}

TEST_F(CombatAgentTest, AKnownOpponentOutOfRangeReadsAsZeroAndTheRadius) {
  auto [hero, agent] = AgentHero();
  Mainbehavier* far = MakeOpponent("Far", 25);
  // Set by hand because the search would not find it at 25 units. With a target already known, all
  // 13 values are written, but the offset becomes the unscaled pair (0, 20) instead of 25 / 20.
  agent->target = far->transform();
  const std::vector<float> o = Observe(agent);
  ASSERT_EQ(o.size(), 13u);
  EXPECT_FLOAT_EQ(o[0], 0);
  EXPECT_FLOAT_EQ(o[1], 20);
}

TEST_F(CombatAgentTest, TheNearestProjectileIsTheDanger) {
  auto [hero, agent] = AgentHero();
  MakeOpponent("Goblin", 5);
  // The farther one is created first, so taking the first projectile found would read -8 / 20 =
  // -0.4 rather than 4 / 20 = 0.2.
  for (float x : {-8.0f, 4.0f}) {
    engine::GameObject* o = scene->CreateObject("Bolt");
    o->transform()->SetPosition({x, 0, 0});
    o->AddComponent<射弹移动轨迹>()->SetEnabled(true);
  }
  const std::vector<float> obs = Observe(agent);
  ASSERT_EQ(obs.size(), 13u);
  EXPECT_NEAR(obs[2], 0.2f, 1e-3) << "the one 4 to the right";
  EXPECT_NEAR(obs[3], 0, 1e-3);
}

TEST_F(CombatAgentTest, TheActionBranchesDriveTheHeroAndCostWhatTheyCost) {
  struct Case {
    int move, button;
    float hm2, vm;
    bool attack, skill, ult;
    float reward;
  };
  // Each row gives the move and button, then the expected axes, the attack, skill and ultimate
  // flags, and the reward. Vertical moves cost 0.1 and the attack 0.01; the other rows cost
  // nothing.
  const Case cases[] = {
      {0, 0, 0, 0, false, false, false, 0},       {1, 0, 1, 0, false, false, false, 0},
      {2, 0, -1, 0, false, false, false, 0},      {3, 0, 0, 1, false, false, false, -0.1f},
      {4, 0, 0, -1, false, false, false, -0.1f},  {0, 1, 0, 0, true, false, false, -0.01f},
      {0, 5, 0, 0, false, false, true, 0},        {0, 7, 0, 0, false, true, false, 0},
      {0, 3, 0, 0, false, false, false, 0},       {0, 4, 0, 0, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.move) + "/" + std::to_string(c.button));
    // Flags and axes outlive an action, so each row needs a new hero; otherwise the attack set by
    // 0/1 could still show in the row after it. SetUp is called again by hand because the reset
    // empties the world the fixture had prepared.
    engine::World::Get().Reset();
    SetUp();
    auto [hero, agent] = AgentHero();
    const float before = agent->GetCumulativeReward();
    agent->OnActionReceived(Actions(c.move, c.button));
    EXPECT_FLOAT_EQ(hero->HM2, c.hm2);
    EXPECT_FLOAT_EQ(hero->HM, c.hm2) << "HM follows HM2";
    EXPECT_FLOAT_EQ(hero->VM, c.vm);
    EXPECT_EQ(hero->ml_leftclick, c.attack);
    EXPECT_EQ(hero->ml_eclick, c.skill);
    EXPECT_EQ(hero->ml_qclick, c.ult);
    EXPECT_NEAR(agent->GetCumulativeReward() - before, c.reward, 1e-6);
    EXPECT_NEAR(agent->CumulativeReward, agent->GetCumulativeReward(), 1e-6) << "its own sum mirrors the platform's";
  }
}

TEST_F(CombatAgentTest, ButtonsStayAsSetUntilAnActionClearsThem) {
  auto [hero, agent] = AgentHero();
  agent->OnActionReceived(Actions(1, 1));
  // Button 0 leaves the flags alone, so the attack from the action before is still set. Button 2
  // clears it below; likewise button 8 keeps the ultimate flag and button 6 clears it.
  agent->OnActionReceived(Actions(1, 0));
  EXPECT_TRUE(hero->ml_leftclick);
  EXPECT_FLOAT_EQ(hero->HM2, 1) << "a move keeps its axis";
  agent->OnActionReceived(Actions(3, 2));
  EXPECT_FALSE(hero->ml_leftclick);
  EXPECT_FLOAT_EQ(hero->HM2, 1) << "up leaves the horizontal intent";
  agent->OnActionReceived(Actions(0, 6));
  EXPECT_FLOAT_EQ(hero->VM, 0);
  agent->OnActionReceived(Actions(0, 5));
  agent->OnActionReceived(Actions(0, 8));
  EXPECT_TRUE(hero->ml_qclick);
  agent->OnActionReceived(Actions(0, 6));
  EXPECT_FALSE(hero->ml_qclick);
}

TEST_F(CombatAgentTest, EveryStepCostsOneOverMaxStep) {
  auto [hero, agent] = AgentHero();
  // Action 0/0 costs nothing itself, so the whole change is the penalty, 1 / 1000 = 0.001. With a
  // maximum of 0 the sum must stay where it was, with no division by zero.
  agent->MaxStep = 1000;
  agent->OnActionReceived(Actions(0, 0));
  EXPECT_NEAR(agent->GetCumulativeReward(), -0.001f, 1e-7);
  agent->MaxStep = 0;
  agent->OnActionReceived(Actions(0, 0));
  EXPECT_NEAR(agent->GetCumulativeReward(), -0.001f, 1e-7) << "nothing without a maximum";
}

TEST_F(CombatAgentTest, ManualControlReadsTheKeyboardAndMouse) {
  struct Case {
    std::vector<KeyCode> held;
    int move, button;
  };
  // Rows with two keys of one branch fix which wins: D over A, W over S, Mouse1 over Mouse0, E
  // over Q and Space over E. With no button held the answer is 6, which clears flags, rather than
  // 0, which would keep them.
  const Case cases[] = {
      {{}, 0, 6},
      {{KeyCode::D, KeyCode::A}, 1, 6},
      {{KeyCode::A}, 2, 6},
      {{KeyCode::W, KeyCode::S}, 3, 6},
      {{KeyCode::S}, 4, 6},
      {{KeyCode::Mouse0}, 0, 1},
      {{KeyCode::Mouse0, KeyCode::Mouse1}, 0, 2},
      {{KeyCode::Q}, 0, 3},
      {{KeyCode::E, KeyCode::Q}, 0, 4},
      {{KeyCode::Space, KeyCode::E}, 0, 5},
  };
  auto [hero, agent] = AgentHero();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move * 10 + c.button);
    // Held keys carry over between rows, so all the keys used in the table are let go before the
    // next row's are pressed.
    for (KeyCode k : {KeyCode::D, KeyCode::A, KeyCode::W, KeyCode::S, KeyCode::Mouse0, KeyCode::Mouse1, KeyCode::Q,
                      KeyCode::E, KeyCode::Space})
      Release(k);
    for (KeyCode k : c.held) Hold(k);
    Frame();
    engine::agent::ActionBuffers out;
    // Makes room for both branches, since Heuristic writes its choices into the buffer it is
    // given.
    out.DiscreteActions = engine::agent::DiscreteActionSegment(2);
    agent->Heuristic(out);
    EXPECT_EQ(out.DiscreteActions[0], c.move);
    EXPECT_EQ(out.DiscreteActions[1], c.button);
  }
}

TEST_F(CombatAgentTest, AnEpisodeBeginsAtFullHealthWithAFreshOpponentNearHome) {
  auto [hero, agent] = AgentHero(50);
  agent->OpponentTemplate = engine::AssetRef<engine::Template>("AgentSparrer");
  agent->Initialize();
  EXPECT_FLOAT_EQ(agent->p.x, 50);
  // A height of 0 would hide an error here: adding the home height twice would still give 0,
  // whereas with 3 it would give 6.
  agent->p.y = 3;  // a home point above the floor
  hero->health = 12;
  agent->OnEpisodeBegin();
  EXPECT_FLOAT_EQ(hero->health, hero->MaxHealth);
  EXPECT_EQ(agent->CurrentEpisode, 1);
  const float x = hero->transform()->position().x;
  // The accepted band runs from 20 left of the home point at 50 to 3 right of it, for hero and
  // opponent alike. The place varies, so only the band is checked.
  EXPECT_GE(x, 30);
  EXPECT_LE(x, 53);
  EXPECT_FLOAT_EQ(hero->transform()->position().y, 3) << "at the home point's height, not twice it";
  engine::GameObject* first = agent->spawnedOpponent.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(agent->target.Get(), first->transform());
  EXPECT_FLOAT_EQ(first->transform()->position().y, 3);
  EXPECT_GE(first->transform()->position().x, 30);
  EXPECT_LE(first->transform()->position().x, 53);
  const engine::Ref<engine::GameObject> previous(first);  // taken while it lives: a handle empties on destruction
  agent->OnEpisodeBegin();
  // The old opponent's handle is checked only after a frame has run, so its destruction has had
  // time to finish.
  Frame();
  EXPECT_FALSE(previous) << "the previous opponent is destroyed";
  EXPECT_NE(agent->spawnedOpponent.Get(), nullptr);
  EXPECT_EQ(agent->CurrentEpisode, 2);
}

TEST_F(CombatAgentTest, DeathCostsOneAndEndsTheEpisodeOnce) {
  auto [hero, agent] = AgentHero();
  agent->SetEnabled(true);
  Frame();  // the agent's first step: set-up and the first episode
  // Taken after the first frame so that the check below counts only the end caused by the death.
  const int episodes = agent->CompletedEpisodes();
  // Adds 0.2 to the running episode, so the death brings it to 0.2 - 1 = -0.8; the tolerance of
  // 0.01 leaves room for step costs.
  agent->GoalReached();
  hero->health = 0;
  // One frame covers the whole turnover: the death is noticed, the episode closes with its reward,
  // and the next one restores the health.
  Frame();
  EXPECT_EQ(agent->CompletedEpisodes(), episodes + 1);
  EXPECT_NEAR(agent->LastEpisodeReward(), -0.8f, 0.01f) << "0.2 for the blow, -1 for the death, a few step costs";
  EXPECT_FLOAT_EQ(hero->health, hero->MaxHealth) << "the next episode began at full health";
  // If the death were still seen after the restart, these extra frames would end further episodes
  // and raise the count.
  Frames(3);
  EXPECT_EQ(agent->CompletedEpisodes(), episodes + 1) << "one death, one end";
}

}  // namespace
}  // namespace player_test
