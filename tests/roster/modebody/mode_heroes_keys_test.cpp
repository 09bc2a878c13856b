// One key set for every hero: the seven heroes on the mode-driven body take their skill and their
// ultimate from the keys bound to Skill and Ultimate, as the other bodies do, also after the player
// has rebound them; the old keys then do nothing.
#include <string>
#include <vector>

#include "tests/heroes/modebody_fixture.h"

namespace modebody_test {
namespace {

using Action = PlayerKeyBindings::Action;

class ModeHeroesKeysTest : public ModeBodyTest {
 protected:
  // The hero locks itself into a skill (no walking, no other ability) when one starts.
  static bool InSkill(const 玩家主要代码* body) { return body->attacking && !body->abilityable; }
  static bool UltimateUsed(const 玩家主要代码* body) { return body->Skillcooldownnow > 0; }
};

TEST_F(ModeHeroesKeysTest, EveryHeroCastsSkillAndUltimateFromTheBoundKeys) {
  struct KeySet {
    KeyCode skill, ultimate;  // bound before play; None keeps the defaults
    std::vector<KeyCode> unbound;  // keys that must start nothing under this set
  };
  const std::vector<KeySet> sets = {
      {KeyCode::None, KeyCode::None, {KeyCode::R, KeyCode::X}},
      {KeyCode::R, KeyCode::X, {KeyCode::E, KeyCode::Q}},
  };
  const std::vector<std::string> heroes = {"Aerolin", "Ilvane",  "Traveler", "NewBehaviourScript",
                                           "Sarokh",  "ZhuJue", "Peloria"};
  for (const KeySet& keys : sets) {
    for (const std::string& hero : heroes) {
      SCOPED_TRACE(hero + (keys.skill == KeyCode::None ? " with the default keys" : " with rebound keys"));
      TearDown();
      SetUp();
      if (keys.skill != KeyCode::None) PlayerKeyBindings::SetKey(Action::Skill, keys.skill);
      if (keys.ultimate != KeyCode::None) PlayerKeyBindings::SetKey(Action::Ultimate, keys.ultimate);
      const KeyCode skillKey = PlayerKeyBindings::GetKeyCode(Action::Skill);
      const KeyCode ultimateKey = PlayerKeyBindings::GetKeyCode(Action::Ultimate);
      Dummy("Dummy", 2);
      Play({hero}, -2);
      Frames(40);
      玩家主要代码* body = Body();
      ASSERT_NE(body, nullptr);
      ASSERT_TRUE(Standing(body));

      // Keys that are not (or no longer) bound to Skill or Ultimate start nothing.
      for (KeyCode k : keys.unbound) {
        Hold(k, 3);
        Frames(2);
        EXPECT_FALSE(InSkill(body)) << "key " << static_cast<int>(k) << " started the skill";
        EXPECT_FALSE(UltimateUsed(body)) << "key " << static_cast<int>(k) << " started the ultimate";
      }

      Hold(skillKey, 3);
      EXPECT_TRUE(InSkill(body)) << "the Skill key started no skill";
      EXPECT_FALSE(UltimateUsed(body));

      Seconds(4);  // the skill plays out and the hero stands again
      ASSERT_TRUE(body->abilityable);
      Hold(ultimateKey, 3);
      EXPECT_TRUE(UltimateUsed(body)) << "the Ultimate key started no ultimate";
    }
  }
}

}  // namespace
}  // namespace modebody_test
