// A simple shake of the virtual camera: for twice the given duration of real time its local
// position jumps around the position it had before, by up to 1.2 × the intensity, on every frame
// and physics step; the follow target is held aside meanwhile (the camera controller leaves it
// alone), and both come back exactly at the end. A shake started during another renews its time
// and intensity only, so the end restores what was there before the first.
//
// Lifecycle: on the virtual camera's object; the newest one that started is `instance`. Without a
// virtual camera on its object a shake request does nothing.
#pragma once

#include "engine/camera/virtual_camera.h"
#include "engine/core/scene.h"

class CameraShake : public engine::Component {
  VEL_COMPONENT(CameraShake, engine::Component)

 public:
  engine::Ref<engine::VirtualCamera> virtualCamera;
  float shakeTimer = 0;
  float shakeIntensity = 0;
  engine::Vec3 originalPos;
  static inline engine::Ref<CameraShake> instance;
  bool isshake = false;
  engine::Ref<engine::Transform> g;

  void ShakeCamera(float intensity, float duration);

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  static void Reflect(engine::TypeBuilder<CameraShake>& t);

 private:
  void Jitter();
};
