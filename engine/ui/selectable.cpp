/*
 * Keeps a graphic's tint in step with how a control is being used. The pointer and selection
 * handlers only set flags; currentSelectionState ranks those flags, and UpdateTint turns the
 * winner into a colour. LateUpdate repeats this so that changes that reach no handler, such as a
 * CanvasGroup switching interaction off, still show. Selection belongs to the EventSystem: Select
 * and OnPointerDown ask it for the selection, and selected_ becomes true only in OnSelect.
 */
#include "engine/ui/selectable.h"

#include "engine/core/gameobject.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"

namespace engine {

VEL_REGISTER_COMPONENT(Selectable);

void ColorBlock::Reflect(RecordBuilder<ColorBlock>& b) {
  b.Field("normalColor", &ColorBlock::normalColor)
      .Field("highlightedColor", &ColorBlock::highlightedColor)
      .Field("pressedColor", &ColorBlock::pressedColor)
      .Field("selectedColor", &ColorBlock::selectedColor)
      .Field("disabledColor", &ColorBlock::disabledColor)
      .Field("colorMultiplier", &ColorBlock::colorMultiplier)
      .Field("fadeDuration", &ColorBlock::fadeDuration);
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.Field("interactable", &Selectable::interactable_)
      .Field("transition", &Selectable::transition)
      .Field("colors", &Selectable::colors)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Method("Select", &Selectable::Select)
      .Method("SetInteractable", &Selectable::SetInteractable);
}

// An assigned targetGraphic wins; otherwise the object's own graphic is looked up and cached. A
// failed lookup is cached as well, so an object without a graphic is not searched again every
// frame until the structure version changes.
Graphic* Selectable::Target() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  // Found again whenever components came or went anywhere, or the one found is on its way out.
  Graphic* g = ownGraphic_.Get();
  if (ownGraphicVersion_ != GameObject::structureVersion() || (g && g->destroyed())) {
    g = GetComponent<Graphic>();
    ownGraphic_ = g;
    ownGraphicVersion_ = GameObject::structureVersion();
  }
  return g;
}

void Selectable::SetInteractable(bool v) {
  if (interactable_ == v) return;
  interactable_ = v;
  // Gives up the selection only if this object still holds it, so another object's selection is
  // not cleared.
  if (!v && selected_ && EventSystem::current()->currentSelectedGameObject() == gameObject())
    EventSystem::current()->SetSelectedGameObject(nullptr);
  UpdateTint();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }

SelectionState Selectable::currentSelectionState() const {
  // The order is the priority. A press outranks the pointer's place, so a control held down while
  // the pointer slides off stays Pressed, because OnPointerExit leaves pointerDown_ alone.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  if (selected_) return SelectionState::Selected;
  return SelectionState::Normal;
}

void Selectable::UpdateTint() {
  Graphic* g = Target();
  if (!g) return;
  if (transition != SelectableTransition::ColorTint) {
    // Replaces a tint left from an earlier ColorTint setting.
    g->SetTint(Color::White());
    return;
  }
  Color c = colors.normalColor;
  switch (currentSelectionState()) {
    case SelectionState::Normal:
      break;
    case SelectionState::Highlighted:
      c = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      c = colors.pressedColor;
      break;
    case SelectionState::Selected:
      c = colors.selectedColor;
      break;
    case SelectionState::Disabled:
      c = colors.disabledColor;
      break;
  }
  // Scales alpha along with the colour and does not clamp: alpha 0.5 with a multiplier of 2
  // becomes 1.
  const float m = colors.colorMultiplier;
  g->SetTint({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::Select() {
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  EventSystem::current()->SetSelectedGameObject(gameObject());
}

void Selectable::Awake() {
  EnsureUISystem();
  UpdateTint();
}
void Selectable::OnEnable() { UpdateTint(); }

void Selectable::OnDisable() {
  // Dropped here so that a press or hover from before does not show when the control is enabled
  // again.
  pointerInside_ = pointerDown_ = false;
  if (selected_ && EventSystem::current()->currentSelectedGameObject() == gameObject())
    EventSystem::current()->SetSelectedGameObject(nullptr);
  selected_ = false;
  // Sets white directly, since UpdateTint would choose a colour for the current state.
  if (Graphic* g = Target()) g->SetTint(Color::White());
}

void Selectable::LateUpdate() { UpdateTint(); }

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  if (IsInteractable()) EventSystem::current()->SetSelectedGameObject(gameObject(), &e);
  // Recorded even when the control is not interactable. Disabled hides it in the ranking, but the
  // press shows if interaction returns while the button is still held.
  pointerDown_ = true;
  UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  pointerDown_ = false;
  UpdateTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  UpdateTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  UpdateTint();
}

void Selectable::OnSelect(PointerEventData*) {
  selected_ = true;
  UpdateTint();
}

void Selectable::OnDeselect(PointerEventData*) {
  selected_ = false;
  UpdateTint();
}

}  // namespace engine
