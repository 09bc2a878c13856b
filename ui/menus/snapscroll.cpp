#include "ui/menus/snapscroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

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
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  const auto& items = content->gameObject()->children();
  if (items.size() > 1) {
    auto* first = items[0]->GetComponent<engine::RectTransform>();
    auto* second = items[1]->GetComponent<engine::RectTransform>();
    if (first && second) itemWidth = std::fabs(second->anchoredPosition().x - first->anchoredPosition().x);
  } else {
    itemWidth = content->rect().width;
  }
  totalWidth = itemWidth * static_cast<float>(items.size());
  measuredItems_ = items.size();
  if (auto* group = content->GetComponent<engine::HorizontalLayoutGroup>()) group->SetEnabled(false);
  if (auto* fitter = content->GetComponent<engine::ContentSizeFitter>()) fitter->SetEnabled(false);
}

void SnapScroll::Update() {
  if (!contentPanel || !centerView) return;
  PlaceNewItems();
  HandleInfiniteScroll();
  ScaleItems();
  FollowSelection();
  Snap();
}

SnapScroll* SnapScroll::Holding(const engine::GameObject* item) {
  const engine::GameObject* row = item ? item->parent() : nullptr;
  if (!row) return nullptr;
  SnapScroll* carousel = row->GetComponentInParent<SnapScroll>();
  return carousel && carousel->contentPanel && carousel->contentPanel->gameObject() == row ? carousel : nullptr;
}

engine::RectTransform* SnapScroll::NearestItem() const {
  if (!contentPanel || !centerView) return nullptr;
  float best = 0;
  engine::RectTransform* nearest = nullptr;
  for (const auto& item : contentPanel->gameObject()->children()) {
    auto* r = item->GetComponent<engine::RectTransform>();
    if (!r || !item->activeSelf()) continue;
    const float d = std::fabs(RowDistance(WorldX(item->transform())));
    if (!nearest || d < best) {
      nearest = r;
      best = d;
    }
  }
  return nearest;
}

engine::RectTransform* SnapScroll::CentredItem() const {
  if (engine::RectTransform* target = targetItem.Get(); isSnapping && target) return target;
  return NearestItem();
}

engine::RectTransform* SnapScroll::ItemOf(const engine::GameObject* o) const {
  const engine::GameObject* row = contentPanel ? contentPanel->gameObject() : nullptr;
  for (; o && row; o = o->parent())
    if (o->parent() == row) return o->GetComponent<engine::RectTransform>();
  return nullptr;
}

// An item that came after the layout was measured (a reward card revealed later) joins the loop
// after the rightmost item, on the first item's line.
void SnapScroll::PlaceNewItems() {
  const auto& items = contentPanel->gameObject()->children();
  if (items.size() > measuredItems_ && measuredItems_ > 0) {
    const engine::Vec3 first = items[0]->transform()->localPosition();
    float right = first.x;
    for (size_t i = 1; i < measuredItems_; ++i) right = std::max(right, items[i]->transform()->localPosition().x);
    for (size_t i = measuredItems_; i < items.size(); ++i) {
      right += itemWidth;
      engine::Transform* t = items[i]->transform();
      t->SetLocalPosition({right, first.y, t->localPosition().z});
    }
  }
  measuredItems_ = items.size();
  totalWidth = itemWidth * static_cast<float>(items.size());
}

// A selection inside the row (a click on a side card) brings that item to the centre.
void SnapScroll::FollowSelection() {
  if (isDragging) return;
  engine::EventSystem* events = engine::EventSystem::current();
  engine::RectTransform* selected = events ? ItemOf(events->currentSelectedGameObject()) : nullptr;
  if (selected && selected != CentredItem()) SnapTo(selected);
}

void SnapScroll::SnapTo(engine::RectTransform* item) {
  if (!item || ItemOf(item->gameObject()) != item) return;
  targetItem = item;
  isSnapping = true;
  if (auto* scroll = GetComponent<engine::ScrollRect>()) scroll->StopMovement();
}

float SnapScroll::RowDistance(float worldX) const {
  const float scale = contentPanel->transform()->lossyScale().x;
  const float d = worldX - WorldX(centerView->transform());
  return scale != 0 ? d / std::fabs(scale) : d;
}

// An item that drifts more than half the row away from the centre reappears at the other end.
void SnapScroll::HandleInfiniteScroll() {
  if (!contentPanel || !centerView || totalWidth <= 0) return;
  for (const auto& item : contentPanel->gameObject()->children()) {
    engine::Transform* t = item->transform();
    const float d = RowDistance(WorldX(t));
    engine::Vec3 p = t->localPosition();
    if (d < -totalWidth / 2) p.x += totalWidth;
    else if (d > totalWidth / 2) p.x -= totalWidth;
    else continue;
    t->SetLocalPosition(p);
  }
}

void SnapScroll::ScaleItems() {
  for (const auto& item : contentPanel->gameObject()->children()) {
    engine::Transform* t = item->transform();
    const float s = std::clamp(1 - std::fabs(RowDistance(WorldX(t))) / ScaleRange, minScale, 1.0f);
    t->SetLocalScale({s, s, 1});
  }
}

// The row eases toward the target by the share 1 - e^(-snapSpeed·dt) of the way left, never less
// than MinSnapSpeed·dt and never past it: the glide cannot overshoot, however long a frame is, and
// its tail does not crawl. It runs on real time, as the scroll view does, so a list in a paused
// menu still settles; the scroll view's inertia is held off while it glides.
void SnapScroll::Snap() {
  engine::RectTransform* target = targetItem.Get();
  if (!isSnapping || isDragging || !target) return;
  if (auto* scroll = GetComponent<engine::ScrollRect>()) scroll->StopMovement();
  const float e = -RowDistance(WorldX(target->transform()));  // row units to go
  const float dt = engine::Time::unscaledDeltaTime();
  float step = e * (1 - std::exp(-snapSpeed * dt));
  const float least = MinSnapSpeed * dt;
  if (std::fabs(step) < least) step = std::copysign(least, e);
  const bool lands = std::fabs(e) < SnapStopDistance || std::fabs(step) >= std::fabs(e);
  if (lands) step = e;
  engine::Transform* row = contentPanel->transform();
  engine::Vec3 p = row->position();
  p.x += step * std::fabs(row->lossyScale().x);
  row->SetPosition(p);
  if (lands) isSnapping = false;
}

void SnapScroll::OnBeginDrag(engine::PointerEventData&) {
  isSnapping = false;
  isDragging = true;
}

void SnapScroll::OnDrag(engine::PointerEventData&) {
  isSnapping = false;
  isDragging = true;
}

// The item nearest the centre becomes the target (the first on a tie; the old one without items)
// and, when it can be selected, the UI's selection: what the drag left in the middle is chosen.
void SnapScroll::OnEndDrag(engine::PointerEventData&) {
  isDragging = false;
  if (engine::RectTransform* nearest = NearestItem()) targetItem = nearest;
  isSnapping = true;
  if (auto* scroll = GetComponent<engine::ScrollRect>()) scroll->StopMovement();
  engine::RectTransform* target = targetItem.Get();
  auto* selectable = target ? target->GetComponent<engine::Selectable>() : nullptr;
  if (selectable && selectable->IsInteractable())
    if (engine::EventSystem* events = engine::EventSystem::current())
      events->SetSelectedGameObject(target->gameObject());
}
