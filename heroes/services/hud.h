// What the hero bodies and kits call of the persistent HUD: the portraits, the energy bar, the
// per-hero resource widgets (HeroHud, implemented by InGameUI, ui/hud/ingameui.h), and the text that
// shows the hero's ultimate energy with its colour (UltimateEnergyText, the fight screen's HUD
// manager, ui/hud/uimanagercommon.h). `Current()` of each is that component's instance; in a scene
// without it the heroes play on with nothing shown.
#pragma once

#include <memory>
#include <string>

#include "engine/core/reflect.h"
#include "engine/core/service.h"

namespace engine {
class Image;
class Sprite;
class Template;
class Transform;
}  // namespace engine

class HeroHud : public engine::Service<HeroHud> {
 public:
  // The portrait of slot `index` shown, every other hidden (all of them for an index outside).
  virtual void SetPortrait(int index) = 0;
  // Energy-bar style `index` on the bar, reported for the current hero's team frame.
  virtual void SetEbar(int index) = 0;
  // Energy-bar style `index`, or none outside the list.
  [[nodiscard]] virtual std::shared_ptr<engine::Sprite> GetEbarSprite(int index) const = 0;
  // The HUD's big energy bar (`Ebar`), or nullptr.
  [[nodiscard]] virtual engine::Image* EbarImage() const = 0;
  // Whether `candidate` is the HUD's own transform or lies anywhere below it.
  [[nodiscard]] virtual bool OwnsUIObject(const engine::Transform* candidate) const = 0;
  // The hero's resource widget under the HUD, found by name or else made from the template (an
  // empty name means "<template name>(Clone)").
  virtual engine::Transform* GetOrCreateCharacterResource(const engine::Transform* widgetTemplate,
                                                          std::string instanceName) = 0;
  virtual engine::Transform* GetOrCreateCharacterResource(const engine::Template* widgetTemplate,
                                                          std::string instanceName) = 0;
  // The skill button (tag "E") and the ultimate button (tag "Q") show these pictures; an empty one
  // (or one that does not load) shows none on its button.
  virtual void ShowSkillIcons(const engine::AssetRef<engine::Sprite>& skill,
                              const engine::AssetRef<engine::Sprite>& ultimate) = 0;

 protected:
  ~HeroHud() = default;
};

class UltimateEnergyText : public engine::Service<UltimateEnergyText> {
 public:
  // UIManagerCommon::ChangeText: the text shows `value`.
  virtual void ChangeText(const std::string& value) = 0;
  // UIManagerCommon::UpdateUltEnergyColor: the text's colour for currentEnergy of maximumEnergy.
  virtual void UpdateUltEnergyColor(float currentEnergy, float maximumEnergy) = 0;

 protected:
  ~UltimateEnergyText() = default;
};
