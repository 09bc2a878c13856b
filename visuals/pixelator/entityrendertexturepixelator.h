// Draws the characters (every renderer of the sorting layer "Entity") at a low resolution whose
// texels stay fixed in the world, while the rest of the scene keeps the screen's resolution.
//
// It sits on the main camera's object. Once per frame, after all other frame work (so after the
// camera rig and the animators), it moves the entity renderers to a temporary object layer the
// main camera does not draw, renders that layer twice with the child camera "Pixel Cam" into two
// small render textures (over opaque black and over opaque white, so the display shader can
// recover coverage), and shows them on the sprite plane "Pixel Cam/Square", which the main camera
// draws in the "Entity" sorting layer. The renderers go back to their layers in the main camera's
// end-of-camera callback; snapped visuals go back right after the two renders. Gameplay, physics
// and the rest of the scene never see a moved layer or position.
//
// The switch is the stored "Settings.EntityPixelation", forced off at every program start and
// toggled by the pause menu (through the PixelationSwitch service the HUD declares).
//
// The records of moved objects are handles keyed by instance id: an object destroyed while its
// layer or position is swapped is skipped when they are given back, and nothing dangles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/light2d.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "visuals/pixelator/pixelgrid.h"

class EntityRenderTexturePixelator : public engine::Component {
  VEL_COMPONENT(EntityRenderTexturePixelator, engine::Component)

 public:
  enum class TextureOrientation { Auto = 0, Normal = 1, FlipY = 2 };

  static constexpr const char* EnabledPrefsKey = "Settings.EntityPixelation";
  static constexpr int EntityRendererIndex = 2;
  static constexpr const char* UnsupportedSceneName = "爬塔";

  // --- settings (scene data)
  engine::Ref<engine::Camera> sourceCamera;          // unset: the camera on this object
  engine::Ref<engine::Camera> entityCamera;          // unset: the camera of the child "Pixel Cam"
  engine::Ref<engine::SpriteRenderer> outputRenderer;  // unset: the first below the pixel camera
  TextureOrientation textureOrientation = TextureOrientation::Auto;
  std::string sortingLayerName = "Entity";
  std::string temporaryLayerName = "EntityPixelRT";
  int outputSortingOrder = 0;
  float pixelBlockSize = 6;
  bool scaleWithOutputResolution = true;
  float referenceVerticalResolution = 1080;
  float referenceOrthographicSize = 10;
  bool scaleWithCameraSize = true;
  float renderTextureScaleBoost = 1.5f;
  int minimumTextureSize = 32;
  int maximumTextureSize = 2048;
  float initialRendererRefreshInterval = 0.1f;
  float initialRefreshDuration = 1;
  float rendererRefreshInterval = 1;
  bool snapEntityVisualsToPixelGrid = true;

  EntityRenderTexturePixelator();
  ~EntityRenderTexturePixelator() override;

