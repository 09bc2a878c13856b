// A looping horizontal carousel on a scroll view: the items of `contentPanel` wrap around so the
// row never ends, each is drawn smaller the farther it stands from `centerView`, and after a drag
// the row glides until the item nearest the centre sits on it. The scroll view moves the row while
// a drag lasts; this component only wraps, scales and snaps, and only while it is enabled (the shop
// switches it off on its hero row).
//
// Lifecycle: Start lays the row out once with its layout group, measures the spacing of the items and
// switches the row's layout group and size fitter off (the carousel moves the items from then on);
// each frame wraps, scales and snaps.
//
// Distances are measured in the row's own units, so the carousel behaves the same on a scaled
// canvas: the spacing, the wrap width and the 500-unit scaling range all live in the row's space.
#pragma once

#include "engine/core/scene.h"
#include "engine/ui/pointer_event.h"

namespace engine {
class RectTransform;
}

class SnapScroll : public engine::Component,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
  VEL_COMPONENT(SnapScroll, engine::Component)

 public:
  static constexpr float ScaleRange = 500;  // an item this far from the centre is at minScale or below

  engine::Ref<engine::RectTransform> contentPanel;
  engine::Ref<engine::RectTransform> centerView;
  float minScale = 0.5f;
  float snapSpeed = 10;
  float itemWidth = 200;
  float totalWidth = 0;
  bool isSnapping = false;
  engine::Ref<engine::RectTransform> targetItem;
  bool isDragging = false;

  void InitializeLayout();
  void HandleInfiniteScroll();

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  void Start() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<SnapScroll>& t);

 private:
  // A world x distance from the centre, in the row's units.
  [[nodiscard]] float RowDistance(float worldX) const;
  void ScaleItems();
  void Snap();
};
