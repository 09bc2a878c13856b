// The committed run tests/runs/elements-fight.json played on the training arena "实战演练" from
// content: the hero crosses to the elemental stretch, takes the water slime's aura, perfect-dodges
// its next blow, is vaporized, frozen and melted between the slimes, and brings the frost warden's
// bar up with one swing.
#include <set>
#include <string>
#include <vector>

#include "combat/body/enemy.h"
#include "combat/feedback/healthbar.h"
#include "ui/hud/uimanagercommon.h"
#include "tests/game/content_run_fixture.h"

namespace {

using nlohmann::json;

class ElementsFight : public content_run::ContentRun {
 protected:
  void SetUp() override {
    ContentRun::SetUp();
    PlayRun("elements-fight.json");
    Load("实战演练");
  }
};

TEST_F(ElementsFight, TheRunShowsAurasReactionsABlowOnTheHeroABossBarAndAPerfectDodge) {
  Frames(900);

  const auto auras = Lines("aura");
  ASSERT_FALSE(auras.empty());
  EXPECT_EQ(auras[0]["target"], "TrainingHero(Clone)");
  EXPECT_EQ(auras[0]["element"], "水") << "the water slime's blow";

  std::set<std::string> words;
  for (const auto& r : Lines("reaction")) {
    words.insert(r["word"].get<std::string>());
    EXPECT_TRUE(r.contains("aura") && r.contains("element") && r.contains("target"));
  }
  EXPECT_TRUE(words.count("蒸发") && words.count("冻结") && words.count("融化"));

  const std::set<std::string> enemies = {"WaterSlime", "FireSlime", "FrostSlime", "Shieldbearer", "ElementWarden"};
  bool blowOnHero = false;
  for (const auto& h : Lines("hit"))
    if (enemies.count(h["attacker"].get<std::string>()) && h["target"] == "TrainingHero(Clone)" && h["damage"] > 0)
      blowOnHero = true;
  EXPECT_TRUE(blowOnHero);

  const auto dodges = Lines("perfect_dodge");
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
  EXPECT_LT(boss->health, 800);
  EXPECT_FLOAT_EQ(hud->_BossHealth.CurrentHealth, boss->health) << "and shows the boss's health";
}

}  // namespace
