// Small helpers shared by the panels that build their contents at run time (the upgrade shop, its
// level cards, the training spawner).
#pragma once

#include <vector>

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace panelbuild {

// Destroys the children of `parent` other than `keep`, last first. They leave the layout at once
// (deactivated), though the objects themselves go at the end of the frame.
inline void DestroyChildrenExcept(engine::Transform* parent, const engine::GameObject* keep) {
  if (!parent) return;
  const auto& children = parent->gameObject()->children();
  std::vector<engine::GameObject*> doomed;
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (it->get() != keep && !(*it)->destroyed()) doomed.push_back(it->get());
  for (engine::GameObject* o : doomed) {
    o->SetActive(false);
    engine::Destroy(o);
  }
}

// Stretches a rect over its parent with the given margins (offsets).
inline void Stretch(engine::RectTransform* rect, engine::Vec2 offsetMin = {}, engine::Vec2 offsetMax = {}) {
  if (!rect) return;
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetOffsetMin(offsetMin);
  rect->SetOffsetMax(offsetMax);
}

// The shop's button captions: white, centred, sized to fit between 14 and 30, letting presses through
// to the button under them.
inline void StyleButtonLabel(engine::Text* label) {
  if (!label) return;
  label->color = engine::Color::White();
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->resizeTextForBestFit = true;
  label->resizeTextMinSize = 14;
  label->resizeTextMaxSize = 30;
  label->raycastTarget = false;
}

}  // namespace panelbuild
