/*
 * Draws the current hero's energy share on the HUD bar and drops calls for other heroes.
 */
#include "heroes/body/hud_energy.h"

#include <algorithm>

#include "combat/services/game_state.h"
#include "engine/ui/image.h"
#include "heroes/services/hud.h"

void ShowHeroEnergyOnHud(const engine::GameObject* hero, float ratio) {
  const GameState* gm = GameState::Current();
  if (!hero || !gm || gm->player.Get() != hero) return;
  const HeroHud* hud = HeroHud::Current();
  engine::Image* bar = hud ? hud->EbarImage() : nullptr;
  // A ratio of 1.2 fills the bar and -0.1 empties it.
  if (bar) bar->SetFillAmount(std::clamp(ratio, 0.0f, 1.0f));
}
