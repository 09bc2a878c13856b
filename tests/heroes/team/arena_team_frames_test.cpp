// The arena's HUD from content: its team frames follow the switches and the heroes' health as the
// fighting body reports it.
#include "engine/ui/image.h"
#include "game/flow/gamemanager.h"
#include "heroes/kit/controlable.h"
#include "heroes/team/playercontroller.h"
#include "tests/game/content_run_fixture.h"

namespace {

using ArenaTeamFrames = content_run::ContentRun;

TEST_F(ArenaTeamFrames, TheFramesFollowSwitchesAndHealthInTheArena) {
  Load("实战演练");
  Frames(3);
  gamemanager* gm = gamemanager::instance.Get();
  PlayerController* frames = PlayerController::instance.Get();
  ASSERT_NE(gm, nullptr);
  ASSERT_NE(frames, nullptr);
  ASSERT_GE(frames->characterFrames.size(), gm->Team.size());
  EXPECT_EQ(frames->characterFrames.back().hero.Get(), gm->player.Get());
  // The hero body binds the active frame's energy fill as its own bar.
  auto* hero = gm->player->GetComponent<Controlable>();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->EnergyBar.Get(), frames->GetCurrentEnergyBar());
  // The benched heroes have never been fielded, so never set up: their frames show them as they
  // will come in, at full health.
  int benchedFrames = 0;
  for (const auto& f : frames->characterFrames) {
    engine::GameObject* shown = f.hero.Get();
    if (!shown || shown == gm->player.Get()) continue;
    ++benchedFrames;
    ASSERT_EQ(shown->GetComponent<Mainbehavier>()->Initialized, 0) << shown->name();
    EXPECT_FLOAT_EQ(f.healthFill->fillAmount(), 1) << shown->name() << " shows an empty bar before its first start";
  }
  EXPECT_EQ(benchedFrames, static_cast<int>(gm->Team.size()) - 1);

  // A blow and a heal: the body reports its health to the frames itself.
  hero->health = hero->MaxHealth * 0.5f - 10;
  hero->RestoreHealth(10);
  EXPECT_NEAR(frames->characterFrames.back().healthFill->fillAmount(), 0.5f, 1e-4f);

  gm->cd = 0;
  gm->adjustplayer(2);
  Frames(2);
  EXPECT_EQ(frames->characterFrames.back().hero.Get(), gm->Team[1].Get());
  bool benchedShown = false;
  for (const auto& f : frames->characterFrames)
    if (f.hero.Get() == hero->gameObject()) {
      benchedShown = f.root->activeSelf();
      EXPECT_NEAR(f.healthFill->fillAmount(), 0.5f, 1e-4f) << "the benched hero keeps its health on its frame";
    }
  EXPECT_TRUE(benchedShown);
}

}  // namespace
