/*
 * Converts a number in a range into anchor positions, and pointer positions back into a number.
 * Presses and drags end in UpdateDrag, which finds a 0..1 fraction along the slider's axis and
 * passes it through SetNormalizedValue and SetValue to Set. Set stores the clamped value, moves
 * the anchors and only then notifies, so a listener sees the new state already in place.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/render/camera.h"

namespace engine {

VEL_REGISTER_COMPONENT(Slider);

void Slider::Reflect(TypeBuilder<Slider>& t) {
  t.Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction_)
      .Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Field("wholeNumbers", &Slider::wholeNumbers_)
      .Field("value", &Slider::value_)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Method("SetValue", &Slider::SetValue);
}

int Slider::axis() const {
  return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
  return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
}

float Slider::ClampValue(float v) const {
  // NaN would slip through std::clamp, so it becomes the minimum first. The ends are sorted
  // because std::clamp needs lo <= hi, while minValue_ may be the larger.
  if (std::isnan(v)) v = minValue_;
  const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

// Clamps on reading too, since Reflect binds value_ and the range as plain fields that can be
// written without going through Set.
float Slider::value() const { return ClampValue(value_); }

void Slider::Set(float v, bool notify) {
  const float old = value();
  value_ = ClampValue(v);
  UpdateVisuals();
  if (notify && value_ != old) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  // Avoids dividing by zero. A backwards range works: min 10, max 0, value 4 gives -6 / -10 = 0.6.
  if (minValue_ == maxValue_) return 0;
  return std::clamp((value() - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::SetDirection(SliderDirection d) {
  direction_ = d;
  UpdateVisuals();
}

// Changing the range or rounding re-clamps the value, and a value that moves is reported.
void Slider::SetMinValue(float v) {
  minValue_ = v;
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
}
void Slider::SetWholeNumbers(bool w) {
  wholeNumbers_ = w;
  Set(value_, true);
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const int a = axis();
  auto setAxis = [a](Vec2 v, float x) {
    if (a == 0)
      v.x = x;
    else
      v.y = x;
    return v;
  };
  // At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed. setAxis leaves the cross
  // axis as it was laid out.
  if (RectTransform* fill = fillRect.Get()) {
    Vec2 lo = setAxis(fill->anchorMin(), reversed() ? 1 - n : 0);
    Vec2 hi = setAxis(fill->anchorMax(), reversed() ? 1 : n);
    fill->SetAnchorMin(lo);
    fill->SetAnchorMax(hi);
  }
  if (RectTransform* handle = handleRect.Get()) {
    const float at = reversed() ? 1 - n : n;
    handle->SetAnchorMin(setAxis(handle->anchorMin(), at));
    handle->SetAnchorMax(setAxis(handle->anchorMax(), at));
  }
}

void Slider::Awake() {
  Selectable::Awake();
  // Stored directly rather than through Set, so waking up raises no event.
  value_ = ClampValue(value_);
  UpdateVisuals();
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::UpdateDrag(const PointerEventData& e) {
  const RectTransform* area = nullptr;
  if (const RectTransform* h = handleRect.Get()) area = h->parentRect();
  if (!area)
    if (const RectTransform* f = fillRect.Get()) area = f->parentRect();
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, e.pressEventCamera.Get(), local))
    return;
  const Rect r = area->rect();
  const float span = axis() == 0 ? r.width : r.height;
  // A collapsed area has no direction to measure along, and the division below needs a positive
  // span.
  if (span <= 0) return;
  // Local x of -50 in a rect starting at -100 and 200 wide gives 0.25, which a reversed slider
  // stores as 0.75.
  float n = ((axis() == 0 ? local.x - r.x : local.y - r.y)) / span;
  n = std::clamp(n, 0.0f, 1.0f);
  SetNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  // Checked on each move, so a slider disabled in the middle of a drag stops following the
  // pointer.
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  UpdateDrag(e);
}

// The value follows the pointer from the first move, not only past the drag threshold.
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

}  // namespace engine
