// The camera rig: virtual cameras say where the view should be; the brain on the output camera
// takes the live virtual camera with the highest priority each frame and puts the output camera
// there. A virtual camera's object carries its stages, each optional:
//   body     FramingBody   moves the virtual camera's transform after its follow target, damped;
//                          holds the lens within its minimum and maximum orthographic size
//   aim      (built in)    a perspective lens turns toward lookAt; an orthographic one never turns
//   confiner CameraConfiner keeps the orthographic view inside a 2D collider's bounds
//   noise    CameraNoise   shakes the result by amplitude and frequency gains
// Without a body the virtual camera stays where its transform is (content or code places it).
//
// Lifecycle: the rig system updates every brain after all LateUpdates of the frame, headless too,
// so the output camera's position and size are right for rendering and for tests. The body moves
// on scaled frame time (a paused game holds the camera); the noise runs on real time, frozen
// only while the time scale is 0, so a hit-stop does not freeze a shake.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {

class Camera;
class Collider2D;

struct LensSettings {
  float orthographicSize = 10;
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  // Mirrors the output camera's mode; set by the brain, read by code that sizes the lens.
  bool orthographic = true;
  static void Reflect(RecordBuilder<LensSettings>& b);
};

struct CameraState {
  Vec3 position;
  Quat rotation;
  LensSettings lens;
};

class FramingBody;

class VirtualCamera final : public Component {
  VEL_COMPONENT(VirtualCamera, Component)

 public:
  VirtualCamera();
  ~VirtualCamera() override;

  int priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  LensSettings lens;

  // The body stage on this object (nullptr without one).
  [[nodiscard]] FramingBody* body() const;
  // Where the view is after the last update (noise included).
  [[nodiscard]] const CameraState& state() const { return state_; }

  // One update: body, aim, confiner, noise, for an output of `aspect` (width / height).
  void UpdateCameraState(float aspect, float deltaTime, float noiseDeltaTime);

  // Live virtual cameras (enabled, on active objects), in the order they became live.
  [[nodiscard]] static const std::vector<VirtualCamera*>& Live();

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<VirtualCamera>& t);

 private:
  CameraState state_;
};

class FramingBody final : public Component {
  VEL_COMPONENT(FramingBody, Component)

 public:
  float cameraDistance = 10;  // the camera sits this far behind the target (towards -z)
  float xDamping = 0.3f;      // seconds to close most of the gap (0: no lag)
  float yDamping = 0.3f;
  Vec3 trackedObjectOffset;
  float minimumOrthoSize = 1;
  float maximumOrthoSize = 5000;

  // Puts the camera at `position` with `rotation` at once, without gliding there.
  void ForceCameraPosition(Vec3 position, Quat rotation);
  // Moves the virtual camera's transform towards its follow target.
  void MoveTowardsTarget(VirtualCamera& vcam, float deltaTime);
  [[nodiscard]] float ClampOrthoSize(float size) const;

  static void Reflect(TypeBuilder<FramingBody>& t);
};

class CameraConfiner final : public Component {
  VEL_COMPONENT(CameraConfiner, Component)

 public:
  // Read every update, so a shape set late (or moved) is honoured at once.
  Ref<Collider2D> boundingShape2D;

  // The position whose view of half size `halfExtents` fits the shape's bounds (centred on an
  // axis where the view is larger than the bounds); `position` unchanged without a shape.
  [[nodiscard]] Vec3 Confine(Vec3 position, Vec2 halfExtents) const;

  static void Reflect(TypeBuilder<CameraConfiner>& t);
};

class CameraNoise final : public Component {
  VEL_COMPONENT(CameraNoise, Component)

 public:
  float amplitudeGain = 0;
  float frequencyGain = 0;
  // The profile: units of offset and cycles per second at gain 1.
  float positionAmplitude = 0.3f;
  float frequency = 0.25f;
  float rollAmplitude = 0;  // degrees at gain 1

  // Advances the noise's clock and returns this update's offset (zero at amplitude gain 0).
  Vec3 Step(float deltaTime, float* rollDegrees);

  static void Reflect(TypeBuilder<CameraNoise>& t);

 private:
  double phase_ = 0;
};

// On the output camera: puts it where the live virtual camera with the highest priority says
// (the most recently live among equals).
class CameraBrain final : public Component {
  VEL_COMPONENT(CameraBrain, Component)

 public:
  [[nodiscard]] Camera* outputCamera() const;
  [[nodiscard]] VirtualCamera* activeVirtualCamera() const { return active_.Get(); }
  // Picks the virtual camera, updates it and writes the output camera.
  void ManualUpdate();

  // Raised after a brain has moved its camera (background layers follow it from here).
  static inline Event<CameraBrain*> cameraUpdated;
  [[nodiscard]] static const std::vector<CameraBrain*>& All();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<CameraBrain>& t);

 private:
  Ref<VirtualCamera> active_;
};

// Registers the rig's frame step once.
void EnsureCameraRigSystem();

}  // namespace engine
