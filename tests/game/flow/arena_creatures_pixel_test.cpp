// The arena as a player sees it, in a real (hidden) window: the water slime frozen by an ice blow
// turns to ice, and the fire slime that dies beside it dissolves and is gone before its body is.
// What a creature draws is told apart from what lies behind it by drawing the camera's view with
// and without the creature's sprite. Runs under a display only (CI runs it under Xvfb); with
// VELLORIN_ARENA_CREATURES_SHOT set it also keeps a screenshot of the moment there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "combat/body/mainbehavier.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/window_backend.h"
#include "engine/render/sprite_renderer.h"
#include "game/flow/gamemanager.h"
#include "tests/game/content_run_fixture.h"
#include "tests/support/drawn_pixels.h"
#include "tests/support/hidden_window.h"

namespace {

using E = Mainbehavier::Element;

struct Drawn {
  int pixels = 0;       // where the creature changes the picture
  int frostRim = 0;     // of those, the near-white of the frost rim
  float luminance = 0;  // their mean
};

class ArenaCreaturesPixel : public content_run::ContentRun {
 protected:
  void SetUp() override {
    if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display: pixel tests run under Xvfb";
    ContentRun::SetUp();
    ready = true;
    ASSERT_EQ(testsupport::OpenHiddenWindow(backend, 960, 540), "");
    engine::EnsureInputSystem();
  }
  void TearDown() override {
    if (!ready) return;
    ContentRun::TearDown();
    testsupport::CloseHiddenWindow(backend);
  }

  static Mainbehavier* Body(const std::string& name) {
    engine::GameObject* o = engine::FindObjectByName(name);
    return o ? o->GetComponent<Mainbehavier>() : nullptr;
  }
  // What the creature's sprite adds to the main camera's view.
  static Drawn Measure(Mainbehavier* b) {
    Drawn d;
    double lum = 0;
    testsupport::ForEachDrawnPixel(b->GetComponent<engine::SpriteRenderer>(), [&](int r, int g, int bl) {
      ++d.pixels;
      lum += (0.299 * r + 0.587 * g + 0.114 * bl) / 255.0;
      d.frostRim += r > 215 && g > 230 && bl > 230;
    });
    d.luminance = d.pixels ? float(lum / d.pixels) : 0;
    return d;
  }

  engine::platform::WindowBackend backend;
  bool ready = false;
};

TEST_F(ArenaCreaturesPixel, AFrozenSlimeShowsItsFrostAndADeadOneDissolves) {
  ASSERT_NE(Load("实战演练"), nullptr);
  Frames(5);
  Mainbehavier* water = Body("WaterSlime");
  Mainbehavier* fire = Body("FireSlime");
  ASSERT_NE(water, nullptr);
  ASSERT_NE(fire, nullptr);
  ASSERT_NE(gamemanager::instance.Get(), nullptr);
  // The hero between the two slimes, so the camera comes to look at them.
  gamemanager::instance->setPlayerPosition({10, 0, 0});
  Frames(120);
  engine::Time::SetTimeScale(0);
  const Drawn waterBefore = Measure(water), fireBefore = Measure(fire);
  engine::Time::SetTimeScale(1);
  ASSERT_GT(waterBefore.pixels, 100) << "the water slime is in view";
  ASSERT_GT(fireBefore.pixels, 100) << "the fire slime is in view";
  EXPECT_LT(waterBefore.frostRim, waterBefore.pixels / 20);

  water->gethit(5, 0, 0, E::冰);  // ice on its own water: 冻结
  Frames(30);
  fire->health = 0;
  Frames(30);  // the fire slime half way through its dissolve, the blow's number and word gone
  ASSERT_TRUE(water->isfrozen);
  ASSERT_TRUE(fire->isdissolve);
  engine::Time::SetTimeScale(0);
  const Drawn frozen = Measure(water), dissolving = Measure(fire);
  if (const char* shot = std::getenv("VELLORIN_ARENA_CREATURES_SHOT")) {
    Frames(1);
    EXPECT_EQ(backend.SaveScreenshot(shot), "");
  }
  engine::Time::SetTimeScale(1);

  EXPECT_GT(frozen.luminance, waterBefore.luminance + 0.08f) << "ice is paler than the slime";
  EXPECT_GT(frozen.frostRim, 10) << "frost along its top";
  EXPECT_GT(dissolving.pixels, fireBefore.pixels / 5) << "half way, part of it is left";
  EXPECT_LT(dissolving.pixels, fireBefore.pixels * 4 / 5) << "and part of it is gone";

  Frames(42);  // 1.2 s after its death: dissolved, its body still there until 1.5 s
  Mainbehavier* body = Body("FireSlime");
  ASSERT_EQ(body, fire);
  engine::Time::SetTimeScale(0);
  EXPECT_LT(Measure(body).pixels, fireBefore.pixels / 50) << "nothing of it is drawn";
  engine::Time::SetTimeScale(1);
}

}  // namespace
