/*
 * Runs a looping row of items in two stages. Start measures the spacing and total width once while
 * the layout group still places the items; after that each Update wraps items by their local x,
 * resizes them by distance from the centre, then slides the whole row toward the target. The drag
 * handlers only set the state Snap reads: a drag holds the snap off, and its end picks the target
 * and releases it.
 */
#include "ui/snapscroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

VEL_REGISTER_COMPONENT(SnapScroll);

void SnapScroll::Reflect(engine::TypeBuilder<SnapScroll>& t) {
  t.Field("contentPanel", &SnapScroll::contentPanel)
      .Field("centerView", &SnapScroll::centerView)
      .Field("minScale", &SnapScroll::minScale)
      .Field("snapSpeed", &SnapScroll::snapSpeed)
      .Field("itemWidth", &SnapScroll::itemWidth)
      .Field("totalWidth", &SnapScroll::totalWidth)
      .Field("isSnapping", &SnapScroll::isSnapping)
      .Field("targetItem", &SnapScroll::targetItem)
      .Field("isDragging", &SnapScroll::isDragging);
}

namespace {

float WorldX(const engine::Transform* t) { return t->position().x; }

}  // namespace

void SnapScroll::Start() { InitializeLayout(); }

// The row's layout group places the items once; from then on the carousel moves them itself, so the
// group and the fitter are switched off.
void SnapScroll::InitializeLayout() {
  engine::RectTransform* content = contentPanel.Get();
  if (!content) return;
  // Must come before the anchored positions are read, since the spacing is taken from where the
  // group puts the first two items.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  const auto& items = content->gameObject()->children();
  if (items.size() > 1) {
    auto* first = items[0]->GetComponent<engine::RectTransform>();
    auto* second = items[1]->GetComponent<engine::RectTransform>();
    // Distance between neighbours, so any gap is included: anchored x of 100 and 320 give 220, and
    // five items then a loop of 1100.
    if (first && second) itemWidth = std::fabs(second->anchoredPosition().x - first->anchoredPosition().x);
  } else {
    // With a single item the row's own width stands in for the spacing; with none, totalWidth
    // becomes 0 and wrapping stays off.
    itemWidth = content->rect().width;
  }
  totalWidth = itemWidth * static_cast<float>(items.size());
  if (auto* group = content->GetComponent<engine::HorizontalLayoutGroup>()) group->SetEnabled(false);
  if (auto* fitter = content->GetComponent<engine::ContentSizeFitter>()) fitter->SetEnabled(false);
}

void SnapScroll::Update() {
  if (!contentPanel || !centerView) return;
  // Wrapping comes first so that an item which has just changed ends is scaled for its new place.
  HandleInfiniteScroll();
  ScaleItems();
  Snap();
}

float SnapScroll::RowDistance(float worldX) const {
  const float scale = contentPanel->transform()->lossyScale().x;
  const float d = worldX - WorldX(centerView->transform());
  // The sign survives because only the scale is made absolute: at a row scale of 0.5, -100 world
  // units become -200 row units.
  return scale != 0 ? d / std::fabs(scale) : d;
}

// An item that drifts more than half the row away from the centre reappears at the other end.
void SnapScroll::HandleInfiniteScroll() {
  if (!contentPanel || !centerView || totalWidth <= 0) return;
  for (const auto& item : contentPanel->gameObject()->children()) {
    engine::Transform* t = item->transform();
    const float d = RowDistance(WorldX(t));
    engine::Vec3 p = t->localPosition();
    // With a loop of 1000, an item at -520 moves to 480, keeping its spacing to its neighbours.
    if (d < -totalWidth / 2) p.x += totalWidth;
    else if (d > totalWidth / 2) p.x -= totalWidth;
    else continue;
    t->SetLocalPosition(p);
  }
}

void SnapScroll::ScaleItems() {
  for (const auto& item : contentPanel->gameObject()->children()) {
    engine::Transform* t = item->transform();
    // With minScale 0.5, an item 125 units away is drawn at 0.75, and from 250 units on it stays
    // at 0.5.
    const float s = std::clamp(1 - std::fabs(RowDistance(WorldX(t))) / ScaleRange, minScale, 1.0f);
    t->SetLocalScale({s, s, 1});
  }
}

void SnapScroll::Snap() {
  engine::RectTransform* target = targetItem.Get();
  if (!isSnapping || isDragging || !target) return;
  const float e = WorldX(centerView->transform()) - WorldX(target->transform());
  engine::Transform* row = contentPanel->transform();
  engine::Vec3 p = row->position();
  // Covers a share of the remaining distance: at snapSpeed 10 and a 0.02 s frame, a fifth of it,
  // so the glide slows as it nears.
  p.x += e * engine::Time::deltaTime() * snapSpeed;
  row->SetPosition(p);
  if (std::fabs(e) < 0.1f) isSnapping = false;
}

void SnapScroll::OnBeginDrag(engine::PointerEventData&) {
  isSnapping = false;
  isDragging = true;
}

void SnapScroll::OnDrag(engine::PointerEventData&) {
  isSnapping = false;
  isDragging = true;
}

// The item nearest the centre becomes the target (the first on a tie; the old one without items).
void SnapScroll::OnEndDrag(engine::PointerEventData&) {
  isDragging = false;
  if (contentPanel && centerView) {
    float best = 0;
    engine::RectTransform* nearest = nullptr;
    for (const auto& item : contentPanel->gameObject()->children()) {
      auto* r = item->GetComponent<engine::RectTransform>();
      if (!r) continue;
      const float d = std::fabs(WorldX(item->transform()) - WorldX(centerView->transform()));
      if (!nearest || d < best) {
        nearest = r;
        best = d;
      }
    }
    if (nearest) targetItem = nearest;
  }
  // Set even when no target was found; Snap does nothing until targetItem refers to an item.
  isSnapping = true;
}
