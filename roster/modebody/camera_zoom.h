// The camera zoom the mode-driven heroes ask for, through the camera controller; a scene without a
// camera controller skips it. Internal to roster/modebody.
#pragma once

#include "game/camera/cameramain.h"

namespace modebody_camera {

// The lens at once to the base gameplay size (the first stacked size) divided by `divisor`.
inline void ZoomTo(float divisor) {
  Cameramain* c = Cameramain::instance.Get();
  if (c && !c->Flist.empty() && divisor != 0) c->SetSize(c->Flist.front() / divisor);
}

}  // namespace modebody_camera
