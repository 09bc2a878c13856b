// The arena "实战演练" from content as a training instance: its training stretch comes to life with
// the agent's hero as the current hero, and the camera shows the stretch (inside the stretch's own
// bounds, not the arena's, which end at the elemental stretch's far wall). Without a trainer the
// agent plays on its heuristic. A plain run of the arena leaves the stretch asleep.
#include <gtest/gtest.h>

#include "enemies/agent/combat_agent.h"
#include "engine/agent/agent_platform.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/random.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "heroes/statebody/player.h"
#include "tests/heroes/input_fixture.h"
#include "tests/support/trainer_client.h"

namespace {

using engine::Json;

class CombatAgentArenaTest : public HeroInputTest {
 protected:
  void TearDown() override {
    engine::agent::AgentPlatform::Shutdown();
    HeroInputTest::TearDown();
  }
  static engine::GameObject* CurrentHero() {
    gamemanager* gm = gamemanager::instance.Get();
    return gm ? gm->player.Get() : nullptr;
  }
};

TEST_F(CombatAgentArenaTest, ATrainingInstanceShowsTheAgentsHeroInItsStretch) {
  ASSERT_EQ(engine::agent::AgentPlatform::Listen({}), "");
  engine::World::Get().LoadSceneNow("实战演练");
  const auto* stretch = engine::FindObjectByName("AgentBounds")->GetComponent<engine::Collider2D>();
  ASSERT_NE(stretch, nullptr);
  for (int frame = 0; frame < 90; ++frame) Frame();
  engine::GameObject* hero = CurrentHero();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->name(), "OriselleAgent");
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  const engine::Vec3 p = cam->transform()->position();
  const engine::Vec2 half = cam->HalfExtents();
  // Inside the stretch's bounds, give or take the rig's noise.
  EXPECT_GE(p.x - half.x, stretch->bounds().min().x - 0.5f) << "camera at x " << p.x;
  EXPECT_LE(p.x + half.x, stretch->bounds().max().x + 0.5f) << "camera at x " << p.x;
  EXPECT_GT(p.x - half.x + 0.5f, 34) << "nothing of the arena left of the stretch shows";
  const float heroX = hero->transform()->position().x;
  EXPECT_LT(std::abs(heroX - p.x), half.x) << "the hero at x " << heroX << " is in view";
}

// The trainer's first look at every episode, after its reset and after the hero's death: the
// fresh opponent where it stands, at full health. It used to be the old, half-beaten opponent
// still being destroyed (ten units off one decision later) or a fresh one not started yet
// (health 0). The trainer here answers ahead (its messages wait in the connection), so the test
// runs the game frame by frame on its own thread and looks at the world between frames.
TEST_F(CombatAgentArenaTest, EveryEpisodesFirstObservationShowsItsFreshOpponentAtFullHealth) {
  engine::agent::TrainerOptions options;
  options.timeoutSeconds = 5;
  ASSERT_EQ(engine::agent::AgentPlatform::Listen(options), "");
  engine::Random::InitState(5);
  engine::World::Get().LoadSceneNow("实战演练");
  for (int frame = 0; frame < 30; ++frame) Frame();
  engine::GameObject* heroObject = CurrentHero();
  ASSERT_NE(heroObject, nullptr);
  auto* agent = heroObject->GetComponent<CombatAgent>();
  auto* hero = heroObject->GetComponent<Player>();
  ASSERT_TRUE(agent && hero);
  test_support::Trainer trainer(engine::agent::AgentPlatform::Port());
  ASSERT_TRUE(trainer.connected());
  trainer.Send("hello");
  std::optional<Json> welcome;
  for (int frame = 0; frame < 60 && !welcome; ++frame) {
    Frame();
    welcome = trainer.Receive(0.01);
  }
  ASSERT_TRUE(welcome);
  // Runs frames until the game's step `step` (of a running episode) arrives.
  auto until = [&](int step) -> std::optional<Json> {
    for (int frame = 0; frame < 120; ++frame) {
      Frame();
      while (std::optional<Json> m = trainer.Receive(0)) {
        EXPECT_NE(m->value("type", ""), "error") << m->dump();
        if (m->value("type", "") == "step" && !m->value("done", false) && m->value("step", -1) == step) return m;
      }
    }
    return std::nullopt;
  };
  const Json stand = {{"discrete", {0, 0}}};
  int sawTheFreshOne = 0;
  for (int episode = 0; episode < 12; ++episode) {
    const bool death = episode % 3 == 2;
    SCOPED_TRACE(std::string(death ? "after a death, " : "after a reset, ") + "episode " + std::to_string(episode));
    // The opponent that goes is half beaten.
    if (engine::GameObject* old = agent->spawnedOpponent.Get())
      if (auto* body = old->GetComponent<Mainbehavier>()) body->health = body->MaxHealth / 2;
    trainer.Send("reset");  // after a death it answers the step that says so
    trainer.Send("action", stand);
    trainer.Send("action", stand);
    if (death) hero->health = 0;
    const std::optional<Json> first = until(0);
    ASSERT_TRUE(first);
    // What it observed: the closest opponent, the fresh one unless one of the arena's stands nearer.
    const engine::Transform* seen = agent->target.Get();
    ASSERT_NE(seen, nullptr) << "not an opponent destroyed since";
    engine::GameObject* opponent = agent->spawnedOpponent.Get();
    ASSERT_NE(opponent, nullptr);
    if (seen == opponent->transform()) ++sawTheFreshOne;
    const std::vector<float> obs = (*first)["obs"];
    ASSERT_EQ(obs.size(), 13u);
    EXPECT_FLOAT_EQ(obs[4], 1) << "at full health";
    // Where it stands (it has had a frame to move since); beyond the radius of 20, (0, 20).
    const engine::Vec2 d = seen->position().xy() - hero->transform()->position().xy();
    if (d.Length() < 19.5f) {
      EXPECT_NEAR(obs[0] * 20, d.x, 0.5f);
      EXPECT_NEAR(obs[1] * 20, d.y, 0.5f);
    } else if (d.Length() > 20.5f) {
      EXPECT_FLOAT_EQ(obs[0], 0);
      EXPECT_FLOAT_EQ(obs[1], 20);
    }
    const std::optional<Json> next = until(5);
    ASSERT_TRUE(next);
    if (agent->target.Get() == seen) {  // (unless another came nearer meanwhile)
      EXPECT_NEAR((*next)["obs"][0].get<float>() * 20, obs[0] * 20, 1.5f) << "the same opponent a decision later";
    }
  }
  EXPECT_GE(sawTheFreshOne, 8) << "most episodes show their own opponent";
}

TEST_F(CombatAgentArenaTest, APlainRunLeavesTheStretchAsleep) {
  engine::World::Get().LoadSceneNow("实战演练");
  for (int frame = 0; frame < 30; ++frame) Frame();
  engine::GameObject* hero = CurrentHero();
  ASSERT_NE(hero, nullptr);
  EXPECT_NE(hero->name(), "OriselleAgent");
  const engine::Scene* scene = engine::SceneManager::GetActiveScene();
  ASSERT_NE(scene, nullptr);
  bool found = false;
  for (const auto& root : scene->roots())
    if (root->name() == "OriselleAgent") {
      found = true;
      EXPECT_FALSE(root->activeSelf()) << "the agent's hero stays inactive";
    }
  EXPECT_TRUE(found);
  EXPECT_LT(engine::Camera::main()->transform()->position().x, 34);
}

}  // namespace
