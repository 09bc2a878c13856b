// A slider: a value between minValue and maxValue (rounded when wholeNumbers), shown by stretching
// the fill rect's anchors and moving the handle's along the slider's direction. Pressing or
// dragging inside the slider sets the value from the pointer's place along the handle's (else the
// fill's, else the slider's own) parent rect. Every change of value raises onValueChanged(value),
// except through SetValueWithoutNotify. Also usable as a display-only bar.
#pragma once

#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  VEL_COMPONENT(Slider, Selectable)

 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  UIEvent<float> onValueChanged;

  [[nodiscard]] SliderDirection direction() const { return direction_; }
  void SetDirection(SliderDirection d);
  [[nodiscard]] float minValue() const { return minValue_; }
  void SetMinValue(float v);
  [[nodiscard]] float maxValue() const { return maxValue_; }
  void SetMaxValue(float v);
  [[nodiscard]] bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool w);

  [[nodiscard]] float value() const;
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // The value's place between min and max, 0..1 (0 when min equals max).
  [[nodiscard]] float normalizedValue() const;
  void SetNormalizedValue(float n);

  void Awake() override;
  void OnEnable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;

  static void Reflect(TypeBuilder<Slider>& t);
  // The value the slider keeps when it is set to `v` (within its range, rounded when whole).
  [[nodiscard]] float ClampValue(float v) const;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);
  [[nodiscard]] int axis() const;
  [[nodiscard]] bool reversed() const;

  SliderDirection direction_ = SliderDirection::LeftToRight;
  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
};

}  // namespace engine

VEL_ENUM(engine::SliderDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3});
