// Turns the UI draw list into draws of the render module (Graphics::DrawQuads), once per rendered
// frame.
//
// - Screen-space batches draw in Graphics::afterCamerasRendered: after every camera, over the
//   whole screen target, with an orthographic projection of the screen points (OverlayProjection),
//   so the overlay covers the window whatever its real size.
// - World-space batches draw among each camera's sprites, in the same order (sorting layer, order,
//   distance, creation), as world drawables of Graphics::collectWorldDrawables, with that camera's
//   view-projection, for the cameras whose culling mask holds the canvas's layer.
// - A world batch without clipped quads hands the camera its quads, which join the camera's own
//   batch (consecutive canvases with one texture go out in one draw).
// - Within a batch, quads of one texture that lie apart from the quads between them draw together
//   (the order only shows where quads meet).
// - Quads that kept a clip rectangle (not axis-aligned under a RectMask2D) draw with that
//   rectangle as a scissor box in target pixels.
//
// The list is built once per rendered frame, in Graphics::beforeCamerasRendered. A camera rendered
// on request outside the frame builds a fresh list for itself.
//
// Lifecycle: the UI system owns the renderer; from its construction to its destruction it is the
// one those events reach (a later renderer takes over from an earlier one). Headless runs never
// raise them, so nothing here reaches the GL.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/graphics.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

class Camera;

class UIRenderer {
 public:
  UIRenderer();
  ~UIRenderer();
  UIRenderer(const UIRenderer&) = delete;
  UIRenderer& operator=(const UIRenderer&) = delete;

  [[nodiscard]] const UIDrawList& drawList() const { return list_; }
  // Maps screen points (Screen::width() x height(), y up) to GL clip space.
  [[nodiscard]] static Mat4 OverlayProjection();
  // A clip rectangle in screen points as a scissor box (x, y, width, height) in target pixels of
  // the given size, rounded outwards.
  [[nodiscard]] static Vec4 ScissorPixels(const Rect& clip, int targetWidth, int targetHeight);
  // A clip rectangle of a world canvas (in the plane z = `z`) as a scissor box in the pixels of
  // the camera's target, rounded outwards: the bounds of its projected corners.
  [[nodiscard]] static Vec4 WorldScissorPixels(const Rect& clip, float z, const Camera& camera);

 private:
  void BeforeCameras();
  void AfterCameras();
  void DrawScreenBatches();
  void CollectWorldBatches(const Camera& camera, std::vector<WorldDrawable>& out);
  // Draws a batch's quads in runs that share a clip state; `scissorOf` maps a clip rect (and the
  // plane it lies in) to target pixels.
  template <class ScissorOf>
  void DrawBatch(const UIDrawBatch& batch, const Mat4& viewProjection, ScissorOf scissorOf);

  static UIRenderer*& Current();

  UIDrawList list_;
  std::vector<TexturedQuad> scratch_;
  std::vector<std::vector<TexturedQuad>> worldQuads_;  // per world batch, for the camera drawing now
  // A run's quads as the batch sees them, and the order they draw in (DrawBatch).
  std::vector<DrawRun> runs_;
  std::vector<const Texture*> textures_;
  std::vector<int> order_;
  bool inFrame_ = false;           // between beforeCamerasRendered and afterCamerasRendered
};

}  // namespace engine
