// The team chosen before the run: what a team may be, and a game manager that plays it instead of
// its own roster, across a reload of the scene.
#include <string>
#include <vector>

#include "heroes/team/heroteamselection.h"
#include "tests/heroes/modebody_fixture.h"

namespace modebody_test {
namespace {

class HeroTeamSelectionTest : public ModeBodyTest {};

TEST_F(HeroTeamSelectionTest, ATeamNamesOneToSevenDifferentHeroes) {
  struct Case {
    std::vector<std::string> names;
    const char* error;  // "" when the team is taken
  };
  const std::vector<Case> cases = {
      {{"Aerolin"}, ""},
      {{"Aerolin", "Ilvane", "Traveler", "NewBehaviourScript", "Sarokh", "ZhuJue", "Peloria"}, ""},
      {{"TrainingHero", "Peloria"}, ""},
      {{}, "at least one"},
      {{"Aerolin", "Ilvane", "Traveler", "NewBehaviourScript", "Sarokh", "ZhuJue", "Peloria", "TrainingHero"},
       "at most 7"},
      {{"Aerolin", "Aerolin"}, "named twice"},
      {{"Aerolin", ""}, "empty"},
      {{"NoSuchHero"}, "no hero template named \"NoSuchHero\""},
      {{"AerolinArrow"}, "is no hero"},
  };
  for (const Case& c : cases) {
    HeroTeamSelection::Clear();
    const std::string err = HeroTeamSelection::Commit(c.names);
    std::vector<engine::AssetRef<engine::Template>> team;
    if (std::string(c.error).empty()) {
      EXPECT_EQ(err, "");
      ASSERT_TRUE(HeroTeamSelection::TryGetSelectedTeam(team));
      EXPECT_EQ(team.size(), c.names.size());
    } else {
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
      EXPECT_FALSE(HeroTeamSelection::TryGetSelectedTeam(team)) << "a refused team leaves none";
    }
  }
}

TEST_F(HeroTeamSelectionTest, TheGameManagerPlaysTheChosenTeam) {
  ASSERT_EQ(HeroTeamSelection::Commit({"Peloria", "Aerolin"}), "");
  gamemanager* gm = Play({"TrainingHero"});
  ASSERT_EQ(gm->Team.size(), 2u);
  EXPECT_EQ(gm->Team[0]->name(), "Peloria(Clone)");
  EXPECT_EQ(gm->Team[1]->name(), "Aerolin(Clone)");
  EXPECT_EQ(gm->player->name(), "Peloria(Clone)");
  EXPECT_TRUE(gm->useHeroSelectionTeam);
}

}  // namespace
}  // namespace modebody_test
