// Kaltheri's hall as a player sees it, in a real (hidden) 1280x720 window: she alone wears crimson,
// her clones come as violet spectres that a player tells from her at a glance, in her ULT2 round
// the hero and in the clone calls of her hovering charge. What a body draws is told apart from what
// lies behind it by drawing the camera's view with and without its sprite. Runs under a display only
// (CI runs it under Xvfb); with VELLORIN_KALTHERI_SHOTS set to a folder it keeps a screenshot of
// each moment there (ult2.png, charge.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "combat/body/enemy.h"
#include "enemies/kaltheri/kaltheri.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/window_backend.h"
#include "engine/render/sprite_renderer.h"
#include "game/flow/gamemanager.h"
#include "tests/game/content_run_fixture.h"
#include "tests/support/drawn_pixels.h"
#include "tests/support/hidden_window.h"

namespace {

using State = Kaltheri::State;

// What a body adds to the picture, by kind of colour.
struct Drawn {
  int pixels = 0;
  int crimson = 0;  // red well above green and blue: her cape and sash
  int violet = 0;   // blue above red above green: the spectres' armour and cape
};

class KaltheriPixel : public content_run::ContentRun {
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
    ContentRun::TearDown();
    testsupport::CloseHiddenWindow(backend);
  }

  static Drawn Measure(const Kaltheri* k) {
    Drawn d;
    testsupport::ForEachDrawnPixel(k->GetComponent<engine::SpriteRenderer>(), [&](int r, int g, int b) {
      ++d.pixels;
      d.crimson += r > g + 50 && r > b + 30;
      d.violet += b > r + 15 && r > g - 10;
    });
    return d;
  }
  void Shot(const char* name) {
    const char* dir = std::getenv("VELLORIN_KALTHERI_SHOTS");
    if (!dir) return;
    Frames(1);
    EXPECT_EQ(backend.SaveScreenshot(std::string(dir) + "/" + name), "");
  }

  // Her hall with the hero fielded `dx` to her left, her entrance over and the team unhurt.
  static Kaltheri* Awake(float dx) {
    EXPECT_NE(Load("KaltheriArena"), nullptr);
    Frames(2);
    Kaltheri* boss = nullptr;
    for (Kaltheri* k : engine::FindObjectsOfType<Kaltheri>(true))
      if (!k->iscopy) boss = k;
    gamemanager* gm = gamemanager::instance.Get();
    if (!boss || !gm || !gm->player) return nullptr;
    const engine::Vec3 at = boss->transform()->position();
    gm->setPlayerPosition({at.x - dx, -0.5f, 0});
    auto* hero = gm->player->GetComponent<Mainbehavier>();
    bool shown = false;
    for (int f = 0; f < 400; ++f) {
      Frames(1);
      hero->health = 1e6f;
      shown |= boss->currentState == State::ShowUp;
      if (shown && boss->currentState != State::ShowUp) break;
    }
    EXPECT_TRUE(shown) << "she woke";
    // Between her moves, so that the move the test gives her is the only one.
    for (int f = 0; f < 400 && boss->maincode->attacking; ++f) Frames(1);
    return boss;
  }
  static std::vector<Kaltheri*> ShownClones() {
    std::vector<Kaltheri*> out;
    for (Kaltheri* k : engine::FindObjectsOfType<Kaltheri>())
      if (k->iscopy) out.push_back(k);
    return out;
  }
  static void ExpectSpectres(const Kaltheri* boss, const std::vector<Kaltheri*>& clones) {
    engine::Time::SetTimeScale(0);
    const Drawn her = Measure(boss);
    EXPECT_GT(her.pixels, 1500) << "she is in view, 4 to 8 units tall";
    EXPECT_GT(her.crimson, her.pixels / 30) << "her crimson cape and sash";
    for (const Kaltheri* c : clones) {
      const Drawn spectre = Measure(c);
      EXPECT_GT(spectre.pixels, 800) << "a clone in view";
      EXPECT_LT(spectre.crimson, spectre.pixels / 200) << "no crimson on a clone";
      EXPECT_GT(spectre.violet, spectre.pixels / 4) << "a violet spectre";
    }
    engine::Time::SetTimeScale(1);
  }

  engine::platform::WindowBackend backend;
  bool ready = false;
};

TEST_F(KaltheriPixel, HerULT2ClonesRoundTheHeroAreVioletSpectresBesideHerCrimson) {
  Kaltheri* boss = Awake(6);
  ASSERT_NE(boss, nullptr);
  boss->SwitchState(State::ULT2);
  Frames(30);  // the second clone (at 0.4 s) striking
  ASSERT_EQ(boss->currentState, State::ULT2);
  const std::vector<Kaltheri*> clones = ShownClones();
  ASSERT_FALSE(clones.empty());
  ExpectSpectres(boss, clones);
  Shot("ult2.png");
}

TEST_F(KaltheriPixel, BelowHalfHealthSheHoversAndHerCalledClonesStrikeAtTheHero) {
  Kaltheri* boss = Awake(5);
  ASSERT_NE(boss, nullptr);
  boss->halfhealth = true;
  boss->GetComponent<Enemy>()->health = boss->GetComponent<Enemy>()->MaxHealth * 0.4f;
  boss->SwitchState(State::Charging);
  Frames(150);  // 2.5 s: the first clone called at 2 s
  ASSERT_EQ(boss->currentState, State::Charging);
  const std::vector<Kaltheri*> clones = ShownClones();
  ASSERT_FALSE(clones.empty());
  EXPECT_GT(boss->transform()->position().y, -0.5f + 1.5f) << "she hovers above the floor";
  ExpectSpectres(boss, clones);
  Shot("charge.png");
}

}  // namespace
