// Every hero on the kit base, fielded in the training arena, staggered by heavy blows: the body
// raises its animator's "gethit" trigger when its poise breaks and while the stagger lasts, so each
// hero's animator must have it; one without it warns and drops the trigger.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "heroes/kit/controlable.h"
#include "heroes/team/heroteamselection.h"
#include "tests/game/content_run_fixture.h"

namespace {

class KitHeroStagger : public content_run::ContentRun {
 protected:
  void TearDown() override {
    HeroTeamSelection::Clear();
    ContentRun::TearDown();
  }
};

TEST_F(KitHeroStagger, AStaggeredKitHerosAnimatorTakesTheBodysHitTrigger) {
  for (const char* hero : {"Corwen", "Ravelle", "Miraxa", "Tolvane"}) {
    SCOPED_TRACE(hero);
    HeroTeamSelection::Clear();
    ASSERT_EQ(HeroTeamSelection::Commit({hero}), "");
    Restart();
    engine::Log::ResetOnce();
    ASSERT_NE(Load("实战演练"), nullptr);
    Frames(3);
    engine::GameObject* fielded = engine::FindObjectByName(std::string(hero) + "(Clone)");
    ASSERT_NE(fielded, nullptr);
    auto* body = fielded->GetComponent<Controlable>();
    ASSERT_NE(body, nullptr);

    engine::Log::Capture log;
    while (!body->isstunked && body->health > 0) {
      body->gethit(1, 1, 0, Mainbehavier::Element::无, Mainbehavier::hitmode::z重击);
      Frames(1);
    }
    ASSERT_TRUE(body->isstunked) << "the heavy blows broke its poise";
    Frames(10);
    EXPECT_FALSE(log.Contains("Animator.SetTrigger")) << log.text;
  }
}

}  // namespace
