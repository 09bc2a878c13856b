// The committed run tests/runs/feedback-hit.json in the arena "实战演练" from content: the hero
// walks up to the dummy and swings, and every blow is seen and heard: a number, the bar's drain
// with its trailing fill, the flash, a sound (the swing's and the hit's), the camera's shake; the
// camera follows the hero inside the arena's bounds and the scene's music plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "combat/body/attackdata.h"
#include "combat/body/enemy.h"
#include "combat/feedback/healthbar.h"
#include "combat/feedback/numberpool.h"
#include "combat/feedback/simpleflash.h"
#include "engine/audio/audio_source.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/text_renderer.h"
#include "heroes/team/playercontroller.h"
#include "tests/heroes/input_fixture.h"

namespace {

class FeedbackArenaTest : public HeroInputTest {
 protected:
  void SetUp() override {
    HeroInputTest::SetUp();
    engine::GameEvents::ClearRecent();
    engine::Input::PlayScript(engine::InputScript::Load(VELLORIN_SOURCE_DIR "/tests/runs/feedback-hit.json"));
    engine::World::Get().LoadSceneNow("实战演练");
    dummy = engine::FindObjectByName("TrainingDummy")->GetComponent<Enemy>();
    noise = engine::FindObjectByName("CameraRig")->GetComponent<engine::CameraNoise>();
  }
  [[nodiscard]] static std::vector<nlohmann::json> Events(const std::string& event) {
    std::vector<nlohmann::json> out;
    for (const auto& e : engine::GameEvents::Recent())
      if (e.value("event", "") == event) out.push_back(e);
    return out;
  }
  [[nodiscard]] static std::vector<std::string> ShownNumbers() {
    std::vector<std::string> out;
    for (const auto& c : NumberPool::instance->gameObject()->children())
      if (c->activeSelf()) out.push_back(c->GetComponent<engine::TextRenderer>()->text);
    return out;
  }
  Enemy* dummy = nullptr;
  engine::CameraNoise* noise = nullptr;
};

TEST_F(FeedbackArenaTest, EveryBlowOfTheHeroIsSeenAndHeard) {
  std::string hero;
  bool numberShown = false, trailBehind = false, flashed = false, shook = false;
  for (int frame = 0; frame < 150; ++frame) {
    Frame();
    if (hero.empty())
      if (gamemanager* gm = gamemanager::instance.Get(); gm && gm->player) hero = gm->player->name();
    bool heroHitNow = false;
    for (const auto& e : engine::GameEvents::Recent())
      heroHitNow |= e.value("event", "") == "hit" && e.value("attacker", "") == hero && e.value("frame", -1) == frame;
    if (!heroHitNow) continue;
    const auto numbers = ShownNumbers();
    numberShown |= std::count(numbers.begin(), numbers.end(), "20") > 0;
    HealthBar* bar = dummy->healthbar.Get();
    ASSERT_NE(bar, nullptr);
    trailBehind |= bar->HFX->slider->fillAmount() > bar->shownFraction() + 0.05f;
    flashed |= dummy->GetComponent<SimpleFlash>()->triggered;
    shook |= noise->amplitudeGain > 0;
  }
  ASSERT_FALSE(hero.empty());
  const auto hits = Events("hit");
  EXPECT_GE(std::count_if(hits.begin(), hits.end(),
                          [&](const auto& e) { return e["attacker"] == hero && e["target"] == "TrainingDummy"; }),
            3);
  EXPECT_TRUE(numberShown) << "a rising 20 over the dummy";
  EXPECT_TRUE(trailBehind) << "the bar drains at once, its pale trail follows";
  EXPECT_TRUE(flashed);
  EXPECT_TRUE(shook) << "the camera rig's noise shakes";

  const auto sounds = Events("sound");
  auto heard = [&](const std::string& name, const std::string& source) {
    return std::any_of(sounds.begin(), sounds.end(), [&](const auto& e) {
      return e["name"] == name && e["source"].template get<std::string>().find(source) != std::string::npos;
    });
  };
  EXPECT_TRUE(heard("挥砍", hero)) << "the swing's sound on the hero's own source";
  EXPECT_TRUE(heard("hit", "HitSpark")) << "each blow's spark carries the hit";
  EXPECT_TRUE(heard("training_theme", "AudioManager")) << "the scene's music";
  EXPECT_TRUE(engine::FindObjectByName("AudioManager")->GetComponent<engine::AudioSource>()->isPlaying());
}

// The bar over the hero's head tells the same health as its bar on the HUD: at once after a blow,
// and within a physics step of health lost outside one (a burning tick).
TEST_F(FeedbackArenaTest, TheHerosOverheadBarFollowsItsHealthLikeItsHudBar) {
  for (int frame = 0; frame < 5; ++frame) Frame();
  ASSERT_TRUE(gamemanager::instance && gamemanager::instance->player);
  auto* hero = gamemanager::instance->player->GetComponent<Mainbehavier>();
  HealthBar* overhead = hero->healthbar.Get();
  ASSERT_NE(overhead, nullptr);
  ASSERT_TRUE(PlayerController::instance);
  HealthBar* hud = PlayerController::instance->healthbar.Get();
  ASSERT_NE(hud, nullptr);
  ASSERT_FLOAT_EQ(hero->MaxHealth, 80);

  hero->gethit(52, 1, 0, Mainbehavier::Element::无);
  ASSERT_FLOAT_EQ(hero->health, 28);
  EXPECT_NEAR(overhead->shownFraction(), 28.0f / 80, 1e-5f) << "28/80 over its head";
  hero->getdamage(8, Mainbehavier::Element::火);
  for (int frame = 0; frame < 90; ++frame) Frame();  // the HUD's slider eases in
  EXPECT_NEAR(overhead->shownFraction(), 20.0f / 80, 1e-5f);
  EXPECT_NEAR(hud->shownFraction(), overhead->shownFraction(), 0.01f);
}

// A fallen hero lies on the field until the next one comes in: a blow on its body is no hit, so it
// is not counted as a hit taken in the battle summary, and no "hit" line is logged.
TEST_F(FeedbackArenaTest, AFallenHeroIsNoLongerStruck) {
  for (int frame = 0; frame < 5; ++frame) Frame();
  ASSERT_TRUE(gamemanager::instance && gamemanager::instance->player);
  gamemanager* gm = gamemanager::instance.Get();
  auto* hero = gm->player->GetComponent<Mainbehavier>();
  hero->gethit(80, 1, 0, Mainbehavier::Element::无);
  ASSERT_LE(hero->health, 0);
  const float taken = gm->gethitcount;
  const size_t hitLines = Events("hit").size();
  Frame();
  ASSERT_TRUE(hero->isdead);
  hero->gethit(20, 1, 0, Mainbehavier::Element::火);
  Attackdata record;
  record.setdata(20, 5, 1, 1, true, Mainbehavier::hitmode::z重击, Mainbehavier::Element::水);
  hero->gethit(record);
  EXPECT_FLOAT_EQ(hero->health, 0);
  EXPECT_FLOAT_EQ(gm->gethitcount, taken);
  EXPECT_EQ(Events("hit").size(), hitLines);
}

TEST_F(FeedbackArenaTest, TheCameraFollowsTheHeroInsideTheArena) {
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  const auto* bounds = engine::FindWithTag("MainScene")->GetComponent<engine::Collider2D>();
  ASSERT_NE(bounds, nullptr);
  Frame();
  const float startX = cam->transform()->position().x;
  for (int frame = 0; frame < 60; ++frame) {
    Frame();
    const engine::Vec3 p = cam->transform()->position();
    const engine::Vec2 half = cam->HalfExtents();
    // The noise may push past the edge by its own amplitude, no more.
    EXPECT_GE(p.x - half.x, bounds->bounds().min().x - 0.5f);
    EXPECT_LE(p.x + half.x, bounds->bounds().max().x + 0.5f);
    EXPECT_GE(p.y - half.y, bounds->bounds().min().y - 0.5f);
  }
  EXPECT_GT(cam->transform()->position().x - startX, 2) << "it went right with the hero";
}

}  // namespace
