// The camera zoom the mode-driven heroes ask for, through the camera controller when the build has
// it (its class is on its way); without one the zoom is skipped, as a scene without a camera
// controller would. Internal to roster/modebody.
#pragma once

#if __has_include("game/cameramain.h")
#include "game/cameramain.h"
#define VEL_MODEBODY_HAS_CAMERAMAIN 1
#endif

namespace modebody_camera {

// The lens at once to the base gameplay size (the first stacked size) divided by `divisor`.
inline void ZoomTo(float divisor) {
#ifdef VEL_MODEBODY_HAS_CAMERAMAIN
  Cameramain* c = Cameramain::instance.Get();
  if (c && !c->Flist.empty() && divisor != 0) c->SetSize(c->Flist.front() / divisor);
#endif
  (void)divisor;
}

}  // namespace modebody_camera
