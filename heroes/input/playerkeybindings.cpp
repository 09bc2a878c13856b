/*
 * Answers gameplay's input queries in a fixed order: the gate first, then the bound key unless the
 * platform is mobile, then the hub's touch state. The bound keys sit in one file-level table that
 * Current() fills from the settings on first use. SetKey and ResetDefaults change that table and
 * the stored values together, so a later Load reads back the same keys. The prompt and name
 * functions at the end turn the bindings into text for the player.
 */
#include "heroes/input/playerkeybindings.h"

#include <utility>

#include "combat/services/game_state.h"
#include "engine/input/input.h"
#include "engine/store/settings.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "heroes/input/playerinput.h"
#include "heroes/services/dialogue.h"


using engine::KeyCode;
using Action = PlayerKeyBindings::Action;

namespace {

int Index(Action a) { return static_cast<int>(a); }

bool DialogueShowing() {
  const WorldDialogue* d = WorldDialogue::Current();
  return d && d->IsDialogueActive();
}

// Reads one stored binding; a missing value or a number that is no key falls back to the default.
KeyCode StoredKeyOr(Action a, KeyCode fallback) {
  int code = engine::Settings::GetInt(PlayerKeyBindings::PrefsKey(a), static_cast<int>(fallback));
  return engine::IsDefinedKeyCode(code) ? static_cast<KeyCode>(code) : fallback;
}

void StoreKey(Action a, KeyCode key) {
  engine::Settings::SetInt(PlayerKeyBindings::PrefsKey(a), static_cast<int>(key));
}

// The keyboard and mouse side of a query: never read on a mobile platform.
bool KeyboardSide(bool (*query)(KeyCode), Action a) {
  return !engine::Input::IsMobilePlatform() && query(PlayerKeyBindings::GetKeyCode(a));
}

// Plain functions with one signature, so that KeyboardSide can take the kind of query as a
// pointer.
bool KeyGet(KeyCode k) { return engine::Input::GetKey(k); }
bool KeyDown(KeyCode k) { return engine::Input::GetKeyDown(k); }
bool KeyUp(KeyCode k) { return engine::Input::GetKeyUp(k); }

// Constant-initialised, so the table is sane however early it is read; filled by the first Load.
std::array<KeyCode, PlayerKeyBindings::kActionCount> boundKeys = PlayerKeyBindings::Defaults;
bool loadedOnce = false;

}  // namespace

std::array<KeyCode, PlayerKeyBindings::kActionCount>& PlayerKeyBindings::Current() {
  // Code outside Load should reach the table through here; reading boundKeys directly before the
  // first load would give the defaults instead of the player's keys.
  if (!loadedOnce) Load();
  return boundKeys;
}

bool PlayerKeyBindings::IsAction(Action action) {
  // Both bounds are needed: the enumeration is a signed 32-bit integer, so a cast value can be
  // negative as well as too large.
  return Index(action) >= 0 && Index(action) < kActionCount;
}

KeyCode PlayerKeyBindings::DefaultKey(Action action) {
  return IsAction(action) ? Defaults[Index(action)] : KeyCode::None;
}

KeyCode PlayerKeyBindings::GetKeyCode(Action action) {
  return IsAction(action) ? Current()[Index(action)] : KeyCode::None;
}

std::string PlayerKeyBindings::PrefsKey(Action action) {
  // A value without an enumerator name uses its number instead, so 12 gives "KeyBinding.12".
  const std::string* name = engine::EnumNames<Action>::Table().NameOf(Index(action));
  return std::string(PrefsPrefix) + (name ? *name : std::to_string(Index(action)));
}

void PlayerKeyBindings::Load() {
  loadedOnce = true;
  // Writes boundKeys directly because Current() is the function that calls Load.
  for (Action a : EditableActions) boundKeys[Index(a)] = StoredKeyOr(a, DefaultKey(a));
  // A store without a revision reads as 0 and goes on to the move below. Once 1 is stored the move
  // is skipped, so a player who later puts Jump on Space on purpose keeps it.
  if (engine::Settings::GetInt(DefaultsRevisionKey, 0) > 0) return;

  // Early builds bound Jump to Space, which now switches heroes: move a stored Space jump onto W once.
  if (boundKeys[Index(Action::Jump)] == KeyCode::Space) {
    boundKeys[Index(Action::Jump)] = KeyCode::W;
    StoreKey(Action::Jump, KeyCode::W);
  }
  engine::Settings::SetInt(DefaultsRevisionKey, DefaultsRevision);
  engine::Settings::Save();
}

// --- the gate

bool PlayerKeyBindings::GameplayInputAllowed() {
  if (GameState::IsGameplayPaused()) return false;
  return !GameplayPanelInputLock::IsLocked();
}

bool PlayerKeyBindings::IsActionAllowed(Action action) {
  if (GameplayInputAllowed()) return true;
  // A showing dialogue holds the lock itself; Interact must still reach it to advance the lines.
  return action == Action::Interact && !GameState::IsGameplayPaused() && DialogueShowing();
}

// --- queries

bool PlayerKeyBindings::GetKey(Action action) {
  if (!IsActionAllowed(action)) return false;
  // Either side is enough: a key that does not match still leaves the hub to be asked, and a
  // missing hub counts as not held.
  if (KeyboardSide(&KeyGet, action)) return true;
  PlayerInput* hub = PlayerInput::instance.Get();
  return hub && hub->MobileHeld(action);
}

