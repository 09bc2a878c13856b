// A canvas: the root of a UI tree, and how that tree reaches the screen.
//
// - ScreenSpaceOverlay: the canvas covers the screen (Screen::width() x height() screen points);
//   its RectTransform is driven from the screen size and the CanvasScaler on the same object. It
//   draws after every camera, on top of the world. ScreenSpaceCamera behaves the same way for now.
// - WorldSpace: the canvas is an ordinary object in the world (its own RectTransform size, its
//   Transform position); it sorts among sprites by sortingLayerName and sortingOrder, and pointer
//   rays reach it through worldCamera (Camera::main() when unset).
// A canvas below another canvas is nested: it belongs to the root canvas's layout and raycasts, and
// draws with its own sorting only when overrideSorting is set (modal panels raise themselves so).
// A disabled canvas, root or nested, hides its whole subtree. Draw and hit order inside a canvas
// follow the hierarchy: later siblings are on top.
//
// Lifecycle: an enabled canvas on an active object is in Canvas::Active() (creation order); the
// first canvas to awake registers the UI system (ui_system.h).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas final : public Component {
  VEL_COMPONENT(Canvas, Component)

 public:
  // Pointer routing re-reads what is under a still pointer when one is enabled or disabled.
  static constexpr bool kVelWatchEnable = true;
  ~Canvas() override;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  std::string sortingLayerName = "Default";
  bool overrideSorting = false;
  Ref<Camera> worldCamera;

  [[nodiscard]] bool isScreenSpace() const { return renderMode != RenderMode::WorldSpace; }
  // No enabled canvas above this one.
  [[nodiscard]] bool isRootCanvas() const;
  [[nodiscard]] Canvas* rootCanvas() const;
  // The canvas whose sorting this one draws with: itself when root or overriding, else its parent's.
  [[nodiscard]] const Canvas* sortingCanvas() const;
  [[nodiscard]] int sortingLayerIndex() const;
  // Screen points per canvas unit: the root's CanvasScaler for screen canvases, 1 in the world.
  [[nodiscard]] float scaleFactor() const;
  // The camera pointer rays come from: nullptr for screen canvases.
  [[nodiscard]] Camera* eventCamera() const;
  [[nodiscard]] RectTransform* rectTransform() const;

  // Lays out every RectTransform of this canvas's tree (inactive ones too), parents first.
  void LayOut();
  // Brings every layout up to date now: each element whose layout changed since the last pass is
  // laid out once (the UI system also does it at each frame's start and end; see RectTransform).
  static void ForceUpdateCanvases();
  // Marks the rects of root screen canvases whose screen size, scale factor or render mode changed
  // since their last layout (the layout pass calls it first).
  static void MarkChangedRoots();
  // Enabled canvases on active objects, in creation order.
  [[nodiscard]] static const std::vector<Canvas*>& Active();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Canvas>& t);

 private:
  // What the root's rect was last laid out for.
  bool laidOutScreenSpace_ = false;
  Vec2 laidOutScreen_{};
  float laidOutScale_ = 0;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// Scales a screen-space canvas so that a layout made for the reference resolution fits the screen.
// Only a root canvas's scaler counts. Changes apply at the next layout (or query of a rect).
class CanvasScaler final : public Component {
  VEL_COMPONENT(CanvasScaler, Component)

 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1;  // ConstantPixelSize
  Vec2 referenceResolution{1920, 1080};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0 matches the width, 1 the height, in between a blend on a log scale.
  float matchWidthOrHeight = 0;

  // Screen points per canvas unit for a screen of the given size. A reference axis below 1 counts as 1.
  [[nodiscard]] float ComputeScaleFactor(Vec2 screenSize) const;

  static void Reflect(TypeBuilder<CanvasScaler>& t);
};

}  // namespace engine

VEL_ENUM(engine::RenderMode, {"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2});
VEL_ENUM(engine::ScaleMode, {"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1});
VEL_ENUM(engine::ScreenMatchMode, {"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2});
