// The game manager's hero switch calls into the hero's kit, a component on the hero's object beside
// its body: the outgoing hero may leave the field with a move of its own, and the incoming one may
// answer a switch-parry with its own stance instead of its body's StartParry. The manager looks the
// hooks up on each hero's object with GetComponent<HeroSwitchHooks>() and calls only what it finds.
//
// Every kit on the kit base 角色基础代码 (heroes/kit/herokit.h) has them, doing nothing; a kit
// overrides what it needs (the flying-sword hero's plunging finisher). A kit that is not on the kit
// base (the transforming greatsword hero sits beside a `Controlable` body) derives from this class
// itself and overrides what it needs.
//
// Order inside a switch (game/flow/gamemanager_switch.cpp):
//   1. outgoing: PlayMieBeforeSwitchOut(), then its body's returntoIdle();
//   2. the incoming hero is brought in (activated, Initialize, reset, cdadjust);
//   3. when an enemy-attack window is pending and the parry meter holds a parry: the outgoing hero
//      is made invincible, the incoming one not, it is placed at the window's point, and then
//      StartSwitchParry() when TakesSwitchParry() (else its body's StartParry()); it then faces the
//      attacker and the window is cleared.
#pragma once

class HeroSwitchHooks {
 public:
  // Called on the outgoing hero before the switch takes it out. The flying-sword hero queues its
  // plunging finisher here when it is transformed and in the air, so that it leaves with that move.
  virtual void PlayMieBeforeSwitchOut() {}
  // Whether this kit answers a switch-parry itself (with StartSwitchParry) in place of the body's
  // StartParry. A kit that overrides StartSwitchParry returns true.
  [[nodiscard]] virtual bool TakesSwitchParry() const { return false; }
  // Called on the incoming hero when a switch-parry is due and TakesSwitchParry() is true. The
  // transforming greatsword hero marks a switch-parry pending for 1 s of game time, stops its
  // body and plays its parry stance here.
  virtual void StartSwitchParry() {}

 protected:
  ~HeroSwitchHooks() = default;
};
