// The dragon's arena "Vyrmoth" as the game loads it, headless. The camera follows the hero, or,
// while the hero has a creature to fight, frames the point halfway between the two: the eyrie must
// be narrow enough that a hero at either wall stays in view in both ways, and sees the sleeping
// dragon too when the camera frames the two of them (in a wider eyrie a hero at the west wall
// walked out of the picture while the camera hung halfway to the dragon).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "combat/body/mainbehavier.h"
#include "engine/render/camera.h"
#include "game/flow/gamemanager.h"
#include "tests/game/content_run_fixture.h"

namespace {

class VyrmothScene : public content_run::ContentRun {};

bool InView(const engine::GameObject* o) {
  const engine::Vec3 v = engine::Camera::main()->WorldToViewportPoint(o->transform()->position());
  return v.x > 0.02f && v.x < 0.98f && v.y > 0 && v.y < 1;
}

TEST_F(VyrmothScene, AtEitherWallTheHeroAndTheSleepingDragonStayInView) {
  struct Case {
    const char* wall;
    int key;  // the walking key, held long enough to reach the wall
  };
  const Case cases[] = {{"west", 'a'}, {"east", 'd'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wall);
    Restart();
    ASSERT_NE(Load("Vyrmoth"), nullptr);
    Frames(5);
    gamemanager* gm = gamemanager::instance.Get();
    ASSERT_NE(gm, nullptr);
    engine::GameObject* dragon = engine::FindObjectByName("Vyrmoth");
    ASSERT_NE(dragon, nullptr);
    if (c.key == 'd') {
      // The hero starts west of the dragon; to reach the east wall asleep it starts past it.
      gm->setPlayerPosition({25, -0.5f, 0});
      Frames(5);
    }
    PlayScript(nlohmann::json::array({{{"frame", 1}, {"down", c.key}}, {{"frame", 400}, {"up", c.key}}}), c.wall);
    Frames(420);
    engine::GameObject* hero = gm->player.Get();
    ASSERT_NE(hero, nullptr);
    EXPECT_GT(std::abs(hero->transform()->position().x), 27) << "at the wall";
    EXPECT_EQ(dragon->GetComponent<engine::Animator>()->GetCurrentStateName(0), "Hide") << "still asleep";
    EXPECT_TRUE(InView(hero)) << "followed: the hero at x " << hero->transform()->position().x;

    // The hero turns on the dragon: the camera frames the two together.
    auto* body = hero->GetComponent<Mainbehavier>();
    ASSERT_NE(body, nullptr);
    body->CurrentTarget = dragon;
    Frames(90);
    body->CurrentTarget = dragon;  // the hero's own step may have looked for a target again
    Frames(1);
    EXPECT_TRUE(InView(hero)) << "framed with the dragon: the hero at x " << hero->transform()->position().x;
    EXPECT_TRUE(InView(dragon)) << "framed with the hero: the dragon";
  }
}

}  // namespace
