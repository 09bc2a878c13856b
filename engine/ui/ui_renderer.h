// Turns the UI draw list into draws of the render module, once per rendered frame.
//
// Screen-space batches are drawn after every camera, over the whole screen target, with an
// orthographic projection of the screen points (OverlayProjection). World-space batches belong to
// the cameras that see their canvas's layer and are drawn in those cameras' passes.
//
// Headless runs never reach the GL: Render() does nothing without a graphics context. The GL
// submission itself needs an entry point of engine/render that draws a list of textured quads
// with explicit corners and an optional scissor in a given projection; until that exists Render()
// builds the list and logs once that the UI is not drawn.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

class UIRenderer {
 public:
  // Called by the UI system's Render hook.
  void Render();

  [[nodiscard]] const UIDrawList& drawList() const { return list_; }
  // Maps screen points (Screen::width() x height(), y up) to GL clip space.
  [[nodiscard]] static Mat4 OverlayProjection();
  // A clip rectangle in screen points as a scissor box (x, y, width, height) in target pixels of
  // the given size, rounded outwards.
  [[nodiscard]] static Vec4 ScissorPixels(const Rect& clip, int targetWidth, int targetHeight);

 private:
  UIDrawList list_;
};

}  // namespace engine
