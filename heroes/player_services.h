// The state-machine hero's calls into the camera controller, which another module builds: its
// size list (front: the size in force, back: the camera's base size) that moves push zoom requests
// onto, and its immediate zoom. Without the controller there is no list and no zoom.
// Internal to the state-machine hero's source files.
#pragma once

#include <vector>

#if __has_include("game/cameramain.h")
#include "game/cameramain.h"
#define VEL_PLAYER_HAS_CAMERAMAIN 1
#endif

namespace player_services {

inline std::vector<float>* CameraSizes() {
#ifdef VEL_PLAYER_HAS_CAMERAMAIN
  if (Cameramain* c = Cameramain::instance.Get()) return &c->Flist;
#endif
  return nullptr;
}

inline void SetCameraSize(float size) {
#ifdef VEL_PLAYER_HAS_CAMERAMAIN
  if (Cameramain* c = Cameramain::instance.Get()) c->SetSize(size);
#endif
  (void)size;
}

}  // namespace player_services
