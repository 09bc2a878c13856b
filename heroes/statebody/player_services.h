// The state-machine hero's calls into the camera controller: its size list (front: the size in
// force, back: the camera's base size) that moves push zoom requests onto, and its immediate zoom.
// Without a controller in the scene there is no list and no zoom.
// Internal to the state-machine hero's source files.
#pragma once

#include <vector>

#include "game/camera/cameramain.h"

namespace player_services {

inline std::vector<float>* CameraSizes() {
  if (Cameramain* c = Cameramain::instance.Get()) return &c->Flist;
  return nullptr;
}

inline void SetCameraSize(float size) {
  if (Cameramain* c = Cameramain::instance.Get()) c->SetSize(size);
}

}  // namespace player_services
