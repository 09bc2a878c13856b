// The committed run tests/runs/mode-heroes.json in the arena "实战演练" with the seven heroes on the
// mode-driven body as the team (the command line's --team): each comes in by its number key in
// turn, and each lands hits with its own blows or its projectiles and is heard; the first drops
// through the arena's east ledge, and Ilvane's stiletto strikes the dummy it is thrown at.
#include <set>
#include <string>
#include <vector>

#include "engine/input/input_script.h"
#include "tests/heroes/modebody_fixture.h"

namespace modebody_test {
namespace {

const std::vector<std::string> kTeam = {"Aerolin", "Ilvane", "Traveler", "NewBehaviourScript", "Sarokh", "ZhuJue",
                                        "Peloria"};

class ModeHeroesRunTest : public ModeBodyTest {};

TEST_F(ModeHeroesRunTest, EachHeroComesInAndLandsItsHitsAndTheFirstDropsThroughALedge) {
  ASSERT_EQ(HeroTeamSelection::Commit(kTeam), "");
  engine::Input::PlayScript(engine::InputScript::Load(VELLORIN_SOURCE_DIR "/tests/runs/mode-heroes.json"));
  engine::World::Get().LoadSceneNow("实战演练");
  for (int frame = 0; frame < 2300; ++frame) engine::World::Get().Frame(1.0f / 60);

  const auto switches = Events("switch");
  ASSERT_EQ(switches.size(), kTeam.size() - 1);
  for (size_t i = 0; i < switches.size(); ++i) {
    EXPECT_EQ(switches[i]["from"], kTeam[i] + "(Clone)");
    EXPECT_EQ(switches[i]["to"], kTeam[i + 1] + "(Clone)");
  }

  // Every hero's hits, by its own name or by one of its projectile templates (named after it).
  std::set<std::string> struck;
  for (const auto& hit : Events("hit")) {
    const std::string attacker = hit["attacker"];
    for (const std::string& hero : kTeam)
      if (attacker.rfind(hero, 0) == 0) struck.insert(hero);
  }
  EXPECT_EQ(struck, std::set<std::string>(kTeam.begin(), kTeam.end()));
  // Ilvane's stiletto, thrown from a jump at the dummy, strikes what it flies to.
  std::set<std::string> stabbed;
  for (const auto& hit : Events("hit"))
    if (hit["attacker"] == "IlvaneStiletto(Clone)" && hit["element"] == "雷") stabbed.insert(hit["target"]);
  EXPECT_TRUE(stabbed.contains("TrainingDummy"));

  // And every hero is heard: its voices play on its own audio source from the arena's shared records.
  std::set<std::string> heard;
  for (const auto& sound : Events("sound"))
    for (const std::string& hero : kTeam)
      if (sound["source"] == hero + "(Clone)") heard.insert(hero);
  EXPECT_EQ(heard, std::set<std::string>(kTeam.begin(), kTeam.end()));

  const auto drops = Events("drop_through");
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0]["hero"], "Aerolin(Clone)");
  EXPECT_EQ(drops[0]["platform"], "OneWayLedgeEast");
}

}  // namespace
}  // namespace modebody_test
