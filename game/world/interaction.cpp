/*
 * Trigger contacts keep track of whether the hero is in reach, and Update turns an Interact press
 * there into a scene change or the next dialogue line. The bubble is shared with other zones, so
 * it is claimed again on each contact step and before each line. Both handlers are also registered
 * by name and can run without Update's checks.
 */
#include "game/world/interaction.h"

#include "engine/core/log.h"
#include "game/flow/gamemanager.h"
#include "game/services/hud.h"
#include "game/world/textsign.h"
#include "game/world/worldhero.h"
#include "heroes/input/playerkeybindings.h"

VEL_REGISTER_COMPONENT(Interaction);

void Interaction::Reflect(engine::TypeBuilder<Interaction>& t) {
  t.Field("interactionType", &Interaction::type)  // "type" names the component in content
      .Field("scene", &Interaction::scene)
      .Field("sceneName", &Interaction::sceneName)
      .Field("playerPosition", &Interaction::playerPosition)
      .Field("notisvalued", &Interaction::notisvalued)
      .Field("playerStorage", &Interaction::playerStorage)
      .Field("dialogueFile", &Interaction::dialogueFile)
      .Field("fontSize", &Interaction::fontSize)
      .Field("line", &Interaction::line)
      .Field("isPlayerInRange", &Interaction::isPlayerInRange);
  t.Method("HandleSceneChange", &Interaction::HandleSceneChange).Method("HandleDialogue", &Interaction::HandleDialogue);
}

void Interaction::Start() { line = 0; }

void Interaction::OnTriggerStay2D(engine::Collider2D* other) {
  if (!world::IsTaggedPlayerBody(other)) return;
  // The button is requested only on the step that brings the hero into reach, while the bubble is
  // claimed on every step of the stay.
  if (!isPlayerInRange)
    if (WorldHud* hud = WorldHud::Current()) hud->InteractButton();
  isPlayerInRange = true;
  if (TextSign* bubble = TextSign::instance.Get()) {
    bubble->Target = gameObject();
    bubble->gameObject()->SetActive(true);
  }
}

void Interaction::OnTriggerExit2D(engine::Collider2D* other) {
  if (!world::IsTaggedPlayerBody(other)) return;
  isPlayerInRange = false;
  if (WorldHud* hud = WorldHud::Current()) hud->CloseInteractButton();
  if (TextSign* bubble = TextSign::instance.Get()) {
    bubble->Target.Reset();
    bubble->gameObject()->SetActive(false);
    // Without a bubble there is nothing to rewind, because HandleDialogue advances the line only
    // after showing it.
    line = 0;
  }
}

void Interaction::Update() {
  if (gamemanager::IsGameplayPaused() || !isPlayerInRange) return;
  if (!PlayerKeyBindings::GetKeyDown(PlayerKeyBindings::Action::Interact)) return;
  // A Text zone with no file ignores the press quietly; the warning in HandleDialogue is for calls
  // made by name.
  if (type == Type::ChangeScene) HandleSceneChange();
  else if (dialogueFile) HandleDialogue();
}

void Interaction::HandleSceneChange() {
  if (gamemanager* gm = gamemanager::instance.Get()) gm->NewGame();
  if (VecterValue* storage = playerStorage.Get()) {
    storage->InitialValue = playerPosition;
    // The flag is inverted: false, the default, marks the stored point as valued. With true the
    // point is still written, but isValued keeps whatever it held.
    if (!notisvalued) storage->isValued = true;
  }
  ScenesManager* scenes = ScenesManager::Instance.Get();
  if (!scenes) {
    engine::Log::Warning("[" + gameObject()->name() + "] there is no scene service to load the next scene");
    return;
  }
  if (sceneName.empty()) scenes->LoadScene(scene);
  else scenes->LoadScene(sceneName);
}

void Interaction::HandleDialogue() {
  engine::TextAsset* file = dialogueFile.Get();
  if (!file) {
    engine::Log::Warning("[" + gameObject()->name() + "] dialogueFile is empty!");
    return;
  }
  const std::vector<std::string> lines = world::SplitLines(file->text);
  // With three lines, presses show indexes 0, 1 and 2 and leave `line` at 3, so a fourth press
  // stops here.
  if (line >= static_cast<int>(lines.size())) return;
  TextSign* bubble = TextSign::instance.Get();
  if (!bubble) return;
  bubble->Target = gameObject();
  bubble->gameObject()->SetActive(true);
  // Text saved with Windows line endings can leave a carriage return at the end of a line, which
  // must not reach the label.
  const std::string shown = world::WithoutCarriageReturn(lines[static_cast<size_t>(line)]);
  // A font size of 0 keeps the bubble's last size, so a line shown after an InteractiveEditor
  // prompt stays at 15.
  bubble->SetDialogue(shown, fontSize);
  world::LogDialogue(gameObject()->name(), shown);
  ++line;
}
