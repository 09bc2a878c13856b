/*
 * Steps through the lines of a text file as speech in a world bubble. SetTarget names the talking
 * object; Update then sends an Interact press to StartDialogue, which splits the file and shows
 * its first line at once, or to ShowNext, which advances `idx` until it passes the last line and
 * calls EndDialogue. `inputLocked` records whether this controller holds its count of the input
 * lock, so the paths that release it cannot do so twice.
 */
#include "game/dialogue/dialoguecontroller.h"

#include <cctype>

#include "game/flow/gamemanager.h"
#include "game/services/menus.h"
#include "game/world/interactionfordialogue.h"
#include "game/world/textsign.h"
#include "game/world/worldhero.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "heroes/input/playerkeybindings.h"

VEL_REGISTER_COMPONENT(DialogueController);
VEL_INSTALL_SERVICE(WorldDialogue, []() -> WorldDialogue* { return DialogueController::Instance.Get(); });

void DialogueController::Reflect(engine::TypeBuilder<DialogueController>& t) {
  t.Field("ui", &DialogueController::ui)
      .Field("interactKey", &DialogueController::interactKey)
      .Field("current", &DialogueController::current)
      .Field("lines", &DialogueController::lines)
      .Field("idx", &DialogueController::idx)
      .Field("active", &DialogueController::active)
      .Field("inputLocked", &DialogueController::inputLocked);
  t.Method("StartDialogue", &DialogueController::StartDialogue)
      .Method("ShowNext", &DialogueController::ShowNext)
      .Method("EndDialogue", &DialogueController::EndDialogue);
}

void DialogueController::Awake() { Instance = this; }

void DialogueController::Start() { ui = TextSign::instance.Get(); }

void DialogueController::Update() {
  if (!current || !PlayerKeyBindings::GetKeyDown(PlayerKeyBindings::Action::Interact)) return;
  if (active) ShowNext();
  else StartDialogue();
}

void DialogueController::StartDialogue() {
  InteractionForDialogue* target = current.Get();
  engine::TextAsset* file = target ? target->dialogueFile.Get() : nullptr;
  // Leaves before any state changes, so an object without a text file neither takes the input lock
  // nor opens the bubble.
  if (!file) return;
  lines = world::SplitLines(file->text);
  active = true;
  idx = 0;
  // StartDialogue can also be called by name while a dialogue runs. That rewinds to the first line
  // but must not take a second count, since EndDialogue gives back only one.
  if (!inputLocked) {
    inputLocked = true;
    GameplayPanelInputLock::Acquire();
  }
  if (TextSign* bubble = ui.Get()) bubble->gameObject()->SetActive(true);
  ShowNext();
}

void DialogueController::ShowNext() {
  // With two lines, the first two calls show indexes 0 and 1 and the third finds `idx` at 2 and
  // ends. If the split gave no lines, the call from StartDialogue ends the dialogue at once and
  // returns the lock.
  if (idx >= static_cast<int>(lines.size())) {
    EndDialogue();
    return;
  }
  std::string line = world::WithoutCarriageReturn(lines[static_cast<size_t>(idx)]);
  if (!line.empty() && line[0] == '#') {
    OpenChallengeList();
    ++idx;
    if (idx >= static_cast<int>(lines.size())) {
      EndDialogue();
      return;
    }
    line = world::WithoutCarriageReturn(lines[static_cast<size_t>(idx)]);
  }
  engine::GameObject* speaker = nullptr;
  std::string name;
  std::string text;
  if (!line.empty() && line[0] == '/') {
    gamemanager* gm = gamemanager::instance.Get();
    speaker = gm ? gm->player.Get() : nullptr;
    name = world::HeroDisplayName(speaker);
    // Starts past the slash, so "/  Hi" stops at index 3 and shows "Hi". The cast in the loop is
    // needed because isspace is undefined for negative values, which UTF-8 bytes become where char
    // is signed.
    size_t from = 1;
    while (from < line.size() && std::isspace(static_cast<unsigned char>(line[from]))) ++from;
    text = line.substr(from);
  } else {
    speaker = current ? current->gameObject() : nullptr;
    name = current ? current->speakerName : std::string();
    text = line;
  }
  Say(speaker, name, text);
  ++idx;
}

// Without a speaker (the hero gone, the object gone) the line still counts but nothing shows.
void DialogueController::Say(engine::GameObject* speaker, const std::string& name, const std::string& text) {
  TextSign* bubble = ui.Get();
  if (!bubble || !speaker) return;
  bubble->Target = speaker;
  const int size = current ? current->fontSize : 0;
  bubble->SetDialogue(text, size, name);
  world::LogDialogue(speaker->name(), text);
}

// The list opens as the main menu opens it: holding the input lock while it is shown, with the
// card in the middle of its carousel chosen. A scene without one opens nothing.
void DialogueController::OpenChallengeList() {
  if (ChallengeListPanel* list = ChallengeListPanel::Current()) list->OpenPanel();
}

// `lines` and `idx` keep their values here; StartDialogue resets both before they are read again.
void DialogueController::EndDialogue() {
  if (TextSign* bubble = ui.Get()) bubble->gameObject()->SetActive(false);
  active = false;
  if (inputLocked) {
    inputLocked = false;
    GameplayPanelInputLock::Release();
  }
}

void DialogueController::SetTarget(InteractionForDialogue* target) { current = target; }

// Only the object that is still current may clear itself. If the hero reaches a second object
// before leaving the first, the late call from the first is ignored and the new target stays.
void DialogueController::ClearTarget(InteractionForDialogue* target) {
  if (!target || current.Get() != target) return;
  EndDialogue();
  current.Reset();
}

void DialogueController::OnDisable() {
  if (!inputLocked) return;
  inputLocked = false;
  GameplayPanelInputLock::Release();
}
