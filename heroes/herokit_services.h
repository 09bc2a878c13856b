// The hero kit base's call into the camera controller, which may not be part of the build yet: the
// zoom of a parry. Without the controller the parry plays without it. Internal to the kit base.
#pragma once

#if __has_include("game/cameramain.h")
#include "game/cameramain.h"
#define VEL_KIT_HAS_CAMERAMAIN 1
#endif

namespace herokit_services {

// Zooms the camera to its resting size divided by `divisor`; it eases back by itself.
inline void ZoomCamera(float divisor) {
#ifdef VEL_KIT_HAS_CAMERAMAIN
  if (Cameramain* c = Cameramain::instance.Get(); c && !c->Flist.empty()) c->SetSize(c->Flist[0] / divisor);
#endif
  (void)divisor;
}

}  // namespace herokit_services
