// The HUD's big energy bar (under the hero health bar) in the arena: it is a horizontal fill, and
// its fill follows the energy of the hero on the field through every switch, whichever body the
// heroes have (two on the mode-driven body, a kit hero, the state-machine hero).
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "game/flow/gamemanager.h"
#include "heroes/kit/controlable.h"
#include "heroes/modebody/playermaincode.h"
#include "heroes/statebody/player.h"
#include "heroes/team/heroteamselection.h"
#include "tests/game/content_run_fixture.h"
#include "ui/hud/ingameui.h"

namespace {

class HudEnergyBar : public content_run::ContentRun {
 protected:
  void TearDown() override {
    HeroTeamSelection::Clear();  // a team left committed would replace the next test's heroes
    ContentRun::TearDown();
  }
};

// The hero's energy as a share of its full energy, as its own body counts it.
float EnergyRatio(engine::GameObject* hero) {
  if (auto* mode = hero->GetComponent<玩家主要代码>()) return mode->TeamEnergyRatio();
  if (auto* kit = hero->GetComponent<Controlable>()) return kit->TeamEnergyRatio();
  if (auto* player = hero->GetComponent<Player>()) return player->energy / Player::kEnergyMax;
  return -1;
}

void SetEnergy(engine::GameObject* hero, float ratio) {
  if (auto* mode = hero->GetComponent<玩家主要代码>()) mode->energy = 100 * ratio;
  if (auto* kit = hero->GetComponent<Controlable>()) kit->energy = kit->teamEnergyMaximum * ratio;
  if (auto* player = hero->GetComponent<Player>()) player->energy = Player::kEnergyMax * ratio;
}

TEST_F(HudEnergyBar, TheBigEnergyBarFillsWithTheEnergyOfTheHeroOnTheField) {
  const std::vector<std::string> team = {"Aerolin", "Traveler", "TrainingHero", "Oriselle"};
  const std::vector<float> energies = {0.3f, 0.8f, 0.55f, 0.15f};
  ASSERT_EQ(HeroTeamSelection::Commit(team), "");
  Load("实战演练");
  Frames(2);
  gamemanager* gm = gamemanager::instance.Get();
  InGameUI* hud = InGameUI::instance.Get();
  ASSERT_TRUE(gm && hud && hud->Ebar);
  ASSERT_EQ(gm->Team.size(), team.size());
  EXPECT_EQ(hud->Ebar->type, engine::ImageType::Filled) << "a fill that shows";
  EXPECT_EQ(hud->Ebar->fillMethod, engine::FillMethod::Horizontal);

  // Slot by slot and back: each time the bar shows the hero that came in. A hero sets itself up
  // when it first comes in, so its energy is given then.
  std::vector<bool> given(team.size(), false);
  for (int slot : {1, 2, 3, 4, 2, 1, 3}) {
    SCOPED_TRACE(team[static_cast<size_t>(slot - 1)]);
    if (gm->player.Get() != gm->Team[static_cast<size_t>(slot - 1)].Get()) {
      gm->cd = 0;
      gm->changecharacterable = true;
      gm->adjustplayer(slot);
    }
    Frames(1);
    if (!given[static_cast<size_t>(slot - 1)]) {
      SetEnergy(gm->player.Get(), energies[static_cast<size_t>(slot - 1)]);
      given[static_cast<size_t>(slot - 1)] = true;
    }
    Frames(2);
    engine::GameObject* hero = gm->player.Get();
    ASSERT_EQ(hero, gm->Team[static_cast<size_t>(slot - 1)].Get());
    EXPECT_NEAR(EnergyRatio(hero), energies[static_cast<size_t>(slot - 1)], 0.05f) << "the energy set above";
    EXPECT_NEAR(hud->Ebar->fillAmount(), EnergyRatio(hero), 1e-4f);
  }
}

}  // namespace
