/*
 * Drives the input editor: a mode choice leading to a key screen and a touch-layout screen, all
 * under `root`. Initialize has to run first, since it binds or builds `root`, and Open does
 * nothing without it. Rebinding a key spans several frames: BeginCapture stores the waiting
 * action, Update polls for a key through CaptureKey, and the binding is stored in
 * PlayerKeyBindings. Leaving the key screen ends a waiting capture, so a later key press is not
 * taken for it.
 */
#include "ui/inputcustomization/inputcustomizationui.h"

#include "engine/core/gameobject.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "ui/inputcustomization/mobilelayoutpreviewitem.h"

VEL_REGISTER_COMPONENT(InputCustomizationUI);

void InputCustomizationUI::Reflect(engine::TypeBuilder<InputCustomizationUI>& t) {
  t.Field("mobileControls", &InputCustomizationUI::mobileControls)
      .Field("mobilePreviewItems", &InputCustomizationUI::mobilePreviewItems)
      .Field("pausePanel", &InputCustomizationUI::pausePanel)
      .Field("root", &InputCustomizationUI::root)
      .Field("modePanel", &InputCustomizationUI::modePanel)
      .Field("computerPanel", &InputCustomizationUI::computerPanel)
      .Field("mobilePanel", &InputCustomizationUI::mobilePanel)
      .Field("mobileSelectionText", &InputCustomizationUI::mobileSelectionText)
      .Field("mobilePreviewArea", &InputCustomizationUI::mobilePreviewArea)
      .Field("mobileCanvasRect", &InputCustomizationUI::mobileCanvasRect)
      .Field("mobileJoystickRect", &InputCustomizationUI::mobileJoystickRect)
      .Field("selectedMobileIndex", &InputCustomizationUI::selectedMobileIndex);
  t.Method("Open", &InputCustomizationUI::Open)
      .Method("Close", &InputCustomizationUI::Close)
      .Method("ShowModeSelection", &InputCustomizationUI::ShowModeSelection)
      .Method("ShowComputerEditor", &InputCustomizationUI::ShowComputerEditor)
      .Method("ShowMobileEditor", &InputCustomizationUI::ShowMobileEditor)
      .Method("ResetKeyboard", &InputCustomizationUI::ResetKeyboard)
      .Method("ScaleSelected", &InputCustomizationUI::ScaleSelected)
      .Method("ResetSelectedMobile", &InputCustomizationUI::ResetSelectedMobile)
      .Method("ResetAllMobile", &InputCustomizationUI::ResetAllMobile);
}

// Wraps a method as a callback that holds a reference instead of a bare pointer, so a callback
// that outlives the editor does nothing.
std::function<void()> InputCustomizationUI::Call(void (InputCustomizationUI::*method)()) {
  return [self = engine::Ref<InputCustomizationUI>(this), method] {
    if (InputCustomizationUI* editor = self.Get()) (editor->*method)();
  };
}

// ------------------------------------------------------------------ set-up

void InputCustomizationUI::Initialize(engine::GameObject* pauseRoot, const engine::Text* sharedFont) {
  // An existing root means the editor is already set up; repeating the rest would add a second
  // entry button and editor.
  if (root) return;
  if (sharedFont) font = sharedFont->fontStyle;
  pausePanel = pauseRoot;
  CollectMobileControls();
  ApplySavedMobileLayout();
  // A ready-made editor is preferred and starts hidden. Only without one are the entry button and
  // the screens built in code.
  if (TryBindTemplateEditor()) {
    root->SetActive(false);
    return;
  }
  CreateEntryButton();
  BuildEditor();
}

// ------------------------------------------------------------------ screens

bool InputCustomizationUI::IsOpen() const {
  // Looks at the root's own switch only, so an editor left open under a hidden parent still counts
  // as open. KeyScreenShown tests the whole hierarchy instead.
  const engine::GameObject* r = root.Get();
  return r && r->activeSelf();
}

void InputCustomizationUI::Open() {
  engine::GameObject* r = root.Get();
  if (!r) return;
  r->SetActive(true);
  // Moved behind its siblings in order, so that it is drawn over them.
  r->SetAsLastSibling();
  ShowModeSelection();
}

