// What the gameplay input gate asks of the world dialogue (game/dialogue/dialoguecontroller.h):
// whether a dialogue is showing, so that Interact can walk through its lines. Implemented by
// DialogueController, whose newest instance is `Current()`; without one no dialogue is showing.
#pragma once

#include "engine/core/service.h"

class WorldDialogue : public engine::Service<WorldDialogue> {
 public:
  [[nodiscard]] virtual bool IsDialogueActive() const = 0;

 protected:
  ~WorldDialogue() = default;
};
