// What combat feel and the hero bodies ask of the camera controller (game/camera/cameramain.h): the
// rig a controller drives (combat feel shakes its noise channel), the zoom of a parry or a bullet
// time, and the stack of camera sizes that the heroes' moves push and pop. The game installs it for
// good: each operation finds the controller it needs, and without one there is no rig, no zoom and
// no stack.
#pragma once

#include <vector>

#include "engine/core/service.h"

namespace engine {
class GameObject;
}

class CameraControl : public engine::Service<CameraControl> {
 public:
  // The camera rig of the controller on `cameraObject` (the object tagged "MainCamera"), or nullptr.
  [[nodiscard]] virtual engine::GameObject* CameraRigOn(engine::GameObject* cameraObject) const = 0;
  // Cameramain::ZoomFromBase: the newest controller's lens at once at its base size (`Flist` entry
  // 0) / `divisor`; it eases back by itself.
  virtual void ZoomFromBase(float divisor) = 0;
  // Cameramain::SetSize on the newest controller: its lens at once at `size`.
  virtual void SetSize(float size) = 0;
  // The newest controller's `Flist` (requested sizes, the one in force at index 0, the base size
  // last), or nullptr.
  [[nodiscard]] virtual std::vector<float>* Flist() = 0;

 protected:
  ~CameraControl() = default;
};