bool PlayerKeyBindings::GetKeyDown(Action action) {
  if (!IsActionAllowed(action)) return false;
  // Press edges merge without regard to the other side, so a touch press is reported even while
  // the bound key is already held.
  if (KeyboardSide(&KeyDown, action)) return true;
  PlayerInput* hub = PlayerInput::instance.Get();
  return hub && hub->MobileDown(action);
}

bool PlayerKeyBindings::GetKeyUp(Action action) {
  if (!IsActionAllowed(action)) return false;
  if (KeyboardSide(&KeyUp, action)) return true;
  PlayerInput* hub = PlayerInput::instance.Get();
  return hub && hub->MobileUp(action);
}

// Each GetKey passes the gate, so a closed gate gives 0. The move actions have no touch flag, so
// on a mobile platform the result is 0 too.
float PlayerKeyBindings::GetHorizontal() {
  return (GetKey(Action::MoveRight) ? 1.0f : 0.0f) - (GetKey(Action::MoveLeft) ? 1.0f : 0.0f);
}

float PlayerKeyBindings::GetVertical() {
  // The Jump side can also come from the touch flag, but MoveDown has none, so a mobile platform
  // yields 0 or 1 here.
  return (GetKey(Action::Jump) ? 1.0f : 0.0f) - (GetKey(Action::MoveDown) ? 1.0f : 0.0f);
}

// --- rebinding

void PlayerKeyBindings::SetKey(Action action, KeyCode key) {
  if (!IsAction(action) || key == KeyCode::None || key == KeyCode::Escape) return;
  std::array<KeyCode, kActionCount>& current = Current();
  // Kept before the table changes, because the swap below hands it to the other action. With the
  // defaults, putting Jump on D gives MoveRight the old W, and both changes are stored.
  const KeyCode old = current[Index(action)];

  // The action that holds the key now takes the old one, so every action stays bound.
  for (Action other : EditableActions) {
    if (other == action || current[Index(other)] != key) continue;
    if (DefaultKey(other) == DefaultKey(action)) continue;
    current[Index(other)] = old;
    StoreKey(other, old);
    break;
  }
  current[Index(action)] = key;
  StoreKey(action, key);
  // One flush after both writes, so the two halves of a swap are saved together.
  engine::Settings::Save();
}

void PlayerKeyBindings::ResetDefaults() {
  std::array<KeyCode, kActionCount>& current = Current();
  for (Action a : EditableActions) {
    current[Index(a)] = Defaults[Index(a)];
    StoreKey(a, Defaults[Index(a)]);
  }
  // Storing the revision along with the defaults keeps a later Load from running the Space move on
  // them.
  engine::Settings::SetInt(DefaultsRevisionKey, DefaultsRevision);
  engine::Settings::Save();
}

// --- display names

std::string PlayerKeyBindings::GetActionName(Action action) {
  switch (action) {
    case Action::MoveLeft: return "向左移动";
    case Action::MoveRight: return "向右移动";
    case Action::Jump: return "跳跃";
    case Action::MoveDown: return "向下/落下";
    case Action::Attack: return "普通攻击";
    case Action::Skill: return "E技能";
    case Action::Ultimate: return "终结技";
    case Action::Dash: return "冲刺";
    case Action::Interact: return "交互";
    case Action::SwitchNext: return "下一角色";
    case Action::SwitchPrevious: return "上一角色";
  }
  // A value outside the enumeration has no name of its own: its number stands for it.
  return std::to_string(Index(action));
}

std::string PlayerKeyBindings::WithInteractKey(const std::string& line) {
  const std::string bound = GetKeyName(GetKeyCode(Action::Interact));
  const std::string usual = GetKeyName(DefaultKey(Action::Interact));
  // Compares display names, not key codes, since the names are what the line contains.
  if (bound == usual) return line;
  std::string shown = line;
  // The brackets, or the leading words and the trailing space, are part of the search text, so a
  // bare letter elsewhere in the line is left alone. With Interact moved from F to G, "[F]"
  // becomes "[G]".
  for (const auto& [from, to] : {std::pair{"[" + usual + "]", "[" + bound + "]"},
                                 std::pair{"按下 " + usual + " ", "按下 " + bound + " "}}) {
    // The search resumes behind the inserted text, so a replacement is never scanned again and the
    // loop ends.
    for (size_t at = shown.find(from); at != std::string::npos; at = shown.find(from, at + to.size()))
      shown.replace(at, from.size(), to);
  }
  return shown;
}

// WithInteractKey builds its search and replacement text from these names, so a changed label also
// changes the prompts.
std::string PlayerKeyBindings::GetKeyName(KeyCode key) {
  switch (key) {
    case KeyCode::Return: return "回车";
    case KeyCode::Space: return "空格";
    case KeyCode::RightShift: return "右Shift";
    case KeyCode::LeftShift: return "左Shift";
    case KeyCode::Mouse0: return "鼠标左键";
    case KeyCode::Mouse1: return "鼠标右键";
    default: break;
  }
  const std::string& name = engine::KeyCodeName(key);
  // A key without a name shows its numeric code, so the result is not blank.
  return name.empty() ? std::to_string(static_cast<int>(key)) : name;
}
