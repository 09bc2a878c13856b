/*
 * Fills and shows the cutscene dialogue box and turns a key press into a request to continue the
 * timeline. SetupDialogue writes both labels and opens the box through ToggleDialogueBox, which
 * keeps `isempty` in step. Update listens for the key only while the hint object is active and
 * passes it to the game manager.
 */
#include "game/dialogue/uimanage.h"

#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/flow/gamemanager.h"
#include "heroes/input/playerkeybindings.h"

VEL_REGISTER_COMPONENT(UImanage);

void UImanage::Reflect(engine::TypeBuilder<UImanage>& t) {
  t.Field("dialogueBox", &UImanage::dialogueBox)
      .Field("characterNameText", &UImanage::characterNameText)
      .Field("DialogueLineText", &UImanage::DialogueLineText)
      .Field("spacebar", &UImanage::spacebar)
      .Field("isempty", &UImanage::isempty);
  t.Method("ToggleDialogueBox", &UImanage::ToggleDialogueBox)
      .Method("ToggleSpaceBox", &UImanage::ToggleSpaceBox)
      .Method("SetupText", &UImanage::SetupText);
}

void UImanage::Awake() {
  if (instance && instance.Get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
}

void UImanage::OnDestroy() {
  // A duplicate destroyed in Awake also ends here; the test keeps it from clearing the first box's
  // `instance`.
  if (instance.Get() == this) instance.Reset();
}

void UImanage::ToggleDialogueBox(bool isActive) {
  if (engine::GameObject* box = dialogueBox.Get()) box->SetActive(isActive);
  // Set even when no box object is assigned, so the flag follows the request, not the object's
  // real state.
  isempty = !isActive;
}

void UImanage::ToggleSpaceBox(bool isActive) {
  if (engine::GameObject* hint = spacebar.Get()) hint->SetActive(isActive);
}

void UImanage::SetupDialogue(std::string name, std::string line, int size) {
  if (engine::Text* label = characterNameText.Get()) label->SetText(std::move(name));
  if (engine::Text* label = DialogueLineText.Get()) {
    label->SetText(std::move(line));
    if (size > 0) label->fontSize = size;  // a clip that gives no size keeps the box's own
  }
  ToggleDialogueBox(true);
}

void UImanage::SetupText(std::string line) {
  if (engine::Text* label = DialogueLineText.Get()) label->SetText(std::move(line));
}

// The control that continues a cutscene held on a line: the key the hint names, or Interact.
void UImanage::Update() {
  engine::GameObject* hint = spacebar.Get();
  // The paused test keeps a Space pressed during a pause from advancing the held line.
  if (!hint || !hint->activeSelf() || gamemanager::IsGameplayPaused()) return;
  if (!engine::Input::GetKeyDown(engine::KeyCode::Space) &&
      !PlayerKeyBindings::GetKeyDown(PlayerKeyBindings::Action::Interact))
    return;
  if (gamemanager* gm = gamemanager::instance.Get()) gm->ResumeTimeLine();
}
