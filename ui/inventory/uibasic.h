// UIbasic: puts the canvas on its object into the "UI" sorting layer when it starts, so that panel
// draws (and takes pointer rays) above the canvases of the lower layers: the inventory panel over
// the HUD, its pause menu and the touch controls.
#pragma once

#include "engine/core/scene.h"

class UIbasic : public engine::Component {
  VEL_COMPONENT(UIbasic, engine::Component)

 public:
  static constexpr const char* SortingLayerName = "UI";

  void Start() override;

  static void Reflect(engine::TypeBuilder<UIbasic>&) {}
};
