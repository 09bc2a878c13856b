// The one table through which gameplay reads the keyboard, the mouse buttons and the on-screen touch
// controls: eleven bindable actions, their default and current keys, held / pressed / released
// queries that merge the bound key with the input hub's touch flags, the two movement axes,
// rebinding with a swap rule, and the display names the rebinding editor shows.
//
// Every query passes the gameplay input gate: closed while the game is paused or while the counted
// panel lock (GameplayPanelInputLock) is held. Interact alone stays open while a world dialogue is
// showing and the game is not paused, so that the Interact key can advance the dialogue that holds
// the lock. On a mobile platform the keyboard and mouse are never read.
//
// Lifecycle: the bindings are loaded from the stored settings the first time the class is used;
// afterwards only SetKey and ResetDefaults change them, each writing through to the stored
// settings and flushing at once. Load() may be called again to re-read the store.
//
// The stored form is part of the save format: "KeyBinding." + the action's enumerator name holds the
// key code as an int (the engine's key-code numbering), and "KeyBinding.DefaultsRevision" holds 1
// once the one-time move of a Jump bound to Space onto W has run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/reflect.h"
#include "engine/input/keycode.h"

class PlayerKeyBindings {
 public:
  enum class Action : int32_t {
    MoveLeft = 0,
    MoveRight = 1,
    Jump = 2,
    MoveDown = 3,
    Attack = 4,
    Skill = 5,
    Ultimate = 6,
    Dash = 7,
    Interact = 8,
    SwitchNext = 9,
    SwitchPrevious = 10,
  };
  static constexpr int kActionCount = 11;

  // Every loop over actions (loading, resetting, the swap search, the hub's latch update, the
  // editor's rows) walks this array, in this order.
  static constexpr std::array<Action, kActionCount> EditableActions{
      Action::MoveLeft, Action::MoveRight, Action::Jump,     Action::MoveDown,
      Action::Attack,   Action::Skill,     Action::Ultimate, Action::Dash,
      Action::Interact, Action::SwitchNext, Action::SwitchPrevious};

  // The default key of each action, indexed by the action's value.
  static constexpr std::array<engine::KeyCode, kActionCount> Defaults{
      engine::KeyCode::A,      engine::KeyCode::D, engine::KeyCode::W,         engine::KeyCode::S,
      engine::KeyCode::Mouse0, engine::KeyCode::E, engine::KeyCode::Q,         engine::KeyCode::LeftShift,
      engine::KeyCode::F,      engine::KeyCode::Space, engine::KeyCode::C};

  static constexpr const char* PrefsPrefix = "KeyBinding.";
  static constexpr const char* DefaultsRevisionKey = "KeyBinding.DefaultsRevision";
  static constexpr int DefaultsRevision = 1;

  // True for the eleven actions above, false for any other value.
  [[nodiscard]] static bool IsAction(Action action);
  // The default key of an action; None for a value outside the table.
  [[nodiscard]] static engine::KeyCode DefaultKey(Action action);
  // The key bound now; None for a value outside the table.
  [[nodiscard]] static engine::KeyCode GetKeyCode(Action action);
  // "KeyBinding." + the action's enumerator name.
  [[nodiscard]] static std::string PrefsKey(Action action);

  // --- the gate
  [[nodiscard]] static bool GameplayInputAllowed();
  [[nodiscard]] static bool IsActionAllowed(Action action);

  // --- queries: false while the action is not allowed
  [[nodiscard]] static bool GetKey(Action action);      // held
  [[nodiscard]] static bool GetKeyDown(Action action);  // pressed in this frame
  [[nodiscard]] static bool GetKeyUp(Action action);    // released in this frame
  // MoveRight held minus MoveLeft held: -1, 0 or +1 (both held: 0).
  [[nodiscard]] static float GetHorizontal();
  // Jump held minus MoveDown held.
  [[nodiscard]] static float GetVertical();

  // --- rebinding. None and Escape are ignored; a key another action holds swaps the two keys.
  static void SetKey(Action action, engine::KeyCode key);
  static void ResetDefaults();

  // --- display names
  [[nodiscard]] static std::string GetActionName(Action action);
  [[nodiscard]] static std::string GetKeyName(engine::KeyCode key);
  // A line for the player that names the default Interact key ("[F]", "按下 F "), with the key
  // bound now in its place: a sign or prompt never names a key that no longer interacts.
  [[nodiscard]] static std::string WithInteractKey(const std::string& line);

  // Reads the stored bindings (stored codes that are not defined keys fall back to the default)
  // and runs the one-time defaults migration.
  static void Load();

 private:
  static std::array<engine::KeyCode, kActionCount>& Current();
};

VEL_ENUM(PlayerKeyBindings::Action, {"MoveLeft", 0}, {"MoveRight", 1}, {"Jump", 2}, {"MoveDown", 3},
         {"Attack", 4}, {"Skill", 5}, {"Ultimate", 6}, {"Dash", 7}, {"Interact", 8}, {"SwitchNext", 9},
         {"SwitchPrevious", 10});