  // --- the switch
  [[nodiscard]] static bool IsPixelationEnabled();
  // Stores and flushes the switch, then enables or disables every pixelator of the loaded scenes,
  // those on inactive objects included. False when the stored file could not be written (the
  // switch still applies for this run).
  static bool SetPixelationEnabled(bool value);
  // Every launch starts with pixelation off (stored without a flush).
  static void ResetPixelationOnStartup();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The per-frame pass (raised after the frame's late step).
  void FrameStep();

  // --- state, for the checks of the frame
  [[nodiscard]] bool initialized() const { return initialized_; }
  [[nodiscard]] bool runtimePixelationActive() const { return runtimePixelationActive_; }
  [[nodiscard]] bool renderTargetFailed() const { return renderTargetFailed_; }
  [[nodiscard]] bool layersAreTemporarilyChanged() const { return layersAreTemporarilyChanged_; }
  [[nodiscard]] bool measuredTextureFlipY() const { return measuredTextureFlipY_; }
  [[nodiscard]] int sourceFramesRendered() const { return sourceFramesRendered_; }
  [[nodiscard]] int temporaryLayer() const { return temporaryLayer_; }
  [[nodiscard]] const std::shared_ptr<engine::RenderTexture>& entityTexture() const { return entityTexture_; }
  [[nodiscard]] const std::shared_ptr<engine::RenderTexture>& entityWhiteTexture() const { return entityWhiteTexture_; }
  [[nodiscard]] const std::shared_ptr<engine::Material>& outputMaterial() const { return outputMaterial_; }
  [[nodiscard]] const std::vector<engine::Ref<engine::Renderer>>& entityRenderers() const { return entityRenderers_; }
  [[nodiscard]] const std::vector<engine::Ref<engine::Light2D>>& sceneLights() const { return sceneLights_; }
  [[nodiscard]] size_t recordedLayerCount() const { return originalLayers_.size(); }
  [[nodiscard]] size_t recordedSnapCount() const { return originalSnappedPositions_.size(); }
  [[nodiscard]] pixelgrid::TextureSize GetTextureSize() const;
  [[nodiscard]] engine::Vec2 GetWorldPixelSize(int textureWidth, int textureHeight) const;

  // --- the steps of the pass; public so each rule can be checked on its own
  void RefreshEntityRenderers();
  void MoveEntityRenderersToTemporaryLayer();
  void RestoreSceneLightLayers();
  void RestoreRendererLayers();
  void SnapEntityVisualsForPixelPass(int textureWidth, int textureHeight);
  void RestoreSnappedEntityVisuals();
  [[nodiscard]] static engine::Transform* GetEntitySnapRoot(const engine::Renderer& renderer);
  [[nodiscard]] static bool IsPhysicsOrGameplayRoot(const engine::Transform* target);
  [[nodiscard]] bool HasEntityRendererAncestor(const engine::Transform* current) const;

  static void Reflect(engine::TypeBuilder<EntityRenderTexturePixelator>& t);

 private:
  struct LayerRecord {
    engine::Ref<engine::GameObject> object;
    int layer = 0;
  };
  struct PositionRecord {
    engine::Ref<engine::Transform> transform;
    engine::Vec3 position;
  };

  void RegisterRenderCallbacks();
  void UnregisterRenderCallbacks();
  void Initialize();
  [[nodiscard]] bool IsPixelationSupportedInCurrentScene() const;
  void SetRuntimePixelationActive(bool value);
  void EnsureRenderTexture(int width, int height);
  [[nodiscard]] static std::shared_ptr<engine::RenderTexture> CreateRenderTexture(int width, int height, const std::string& textureName);
  static void ReleaseRenderTexture(std::shared_ptr<engine::RenderTexture>& texture);
  void ConfigureEntityCamera(int textureWidth, int textureHeight);
  void UpdateOutputPlane(int textureWidth, int textureHeight);
  void RenderEntityTexture(const std::shared_ptr<engine::RenderTexture>& texture, engine::Color backgroundColor);
  void OnEndCameraRendering(engine::Camera* renderingCamera);
  [[nodiscard]] bool ValidateRenderTargets();
  void MeasureTextureOrientation();
  void HideOutputPlane();
  [[nodiscard]] engine::SpriteRenderer* DefaultOutputPlane() const;
  void SubscribeFrameStep();
  void UnsubscribeFrameStep();
  void ResolveSourceCamera();
  [[nodiscard]] bool PixelCamSees(const engine::GameObject* o) const;
  void FailInitialization(const std::string& message);

  std::shared_ptr<engine::RenderTexture> entityTexture_;
  std::shared_ptr<engine::RenderTexture> entityWhiteTexture_;
  std::shared_ptr<engine::Material> outputMaterial_;

  int entitySortingLayerId_ = -1;
  int temporaryLayer_ = -1;
  int originalSourceCullingMask_ = -1;
  float nextRendererRefreshTime_ = 0;
  float initializationTime_ = 0;
  bool layersAreTemporarilyChanged_ = false;
  bool initialized_ = false;
  bool renderCallbacksRegistered_ = false;
  bool renderingEntityTexture_ = false;
  bool runtimePixelationActive_ = false;
  bool renderTargetNeedsValidation_ = true;
  bool renderTargetFailed_ = false;
  bool measuredTextureFlipY_ = false;
  int sourceFramesRendered_ = 0;
  int64_t calibratedSceneHandle_ = -1;

  std::vector<engine::Ref<engine::Renderer>> entityRenderers_;
  std::vector<engine::Ref<engine::Light2D>> sceneLights_;
  std::unordered_map<int64_t, LayerRecord> originalLayers_;  // by object instance id
  std::unordered_set<int64_t> temporarilyMovedLightObjects_;
  std::unordered_set<int64_t> activeEntityRendererTransforms_;
  std::unordered_set<int64_t> physicsRootsThatCannotBeSnapped_;
  std::unordered_map<int64_t, PositionRecord> originalSnappedPositions_;  // by transform instance id
  std::unordered_map<int64_t, engine::Vec3> snapOffsetsByEntityRoot_;
  std::vector<int64_t> snapOrder_;  // the recorded transforms in the order they moved

  engine::Event<engine::Camera*>::Token endCameraToken_ = 0;
  engine::Event<>::Token frameToken_ = 0;
};

VEL_ENUM(EntityRenderTexturePixelator::TextureOrientation, {"Auto", 0}, {"Normal", 1}, {"FlipY", 2});
