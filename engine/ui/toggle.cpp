/*
 * Flips a stored state on left clicks and shows it through the graphic's renderer alpha. SetIsOn
 * ignores an equal value and updates the graphic before raising the event.
 */
#include "engine/ui/toggle.h"

namespace engine {

VEL_REGISTER_COMPONENT(Toggle);

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
  t.Field("isOn", &Toggle::isOn_)
      .Field("graphic", &Toggle::graphic)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Method("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.Get()) g->SetRendererAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  UpdateGraphic();
}

void Toggle::SetIsOn(bool on) {
  if (isOn_ == on) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  // Reflect binds isOn_ directly, so a loaded state reaches the graphic here.
  UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

}  // namespace engine
