// The wind dragon in its arena as a player sees it, in a real (hidden) 1280 x 720 window: asleep in
// its storm cloud, and in the middle of each of its attacks, hurt, weak and falling. Each moment
// checks what must show: the dragon itself (told apart from what lies behind it by drawing the view
// with and without its sprites), the beam's pale core along the beam, the drops and orbs of its
// wind, the boss bar. Runs under a display only (CI runs it under Xvfb); with VELLORIN_VYRMOTH_SHOTS
// naming a folder it also keeps a screenshot of every moment there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "combat/body/enemy.h"
#include "enemies/vyrmoth/vyrmoth.h"
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/window_backend.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "game/flow/gamemanager.h"
#include "tests/game/content_run_fixture.h"
#include "tests/support/hidden_window.h"

namespace {

struct Pixels {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  [[nodiscard]] const uint8_t* At(int x, int y) const { return rgba.data() + (size_t(y) * w + x) * 4; }
};

// The beam's pale core and the wind's mint, as the dragon's art draws them.
bool Pale(const uint8_t* p) { return p[0] > 190 && p[1] > 235 && p[2] > 215; }
bool Mint(const uint8_t* p) { return p[1] > 200 && p[0] < 200 && p[2] > 150 && p[1] > p[0] + 40; }

class VyrmothPixel : public content_run::ContentRun {
 protected:
  void SetUp() override {
    if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display: pixel tests run under Xvfb";
    ContentRun::SetUp();
    ready = true;
    ASSERT_EQ(testsupport::OpenHiddenWindow(backend, 1280, 720), "");
    engine::EnsureInputSystem();
  }
  void TearDown() override {
    if (!ready) return;
    engine::Time::SetTimeScale(1);
    ContentRun::TearDown();
    testsupport::CloseHiddenWindow(backend);
  }

  static Pixels Screen() {
    Pixels p;
    engine::Graphics::RenderFrame();
    engine::RenderTexture* screen = engine::Graphics::screenTarget();
    p.w = screen->width();
    p.h = screen->height();
    EXPECT_TRUE(engine::Graphics::ReadPixels(screen, 0, 0, p.w, p.h, p.rgba));
    return p;
  }
  // Screen pixels (from the bottom left) of a world point.
  static void ToScreen(const Pixels& s, engine::Vec3 world, int& x, int& y) {
    const engine::Vec3 v = engine::Camera::main()->WorldToViewportPoint(world);
    x = int(v.x * s.w);
    y = int(v.y * s.h);
  }
  // How many pixels the dragon's own sprites (body and head) change in the frame.
  int DragonPixels() {
    std::vector<engine::SpriteRenderer*> sprites;
    for (engine::GameObject* o : {dragon->gameObject(), dragon->head.Get()})
      if (auto* r = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr; r && r->enabled()) sprites.push_back(r);
    const Pixels with = Screen();
    for (auto* r : sprites) r->SetEnabled(false);
    const Pixels without = Screen();
    for (auto* r : sprites) r->SetEnabled(true);
    int n = 0;
    for (size_t i = 0; i + 3 < with.rgba.size(); i += 4) {
      int d = 0;
      for (int k = 0; k < 3; ++k) d += std::abs(int(with.rgba[i + k]) - int(without.rgba[i + k]));
      n += d > 24;
    }
    return n;
  }
  template <class F>
  static int Count(const Pixels& s, F match) {
    int n = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) n += match(s.At(x, y));
    return n;
  }
  void Keep(const std::string& name) {
    const char* dir = std::getenv("VELLORIN_VYRMOTH_SHOTS");
    if (!dir) return;
    std::filesystem::create_directories(dir);
    engine::Graphics::RenderFrame();
    EXPECT_EQ(backend.SaveScreenshot(std::string(dir) + "/" + name + ".png"), "");
  }
  // The arena, the dragon woken without its dive, vulnerable, idle in the stance, and the hero on
  // the floor at x = 0 with the dragon placed at `at` (the camera has settled on the hero).
  void Arena(bool side, engine::Vec2 at) {
    Restart();
    ASSERT_NE(Load("Vyrmoth"), nullptr);
    Frames(5);
    gm = gamemanager::instance.Get();
    ASSERT_NE(gm, nullptr);
    engine::GameObject* o = engine::FindObjectByName("Vyrmoth");
    ASSERT_NE(o, nullptr);
    dragon = o->GetComponent<Vyrmoth>();
    body = o->GetComponent<::Enemy>();
    gm->setPlayerPosition({0, -0.5f, 0});
    body->anger = 10;
    body->isInvincible = false;
    dragon->side = side;
    dragon->rb->SetGravityScale(0);
    dragon->anim->Play(side ? "SideIdle" : "FrontIdle", 0, 0);
    // Busy with nothing while the camera settles: no attack of its own choosing comes first.
    dragon->attacktype = 0;
    dragon->attacktime = 1000;
    Place(at);
    Frames(90);
    Place(at);
  }
  void Place(engine::Vec2 at) {
    dragon->transform()->SetPosition({at.x, at.y, 0});
    dragon->rb->SetVelocity({0, 0});
  }
  static void Hold() { engine::Time::SetTimeScale(0); }

