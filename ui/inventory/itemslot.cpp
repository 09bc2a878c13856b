/*
 * Shows a weapon in its slot and lets the player drag the picture onto another slot to swap. A
 * drag lifts the picture into a canvas, moves it with the pointer, looks for a slot under the drop
 * point and then brings the picture home. Only the picture travels: the weapons change hands
 * through SetImage, after the hero has been equipped if a main slot takes part. The lifted_ flag
 * ties the steps together, so a move or an end without a begin that succeeded is ignored.
 */
#include "ui/inventory/itemslot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/gamemanager.h"
#include "heroes/modebody/playermaincode.h"

VEL_REGISTER_COMPONENT(物品栏);

void 物品栏::Reflect(engine::TypeBuilder<物品栏>& t) {
  t.Field("Item", &物品栏::Item)
      .Field("itemframe", &物品栏::itemframe)
      .Field("ismain", &物品栏::ismain)
      .Field("canvas", &物品栏::canvas)
      .Field("_itemframe", &物品栏::_itemframe)
      .Field("graphicRaycaster", &物品栏::graphicRaycaster)
      .Field("itemlabel", &物品栏::itemlabel);
}

void 物品栏::Awake() { SetImage(Item); }

void 物品栏::SetImage(const engine::AssetRef<ItemData>& _item) {
  Item = _item;
  const ItemData* item = Item.Get();
  engine::GameObject* frame = itemframe.Get();
  if (auto* image = frame ? frame->GetComponent<engine::Image>() : nullptr) {
    if (item && item->profo) image->SetSprite(item->profo);
    image->SetEnabled(item != nullptr);  // an empty slot shows no picture (a bare image is a white block)
  }
  if (engine::Text* label = itemlabel.Get()) label->SetText(LabelFor(item));
}

std::string 物品栏::LabelFor(const ItemData* item) {
  if (!item) return "";
  const float atk = item->ATK;
  // A whole attack of 10 prints as "10"; 12.5 first becomes "12.500000" and is then trimmed to
  // "12.5". The trim is limited to text with a point, or "10" would lose its zero.
  std::string number = atk == std::floor(atk) ? std::to_string(static_cast<long long>(atk)) : std::to_string(atk);
  if (number.find('.') != std::string::npos) number.erase(number.find_last_not_of('0') + 1);
  return item->ItemName + "  攻击+" + number;
}

// ------------------------------------------------------------------ the drag

engine::Canvas* 物品栏::LiftCanvas() const {
  if (engine::Canvas* c = canvas.Get()) return c;
  engine::Canvas* own = GetComponentInParent<engine::Canvas>();
  return own ? own->rootCanvas() : nullptr;
}

void 物品栏::OnBeginDrag(engine::PointerEventData&) {
  engine::GameObject* frame = itemframe.Get();
  engine::Canvas* lift = LiftCanvas();
  // A second begin while lifted is refused, since it would overwrite home_ with a position on the
  // canvas.
  if (lifted_ || !Item || !frame || !lift) return;
  auto* rect = frame->GetComponent<engine::RectTransform>();
  if (!rect) return;
  // Read before the reparenting, because an anchored position is relative to the parent.
  home_ = rect->anchoredPosition();
  frame->SetParent(lift->gameObject(), true);
  frame->SetAsLastSibling();
  _itemframe = rect;
  lifted_ = true;
}

void 物品栏::OnDrag(engine::PointerEventData& eventData) {
  engine::RectTransform* rect = _itemframe.Get();
  if (!lifted_ || !rect) return;
  engine::Canvas* lift = LiftCanvas();
  const float scale = lift ? lift->scaleFactor() : 1.0f;
  // The delta is in screen pixels: at a scale factor of 2, a move of 10 pixels is 5 canvas units.
  rect->SetAnchoredPosition(rect->anchoredPosition() + eventData.delta / (scale > 0 ? scale : 1.0f));
}

void 物品栏::OnEndDrag(engine::PointerEventData& eventData) {
  // Also reached after OnDisable has already ended the drag; no swap happens then.
  if (!lifted_) return;
  // Where the pointer that dragged is now: the mouse, or the finger on a touch screen.
  if (物品栏* target = SlotUnder(eventData.position)) SwapWith(*target);
  PutPictureBack();
}

void 物品栏::OnDisable() {
  if (lifted_) PutPictureBack();
}

物品栏* 物品栏::SlotUnder(engine::Vec2 screenPosition) {
  engine::Canvas* lift = LiftCanvas();
  graphicRaycaster = lift ? lift->GetComponent<engine::GraphicRaycaster>() : nullptr;
  engine::GraphicRaycaster* raycaster = graphicRaycaster.Get();
  if (!raycaster) return nullptr;
  engine::PointerEventData probe;
  probe.position = screenPosition;
  std::vector<engine::RaycastResult> hits;
  raycaster->Raycast(probe, hits);
  // The stable sort keeps the raycaster's own order among hits that rank equal.
  std::stable_sort(hits.begin(), hits.end(), engine::RaycastResultOnTop);
  // Topmost first; the lifted picture is a child of the canvas and has no slot above it, so it is
  // passed over. A hit on a slot's picture or decoration counts for the slot it belongs to.
  for (const engine::RaycastResult& hit : hits)
    if (engine::GameObject* o = hit.gameObject.Get())
      if (auto* slot = o->GetComponentInParent<物品栏>()) return slot;
  return nullptr;
}

玩家主要代码* 物品栏::ActiveModeBody() {
  gamemanager* gm = gamemanager::instance.Get();
  engine::GameObject* hero = gm ? gm->player.Get() : nullptr;
  return hero ? hero->GetComponent<玩家主要代码>() : nullptr;
}

bool 物品栏::SwapWith(物品栏& target) {
  // Both are copies, because the first SetImage below overwrites target.Item before the second one
  // needs it.
  const engine::AssetRef<ItemData> weapon = target.Item;
  const engine::AssetRef<ItemData> mine = Item;
  if (target.ismain || ismain) {
    玩家主要代码* hero = ActiveModeBody();
    if (!hero) return false;  // nobody on the field can hold the main slot's weapon
    // The weapon that lands in the main slot: this slot's when the target is main, otherwise the
    // target's. The hero check comes before either slot changes, so a refusal has nothing to undo.
    const engine::AssetRef<ItemData>& equipped = target.ismain ? mine : weapon;
    hero->ChangeWeapon(equipped);
    engine::GameEvents::Emit("equip", {{"hero", hero->gameObject()->name()}, {"weapon", equipped.Name()}});
  }
  target.SetImage(mine);
  SetImage(weapon);
  return true;
}

void 物品栏::PutPictureBack() {
  // Cleared before the early return, so the drag counts as over even if the picture no longer
  // exists.
  lifted_ = false;
  engine::GameObject* frame = itemframe.Get();
  if (!frame) return;
  frame->SetParent(gameObject(), true);
  // Reparenting kept the picture where it was dropped on screen; this moves it back to its place
  // in the slot.
  if (auto* rect = frame->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(home_);
}
