// The training arena's backdrop from content, with the camera driven from one end of the arena's
// floor to the other and up as high as a jump takes it: every layer still covers the whole view
// (no edge, no gap), the sky covers it top to bottom, the layers slide past each other by their
// shares of the camera's motion (the depth a player sees), and the clouds drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/camera/virtual_camera.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/camera/cameramain.h"
#include "game/camera/camerashake.h"
#include "visuals/backgrounds/movebackground.h"
#include "visuals/backgrounds/paralbackground.h"

namespace {

class ArenaBackdropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ProjectSettings::Load("project.json");
    engine::World::Get().Reset();
    engine::World::Get().LoadSceneNow("实战演练");
    camera = engine::FindObjectByName("Main Camera");
    ASSERT_NE(camera, nullptr);
    // The test drives the camera itself: the rig follows a marker, unconfined, and the game's camera
    // controller keeps out of it.
    camera->GetComponent<Cameramain>()->SetEnabled(false);
    engine::GameObject* rig = engine::FindObjectByName("CameraRig");
    rig->GetComponent<engine::CameraNoise>()->amplitudeGain = 0;
    rig->GetComponent<CameraShake>()->SetEnabled(false);
    marker = engine::World::Get().activeScene()->CreateObject("Marker");
    marker->transform()->SetPosition({camera->transform()->position().x, 1, 0});
    engine::World::Get().RunFrames(2);
    rig->GetComponent<engine::VirtualCamera>()->follow = marker->transform();
    rig->GetComponent<engine::CameraConfiner>()->boundingShape2D = nullptr;

    for (ParalBackground* p : engine::FindObjectsOfType<ParalBackground>()) layers.push_back(p);
  }
  void TearDown() override { engine::World::Get().Reset(); }

  engine::GameObject* camera = nullptr;
  engine::GameObject* marker = nullptr;
  std::vector<ParalBackground*> layers;
};

TEST_F(ArenaBackdropTest, EveryLayerCoversTheViewWhereverTheCameraGoesInTheArena) {
  ASSERT_GE(layers.size(), 5u) << "sky, clouds, mountains, hills, forest";
  const auto* cam = camera->GetComponent<engine::Camera>();
  const float halfWidth = cam->orthographicSize * cam->aspect(), halfHeight = cam->orthographicSize;
  std::map<std::string, float> startX;
  for (ParalBackground* p : layers) startX[p->gameObject()->name()] = p->transform()->position().x;
  const float camStart = camera->transform()->position().x;
  // From the start to the floor's west end (x -34), over to its east end (76) and back, with a
  // jump's height half way.
  const float stops[][2] = {{-34, 1}, {20, 1}, {20, 9}, {76, 9}, {76, 1}, {camStart, 1}};
  float lowest = 1e9f, highest = -1e9f;
  int frames = 0;
  for (const auto& stop : stops) {
    for (int f = 0; f < 400; ++f, ++frames) {
      engine::Vec3 at = marker->transform()->position();
      at.x += std::clamp(stop[0] - at.x, -0.4f, 0.4f);
      at.y += std::clamp(stop[1] - at.y, -0.4f, 0.4f);
      marker->transform()->SetPosition(at);
      engine::World::Get().RunFrames(1);
      const engine::Vec3 c = camera->transform()->position();
      lowest = std::min(lowest, c.x);
      highest = std::max(highest, c.x);
      for (engine::SpriteRenderer* r : engine::FindObjectsOfType<engine::SpriteRenderer>()) {
        const std::string& name = r->gameObject()->name();
        const bool backdrop = name.rfind("Backdrop", 0) == 0 || (r->gameObject()->parent() &&
                                                                 r->gameObject()->parent()->name().rfind("Backdrop", 0) == 0);
        if (!backdrop) continue;
        const engine::Vec4 b = r->WorldBounds();
        ASSERT_LE(b.x, c.x - halfWidth) << name << " shows its west edge with the camera at " << c.x << ", " << c.y;
        ASSERT_GE(b.z, c.x + halfWidth) << name << " shows its east edge with the camera at " << c.x << ", " << c.y;
        if (name == "BackdropSky") {
          ASSERT_LE(b.y, c.y - halfHeight) << "the sky's bottom in view at " << c.y;
          ASSERT_GE(b.w, c.y + halfHeight) << "the sky's top in view at " << c.y;
        }
        if (name == "BackdropHills") {
          ASSERT_LE(b.y, c.y - halfHeight) << "nothing but the sky under the floor at " << c.y;
        }
      }
    }
  }
  EXPECT_LT(lowest, -30) << "the camera reached the west end";
  EXPECT_GT(highest, 70) << "the camera reached the east end";
  EXPECT_NEAR(camera->transform()->position().x, camStart, 0.5f) << "and came back";
  // Back where it started, every layer is back where it was: each took its share of every move,
  // and none needed re-centring on the way.
  for (ParalBackground* p : layers)
    EXPECT_NEAR(p->transform()->position().x - startX[p->gameObject()->name()],
                p->parallax * (camera->transform()->position().x - camStart), 0.01f)
        << p->gameObject()->name();
  // The far layers follow more of the camera than the near ones: they slide past each other.
  std::map<std::string, float> share;
  for (ParalBackground* p : layers) share[p->gameObject()->name()] = p->parallax;
  EXPECT_GT(share["BackdropSky"], share["BackdropMountains"]);
  EXPECT_GT(share["BackdropMountains"], share["BackdropHills"]);
  EXPECT_GT(share["BackdropHills"], share["BackdropForest"]);
  EXPECT_GT(share["BackdropForest"], 0);
}

TEST_F(ArenaBackdropTest, TheCloudsDriftWestAndComeRound) {
  auto* drift = engine::FindObjectOfType<MoveBackground>();
  ASSERT_NE(drift, nullptr);
  ASSERT_LT(drift->speed, 0);
  const float start = drift->transform()->localPosition().x;
  engine::World::Get().RunFrames(60);
  EXPECT_NEAR(drift->transform()->localPosition().x, start + drift->speed, 0.01f) << "a second's drift";
  // Long enough to pass the destination more than once: always inside its stretch of the sky.
  const float laps = (drift->PontoOriginal - drift->PontoDeDestino) / -drift->speed * 2.5f;
  bool cameRound = false;
  float last = drift->transform()->localPosition().x;
  for (int f = 0; f < static_cast<int>(laps * 60); ++f) {
    engine::World::Get().RunFrames(1);
    const float x = drift->transform()->localPosition().x;
    ASSERT_GT(x, drift->PontoDeDestino);
    ASSERT_LE(x, drift->PontoOriginal);
    cameRound |= x > last;
    last = x;
  }
  EXPECT_TRUE(cameRound);
}

}  // namespace
