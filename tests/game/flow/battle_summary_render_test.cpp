// The arena's battle summary drawn in a real (hidden) window: the panel is opaque, so what lies
// behind it (the fight, here the camera's clear colour switched from dark to white) changes no
// pixel of the panel. Runs under a display only (CI runs it under Xvfb).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/gamemanager.h"
#include "tests/support/windowed_game.h"

namespace {

class BattleSummaryRender : public testsupport::WindowedGame {
 protected:
  BattleSummaryRender() : WindowedGame(1280, 720, "summary-render") {}

  // The pixels of the screen rectangle (in screen points, y up) `x0..x1` × `y0..y1`.
  static std::vector<uint8_t> Region(float x0, float y0, float x1, float y1) {
    engine::RenderTexture* screen = engine::Graphics::screenTarget();
    const float sx = float(screen->width()) / float(engine::Screen::width());
    const float sy = float(screen->height()) / float(engine::Screen::height());
    const int px = int(x0 * sx), py = int(y0 * sy), w = std::max(1, int((x1 - x0) * sx)), h = std::max(1, int((y1 - y0) * sy));
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(engine::Graphics::ReadPixels(nullptr, px, py, w, h, rgba));
    return rgba;
  }
};

TEST_F(BattleSummaryRender, NothingBehindTheSummaryShowsThroughItsPanel) {
  engine::World::Get().LoadSceneNow("实战演练");
  engine::World::Get().RunFrames(5);
  gamemanager* gm = gamemanager::instance.Get();
  ASSERT_NE(gm, nullptr);
  gm->ShowBattleSummary();
  engine::World::Get().RunFrames(70);  // the text has settled

  // The text-free right part of the text area, across the panel's middle.
  engine::GameObject* description = gm->BattleSummary->transform()->Find("Panel/Description")->gameObject();
  const auto c = description->GetComponent<engine::RectTransform>()->GetWorldCorners();
  const float x0 = c[0].x + (c[2].x - c[0].x) * 0.6f, x1 = c[2].x;
  const float y0 = c[0].y + (c[2].y - c[0].y) * 0.3f, y1 = c[0].y + (c[2].y - c[0].y) * 0.7f;

  // A control strip above the panel, where the dimmed fight does show.
  const auto p = gm->BattleSummary->transform()->Find("Panel")->gameObject()->GetComponent<engine::RectTransform>()->GetWorldCorners();
  const float mid = (p[0].x + p[2].x) / 2;

  // The arena's backdrop put away: what lies behind is the camera's clear colour alone.
  for (const char* layer : {"BackdropSky", "BackdropClouds", "BackdropMountains", "BackdropHills", "BackdropForest"})
    if (engine::GameObject* o = engine::FindObjectByName(layer)) o->SetActive(false);
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  camera->backgroundColor = {0.05f, 0.05f, 0.08f, 1};
  engine::World::Get().RunFrames(2);
  const std::vector<uint8_t> panelOverDark = Region(x0, y0, x1, y1);
  const std::vector<uint8_t> aboveOverDark = Region(mid - 60, p[2].y + 10, mid + 60, p[2].y + 40);
  camera->backgroundColor = {1, 1, 1, 1};
  engine::World::Get().RunFrames(2);
  const std::vector<uint8_t> panelOverWhite = Region(x0, y0, x1, y1);
  const std::vector<uint8_t> aboveOverWhite = Region(mid - 60, p[2].y + 10, mid + 60, p[2].y + 40);

  const auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    EXPECT_EQ(a.size(), b.size());
    int n = 0;
    for (size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4)
      for (size_t k = 0; k < 3; ++k) n += std::abs(int(a[i + k]) - int(b[i + k])) > 2 ? 1 : 0;
    return n;
  };
  ASSERT_FALSE(panelOverDark.empty());
  EXPECT_GT(differing(aboveOverDark, aboveOverWhite), 0) << "the clear colour shows around the panel";
  EXPECT_EQ(differing(panelOverDark, panelOverWhite), 0) << "the fight behind shows through the summary";
}

}  // namespace
