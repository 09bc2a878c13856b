#include "heroes/body/heroicons.h"

#include "combat/services/game_state.h"
#include "engine/core/gameobject.h"
#include "engine/render/sprite.h"
#include "heroes/services/hud.h"

void ShowHeroIconsOnHud(const engine::GameObject* hero) {
  const GameState* gm = GameState::Current();
  HeroHud* hud = HeroHud::Current();
  if (!hero || !gm || gm->player.Get() != hero || !hud) return;
  const HeroIcons* icons = hero->GetComponent<HeroIcons>();
  hud->ShowSkillIcons(icons ? icons->SkillIcon() : engine::AssetRef<engine::Sprite>{},
                      icons ? icons->UltimateIcon() : engine::AssetRef<engine::Sprite>{});
}
