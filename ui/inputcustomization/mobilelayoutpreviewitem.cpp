#include "ui/inputcustomization/mobilelayoutpreviewitem.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/rect_transform.h"
#include "ui/inputcustomization/inputcustomizationui.h"

VEL_REGISTER_COMPONENT(MobileLayoutPreviewItem);

void MobileLayoutPreviewItem::Reflect(engine::TypeBuilder<MobileLayoutPreviewItem>& t) {
  t.Field("owner", &MobileLayoutPreviewItem::owner)
      .Field("controlIndex", &MobileLayoutPreviewItem::controlIndex)
      .Field("previewArea", &MobileLayoutPreviewItem::previewArea)
      .Field("rect", &MobileLayoutPreviewItem::rect)
      .Field("selectionOutline", &MobileLayoutPreviewItem::selectionOutline)
      .Field("baseSize", &MobileLayoutPreviewItem::baseSize);
}

void MobileLayoutPreviewItem::Initialize(InputCustomizationUI* editor, int index, engine::RectTransform* area,
                                         engine::Outline* outline, engine::Vec2 previewBaseSize) {
  owner = editor;
  controlIndex = index;
  previewArea = area;
  selectionOutline = outline;
  baseSize = previewBaseSize;
  rect = GetComponent<engine::RectTransform>();
}

engine::Vec2 MobileLayoutPreviewItem::FreeSize() const {
  const engine::RectTransform* area = previewArea.Get();
  const engine::RectTransform* own = rect.Get();
  if (!area || !own) return {1, 1};
  const engine::Rect a = area->rect(), r = own->rect();
  // An area 400 wide with a proxy 72 wide leaves 328. The floor of 1 keeps the division in OnDrag
  // finite when the proxy is as large as the area.
  return {std::max(a.width - r.width, 1.0f), std::max(a.height - r.height, 1.0f)};
}

void MobileLayoutPreviewItem::SetNormalizedPosition(engine::Vec2 normalized) {
  engine::RectTransform* own = rect.Get();
  if (!own) return;
  const engine::Vec2 free = FreeSize();
  own->SetAnchoredPosition({(engine::mathf::Clamp01(normalized.x) - 0.5f) * free.x, (engine::mathf::Clamp01(normalized.y) - 0.5f) * free.y});
}

// Resizing changes FreeSize but not the anchored position, so a normalized position has to be set
// again after the scale.
void MobileLayoutPreviewItem::SetPreviewScale(float actualScale) {
  engine::RectTransform* own = rect.Get();
  if (!own) return;
  const float s = std::clamp(actualScale, MinPreviewScale, MaxPreviewScale);
  own->SetSizeDelta(baseSize * s);
}

void MobileLayoutPreviewItem::SetSelected(bool selected) {
  if (engine::Outline* outline = selectionOutline.Get()) outline->SetEnabled(selected);
}

void MobileLayoutPreviewItem::OnPointerDown(engine::PointerEventData& e) {
  if (InputCustomizationUI* editor = owner.Get()) editor->SelectMobileFromPreview(controlIndex);
}

void MobileLayoutPreviewItem::OnDrag(engine::PointerEventData& e) {
  engine::RectTransform* area = previewArea.Get();
  engine::RectTransform* own = rect.Get();
  if (!area || !own) return;
  engine::Vec2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, e.pressEventCamera.Get(), local))
    return;
  // With 328 free, x is held to -164..164; 164 then gives 164 / 328 + 0.5 = 1, the inverse of
  // SetNormalizedPosition.
  const engine::Vec2 free = FreeSize();
  local = {std::clamp(local.x, -free.x / 2, free.x / 2), std::clamp(local.y, -free.y / 2, free.y / 2)};
  own->SetAnchoredPosition(local);
  if (InputCustomizationUI* editor = owner.Get())
    editor->MoveMobileFromPreview(controlIndex, {local.x / free.x + 0.5f, local.y / free.y + 0.5f});
}
