// The world-dialogue runner of a scene: at the talking object the hero stands at (`current`, set by
// that object), each Interact press shows the next line of its text in the speech bubble. A line
// starting with "/" is the hero's own (the bubble goes over the hero, the slash and the blanks after
// it dropped); a line starting with "#" is not shown but opens the challenge list, and the line
// after it shows in the same press. The bubble names the speaker: the hero by its display name,
// the object by its `speakerName`. A file's closing line feed ends its last line (no empty bubble). A press after the last line ends the dialogue, as does leaving
// the object; the next press starts it over.
//
// While a dialogue runs the controller holds one count of the gameplay input lock (the hero stands
// still; Interact alone passes the gate, see PlayerKeyBindings) and gives it back exactly once,
// when the dialogue ends or the controller is disabled.
//
// Lifecycle: the newest controller is `Instance`; the bubble is taken from TextSign when it starts.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/keycode.h"
#include "heroes/services/dialogue.h"

class InteractionForDialogue;
class TextSign;

// The gameplay input gate asks IsDialogueActive through WorldDialogue.
class DialogueController : public engine::Component, public WorldDialogue {
  VEL_COMPONENT(DialogueController, engine::Component)

 public:
  static inline engine::Ref<DialogueController> Instance;

  engine::Ref<TextSign> ui;
  engine::KeyCode interactKey = engine::KeyCode::F;  // not read: the Interact binding decides
  engine::Ref<InteractionForDialogue> current;
  std::vector<std::string> lines;
  int idx = 0;
  bool active = false;
  bool inputLocked = false;

  [[nodiscard]] bool IsDialogueActive() const override { return active; }
  void StartDialogue();
  void ShowNext();
  void EndDialogue();
  void SetTarget(InteractionForDialogue* target);
  void ClearTarget(InteractionForDialogue* target);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  static void Reflect(engine::TypeBuilder<DialogueController>& t);

 private:
  void OpenChallengeList();
  // The bubble over `speaker` types `text` under the name `name`.
  void Say(engine::GameObject* speaker, const std::string& name, const std::string& text);
};
