// A selectable entry of a menu list (a challenge card): a value that steps and the entry's own
// object, with hooks for being selected, pressed and left.
#pragma once

#include "engine/core/scene.h"

class ISelectable {
 public:
  virtual ~ISelectable() = default;

  [[nodiscard]] virtual float value() const = 0;
  virtual void setValue(float v) = 0;
  [[nodiscard]] virtual engine::GameObject* gameObjectProperty() const = 0;
  virtual void setGameObjectProperty(engine::GameObject* o) = 0;

  virtual void WhileSelected() {}
  virtual void WhilePressed() {}
  virtual void WhileUnselect() {}
  virtual void onValueChanged(float i) { setValue(value() + i); }
};
