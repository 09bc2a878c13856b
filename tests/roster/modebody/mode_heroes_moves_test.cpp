// Every hero on the mode-driven body, from its own content, against the same two dummies: three
// presses of Attack land three blows of the body's whole attack, one each, by the hero or by the
// projectile its attack clip looses; the ultimate lands what that hero's ultimate makes, with its
// element and its share of the attack. This catches a hero whose clips, areas or templates do not
// reach the dummy, and a percentage left behind by one move on the next.
#include <string>
#include <vector>

#include "tests/heroes/modebody_fixture.h"

namespace modebody_test {
namespace {

constexpr float kATK = 20;  // every hero's base attack in content

struct Landing {
  std::string attacker;  // the hit's attacker: the hero or one of its projectiles
  std::string target;
  std::string element;   // "" for any: ZhuJue's blades take a random element
  float damage;
};

struct HeroCase {
  std::string hero;
  std::string comboBy;            // who lands the combo's blows
  std::vector<Landing> ultimate;  // each of these lands at least once
};

class ModeHeroesMovesTest : public ModeBodyTest {
 protected:
  static std::vector<json> Matching(const Landing& l) {
    std::vector<json> out;
    for (const auto& h : Events("hit"))
      if (h["attacker"] == l.attacker && h["target"] == l.target && (l.element.empty() || h["element"] == l.element) &&
          h["damage"].get<float>() == l.damage)
        out.push_back(h);
    return out;
  }
};

TEST_F(ModeHeroesMovesTest, EachHerosComboLandsBlowByBlowAndItsUltimateLands) {
  const std::vector<HeroCase> cases = {
      // The wind hole slides and jumps on, then stands well ahead: it strikes the far dummy, 30 %.
      {"Aerolin", "AerolinArrow(Clone)", {{"AerolinWindHole(Clone)", "Far", "风", kATK * 0.3f}}},
      {"Ilvane", "Ilvane(Clone)", {{"Ilvane(Clone)", "Dummy", "无", kATK}}},
      {"Traveler", "Traveler(Clone)", {{"TravelerTornado(Clone)", "Dummy", "风", kATK}}},
      {"NewBehaviourScript", "NewBehaviourScript(Clone)",
       {{"NewBehaviourScript(Clone)", "Dummy", "火", kATK}, {"NewBehaviourScriptFirebird(Clone)", "Dummy", "火", kATK * 0.6f}}},
      {"Sarokh", "Sarokh(Clone)", {{"Sarokh(Clone)", "Dummy", "火", kATK}}},
      {"ZhuJue", "ZhuJue(Clone)", {{"ZhuJueBlade(Clone)", "Dummy", "", kATK * 0.5f}}},
      {"Peloria", "PeloriaShot(Clone)", {{"PeloriaRainArrow(Clone)", "Dummy", "无", kATK}}},
  };
  for (const HeroCase& c : cases) {
    SCOPED_TRACE(c.hero);
    TearDown();
    SetUp();
    Dummy("Dummy", 0);
    Dummy("Far", 8);
    Play({c.hero}, -2.5f);
    Frames(40);
    ASSERT_NE(Body(), nullptr);

    engine::GameEvents::ClearRecent();
    for (int i = 0; i < 3; ++i) {
      Hold(KeyCode::Mouse0, 2);
      Frames(40);  // the clip ends before the next press
    }
    const auto blows = Events("hit");
    ASSERT_EQ(blows.size(), 3u) << "one hit per blow";
    for (const auto& h : blows) {
      EXPECT_EQ(h["attacker"], c.comboBy);
      EXPECT_EQ(h["target"], "Dummy");
      EXPECT_EQ(h["element"], "无");
      EXPECT_FLOAT_EQ(h["damage"].get<float>(), kATK);
    }

    engine::GameEvents::ClearRecent();
    Hold(KeyCode::Q, 2);
    Seconds(8);
    for (const Landing& l : c.ultimate)
      EXPECT_FALSE(Matching(l).empty()) << l.attacker << " on " << l.target << ", " << l.element << ", " << l.damage;

    // And the blow after the ultimate is a whole blow again.
    Seconds(2);
    engine::GameEvents::ClearRecent();
    Hold(KeyCode::Mouse0, 2);
    Frames(40);
    const auto after = Events("hit");
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0]["attacker"], c.comboBy);
    EXPECT_FLOAT_EQ(after[0]["damage"].get<float>(), kATK);
  }
}

}  // namespace
}  // namespace modebody_test
