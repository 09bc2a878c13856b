// A camera: draws the renderers whose object layer is in its culling mask, into the screen or its
// target render texture, inside its viewport rect. Cameras draw in order of `depth` (then
// creation), each clearing its viewport first when clearFlags says so; the screen is an offscreen
// frame that is blitted to the window at the end of the render step.
//
// The camera looks along its transform's +z (a 2D scene puts it at z = -10); orthographicSize is
// half the view height in units. Screen points have their origin at the bottom-left, y up, and z =
// the distance in front of the camera; for a camera with a target texture they are that texture's
// pixels, otherwise screen points of Screen::width() x height() (the reference screen input
// positions use, whatever the window's real size). The queries are pure math and work headless.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/render/pipeline/render_pipeline.h"
#include "engine/render/render_texture.h"

namespace engine {

enum class CameraClearFlags { SolidColor = 1, Depth = 3, Nothing = 4 };

class Camera : public Component {
  VEL_COMPONENT(Camera, Component)

 public:
  Camera();
  ~Camera() override;

  bool orthographic = true;
  float orthographicSize = 5;
  float fieldOfView = 60;  // vertical, degrees, when not orthographic
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  LayerMask cullingMask{-1};
  float depth = 0;
  Vec4 rect{0, 0, 1, 1};  // viewport: x, y, width, height, normalised over the target

  // --- what the render pipeline does with this camera
  CameraType cameraType = CameraType::Game;
  // An overlay camera draws only in a base camera's stack, into the base camera's target.
  CameraRenderType renderType = CameraRenderType::Base;
  int rendererIndex = -1;  // the pipeline's renderer; -1: the default (0)
  bool renderPostProcessing = false;
  // Requests the pipeline honours by drawing plainly: this renderer keeps no MSAA, HDR, dynamic
  // scaling, opaque or depth copies, so they are recorded and copied, never acted on.
  bool allowMSAA = false;
  bool allowHDR = false;
  bool allowDynamicResolution = false;
  bool antialiasing = false;
  bool requiresOpaqueTexture = false;
  bool requiresDepthTexture = false;
  // Overlay cameras drawn after this one, in order (a base camera's only).
  std::vector<Ref<Camera>> cameraStack;

  // --- target
  [[nodiscard]] RenderTexture* targetTexture() const { return targetTexture_.Get(); }
  [[nodiscard]] std::shared_ptr<RenderTexture> targetTextureShared() const { return targetTexture_.Shared(); }
  void SetTargetTexture(std::shared_ptr<RenderTexture> rt);
  // Size in real pixels of what the camera draws into: its target texture, else the window.
  [[nodiscard]] int targetWidth() const;
  [[nodiscard]] int targetHeight() const;
  // The viewport in real target pixels: x, y, width, height (bottom-left origin).
  [[nodiscard]] Vec4 pixelRect() const;
  // The viewport in screen points (the space of the screen-point conversions).
  [[nodiscard]] Vec4 screenRect() const;
  [[nodiscard]] int pixelWidth() const { return int(pixelRect().z); }
  [[nodiscard]] int pixelHeight() const { return int(pixelRect().w); }
  [[nodiscard]] float aspect() const;
  void SetAspect(float a) { aspectOverride_ = a; }
  void ResetAspect() { aspectOverride_ = 0; }

  // Copies every setting, the camera stack included (not the transform, tag or target texture's
  // ownership).
  void CopyFrom(const Camera& other);

  // --- matrices and conversions
  [[nodiscard]] Mat4 worldToCameraMatrix() const;  // view space: x right, y up, z forward
  [[nodiscard]] Mat4 projectionMatrix() const;     // view space to GL clip space
  [[nodiscard]] Vec3 forward() const;
  [[nodiscard]] Vec3 WorldToViewportPoint(Vec3 world) const;  // (0..1, 0..1, distance)
  [[nodiscard]] Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  [[nodiscard]] Vec3 WorldToScreenPoint(Vec3 world) const;
  [[nodiscard]] Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // Half width and half height of the view in units at distance `d` (orthographic: any d).
  [[nodiscard]] Vec2 HalfExtents(float d = 1) const;

  // Whether this camera draws objects on `layer`.
  [[nodiscard]] bool Sees(int layer) const { return cullingMask.Contains(layer); }

  // Renders this camera now into its target (the screen without one), even when disabled.
  // False headless, or when the target cannot be made.
  bool Render();

  // First enabled camera on an active object tagged "MainCamera"; nullptr when none.
  [[nodiscard]] static Camera* main();
  // Enabled base cameras on active scene objects, in drawing order (depth, then creation).
  [[nodiscard]] static std::vector<Camera*> allCameras();
  static void GetAllCameras(std::vector<Camera*>& out);  // the same, into a reused list
  [[nodiscard]] static const std::vector<Camera*>& Registry();

  // Raised around each camera's drawing (every camera, render requests included).
  static inline Event<Camera*> beginCameraRendering;
  static inline Event<Camera*> endCameraRendering;

  static void Reflect(TypeBuilder<Camera>& t);

 private:
  AssetRef<RenderTexture> targetTexture_;
  float aspectOverride_ = 0;
};

}  // namespace engine

VEL_ENUM(engine::CameraClearFlags, {"SolidColor", 1}, {"Skybox", 1}, {"Color", 1}, {"Depth", 3}, {"Nothing", 4});
