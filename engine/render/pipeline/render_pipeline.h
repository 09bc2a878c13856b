// The render pipeline: a list of renderers, each with renderer features that add passes to the
// cameras it draws. A camera picks its renderer by index (rendererIndex, -1 for the default, 0);
// per camera and frame the pipeline asks every active feature of that renderer to add its passes
// (AddRenderPasses), then runs them at their injection points around post-processing:
//
//   begin notification → clear → renderers → passes before post-processing → post-processing (when
//   the camera renders it) → passes after post-processing → the overlay cameras of its stack, each
//   through the same steps into the base camera's target → end notification
//
// Every camera draws into a render texture (its target or the screen target), never straight into
// the window, so full-screen passes always have a texture to read. Overlay cameras draw only as
// part of a base camera's stack.
//
// Lifecycle: a feature is Create-d when the pipeline that holds it becomes current (or when its
// settings are configured again) and Dispose-d when it leaves. Features are registered by type
// name so that content (content/renderpipeline.json) can list them; the game's features live in
// the game folders and register themselves.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/reflect.h"

namespace engine {

class Camera;
class RenderTexture;

// Where a pass runs among a camera's steps, ordered by value.
enum class RenderPassEvent {
  AfterRenderingTransparents = 500,
  BeforeRenderingPostProcessing = 550,
  AfterRenderingPostProcessing = 600,
  AfterRendering = 1000,
};

enum class CameraRenderType { Base, Overlay };
// Only game cameras exist in this engine; the other kinds keep features' gates honest in tests.
enum class CameraType { Game, SceneView, Preview, Reflection };

// What a pass sees of the camera it runs for.
struct RenderingData {
  Camera* camera = nullptr;
  // The texture the camera's colour goes to: its target texture, else the screen target. Passes
  // read and write it in place.
  RenderTexture* colorTarget = nullptr;
  // Whether the colour target is the window's own framebuffer (never, with this pipeline: every
  // camera draws into a texture); passes that read the colour skip such a camera.
  bool colorTargetIsBackBuffer = false;
  // The base camera whose stack this camera draws in (itself for a base camera).
  Camera* baseCamera = nullptr;
};

class ScriptableRenderPass {
 public:
  virtual ~ScriptableRenderPass() = default;
  RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingTransparents;
  std::string passName;
  // Called for the camera just before Execute (the pass's targets can follow the camera's).
  virtual void OnCameraSetup(const RenderingData& data) {}
  // Draws the pass. Runs with a GL context inside the camera's rendering; what the pass binds is
  // put back (the camera's target and viewport) after it.
  virtual void Execute(const RenderingData& data) = 0;
};

class ScriptableRenderer;

class ScriptableRendererFeature {
 public:
  virtual ~ScriptableRendererFeature() = default;
  std::string name;
  [[nodiscard]] bool isActive() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  // Reads the feature's settings from its content entry (the "settings" object, may be empty).
  virtual void Configure(const Json& settings) {}
  virtual void Create() = 0;
  // Once per camera and frame: enqueue the passes this camera needs (renderer.EnqueuePass).
  virtual void AddRenderPasses(ScriptableRenderer& renderer, const RenderingData& data) = 0;
  virtual void Dispose() {}

 private:
  bool active_ = true;
};

class ScriptableRenderer {
 public:
  std::string name;
  std::vector<std::shared_ptr<ScriptableRendererFeature>> features;
  void EnqueuePass(ScriptableRenderPass* pass);
  // The passes enqueued for the camera being set up, in injection order (stable).
  [[nodiscard]] const std::vector<ScriptableRenderPass*>& activePasses() const { return passes_; }
  // Clears the queue and lets every active feature add its passes for this camera.
  void SetupPasses(const RenderingData& data);
  [[nodiscard]] std::shared_ptr<ScriptableRendererFeature> FindFeature(const std::string& featureName) const;

 private:
  std::vector<ScriptableRenderPass*> passes_;
};

class RenderPipeline {
 public:
  using FeatureFactory = std::function<std::shared_ptr<ScriptableRendererFeature>()>;
  // Registers a feature type for content; returns true (for a static initialiser).
  static bool RegisterFeature(const std::string& typeName, FeatureFactory factory);
  [[nodiscard]] static std::shared_ptr<ScriptableRendererFeature> MakeFeature(const std::string& typeName);

  ~RenderPipeline();
  std::vector<std::unique_ptr<ScriptableRenderer>> renderers;

  // The renderer a camera uses: its index, the first for -1 or an index out of range.
  [[nodiscard]] ScriptableRenderer* RendererFor(const Camera& camera) const;
  [[nodiscard]] ScriptableRenderer* renderer(int index) const;

  // The pipeline the frame renders with; nullptr when none is current (cameras then draw their
  // renderers and post-processing only). Making one current creates its features and disposes
  // those of the one before.
  [[nodiscard]] static RenderPipeline* current();
  static void SetCurrent(std::shared_ptr<RenderPipeline> pipeline);
  // content/renderpipeline.json {"renderers": [{"name": "...", "features": [{"type":
  // "BlurRendererFeature", "name": "...", "active": true, "settings": {...}}]}]}; an unknown
  // feature type is a ContentError naming the file. nullptr when the file does not exist.
  static std::shared_ptr<RenderPipeline> Load(const std::string& file = "renderpipeline.json");

 private:
  bool created_ = false;
};

}  // namespace engine

VEL_ENUM(engine::CameraRenderType, {"Base", 0}, {"Overlay", 1});
VEL_ENUM(engine::CameraType, {"Game", 0}, {"SceneView", 1}, {"Preview", 2}, {"Reflection", 3});
