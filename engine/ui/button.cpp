/*
 * Clicks from the pointer and from code both end in Press, so its active and interactable check
 * covers either way in.
 */
#include "engine/ui/button.h"

namespace engine {

VEL_REGISTER_COMPONENT(Button);

void Button::Reflect(TypeBuilder<Button>& t) { t.Field("onClick", &Button::onClick).Method("Press", &Button::Press); }

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Press();
}

}  // namespace engine
