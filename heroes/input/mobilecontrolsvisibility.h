// Shows the on-screen touch controls only on the mobile platform. A desktop player steers with the
// keyboard and mouse, so nothing of the touch layout may lie over the playfield there.
//
// Two ways, chosen in content:
// - by activation (the default): while the platform is mobile the children of this component's
//   object are active, otherwise inactive. It sits on the touch-control canvas's root, which stays
//   active itself (so the input hub on it keeps running on desktop too). Deactivated buttons and
//   sticks let go of their fingers through their own disable hooks.
// - by canvas group (`hideWithCanvasGroup`): for controls that game code shows and hides itself
//   (the HUD's interact button), the children keep their own active states and a canvas group on
//   this object (added when missing) draws and hits them on mobile only.
//
// Lifecycle: applied at creation and re-checked every frame, because a run (or a test script) may
// switch the platform at any time.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

class MobileControlsVisibility : public engine::Component {
  VEL_COMPONENT(MobileControlsVisibility, engine::Component)

 public:
  bool hideWithCanvasGroup = false;

  void Awake() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<MobileControlsVisibility>& t);

 private:
  void Apply();
  void ApplyByActivation(bool shown);
  void ApplyByGroup(bool shown);
};

// Moves a HUD rectangle to its place in the touch layout while the platform is mobile, and back to
// its desktop place otherwise (the team frames make room for the move stick).
//
// Lifecycle: the place is applied at creation and whenever the platform changes.
class MobilePlacement : public engine::Component {
  VEL_COMPONENT(MobilePlacement, engine::Component)

 public:
  engine::Vec2 desktopPosition;  // anchored positions
  engine::Vec2 mobilePosition;

  void Awake() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<MobilePlacement>& t);

 private:
  void Apply();
  int applied_ = -1;  // the platform the place was last applied for
};
