/*
 * Turns pointer events on one button into owner changes in the input hub. A press passes the
 * checks, stores its finger and reports this component's instance id; a release reports only when
 * no finger is left. Disabling and focus loss share one path that empties the set first.
 */
#include "heroes/input/mobileactionbutton.h"

#include "engine/ui/selectable.h"
#include "heroes/input/playerinput.h"

VEL_REGISTER_COMPONENT(MobileActionButton);

void MobileActionButton::Reflect(engine::TypeBuilder<MobileActionButton>& t) {
  t.Field("action", &MobileActionButton::action);
}

bool MobileActionButton::AcceptsPress(const engine::PointerEventData& e) const {
  if (e.button != engine::PointerButton::Left) return false;
  // The hub test here is what lets OnPointerDown use the instance without testing it again.
  if (!PlayerKeyBindings::IsActionAllowed(action) || !PlayerInput::instance) return false;
  const engine::Selectable* control = GetComponent<engine::Selectable>();
  return !control || control->IsInteractable();
}

void MobileActionButton::OnPointerDown(engine::PointerEventData& e) {
  if (!AcceptsPress(e)) return;
  fingers.insert(e.pointerId);
  PlayerInput::instance->SetTouch(action, GetInstanceID(), true);
}

void MobileActionButton::OnPointerUp(engine::PointerEventData& e) {
  fingers.erase(e.pointerId);
  // With fingers 1 and 2 down, lifting 1 leaves the set non-empty and the hub hears nothing.
  if (!fingers.empty()) return;
  if (PlayerInput* hub = PlayerInput::instance.Get()) hub->SetTouch(action, GetInstanceID(), false);
}

void MobileActionButton::LetGoOfEveryFinger() {
  fingers.clear();
  if (PlayerInput* hub = PlayerInput::instance.Get()) hub->SetTouch(action, GetInstanceID(), false);
}

void MobileActionButton::OnDisable() { LetGoOfEveryFinger(); }

void MobileActionButton::OnApplicationFocus(bool focused) {
  if (!focused) LetGoOfEveryFinger();
}
