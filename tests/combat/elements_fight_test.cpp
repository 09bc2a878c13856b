// The committed run tests/runs/elements-fight.json played on the training arena "实战演练" from
// content: the hero crosses to the elemental stretch, takes the water slime's aura, perfect-dodges
// its next blow, is vaporized, frozen and melted between the slimes, and brings the frost warden's
// bar up with one swing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "combat/enemy.h"
#include "combat/healthbar.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/store/data_folder.h"
#include "engine/store/settings.h"
#include "heroes/gameplaypanelinputlock.h"
#include "heroes/playerkeybindings.h"
#include "ui/uimanagercommon.h"

namespace {

using nlohmann::json;

// Plays a recorded input script on the training scene and judges the fight by the events it
// logged, then by the state of the HUD. SetUp resets the world and loads settings and key bindings
// before it starts the script and loads the scene, so the input meets the same bindings in each
// run. The test then steps a fixed number of equal frames and reads the log through Lines.
class ElementsFight : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    engine::EnsureInputSystem();
    // The process id in the name keeps test processes that run at the same time out of each
    // other's settings.
    dataDir = (std::filesystem::temp_directory_path() / ("vellorin-elements-" + std::to_string(::getpid()))).string();
    ASSERT_EQ(engine::Settings::ResetForTests(dataDir), "");
    PlayerKeyBindings::Load();
    engine::Input::SetPlatform(engine::PlatformKind::Desktop);
    // The checks use the first entry and exact counts, so events left by an earlier test would
    // falsify them.
    engine::GameEvents::ClearRecent();
    engine::Input::PlayScript(engine::InputScript::Load(VELLORIN_SOURCE_DIR "/tests/runs/elements-fight.json"));
    engine::World::Get().LoadSceneNow("实战演练");
  }
  void TearDown() override {
    engine::World::Get().Reset();
    GameplayPanelInputLock::ResetPlayModeState();
    engine::DataFolder::ClearPath();
    std::filesystem::remove_all(dataDir);
  }
  // Copies the matching events in the order the log holds them, so index 0 is the earliest one
  // still kept.
  static std::vector<json> Lines(const std::string& event) {
    std::vector<json> out;
    for (const auto& e : engine::GameEvents::Recent())
      if (e["event"] == event) out.push_back(e);
    return out;
  }
  std::string dataDir;
};

TEST_F(ElementsFight, TheRunShowsAurasReactionsABlowOnTheHeroABossBarAndAPerfectDodge) {
  // 900 steps of 1/60 s make 15 seconds of play, whatever the speed of the machine.
  for (int frame = 0; frame < 900; ++frame) engine::World::Get().Frame(1.0f / 60);

  const auto auras = Lines("aura");
  ASSERT_FALSE(auras.empty());
  EXPECT_EQ(auras[0]["target"], "TrainingHero(Clone)");
  EXPECT_EQ(auras[0]["element"], "水") << "the water slime's blow";

  // A set, because the order of the reactions and their repeats do not matter, only that the three
  // words below occur.
  std::set<std::string> words;
  for (const auto& r : Lines("reaction")) {
    words.insert(r["word"].get<std::string>());
    EXPECT_TRUE(r.contains("aura") && r.contains("element") && r.contains("target"));
  }
  EXPECT_TRUE(words.count("蒸发") && words.count("冻结") && words.count("融化"));

  const std::set<std::string> enemies = {"WaterSlime", "FireSlime", "FrostSlime", "Shieldbearer", "ElementWarden"};
  bool blowOnHero = false;
  // A hit with 0 damage does not count, so a blow that was fully avoided cannot satisfy this
  // check.
  for (const auto& h : Lines("hit"))
    if (enemies.count(h["attacker"].get<std::string>()) && h["target"] == "TrainingHero(Clone)" && h["damage"] > 0)
      blowOnHero = true;
  EXPECT_TRUE(blowOnHero);

  const auto dodges = Lines("perfect_dodge");
  // Exactly one: a second perfect dodge in the run fails the test just as a missing one does.
  ASSERT_EQ(dodges.size(), 1u);
  EXPECT_EQ(dodges[0]["hero"], "TrainingHero(Clone)");
  EXPECT_EQ(dodges[0]["attacker"], "WaterSlime");

  const auto bars = Lines("boss_bar");
  ASSERT_FALSE(bars.empty());
  EXPECT_EQ(bars[0]["boss"], "ElementWarden");
  EXPECT_FLOAT_EQ(bars[0]["max"].get<float>(), 800);
  UIManagerCommon* hud = UIManagerCommon::instance.Get();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->_BossHealthBar);
  EXPECT_TRUE(hud->_BossHealthBar->gameObject()->activeSelf()) << "the bar is up on the HUD";
  auto* boss = engine::FindObjectByName("ElementWarden")->GetComponent<Enemy>();
  // Below its full 800, so the swing did take health and did not merely bring up the bar.
  EXPECT_LT(boss->health, 800);
  EXPECT_FLOAT_EQ(hud->_BossHealth.CurrentHealth, boss->health) << "and shows the boss's health";
}

}  // namespace
