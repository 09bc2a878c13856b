// The hero switch interface: what the game manager drives on every hero body, whichever framework
// the hero is built on (the kit-driven body, the mode-driven body, the state-machine body).
//
// Protocol, as the game manager runs it:
// - at the start of a scene the first hero gets `playerController`, then Initialize() and reset();
// - on a switch the outgoing hero gets returntoIdle(); the incoming hero is moved to the outgoing
//   hero's place and activated, gets `playerController`, Initialize(), reset(), a refresh of the
//   team frames, and cdadjust(seconds it spent on the bench);
// - after a switch the manager adopts the incoming hero's `CameraPoint` as the camera's follow point.
// The default bodies do nothing, so a body implements only the steps it needs.
//
// Find it on a hero object with GetComponent<PlayerScript>() (components are looked up by
// dynamic_cast, so the interface is found on any body that derives from it).
#pragma once

#include "engine/core/gameobject.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"

class PlayerScript {
 public:
  virtual ~PlayerScript() = default;

  // The team-HUD object (the one carrying the hero-team frames) handed over when the hero comes in.
  engine::Ref<engine::GameObject> playerController;
  // The point the camera follows for this hero (the hero's child "CMP").
  engine::Ref<engine::GameObject> CameraPoint;

  // One-time set-up; a body that is already set up ignores it.
  virtual void Initialize() {}
  // The hero comes in: it becomes the active hero.
  virtual void reset() {}
  // The hero goes out.
  virtual void returntoIdle() {}
  // The hero comes back after `time` seconds on the bench.
  virtual void cdadjust(float time) { (void)time; }

  // The interface's scene fields, for a body's Reflect: the interface is no component, so each
  // body that derives from it declares them through this one call.
  template <class Body>
  static void ReflectFields(engine::TypeBuilder<Body>& t) {
    using ObjectRef = engine::Ref<engine::GameObject>;
    t.Field("playerController", static_cast<ObjectRef Body::*>(&PlayerScript::playerController))
        .Field("CameraPoint", static_cast<ObjectRef Body::*>(&PlayerScript::CameraPoint));
  }
};
