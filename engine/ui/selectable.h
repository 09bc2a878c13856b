// The base of interactive widgets (button, slider, toggle): the interactable switch, selection by
// the event system, and a colour tint over the target graphic that shows the widget's state.
//
// States: Disabled when not interactable (itself or through a CanvasGroup above with interactable
// off), else Pressed while the left button or a touch holds it, else Highlighted while the pointer
// is over it, else Selected when the event system has it selected, else Normal. The tint for the
// state (times colorMultiplier) goes to the target graphic as its tint, so the graphic's own colour
// stays the game's to set; the change is immediate (fadeDuration is kept for content).
// Pointer handling only reacts to the left button (touches count as left).
#pragma once

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_event.h"

namespace engine {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
  static void Reflect(RecordBuilder<ColorBlock>& b);
};

enum class SelectableTransition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  VEL_COMPONENT(Selectable, Component)

 public:
  SelectableTransition transition = SelectableTransition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // the Graphic on the same object when unset

  [[nodiscard]] bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  // interactable, and no CanvasGroup above forbids interaction.
  [[nodiscard]] bool IsInteractable() const;
  [[nodiscard]] SelectionState currentSelectionState() const;
  [[nodiscard]] bool isPointerInside() const { return pointerInside_; }
  [[nodiscard]] bool isPointerDown() const { return pointerDown_; }
  void Select();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;  // follows changes of interactability from groups above

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(PointerEventData* e) override;
  void OnDeselect(PointerEventData* e) override;

  static void Reflect(TypeBuilder<Selectable>& t);

 protected:
  void UpdateTint();
  [[nodiscard]] Graphic* Target() const;

 private:
  bool interactable_ = true;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool selected_ = false;
  // The Graphic on this object that Target() found, and the object structure version it was found
  // at: every slider on the field asks each frame, and the search walks the object's components.
  mutable Ref<Graphic> ownGraphic_;
  mutable uint64_t ownGraphicVersion_ = 0;
};

}  // namespace engine

VEL_ENUM(engine::SelectableTransition, {"None", 0}, {"ColorTint", 1});
