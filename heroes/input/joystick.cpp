/*
 * Turns pointer events into a move vector. A press claims the stick by storing its pointer id, and
 * drags or lifts with another id are ignored. Press and drag share OnDrag, which sets the vector
 * and the knob from the same point.
 */
#include "heroes/input/joystick.h"

#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "heroes/input/playerkeybindings.h"

VEL_REGISTER_COMPONENT(Joystick);

void Joystick::Reflect(engine::TypeBuilder<Joystick>& t) {
  t.Field("joystickBG", &Joystick::joystickBG)
      .Field("joystickHandle", &Joystick::joystickHandle)
      .Field("pressed", &Joystick::pressed)
      .Field("inputVector", &Joystick::inputVector)
      .Field("activeFinger", &Joystick::activeFinger);
}

void Joystick::ResetInput() {
  pressed = false;
  activeFinger = kNoFinger;
  inputVector = {0, 0};
  if (engine::RectTransform* handle = joystickHandle.Get()) handle->SetAnchoredPosition({0, 0});
}

void Joystick::Awake() {
  if (!instance) instance = this;
}

void Joystick::OnEnable() {
  instance = this;
  ResetInput();
}

void Joystick::OnDisable() {
  ResetInput();
  // Only the current holder clears the reference, so disabling an older stick leaves a newer one
  // in place.
  if (instance == this) instance = nullptr;
}

void Joystick::OnApplicationFocus(bool focused) {
  if (!focused) ResetInput();
}

void Joystick::Update() {
  if (!PlayerKeyBindings::GameplayInputAllowed()) ResetInput();
}

void Joystick::OnPointerDown(engine::PointerEventData& e) {
  if (!PlayerKeyBindings::GameplayInputAllowed() || activeFinger != kNoFinger) return;
  instance = this;
  activeFinger = e.pointerId;
  // The press counts as a first drag, so the vector is set before the finger moves; OnDrag would
  // reject it if the id were not stored yet.
  OnDrag(e);
}

void Joystick::OnDrag(engine::PointerEventData& e) {
  if (e.pointerId != activeFinger || !PlayerKeyBindings::GameplayInputAllowed()) return;
  pressed = true;
  engine::RectTransform* bg = joystickBG.Get();
  engine::Vec2 local;
  if (!bg || !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(bg, e.position,
                                                                                e.pressEventCamera.Get(), local))
    return;
  const engine::Rect r = bg->rect();
  if (r.width <= 0 || r.height <= 0) return;

  const engine::Vec2 centre = r.center();
  // On a 200 by 200 background, a finger 50 right of and 100 above the centre gives (0.5, 1),
  // length about 1.12, normalized to about (0.45, 0.89); the knob then sits near (45, 89).
  inputVector = {2 * (local.x - centre.x) / r.width, 2 * (local.y - centre.y) / r.height};
  if (inputVector.Length() > 1) inputVector = inputVector.Normalized();
  if (engine::RectTransform* handle = joystickHandle.Get())
    handle->SetAnchoredPosition({inputVector.x * r.width / 2, inputVector.y * r.height / 2});
}

void Joystick::OnPointerUp(engine::PointerEventData& e) {
  if (e.pointerId == activeFinger) ResetInput();
}
