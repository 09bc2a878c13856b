// A toggle: a click flips isOn and raises onValueChanged(isOn); the check mark graphic shows
// while on (through its renderer alpha, so its own colour stays as set).
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Toggle final : public Selectable, public IPointerClickHandler {
  VEL_COMPONENT(Toggle, Selectable)

 public:
  Ref<Graphic> graphic;  // the check mark
  UIEvent<bool> onValueChanged;

  [[nodiscard]] bool isOn() const { return isOn_; }
  // Raises onValueChanged when the value changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnEnable() override;
  void OnPointerClick(PointerEventData& e) override;

  static void Reflect(TypeBuilder<Toggle>& t);

 private:
  void UpdateGraphic();
  bool isOn_ = true;
};

}  // namespace engine
