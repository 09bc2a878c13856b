// The hero-upgrade shop's run-time layout: restyles the shop panel once, as the shop is created, so
// that a plainly authored panel reads the same everywhere: the hero row across the top, the large
// portrait of the chosen hero on the left and the column of level cards on the right.
//
// The panel it expects, by position in the object tree: the hero row's content and the level
// column's content each sit in a viewport inside a scroll view (so a content's grandparent is its
// scroll root); the level column's scroll root has a parent, the panel body, which may hold a child
// "Manu" to host the hero row and a plain child "Image" (no sprite, opaque) for the large portrait.
// A panel not arranged that way is left as it is, and the shop then has no large portrait.
#pragma once

#include "engine/core/gameobject.h"
#include "engine/core/math.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class HeroUpgradeShopLayout {
 public:
  // Restyles the panel; returns the large-portrait image, or nullptr when there is none.
  static engine::Image* Apply(engine::Transform* heroContent, engine::Button* heroTemplate,
                              engine::Transform* upgradeContent);

  // The content's grandparent when it is a rect (the scroll view around the content's viewport).
  static engine::RectTransform* GetScrollRoot(const engine::Transform* content);
  static void SetStretchRect(engine::RectTransform* rect, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                             engine::Vec2 offsetMin, engine::Vec2 offsetMax);
  static void ConfigureHeroRow(engine::RectTransform* scroll, engine::Transform* content, engine::Button* heroTemplate);
  static void ConfigureUpgradeColumn(engine::Transform* content);
  static engine::Image* ConfigureSelectedPortrait(engine::Transform* body, const engine::RectTransform* heroScroll,
                                                  const engine::RectTransform* upgradeScroll);
  // The style of a hero button's name: along the button's lower third, white, centred, best fit
  // 14 to 30, not a pointer target.
  static void ConfigureTemplateLabel(engine::Text* label);
  static void ConfigureFitter(engine::Transform* target);

  // The component of type T on `target`, or a new one added to it.
  template <class T>
  static T* GetOrAdd(engine::GameObject* target) {
    if (!target) return nullptr;
    if (T* found = target->GetComponent<T>()) return found;
    return target->AddComponent<T>();
  }
};
