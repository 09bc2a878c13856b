#include "heroes/body/hud_energy.h"

#include <algorithm>

#include "engine/ui/image.h"
#include "game/flow/gamemanager.h"
#include "ui/hud/ingameui.h"

void ShowHeroEnergyOnHud(const engine::GameObject* hero, float ratio) {
  const gamemanager* gm = gamemanager::instance.Get();
  if (!hero || !gm || gm->player.Get() != hero) return;
  const InGameUI* hud = InGameUI::instance.Get();
  engine::Image* bar = hud ? hud->Ebar.Get() : nullptr;
  if (bar) bar->SetFillAmount(std::clamp(ratio, 0.0f, 1.0f));
}
