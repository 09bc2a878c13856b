#include "heroes/body/heroicons.h"

#include "combat/services/game_state.h"
#include "engine/core/gameobject.h"
#include "engine/render/sprite.h"
#include "heroes/services/hud.h"

void ShowHeroIconsOnHud(const engine::GameObject* hero) {
  const GameState* gm = GameState::Current();
  HeroHud* hud = HeroHud::Current();
  if (!hero || !gm || gm->player.Get() != hero || !hud) return;
  // A kit hero carries two: its body's and, for a kit that keeps its own pictures, its kit's.
  for (const HeroIcons* icons : hero->GetComponents<HeroIcons>())
    if (!icons->SkillIcon().Empty() || !icons->UltimateIcon().Empty()) {
      hud->ShowSkillIcons(icons->SkillIcon(), icons->UltimateIcon());
      return;
    }
  hud->ShowSkillIcons({}, {});
}
