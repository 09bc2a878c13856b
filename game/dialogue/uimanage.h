// The cutscene dialogue box: the speaker's name and the typed line of a timeline's dialogue clip,
// and the space-bar hint shown while the cutscene waits on a line. While the hint shows, the Space
// key or the Interact action continues the cutscene (the game manager's ResumeTimeLine); a button
// on the box can do the same by calling ResumeTimeLine on the game manager's object.
//
// Lifecycle: the first box is `instance`; a later one destroys its own object. `isempty` tells a
// dialogue clip whether the box is free to open; the box's object starts hidden with it true.
#pragma once

#include <string>

#include "engine/core/scene.h"

namespace engine {
class Text;
}

class UImanage : public engine::Component {
  VEL_COMPONENT(UImanage, engine::Component)

 public:
  static inline engine::Ref<UImanage> instance;

  engine::Ref<engine::GameObject> dialogueBox;
  engine::Ref<engine::Text> characterNameText;
  engine::Ref<engine::Text> DialogueLineText;
  engine::Ref<engine::GameObject> spacebar;
  bool isempty = true;

  void ToggleDialogueBox(bool isActive);
  void ToggleSpaceBox(bool isActive);
  // Name and line, the line's font size (a size of 0 or less keeps the current one), and the box shown.
  void SetupDialogue(std::string name, std::string line, int size);
  void SetupText(std::string line);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<UImanage>& t);
};
