// The on-screen move stick. A finger that presses inside the stick owns it until that finger lifts;
// while it drags, `inputVector` is the finger's offset from the background's centre, each axis -1..1
// at the background's edges and the whole vector no longer than 1, and the knob follows it. Hero
// bodies read `instance`, `pressed` and `inputVector` directly.
//
// Lifecycle: the first stick created becomes `instance`; an enabled stick becomes `instance`, and a
// disabled one stops being it. The stick lets go (ResetInput) when it is enabled or disabled, when
// the application loses focus, when its finger lifts, and in every frame in which the gameplay
// input gate is closed; a press while the gate is closed, or while a finger owns the stick, is
// ignored.
#pragma once

#include <climits>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_event.h"

namespace engine {
class RectTransform;
}

class Joystick : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler {
  VEL_COMPONENT(Joystick, engine::Component)

 public:
  static constexpr int kNoFinger = INT_MIN;  // pointer ids never take this value

  static inline engine::Ref<Joystick> instance;

  engine::Ref<engine::RectTransform> joystickBG;      // the range of the stick
  engine::Ref<engine::RectTransform> joystickHandle;  // the knob, moved inside the background
  bool pressed = false;                               // a finger is dragging the stick
  engine::Vec2 inputVector;
  int activeFinger = kNoFinger;

  [[nodiscard]] float Horizontal() const { return inputVector.x; }
  [[nodiscard]] float Vertical() const { return inputVector.y; }
  [[nodiscard]] engine::Vec2 Direction() const { return inputVector; }
  void ResetInput();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationFocus(bool focused) override;
  void Update() override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

  static void Reflect(engine::TypeBuilder<Joystick>& t);
};
