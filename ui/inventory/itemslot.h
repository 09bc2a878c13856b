// 物品栏: one weapon slot of the inventory panel that the key M opens (ui/hud/uimanagercommon.h). The
// player drags a weapon picture from one slot onto another to swap the two weapons; a swap that
// involves the main slot (`ismain`) equips the weapon landing in it on the hero on the field, whose
// body must be the mode-driven one (玩家主要代码::ChangeWeapon). Mouse and touch drags both come
// through the engine UI's drag events.
//
// Scene content: on the slot object a raycast target (its frame image); `itemframe`, a child with
// an image and fixed anchors, is the picture that shows the weapon's `profo` and is dragged;
// `canvas` the root canvas the picture is lifted into while dragged (drawn above every slot);
// `itemlabel`, optional, a text that names the weapon and its attack.
//
// A drag:
// - begin (only on a filled slot): the picture moves to the canvas, keeping where it is on screen,
//   as the last child;
// - drag: it follows the pointer (screen points turned into canvas units, so it stays under the
//   finger at any UI size);
// - end: the slot under the pointer (the picture itself passed over) swaps weapons with this one,
//   equipping first when the main slot is involved; then the picture goes home into its slot.
//
// Decisions where the panel's rules leave a gap or would fail:
// - A swap that involves the main slot needs a mode-driven hero on the field to equip; with any
//   other hero body (or none) it is refused and both slots stay as they were.
// - A weapon dropped on an empty slot moves there and leaves its own slot empty (the picture
//   hidden); the main slot emptied so unequips the hero (its attack back to its base).
// - A picture still lifted when the slot goes inactive (the panel hid mid-drag) goes home.
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "engine/ui/pointer_event.h"
#include "heroes/data/itemdata.h"

namespace engine {
class Canvas;
class GraphicRaycaster;
class RectTransform;
class Text;
}  // namespace engine
class 玩家主要代码;

class 物品栏 : public engine::Component,
              public engine::IBeginDragHandler,
              public engine::IDragHandler,
              public engine::IEndDragHandler {
  VEL_COMPONENT(物品栏, engine::Component)

 public:
  engine::AssetRef<ItemData> Item;              // the weapon in this slot; may be empty
  engine::Ref<engine::GameObject> itemframe;    // the picture (an image), dragged
  bool ismain = false;                          // the main slot: the equipped weapon
  engine::Ref<engine::Canvas> canvas;           // the picture is lifted into it while dragged
  engine::Ref<engine::RectTransform> _itemframe;  // the picture's rect, taken when a drag begins
  engine::Ref<engine::GraphicRaycaster> graphicRaycaster;  // taken at each drop
  // --- an addition of this game: names the weapon and its attack under the picture.
  engine::Ref<engine::Text> itemlabel;

  // Puts `_item` into the slot and shows its picture (hidden for none).
  void SetImage(const engine::AssetRef<ItemData>& _item);

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  // The topmost slot under a screen point on the lifting canvas (none when no slot lies there).
  [[nodiscard]] 物品栏* SlotUnder(engine::Vec2 screenPosition);
  // The mode-driven body of the hero on the field, or none.
  [[nodiscard]] static 玩家主要代码* ActiveModeBody();
  // Swaps weapons with `target`, equipping when the main slot is involved; false when refused.
  bool SwapWith(物品栏& target);
  [[nodiscard]] bool lifted() const { return lifted_; }
  // The label a weapon shows under its picture ("" for none).
  [[nodiscard]] static std::string LabelFor(const ItemData* item);

  void Awake() override;
  void OnDisable() override;

  static void Reflect(engine::TypeBuilder<物品栏>& t);

 private:
  [[nodiscard]] engine::Canvas* LiftCanvas() const;
  void PutPictureBack();

  bool lifted_ = false;
  engine::Vec2 home_{};  // the picture's anchored position inside its slot
};
