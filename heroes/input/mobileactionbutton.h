// An on-screen button for one action. Each finger that presses it is remembered by pointer id; the
// hub sees the whole button as one owner (this component's instance id) from the first finger down
// to the last finger up, so several fingers on one button and several buttons of one action combine.
//
// Presses obey the gameplay input gate (and a selectable control on the same object that is not
// interactable); releases always reach the hub. Disabling the button or losing application focus
// lets go of every finger.
#pragma once

#include <set>

#include "engine/core/component.h"
#include "engine/ui/pointer_event.h"
#include "heroes/input/playerkeybindings.h"

class MobileActionButton : public engine::Component,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler {
  VEL_COMPONENT(MobileActionButton, engine::Component)

 public:
  // The action this button feeds; the touch-layout editor labels the button with it.
  PlayerKeyBindings::Action action = PlayerKeyBindings::Action::MoveLeft;
  std::set<int> fingers;  // pointers holding the button down

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnDisable() override;
  void OnApplicationFocus(bool focused) override;

  static void Reflect(engine::TypeBuilder<MobileActionButton>& t);

 private:
  [[nodiscard]] bool AcceptsPress(const engine::PointerEventData& e) const;
  void LetGoOfEveryFinger();
};
