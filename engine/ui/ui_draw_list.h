// What the UI draws this frame, as plain data: one batch per sorting canvas (a root canvas, or a
// nested canvas with overrideSorting), each a list of coloured, textured quads in draw order.
//
// Coordinates: screen-space batches are in screen points (origin bottom-left, y up, Screen::width()
// x height()); world-space batches are in world units. Colours already include the canvas groups'
// alpha; fully transparent quads are left out. Quads under RectMask2D are clipped on the CPU when
// they are axis-aligned (cut to the mask, uvs adjusted, dropped when outside); any other quad
// keeps the mask's rectangle in clipRect for the renderer to scissor.
//
// Batches come in drawing order: world canvases first (sorting layer, then sorting order, then
// creation order), then screen canvases (sorting order, then creation order), so the last batch is
// the top of the screen. Building needs no GL and is what the UI tests look at.
#pragma once

#include <span>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

struct UIDrawQuad : UIQuad {
  Ref<Graphic> graphic;  // who made the quad
  bool clipped = false;  // clipRect applies (not axis-aligned under a mask)
  Rect clipRect;
};

struct UIDrawBatch {
  Ref<Canvas> canvas;  // the sorting canvas
  bool screenSpace = true;
  int sortingLayer = 0;
  int sortingOrder = 0;
  std::vector<UIDrawQuad> quads;
};

class UIDrawList {
 public:
  // Lays out and rebuilds every batch from the active canvases.
  void Build();
  [[nodiscard]] std::span<const UIDrawBatch> batches() const { return {batches_.data(), used_}; }
  // Every quad a graphic made this build, in order (tests).
  [[nodiscard]] std::vector<const UIDrawQuad*> QuadsOf(const Graphic* g) const;

 private:
  void BuildCanvas(const Canvas& root);
  UIDrawBatch& BatchFor(const Canvas& sorting);
  std::vector<UIDrawBatch> batches_;  // kept between builds so their storage is reused
  size_t used_ = 0;
  std::vector<UIQuad> scratch_;
};

// Cuts an axis-aligned quad to `clip`; false when nothing is left. Other quads are left alone and
// answer true.
bool ClipQuad(UIQuad& q, const Rect& clip, bool& axisAligned);

}  // namespace engine
