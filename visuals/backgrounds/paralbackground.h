// A background layer that follows the camera: by a fraction of its motion (parallax), or in jumps
// that keep it near the camera (following mode), and, for a wide layer, re-centred horizontally
// whenever the view would reach one of its edges, so the player never sees past it.
//
// Lifecycle: enabling subscribes UpdateParallax to the camera rig's "camera updated" notification
// (raised after the rig has placed its camera, possibly several times a frame: the layer moves once
// a frame); disabling unsubscribes. Start measures the layer and records where the camera is, so
// the first update moves the layer by nothing. Without `autofix`, binding another camera later
// keeps the last recorded position: the next update moves the layer by its share of the jump.
#pragma once

#include <cstdint>

#include "engine/camera/virtual_camera.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"

class ParalBackground : public engine::Component {
  VEL_COMPONENT(ParalBackground, engine::Component)

 public:
  // The camera followed; unset, the object tagged "Camera" is taken (and kept here).
  engine::Ref<engine::GameObject> Camera;
  float parallax = 0;  // the layer moves by this share of the camera's x motion (1: fixed on screen)
  float parallay = 0;  // and by this share of its y motion
  bool disableYaxis = false;
  bool isfollowing = false;  // jump onto the camera once it is more than 5 units away on an axis
  bool isextention = false;  // re-centre a wide layer before the view reaches its edge
  float FixedSize = 0;       // the layer's half width for the re-centring; 0 takes the sprite's
  float FixedOffenset = 0;   // how far ahead of the camera a re-centred layer's centre goes
  bool autofix = false;      // re-base on the camera's position whenever a camera is bound again

  engine::Ref<engine::Transform> cameraTransform;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  engine::Vec3 lastCameraPosition;
  float extensionHalfWidth = 0;
  bool cameraInitialized = false;
  bool hasInitializedCamera = false;
  bool extensionInitialized = false;
  int64_t lastUpdatedFrame = -1;

  // The rig's notification: `brain` drives the camera that was just placed.
  void UpdateParallax(engine::CameraBrain* brain);
  bool TryBindCamera();
  void InitializeExtension();
  void InitializeCameraPosition();
  void FollowCameraByTiles();
  void WrapHorizontally(engine::CameraBrain* brain);
  // Half the width the camera sees (orthographic only; 0 without a camera or in perspective).
  [[nodiscard]] float GetCameraHalfWidth(engine::CameraBrain* brain) const;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  static void Reflect(engine::TypeBuilder<ParalBackground>& t);

 private:
  void DisableExtension(const std::string& why);
};
