// A button: a click (press and release on it, with the left button or a touch, and no drag in
// between) raises onClick while the button is interactable. Persistent listeners from scene data
// run first, then listeners added by code.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button final : public Selectable, public IPointerClickHandler {
  VEL_COMPONENT(Button, Selectable)

 public:
  UIEvent<> onClick;

  // Clicks from code (keyboard submit, tests): raises onClick when active and interactable.
  void Press();
  void OnPointerClick(PointerEventData& e) override;

  static void Reflect(TypeBuilder<Button>& t);
};

}  // namespace engine