void InputCustomizationUI::Close() {
  // The capture ends before the labels are refreshed, so the label that showed the prompt reads
  // its key name again at the next opening.
  EndCapture();
  RefreshKeyTexts();
  if (engine::GameObject* r = root.Get()) r->SetActive(false);
}

namespace {

void Show(const engine::Ref<engine::GameObject>& panel, bool shown) {
  if (engine::GameObject* p = panel.Get()) p->SetActive(shown);
}

}  // namespace

void InputCustomizationUI::ShowModeSelection() {
  EndCapture();
  RefreshKeyTexts();
  Show(modePanel, true);
  Show(computerPanel, false);
  Show(mobilePanel, false);
}

void InputCustomizationUI::ShowComputerEditor() {
  Show(modePanel, false);
  Show(computerPanel, true);
  Show(mobilePanel, false);
  RefreshKeyTexts();
}

// A capture cannot outlive the key screen: a ready-made editor may lead here from it directly.
void InputCustomizationUI::ShowMobileEditor() {
  if (IsCapturing()) CancelCapture();
  Show(modePanel, false);
  Show(computerPanel, false);
  Show(mobilePanel, true);
  RefreshAllMobilePreviews();
  RefreshMobileSelectionText();
}

// Undoes one level a press. With a capture waiting on the key screen, the first press cancels it,
// the second returns to the mode choice and the third closes the editor.
void InputCustomizationUI::HandleEscape() {
  if (IsCapturing()) {
    CancelCapture();
    return;
  }
  const bool onKeys = computerPanel && computerPanel->activeSelf();
  const bool onLayout = mobilePanel && mobilePanel->activeSelf();
  if (onKeys || onLayout) ShowModeSelection();
  else Close();
}

// ------------------------------------------------------------------ key rebinding

void InputCustomizationUI::BeginCapture(Action action) {
  waitingAction = action;
  // Restores the labels before the prompt is written: if another action was already waiting, its
  // label loses the prompt here. Refreshing afterwards would wipe the new prompt too.
  RefreshKeyTexts();
  auto it = keyTexts.find(action);
  if (engine::Text* label = it != keyTexts.end() ? it->second.Get() : nullptr) label->SetText(CaptureText);
}

void InputCustomizationUI::CancelCapture() {
  EndCapture();
  RefreshKeyTexts();
}

void InputCustomizationUI::ResetKeyboard() {
  PlayerKeyBindings::ResetDefaults();
  RefreshKeyTexts();
}

void InputCustomizationUI::RefreshKeyTexts() {
  // Every label is rewritten from the stored bindings, which makes this the common way to clear a
  // prompt after a capture ends, however it ended.
  for (auto& [action, ref] : keyTexts)
    if (engine::Text* label = ref.Get()) label->SetText(PlayerKeyBindings::GetKeyName(PlayerKeyBindings::GetKeyCode(action)));
}

bool InputCustomizationUI::KeyScreenShown() const {
  const engine::GameObject* keys = computerPanel.Get();
  // The key panel must be active through all its parents, so hiding the pause menu around the
  // editor also counts as leaving the screen.
  return keys && root && root->activeSelf() && keys->activeInHierarchy();
}

// Every key code in ascending order, so of two keys pressed in one frame the lower code wins. Mouse
// buttons count: a click while "请按新按键…" shows binds that button.
void InputCustomizationUI::CaptureKey() {
  if (!waitingAction) return;
  // The pause menu may close, or another screen show, without passing through the screen changes
  // above: the capture ends there, and a key pressed in play is never taken for it.
  if (!KeyScreenShown()) {
    CancelCapture();
    return;
  }
  // Leaves the capture waiting and skips the whole scan, so another key pressed in the same frame
  // as Escape is not bound.
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;  // the HUD hands it to HandleEscape
  for (engine::KeyCode key : engine::AllKeyCodes()) {
    if (key == engine::KeyCode::None || key == engine::KeyCode::Escape) continue;
    if (!engine::Input::GetKeyDown(key)) continue;
    PlayerKeyBindings::SetKey(*waitingAction, key);
    // The first match ends the capture, so one capture binds one key even when several go down
    // together.
    EndCapture();
    RefreshKeyTexts();
    return;
  }
}

void InputCustomizationUI::Update() {
  FollowLayoutAreaSize();
  CaptureKey();
}