  engine::platform::WindowBackend backend;
  bool ready = false;
  gamemanager* gm = nullptr;
  Vyrmoth* dragon = nullptr;
  ::Enemy* body = nullptr;
};

TEST_F(VyrmothPixel, AsleepInItsCloudAndInEachOfItsAttacksItShowsWhatItDoes) {
  // Asleep: the storm cloud where it hides, no boss bar yet.
  Restart();
  ASSERT_NE(Load("Vyrmoth"), nullptr);
  Frames(5);
  gamemanager::instance->setPlayerPosition({-12, -0.5f, 0});  // 12 from it: still asleep
  Frames(120);
  dragon = engine::FindObjectByName("Vyrmoth")->GetComponent<Vyrmoth>();
  Hold();
  EXPECT_EQ(dragon->anim->GetCurrentStateName(0), "Hide");
  EXPECT_GT(DragonPixels(), 3000) << "the cloud it hides in";
  Keep("hide");
  engine::Time::SetTimeScale(1);

  struct Moment {
    const char* name;
    bool side;
    int attack;  // 0: none
    engine::Vec2 at;
    float seconds;
    const char* state;  // the animator's state at the moment
  };
  const Moment moments[] = {
      {"front-idle", false, 0, {3, 5}, 0.5f, "FrontIdle"},
      {"slam", false, Vyrmoth::kSlam, {1, 6}, 0.8f, "Slam"},
      {"front-laser", false, Vyrmoth::kLaser, {-4, 5}, 2.4f, "FrontLaser"},
      {"wind-rain", false, Vyrmoth::kWindRain, {2, 5}, 3.7f, "WindRain"},
      {"wind-bullets", false, Vyrmoth::kWindBullets, {-7, 5}, 2.1f, "WindBullet"},
      {"rise", false, Vyrmoth::kRiseAndDive, {3, 4}, 1.6f, "FrontIdle"},
      {"dive", false, Vyrmoth::kDive, {3, 4}, 0.35f, "Dive"},
      {"side-idle", true, 0, {6, 4}, 0.5f, "SideIdle"},
      {"side-laser", true, Vyrmoth::kSideLaser, {9, 4}, 2.2f, "SideLaser"},
      {"rush", true, Vyrmoth::kRush, {-9, 3}, 1.5f, "Rush"},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    Arena(m.side, m.at);
    dragon->direction = body->direction = m.at.x > 0 ? -1.0f : 1.0f;
    if (m.side) dragon->targetposition = {0, 3.5f};
    if (m.attack) {
      dragon->attacktime = 0;
      dragon->StartAttack(m.attack);
    }
    Frames(static_cast<int>(m.seconds * 60));
    Hold();
    EXPECT_EQ(dragon->anim->GetCurrentStateName(0), m.state);
    EXPECT_GT(DragonPixels(), 4000) << "a boss-sized dragon in view";
    const Pixels s = Screen();
    EXPECT_GT(Count(s, Mint), 2000) << "the boss bar's mint fill, and the dragon's wind";
    if (m.attack == (m.side ? int{Vyrmoth::kSideLaser} : int{Vyrmoth::kLaser})) {
      ASSERT_TRUE(dragon->laserattack);
      const auto* line = dragon->laser->GetComponent<engine::LineRenderer>();
      ASSERT_NE(line, nullptr);
      int pale = 0, samples = 0;
      for (int i = 2; i < 9; ++i) {  // along the middle of the beam
        const engine::Vec3 p = line->GetPosition(0) + (line->GetPosition(1) - line->GetPosition(0)) * (i / 10.0f);
        int x, y;
        ToScreen(s, p, x, y);
        if (x < 2 || y < 2 || x >= s.w - 2 || y >= s.h - 2) continue;
        ++samples;
        pale += Pale(s.At(x, y));
      }
      EXPECT_GE(samples, 3) << "the beam is in view";
      EXPECT_GE(pale * 3, samples * 2) << "its pale core runs along it (a hero or a number may cover some)";
    }
    Keep(m.name);
    engine::Time::SetTimeScale(1);
  }

  // Hurt (its stagger's flinch), weak (while the stagger lasts), and falling once it dies.
  Arena(false, {3, 5});
  body->toughness = body->toughnessmax;
  body->gethit(1, 1, 0, Mainbehavier::Element::无, Mainbehavier::hitmode::z重击);
  Frames(3);
  Hold();
  EXPECT_EQ(dragon->anim->GetCurrentStateName(0), "FrontHurt");
  Keep("hurt");
  engine::Time::SetTimeScale(1);
  Frames(40);
  Hold();
  EXPECT_EQ(dragon->anim->GetCurrentStateName(0), "FrontWeak");
  Keep("weak");
  engine::Time::SetTimeScale(1);
  body->health = 0;
  Frames(20);
  Hold();
  EXPECT_GT(DragonPixels(), 1500) << "falling, not gone yet";
  Keep("death");
}

}  // namespace
