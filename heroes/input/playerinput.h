// The input hub: one component in the HUD, reached through `instance` (the newest hub wins; nothing
// clears it). It turns the on-screen controls into the touch side of the key-binding queries and
// holds the parry meter.
//
// - Touch flags, one per touch-capable action, held while any owner (a finger on a button, a button
//   of the same action) holds the action down. Several hero bodies, kits and the HUD read the flags
//   directly.
// - Press and release latches, fixed once per frame in the hub's frame step: a press or release is
//   reported for exactly one update, and a press and a release that both land between two updates
//   are both reported in the next one.
// - The parry meter `ParryTime`, 0 to 60: a parry needs 10 and spends 10 (ChangeParryValue(-1)); it
//   refills 0.8 per second of game time in the fixed step, so it does not refill while paused. The
//   scene object "SwitchButton" shows it (image fill, and the animator state "UIFeedBack" each time
//   the meter crosses a multiple of 10); without that object only the value changes.
// - Wired handlers (OnAttackButtonDown...) that scene data can bind to buttons by method name; they
//   write a flag alone, without an owner.
//
// Everything obeys the gameplay input gate: while it is closed no press is accepted, and what is held
// is dropped by the panel lock's first acquire and, in any case, by the next frame step.
//
// Lifecycle: creation makes it `instance` with a full meter; disabling the instance, and losing
// application focus, drop all touch input.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>

#include "combat/services/parry_meter.h"
#include "engine/core/component.h"
#include "heroes/input/playerkeybindings.h"

// The enemy body reads the parry meter through ParryMeter.
class PlayerInput : public engine::Component, public ParryMeter {
  VEL_COMPONENT(PlayerInput, engine::Component)

 public:
  // The index the wired handlers OnButtonClick and OnButtonUp take.
  enum class Input { attack = 0, ability = 1, ult = 2, dash = 3, space = 4, switchs = 5 };
  using Action = PlayerKeyBindings::Action;
  static constexpr int kActionCount = PlayerKeyBindings::kActionCount;
  static constexpr float kParryMax = 60;
  static constexpr float kParryCost = 10;  // what one parry needs and spends

  static inline engine::Ref<PlayerInput> instance;

  // --- touch flags
  bool attackPressed = false;
  bool abilityPressed = false;
  bool ultPressed = false;
  bool dashPressed = false;
  bool spacePressed = false;
  bool switchPressed = false;
  bool interactPressed = false;

  // --- parry meter
  float ParryTime = kParryMax;
  bool ParryAble = false;  // kept for scene data; nothing reads it
  float Parry = 0;         // kept for scene data; nothing reads it
  // The meter after the previous change, to see a multiple of 10 crossed. It starts full like the
  // meter, so a first change at a full meter is not mistaken for a crossing.
  float lastParryValue = kParryMax;
  // ParryMeter: the meter holds one parry's cost.
  [[nodiscard]] bool CanParry() const override { return ParryTime >= kParryCost; }

  // --- latches, indexed by the action's value
  std::array<bool, kActionCount> previousHeld{};  // the flag seen at the last update
  std::array<bool, kActionCount> down{};          // pressed / released in this frame
  std::array<bool, kActionCount> up{};
  std::array<bool, kActionCount> pendingDown{};   // reported since the last update
  std::array<bool, kActionCount> pendingUp{};
  std::map<Action, std::set<int64_t>> touchOwners;  // who holds each action down

  // --- queries read through PlayerKeyBindings
  [[nodiscard]] bool MobileHeld(Action action) const;
  [[nodiscard]] bool MobileDown(Action action) const;
  [[nodiscard]] bool MobileUp(Action action) const;

  // Adds (pressed) or removes one owner of an action. A press the gate refuses is ignored; a
  // release is always accepted.
  void SetTouch(Action action, int64_t owner, bool pressed);
  // Drops every flag, owner and latch of the hub in use; nothing without a hub.
  static void ClearPressedInput();
  // Moves the meter by 10 x value, within 0..60.
  void ChangeParryValue(float value);
  // A hub exists, the game is not paused and the panel lock is free (no Interact exception).
  [[nodiscard]] static bool CanAcceptGameplayInput();

  // --- wired handlers: Down sets the flag when gameplay input is accepted, Up clears it always
  void OnAttackButtonDown();
  void OnAbilityButtonDown();
  void OnUltButtonDown();
  void OnDashButtonDown();
  void OnSpaceButtonDown();
  void OnSwitchButtonDown();
  void OninteractButtonDown();
  void OnAttackButtonUp();
  void OnAbilityButtonUp();
  void OnUltButtonUp();
  void OnDashButtonUp();
  void OnSpaceButtonUp();
  void OnSwitchButtonUp();
  void OninteractButtonUp();
  void OnButtonClick(Input i);
  void OnButtonUp(Input i);

  [[nodiscard]] bool Attack() const { return attackPressed; }
  [[nodiscard]] bool Ability() const { return abilityPressed; }
  [[nodiscard]] bool ULT() const { return ultPressed; }
  [[nodiscard]] bool Dash() const { return dashPressed; }
  [[nodiscard]] bool Space() const { return spacePressed; }
  [[nodiscard]] bool Switch() const { return switchPressed; }
  [[nodiscard]] bool Interact() const { return interactPressed; }

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnApplicationFocus(bool focused) override;

  static void Reflect(engine::TypeBuilder<PlayerInput>& t);

 private:
  // The flag of an action or of a wired index; null for the actions without one.
  [[nodiscard]] static bool PlayerInput::* FlagOf(Action action);
  [[nodiscard]] static bool PlayerInput::* FlagOf(Input i);
  void UpdateLatches(Action action);
  void DropAction(Action action);
  void ClearAll();
  void ShowMeter(bool crossedMultipleOfTen) const;
};

VEL_ENUM(PlayerInput::Input, {"attack", 0}, {"ability", 1}, {"ult", 2}, {"dash", 3}, {"space", 4},
         {"switchs", 5});
