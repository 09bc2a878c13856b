#include "ui/menus/keyboardmenu.h"

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "heroes/input/gameplaypanelinputlock.h"

VEL_REGISTER_COMPONENT(KeyboardMenu);

void KeyboardMenu::Reflect(engine::TypeBuilder<KeyboardMenu>& t) {
  t.Field("buttons", &KeyboardMenu::buttons)
      .Field("marker", &KeyboardMenu::marker)
      .Field("markerMargin", &KeyboardMenu::markerMargin)
      .Field("index", &KeyboardMenu::index);
}

engine::Button* KeyboardMenu::ButtonAt(int i) const {
  if (i < 0 || i >= static_cast<int>(buttons.size())) return nullptr;
  engine::GameObject* o = buttons[static_cast<size_t>(i)].Get();
  engine::Button* b = o && o->activeInHierarchy() ? o->GetComponent<engine::Button>() : nullptr;
  return b && b->enabled() && b->IsInteractable() ? b : nullptr;
}

engine::Button* KeyboardMenu::Selected() const { return ButtonAt(index); }

void KeyboardMenu::Select(int i) {
  if (!ButtonAt(i)) return;
  index = i;
  ShowSelection();
}

void KeyboardMenu::Move(int step) {
  const int n = static_cast<int>(buttons.size());
  for (int tried = 1; tried <= n; ++tried) {
    const int i = ((index + step * tried) % n + n) % n;
    if (ButtonAt(i)) return Select(i);
  }
}

void KeyboardMenu::PressSelected() {
  if (engine::Button* b = Selected()) b->Press();
}

void KeyboardMenu::Start() {
  pointer_ = engine::Input::mousePosition();
  if (buttons.empty()) return;
  index = -1;
  Move(1);  // the first one that can be pressed
}

void KeyboardMenu::Update() {
  if (buttons.empty() || GameplayPanelInputLock::IsLocked()) return;
  using engine::Input;
  using engine::KeyCode;
  FollowPointer();
  if (!Selected()) Move(1);  // the selected one went away
  // A panel that was over the menu leaves its own pick behind in the event system: show ours again.
  const engine::EventSystem* events = engine::EventSystem::current();
  if (Selected() && events && events->currentSelectedGameObject() != Selected()->gameObject()) ShowSelection();
  if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::W)) Move(-1);
  if (Input::GetKeyDown(KeyCode::DownArrow) || Input::GetKeyDown(KeyCode::S)) Move(1);
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) ||
      Input::GetKeyDown(KeyCode::Space))
    PressSelected();
}

// Only a pointer moved onto a button picks it: one resting there must not take the pick back from
// the keys every frame, nor one left where the last screen's button was clicked pick the button
// that now happens to lie under it.
void KeyboardMenu::FollowPointer() {
  const engine::Vec2 pointer = engine::Input::mousePosition();
  const bool moved = pointer.x != pointer_.x || pointer.y != pointer_.y;
  pointer_ = pointer;
  if (!moved) return;
  int under = -1;
  for (int i = 0; i < static_cast<int>(buttons.size()) && under < 0; ++i) {
    const engine::Button* b = ButtonAt(i);
    if (b && b->isPointerInside()) under = i;
  }
  if (under != hovered_ && under >= 0) Select(under);
  hovered_ = under;
}

void KeyboardMenu::ShowSelection() {
  engine::Button* b = Selected();
  if (!b) return;
  if (engine::EventSystem* events = engine::EventSystem::current())
    events->SetSelectedGameObject(b->gameObject());
  engine::GameObject* m = marker.Get();
  auto* outline = m ? m->GetComponent<engine::RectTransform>() : nullptr;
  const auto* target = b->gameObject()->GetComponent<engine::RectTransform>();
  if (!outline || !target) return;
  outline->SetAnchorMin(target->anchorMin());
  outline->SetAnchorMax(target->anchorMax());
  outline->SetPivot(target->pivot());
  outline->SetAnchoredPosition(target->anchoredPosition());
  outline->SetSizeDelta(target->sizeDelta() + engine::Vec2{2 * markerMargin, 2 * markerMargin});
  m->SetActive(true);
}
