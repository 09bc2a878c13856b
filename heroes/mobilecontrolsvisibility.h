// Shows the on-screen touch controls only on the mobile platform: while the platform is mobile the
// children of this component's object are active, otherwise inactive. It sits on the touch-control
// canvas's root, which stays active itself (so the input hub on it keeps running on desktop too).
// Deactivated buttons and sticks let go of their fingers through their own disable hooks.
//
// Lifecycle: applied at creation and re-checked every frame, because a run (or a test script) may
// switch the platform at any time.
#pragma once

#include "engine/core/component.h"

class MobileControlsVisibility : public engine::Component {
  VEL_COMPONENT(MobileControlsVisibility, engine::Component)

 public:
  void Awake() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<MobileControlsVisibility>& t);

 private:
  void Apply();
};
