// A looping horizontal carousel on a scroll view: the items of `contentPanel` wrap around so the
// row never ends, each is drawn smaller the farther it stands from `centerView`, and after a drag
// the row glides until the item nearest the centre sits on it. The scroll view moves the row while
// a drag lasts; this component only wraps, scales and snaps, and only while it is enabled (the shop
// switches it off on its hero row).
//
// The centred item and the UI's selection are one: an item that carries a selectable (a challenge
// card's button) is selected when a drag leaves it nearest the centre, and an item that gets
// selected (a click on a side card) glides to the centre. The glide eases in without overshooting
// at any frame rate and lands within about a third of a second; the scroll view's own glide
// (inertia) is stopped when the snap takes over, so the two never pull the row apart.
//
// Lifecycle: Start lays the row out once with its layout group, measures the spacing of the items and
// switches the row's layout group and size fitter off (the carousel moves the items from then on);
// each frame wraps, scales, follows the selection and snaps. An item added to the row later (the
// challenge list's reward card) is placed after the rightmost one and widens the loop.
//
// Distances are measured in the row's own units, so the carousel behaves the same on a scaled
// canvas: the spacing, the wrap width, the 500-unit scaling range and the snap's 0.1-unit landing
// all live in the row's space.
#pragma once

#include "engine/core/scene.h"
#include "engine/ui/pointer_event.h"
#include "game/services/menus.h"

namespace engine {
class RectTransform;
}

// The upgrade shop switches it off on its hero row through LoopingCarousel.
class SnapScroll : public engine::Component,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler,
                   public LoopingCarousel {
  VEL_COMPONENT(SnapScroll, engine::Component)

 public:
  void SetCarouselEnabled(bool enabled) override { SetEnabled(enabled); }
  static constexpr float ScaleRange = 500;  // an item this far from the centre is at minScale or below
  static constexpr float SnapStopDistance = 0.1f;  // row units: closer than this the item has landed
  // Row units a second: the slowest the glide moves, so its eased tail ends instead of crawling.
  static constexpr float MinSnapSpeed = 600;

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
  // Glides the row until `item` (one of its items) sits on the centre.
  void SnapTo(engine::RectTransform* item);
  // The item the carousel shows in the centre: the one it is gliding to, else the nearest one
  // (none without items).
  [[nodiscard]] engine::RectTransform* CentredItem() const;
  // The carousel whose row holds `item`, if any (found among the item's ancestors).
  [[nodiscard]] static SnapScroll* Holding(const engine::GameObject* item);

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  void Start() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<SnapScroll>& t);

 private:
  // A world x distance from the centre, in the row's units.
  [[nodiscard]] float RowDistance(float worldX) const;
  [[nodiscard]] engine::RectTransform* NearestItem() const;
  // The row's item that is or holds `o` (none when `o` is not inside the row).
  [[nodiscard]] engine::RectTransform* ItemOf(const engine::GameObject* o) const;
  void PlaceNewItems();
  void FollowSelection();
  void ScaleItems();
  void Snap();

  size_t measuredItems_ = 0;  // the number of items the loop's width was measured for
};
