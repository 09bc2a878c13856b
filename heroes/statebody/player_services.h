// The state-machine hero's calls into the camera controller (combat/services/camera.h): its size
// list (front: the size in force, back: the camera's base size) that moves push zoom requests onto,
// and its immediate zoom. Without a controller in the scene there is no list and no zoom.
// Internal to the state-machine hero's source files.
#pragma once

#include <vector>

#include "combat/services/camera.h"

namespace player_services {

inline std::vector<float>* CameraSizes() {
  CameraControl* camera = CameraControl::Current();
  return camera ? camera->Flist() : nullptr;
}

inline void SetCameraSize(float size) {
  if (CameraControl* camera = CameraControl::Current()) camera->SetSize(size);
}

}  // namespace player_services
