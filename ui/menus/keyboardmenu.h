// Keys for a menu of buttons stacked top to bottom (the title's, the main menu's), so a player
// without a mouse can reach and press every one: Up or W and Down or S move the selection (past
// the last comes the first), Return, keypad Enter or Space presses the selected button. The
// selection shows: `marker` (an outline drawn behind the buttons) sits on the selected button,
// and the button is the event system's selection. A button the pointer moves onto becomes the
// selection, so the keys go on from where the mouse was and never two buttons look picked; a
// pointer resting on a button (or left over one by the click that opened this screen) leaves the
// pick to the keys.
//
// Lifecycle: start selects the first button that can be pressed; each frame the keys are read,
// unless a panel over the menu holds the gameplay input lock (the challenge list over the main
// menu takes the keys then). Buttons that are gone, hidden or not interactable are stepped over.
// Without buttons every operation does nothing.
#pragma once

#include <vector>

#include "engine/core/scene.h"

namespace engine {
class Button;
}

class KeyboardMenu : public engine::Component {
  VEL_COMPONENT(KeyboardMenu, engine::Component)

 public:
  std::vector<engine::Ref<engine::GameObject>> buttons;  // top to bottom, each with a Button
  engine::Ref<engine::GameObject> marker;                // moved onto the selected button
  float markerMargin = 12;                               // how far the outline stands out of the button
  int index = 0;

  // The selected button; null when none can be pressed.
  [[nodiscard]] engine::Button* Selected() const;
  // Moves the selection by `step` buttons, wrapping, over the ones that cannot be pressed.
  void Move(int step);
  void Select(int i);
  void PressSelected();

  void Start() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<KeyboardMenu>& t);

 private:
  [[nodiscard]] engine::Button* ButtonAt(int i) const;
  void FollowPointer();
  void ShowSelection();
  int hovered_ = -1;          // the button under the pointer at the last look, -1 for none
  engine::Vec2 pointer_{};    // where the pointer was at the last look
};
