// The arena "实战演练" from content as a training instance: its training stretch comes to life with
// the agent's hero as the current hero, and the camera shows the stretch (inside the stretch's own
// bounds, not the arena's, which end at the elemental stretch's far wall). Without a trainer the
// agent plays on its heuristic. A plain run of the arena leaves the stretch asleep.
#include <gtest/gtest.h>

#include "engine/agent/agent_platform.h"
#include "engine/camera/virtual_camera.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "tests/heroes/input_fixture.h"

namespace {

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
