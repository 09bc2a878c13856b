// Makes a canvas answer pointer rays: put it on a root canvas's object. Without one a canvas is
// drawn but never hit, so world-space bars over creatures do not swallow clicks.
//
// A raycast finds every graphic of the canvas (nested canvases included) that is enabled on an
// active object, has raycastTarget on, is not below a canvas group that lets rays through or a
// disabled nested canvas, lies under the point, and is inside every RectMask2D above it. Screen
// canvases take the point as it is; world canvases cast a ray from their event camera (no camera:
// no hits) and skip hits behind it.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class Canvas;

class GraphicRaycaster final : public Component {
  VEL_COMPONENT(GraphicRaycaster, Component)

 public:
  // Pointer routing re-reads what is under a still pointer when one is enabled or disabled.
  static constexpr bool kVelWatchEnable = true;
  ~GraphicRaycaster() override;

  // Appends the hits at the event's position (unsorted; EventSystem::RaycastAll sorts).
  void Raycast(const PointerEventData& e, std::vector<RaycastResult>& out) const;
  [[nodiscard]] Canvas* canvas() const;

  // Enabled raycasters on active objects, in creation order.
  [[nodiscard]] static const std::vector<GraphicRaycaster*>& Active();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
