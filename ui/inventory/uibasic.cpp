/*
 * Sets the canvas's sorting layer once; without a Canvas nothing happens.
 */
#include "ui/inventory/uibasic.h"

#include "engine/ui/canvas.h"

VEL_REGISTER_COMPONENT(UIbasic);

void UIbasic::Start() {
  if (auto* canvas = GetComponent<engine::Canvas>()) canvas->sortingLayerName = SortingLayerName;
}
