// One proxy of a touch control in the input editor's layout preview: a labelled button that stands
// where its control stands, scaled with it. Pressing it selects its control; dragging it moves the
// proxy inside the preview and the control with it, through the editor (which stores the move).
//
// The proxy's centre stays inside the preview area; the editor maps the preview onto the positions
// where the whole control fits on the screen.
//
// Lifecycle: made or found by InputCustomizationUI::CreateMobilePreviewItems and initialised there;
// it lives under the preview area as long as the editor does.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_event.h"

namespace engine {
class Outline;
class RectTransform;
}  // namespace engine

class InputCustomizationUI;

class MobileLayoutPreviewItem : public engine::Component,
                                public engine::IPointerDownHandler,
                                public engine::IDragHandler {
  VEL_COMPONENT(MobileLayoutPreviewItem, engine::Component)

 public:
  static constexpr float MinPreviewScale = 0.65f;
  static constexpr float MaxPreviewScale = 1.5f;

  engine::Ref<InputCustomizationUI> owner;
  int controlIndex = 0;
  engine::Ref<engine::RectTransform> previewArea;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Outline> selectionOutline;
  engine::Vec2 baseSize{72, 72};  // the proxy's size at scale 1

  void Initialize(InputCustomizationUI* editor, int index, engine::RectTransform* area, engine::Outline* outline,
                  engine::Vec2 previewBaseSize);
  // 0..1 across the preview's free width and height (where the proxy's centre may go).
  void SetNormalizedPosition(engine::Vec2 normalized);
  void SetPreviewScale(float actualScale);
  void SetSelected(bool selected);

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;

  static void Reflect(engine::TypeBuilder<MobileLayoutPreviewItem>& t);

 private:
  // The preview's width and height less the proxy's own, at least 1.
  [[nodiscard]] engine::Vec2 FreeSize() const;
};
