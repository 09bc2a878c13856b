// The input editor inside the pause menu: three screens under one root — the device choice, the
// key-rebinding screen for keyboard and mouse, and the layout screen for the on-screen touch
// controls. The editor is open while its root is active.
//
// It either binds itself to a ready-made editor that content puts under the pause panel (a container
// named "InputEditor" holding "InputCustomization" with "DeviceSelection", "ComputerKeyEditor" and
// "MobileLayoutEditor", and the entry button "InputCustomizationButton"), or builds the same three
// screens in code and copies the pause menu's "Resume" button into the entry button "自定义按键",
// laying the pause menu's bottom row out again.
//
// Key rebinding goes through PlayerKeyBindings, which stores every change at once: a key button
// starts a capture ("请按新按键…"), and the first key code (mouse buttons included, Escape and None
// never) that goes down while the key screen shows is bound, with the swap rule of SetKey. Leaving
// the key screen in any way ends the capture, so a key pressed later in play is never taken.
//
// The layout screen (inputcustomizationui_mobile.cpp) moves and scales the touch controls found at
// initialization — the HUD's and those on the input hub's canvas — and stores each change under
// "MobileLayout." + the control's path (".x", ".y", ".scale"). Every control stays wholly inside the
// layout area: when it is dragged, scaled, read back at the next start or when the screen or the UI
// size changes. A stored layout that is not numbers is kept aside (renamed ".corrupt-<n>") and
// logged, and the control keeps its scene layout.
//
// Lifecycle: the HUD creates the editor once (InGameUI's creation) and calls Initialize, which
// collects the touch controls, applies their saved layout and binds or builds the screens; later
// calls do nothing. The HUD routes Escape to HandleEscape while the editor is open. The editor then
// lives as long as the HUD; everything it builds lies under the pause panel.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/ui/rect_transform.h"
#include "heroes/input/playerkeybindings.h"

namespace engine {
class Button;
class EventTrigger;
class Text;
}  // namespace engine

class MobileLayoutPreviewItem;

class InputCustomizationUI : public engine::Component {
  VEL_COMPONENT(InputCustomizationUI, engine::Component)

 public:
  using Action = PlayerKeyBindings::Action;

  static constexpr const char* MobilePrefsPrefix = "MobileLayout.";
  // The ready-made editor's container: this component's own object, or a child of the pause panel.
  static constexpr const char* TemplateContainerName = "InputEditor";
  static constexpr const char* TitleText = "自定义按键";
  static constexpr const char* CaptureText = "请按新按键…";
  static constexpr const char* NoMobileControlText = "未找到移动端控件";
  static constexpr int MaxMobilePreviews = 10;
  static constexpr float MinMobileScale = 0.5f;
  static constexpr float MaxMobileScale = 2.0f;

  // A touch control's layout: anchored position and local scale.
  struct MobileLayout {
    engine::Vec2 position;
    engine::Vec3 scale{1, 1, 1};
  };

  std::map<Action, engine::Ref<engine::Text>> keyTexts;  // the label that shows each action's key
  std::vector<engine::Ref<engine::RectTransform>> mobileControls;  // the touch controls, in the fixed order
  std::map<int64_t, MobileLayout> mobileDefaults;       // by the control's instance id: its scene layout
  std::map<int64_t, std::string> mobileControlNames;    // by the control's instance id: its display name
  std::vector<engine::Ref<MobileLayoutPreviewItem>> mobilePreviewItems;
  engine::Ref<engine::GameObject> pausePanel;
  engine::Ref<engine::GameObject> root;  // the editor is open while it is active
  engine::Ref<engine::GameObject> modePanel;
  engine::Ref<engine::GameObject> computerPanel;
  engine::Ref<engine::GameObject> mobilePanel;
  // The engine draws every label in its one face: the editor's labels take the style of the HUD's
  // label it was given.
  engine::FontStyle font = engine::FontStyle::Normal;
  engine::Ref<engine::Text> mobileSelectionText;
  engine::Ref<engine::RectTransform> mobilePreviewArea;
  engine::Ref<engine::RectTransform> mobileCanvasRect;  // the area the touch controls are laid out in
  engine::Ref<engine::RectTransform> mobileJoystickRect;
  std::optional<Action> waitingAction;  // the action waiting for a new key
  int selectedMobileIndex = 0;

  // ---------------------------------------------------------------- the shell
  // Once per component: the pause panel, the label whose style the editor's labels take (may be
  // null), the touch controls with their saved layout, then the ready-made editor or a built one.
  void Initialize(engine::GameObject* pauseRoot, const engine::Text* sharedFont);
  [[nodiscard]] bool IsOpen() const;
  [[nodiscard]] bool IsCapturing() const { return waitingAction.has_value(); }
  [[nodiscard]] bool IsInitialized() const { return static_cast<bool>(root); }

  void Open();
  void Close();
  void ShowModeSelection();
  void ShowComputerEditor();
  void ShowMobileEditor();
  // Escape while the editor is open: ends a capture, else steps back to the device choice, else closes.
  void HandleEscape();

