#pragma once

#include "engine/core/reflect.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

// The pictures a hero puts on the HUD's skill button (tag "E") and ultimate button (tag "Q") while it
// is on the field. The buttons belong to the HUD and are shared by the whole team, so every hero that
// comes in must put its own pictures there: one that left them alone would play under the icons of
// the hero before it. A body or kit on the hero's object derives from this class; it is looked up
// with GetComponents<HeroIcons>() (a dynamic_cast lookup); the first that names a picture is used.
class HeroIcons {
 public:
  // The skill's picture, or an empty reference for a hero without a skill or without art for it.
  [[nodiscard]] virtual engine::AssetRef<engine::Sprite> SkillIcon() const = 0;
  // The ultimate's picture, likewise.
  [[nodiscard]] virtual engine::AssetRef<engine::Sprite> UltimateIcon() const = 0;

 protected:
  ~HeroIcons() = default;
};

// The HUD's two buttons show the pictures of `hero` when it is the game manager's current hero: those
// its HeroIcons give, and no picture where it gives none (or one that does not load) or carries no HeroIcons at all (the button's
// frame stays). The game manager calls this whenever a hero comes in (the scene's first hero, a
// switch by any control, the replacement of a fallen hero). Nothing happens without a HUD or a game
// manager.
void ShowHeroIconsOnHud(const engine::GameObject* hero);
