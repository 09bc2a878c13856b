// The persistent HUD: one canvas that lives across scene loads and carries the hero portraits, the
// energy bar, the on-screen interact button, the per-hero resource widgets that hero kits put under
// it, and the pause menu. Hero bodies, kits and the world's interaction zones call its services
// through `instance`, testing it first (scenes without a HUD have none).
//
// Escape toggles the pause menu (`pausePanel`) while a game manager exists; a press that closed a
// modal panel in the same frame is spent and opens nothing. While the input editor in the pause menu
// (`inputCustomization`, created here) is open, Escape goes to it instead, one screen back a press.
//
// The pause menu's settings, stored and applied at creation: the UI size (the UI-size slider, whose
// parent's parent is the pause panel; a larger value is a smaller reference width, 2000 − 10 × v,
// and so larger controls), the master volume (the child "VolumeSlider", through the audio service)
// and the character pixelation (the child "PixelationToggle"'s label). Each change is stored and
// flushed at once; values read back are clamped into their ranges. The touch controls' canvas takes
// the HUD canvas's reference resolution every frame, so the UI size scales them with the HUD and
// the touch layout keeps clear of the HUD's parts at every size.
//
// Lifecycle: creation detaches the HUD object to the scene root (keeping its world pose), disables,
// hides and destroys an older HUD (the newest wins), makes this one `instance`, keeps its object
// across scene loads, enables its canvas, repairs a zero scale and takes its canvas scaler. A
// start-up hook after the first scene load adopts the scene's HUD (inactive ones too) and hides its
// pause panel. Widgets made by GetOrCreateCharacterResource are children of the HUD and live as long
// as it does; nothing here destroys them.
//
// Every service returns quietly on a missing reference; nothing is logged.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "game/services/hud.h"
#include "heroes/services/hud.h"

namespace engine {
class CanvasScaler;
class Slider;
class Text;
}  // namespace engine

class InputCustomizationUI;

// The hero bodies and kits reach it through HeroHud, the world's interaction zones and the roguelike
// level through WorldHud.
class InGameUI : public engine::Component, public HeroHud, public WorldHud {
  VEL_COMPONENT(InGameUI, engine::Component)

 public:
  static constexpr const char* UISizePrefsKey = "Settings.UISize";
  static constexpr const char* PixelationOnText = "像素化：开启";
  static constexpr const char* PixelationOffText = "像素化：关闭";
  static constexpr const char* PortraitNameLabel = "Name";

  std::vector<engine::Ref<engine::GameObject>> UIList;  // entry 1 carries the roguelike coin label
  static inline engine::Ref<InGameUI> instance;
  std::vector<engine::Ref<engine::GameObject>> Portrait;  // one portrait per hero slot
  std::vector<engine::AssetRef<engine::Sprite>> EBarimage;  // energy-bar styles by number
  engine::Ref<engine::Image> Ebar;
  // 0 the object whose presence CloseInteractButton tests, 1 the on-screen interact button.
  std::vector<engine::Ref<engine::GameObject>> MobileControllers;
  float ButtonSize = 0;
  engine::Ref<engine::CanvasScaler> scaler;
  engine::Ref<engine::Slider> UISizeSlider;
  engine::Ref<engine::Slider> VolumeSlider;
  engine::Ref<engine::Text> PixelationToggleLabel;
  engine::Ref<engine::GameObject> pausePanel;
  // The input editor inside the pause menu: the one content puts under the pause panel, else one
  // added to the HUD object, which builds itself.
  engine::Ref<InputCustomizationUI> inputCustomization;

  // Shows the portrait of slot `index` and hides every other one (all of them for an index outside
  // the list). The shown portrait's child label "Name" reads the name of the game manager's current
  // hero, from its hero definition.
  void SetPortrait(int index) override;
  // Puts energy-bar style `index` on the bar and reports it for the current hero's team frame.
  void SetEbar(int index) override;
  [[nodiscard]] std::shared_ptr<engine::Sprite> GetEbarSprite(int index) const override;
  [[nodiscard]] engine::Image* EbarImage() const override { return Ebar.Get(); }
  // Whether `candidate` is the HUD's own transform or lies anywhere below it.
  [[nodiscard]] bool OwnsUIObject(const engine::Transform* candidate) const override;
  // The hero's resource widget under the HUD, found by name (inactive widgets too, the HUD itself
  // never) or else made there from the template. An empty name means "<template name>(Clone)".
  engine::Transform* GetOrCreateCharacterResource(const engine::GameObject* widgetTemplate, std::string instanceName);
  engine::Transform* GetOrCreateCharacterResource(const engine::Transform* widgetTemplate, std::string instanceName) override;
  engine::Transform* GetOrCreateCharacterResource(const engine::Template* widgetTemplate, std::string instanceName) override;
  // The buttons' icon images are the first images tagged "E" and "Q", as the bodies find them.
  void ShowSkillIcons(const engine::AssetRef<engine::Sprite>& skill, const engine::AssetRef<engine::Sprite>& ultimate) override;
  // Show and hide the on-screen interact button. Showing it drops a held touch attack; hiding it
  // (only while the control of entry 0 exists) drops a held touch interact.
  void InteractButton() override;
  void CloseInteractButton() override;
  [[nodiscard]] bool TopBand(engine::Rect& band) const override;
  [[nodiscard]] engine::GameObject* UIListEntry(size_t index) const override {
    return index < UIList.size() ? UIList[index].Get() : nullptr;
  }

  // Show the pause menu (drawn above the HUD's other parts) and pause; hide it and resume. Both need
  // the pause panel and a game manager. Hiding it closes an open input editor too, so that the menu
  // always opens again on its own row and no key capture outlives it.
  void OpenPauseMenu();
  void ClosePauseMenu();

  // ---------------------------------------------------------------- the pause menu's settings
  // The UI-size slider's value onto the canvas scaler, stored (flushed only when `save`).
  void ApplyButtonSize(bool save);
  void SetButtonSize() { ApplyButtonSize(true); }
  // The touch controls' canvas (the input hub's) takes the HUD canvas's reference resolution.
  void ApplyUISizeToTouchControls() const;
  void BindPauseMenuButtons();
  void InitializeVolumeControl();
  void InitializePixelationControl();
  void SetMasterVolume(float value);
  void TogglePixelation();
  void RefreshPixelationLabel(bool enabled);
  void OpenTeamList() {}
  // The pause menu's quit button: the run ends after this frame.
  void QuitGame();

  // Start-up hook after the first scene load: the scene's HUD is adopted and its pause menu hidden.
  static void RestorePlayModeUIState();

  void Awake() override;
  // Escape steps the open input editor back a screen, else closes a shown pause menu, or opens it
  // while the game runs and no panel holds the input.
  void Update() override;

  static void Reflect(engine::TypeBuilder<InGameUI>& t);

 private:
  void ShowHeroName(engine::GameObject* portrait) const;
  [[nodiscard]] engine::GameObject* FindWidget(const std::string& name) const;
  engine::Transform* CreateWidget(const engine::GameObject* original, const std::string& name);
  void TakeOverFrom(InGameUI* older);
  void InitializeInputCustomization();

  uint64_t resumeToken_ = 0;  // the Resume button's listener
};