  // ---------------------------------------------------------------- key rebinding
  void BeginCapture(Action action);
  void CancelCapture();
  void ResetKeyboard();
  void RefreshKeyTexts();

  // ---------------------------------------------------------------- widget factories
  engine::GameObject* CreatePanel(const std::string& name, engine::GameObject* parent, engine::Color color);
  engine::GameObject* CreateEmptyPanel(const std::string& name, engine::GameObject* parent);
  engine::Text* CreateText(engine::GameObject* parent, const std::string& value, engine::Vec2 position,
                           engine::Vec2 size, int fontSize);
  engine::Button* CreateButton(engine::GameObject* parent, const std::string& label, engine::Vec2 position,
                               engine::Vec2 size, std::function<void()> action);
  static void SetButtonText(engine::Button* button, const std::string& value);
  static void BindButton(engine::Button* button, std::function<void()> action);

  // ---------------------------------------------------------------- set-up steps
  bool TryBindTemplateEditor();
  void CreateEntryButton();
  void BuildEditor();
  void BuildComputerEditor();
  void BuildMobileEditor();

  // ---------------------------------------------------------------- the touch layout
  void CollectMobileControls();
  void ApplySavedMobileLayout();
  void CreateMobilePreviewItems();
  void RefreshAllMobilePreviews();
  void RefreshPreviewSelection();
  void RefreshMobileSelectionText();
  void SelectMobileControl(int index);
  void SelectMobileFromPreview(int index) { SelectMobileControl(index); }
  [[nodiscard]] engine::RectTransform* GetSelectedMobileControl() const;
  // Places control `index` by a point of the preview, 0..1 across the positions where the whole
  // control fits inside the layout area.
  void MoveMobileFromPreview(int index, engine::Vec2 normalizedPosition);
  void ScaleSelected(float amount);
  void ResetSelectedMobile();
  void ResetAllMobile();
  void SaveMobileLayout(engine::RectTransform* rect);
  void DeleteMobilePrefs(engine::RectTransform* rect);
  [[nodiscard]] std::string GetMobilePrefsKey(const engine::RectTransform* rect) const;
  void ApplyLayout(engine::RectTransform* rect, const MobileLayout& layout);
  [[nodiscard]] static std::optional<std::string> GetEventTriggerActionName(const engine::EventTrigger* trigger);
  [[nodiscard]] engine::RectTransform* ResolveMobileLayoutRoot(engine::RectTransform* rect,
                                                               const std::string& actionName) const;
  [[nodiscard]] bool IsLowerOnCanvas(const engine::RectTransform* candidate, const engine::RectTransform* current) const;
  [[nodiscard]] std::string GetMobileControlName(const engine::RectTransform* rect) const;
  [[nodiscard]] engine::Vec2 GetPreviewBaseSize(const engine::RectTransform* control) const;
  // The status line for a control: its name, then "X <x>  Y <y>  大小 <scale>".
  [[nodiscard]] static std::string MobileStatusLine(const std::string& name, engine::Vec2 position, float scale);
  // Moves `control` the least that puts it wholly inside the layout area (centred where it cannot fit).
  void KeepInsideLayout(engine::RectTransform* control) const;

  void Update() override;

  static void Reflect(engine::TypeBuilder<InputCustomizationUI>& t);

 private:
  // A handler that reaches this editor only while it exists.
  [[nodiscard]] std::function<void()> Call(void (InputCustomizationUI::*method)());
  [[nodiscard]] engine::GameObject* FindTemplateContainer() const;
  void BindTemplateKeyButtons();
  void BindTemplateMobileButtons();
  void LayOutPauseRow(engine::GameObject* entry) const;
  static void FitRowLabels(const std::vector<engine::RectTransform*>& row);
  void EndCapture() { waitingAction.reset(); }
  [[nodiscard]] bool KeyScreenShown() const;
  void CaptureKey();

  [[nodiscard]] engine::GameObject* SearchRoot() const;
  void CollectFrom(engine::GameObject* searchRoot, std::map<std::string, engine::Ref<engine::RectTransform>>& recorded);
  void Record(std::map<std::string, engine::Ref<engine::RectTransform>>& recorded, engine::RectTransform* rect,
              const std::string& name) const;
  [[nodiscard]] bool IsEditorPart(const engine::GameObject* o) const;
  [[nodiscard]] engine::RectTransform* Control(int index) const;
  [[nodiscard]] const MobileLayout* DefaultOf(const engine::RectTransform* control) const;
  // Where the control's pivot may go, in the layout area's local space, for it to lie wholly inside.
  [[nodiscard]] engine::Rect PlacementRange(engine::RectTransform* control) const;
  [[nodiscard]] engine::Vec2 NormalizedPlace(engine::RectTransform* control) const;
  // Reads a control's stored layout; false when there is none. A stored layout that is not numbers
  // is kept aside and logged, and reads as none.
  bool ReadStoredLayout(engine::RectTransform* control, MobileLayout& out);
  // Re-applies the stored layouts when the layout area changed size (a new screen size, the UI size).
  void FollowLayoutAreaSize();

  engine::Vec2 layoutAreaSize_;  // the layout area's size the stored layouts were last applied for
};
