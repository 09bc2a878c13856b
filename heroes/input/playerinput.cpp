/*
 * Collects touch input from two sources: SetTouch, which counts owners per action, and the wired
 * handlers, which write flags directly. Both meet in the flags, and Update turns the flags and the
 * queued edges into one-frame press and release latches. Each action passes the gate separately in
 * Update, so a closed gate wipes its flag, owners and latches together. The static functions work
 * on the current instance, whichever hub that is.
 */
#include "heroes/input/playerinput.h"

#include "combat/services/game_state.h"
#include "heroes/input/gameplaypanelinputlock.h"

VEL_REGISTER_COMPONENT(PlayerInput);
// The hub is looked up when the function runs, not at registration, so the meter follows a
// replaced instance.
VEL_INSTALL_SERVICE(ParryMeter, []() -> ParryMeter* { return PlayerInput::instance.Get(); });

using Action = PlayerKeyBindings::Action;

namespace {
int Index(Action a) { return static_cast<int>(a); }
}  // namespace

void PlayerInput::Reflect(engine::TypeBuilder<PlayerInput>& t) {
  t.Field("attackPressed", &PlayerInput::attackPressed)
      .Field("abilityPressed", &PlayerInput::abilityPressed)
      .Field("ultPressed", &PlayerInput::ultPressed)
      .Field("dashPressed", &PlayerInput::dashPressed)
      .Field("spacePressed", &PlayerInput::spacePressed)
      .Field("switchPressed", &PlayerInput::switchPressed)
      .Field("interactPressed", &PlayerInput::interactPressed)
      .Field("ParryTime", &PlayerInput::ParryTime)
      .Field("ParryAble", &PlayerInput::ParryAble)
      .Field("Parry", &PlayerInput::Parry);
  t.Method("OnAttackButtonDown", &PlayerInput::OnAttackButtonDown)
      .Method("OnAbilityButtonDown", &PlayerInput::OnAbilityButtonDown)
      .Method("OnUltButtonDown", &PlayerInput::OnUltButtonDown)
      .Method("OnDashButtonDown", &PlayerInput::OnDashButtonDown)
      .Method("OnSpaceButtonDown", &PlayerInput::OnSpaceButtonDown)
      .Method("OnSwitchButtonDown", &PlayerInput::OnSwitchButtonDown)
      .Method("OninteractButtonDown", &PlayerInput::OninteractButtonDown)
      .Method("OnAttackButtonUp", &PlayerInput::OnAttackButtonUp)
      .Method("OnAbilityButtonUp", &PlayerInput::OnAbilityButtonUp)
      .Method("OnUltButtonUp", &PlayerInput::OnUltButtonUp)
      .Method("OnDashButtonUp", &PlayerInput::OnDashButtonUp)
      .Method("OnSpaceButtonUp", &PlayerInput::OnSpaceButtonUp)
      .Method("OnSwitchButtonUp", &PlayerInput::OnSwitchButtonUp)
      .Method("OninteractButtonUp", &PlayerInput::OninteractButtonUp)
      .Method("OnButtonClick", &PlayerInput::OnButtonClick)
      .Method("OnButtonUp", &PlayerInput::OnButtonUp);
}

// --- lifecycle

void PlayerInput::Awake() {
  instance = this;
  ParryTime = kParryMax;
  lastParryValue = ParryTime;
}

void PlayerInput::Update() {
  // The latches are rebuilt for each action in every frame, which is what ends a reported press
  // after one update.
  for (Action a : PlayerKeyBindings::EditableActions) {
    if (PlayerKeyBindings::IsActionAllowed(a)) {
      UpdateLatches(a);
    } else {
      DropAction(a);
    }
  }
}

void PlayerInput::OnDisable() {
  // ClearPressedInput acts on the current instance, so without this test a replaced hub being
  // disabled would wipe the input of the newer one.
  if (instance == this) ClearPressedInput();
}

void PlayerInput::OnApplicationFocus(bool focused) {
  if (!focused) ClearPressedInput();
}

// --- flags and latches

bool PlayerInput::* PlayerInput::FlagOf(Action action) {
  switch (action) {
    case Action::Jump: return &PlayerInput::spacePressed;
    case Action::Attack: return &PlayerInput::attackPressed;
    case Action::Skill: return &PlayerInput::abilityPressed;
    case Action::Ultimate: return &PlayerInput::ultPressed;
    case Action::Dash: return &PlayerInput::dashPressed;
    case Action::Interact: return &PlayerInput::interactPressed;
    case Action::SwitchNext: return &PlayerInput::switchPressed;
    default: return nullptr;  // moving and dropping come from the move stick, not from flags
  }
}

// Maps a wired index to its flag. A number outside the enumeration yields null, so callers test
// the result before writing through it.
bool PlayerInput::* PlayerInput::FlagOf(Input i) {
  switch (i) {
    case Input::attack: return &PlayerInput::attackPressed;
    case Input::ability: return &PlayerInput::abilityPressed;
    case Input::ult: return &PlayerInput::ultPressed;
    case Input::dash: return &PlayerInput::dashPressed;
    case Input::space: return &PlayerInput::spacePressed;
    case Input::switchs: return &PlayerInput::switchPressed;
  }
  return nullptr;
}

bool PlayerInput::MobileHeld(Action action) const {
  bool PlayerInput::* flag = FlagOf(action);
  return flag && this->*flag;
}

bool PlayerInput::MobileDown(Action action) const {
  // The range check comes first because the action's value indexes the array directly.
  return PlayerKeyBindings::IsAction(action) && down[Index(action)];
}

bool PlayerInput::MobileUp(Action action) const {
  return PlayerKeyBindings::IsAction(action) && up[Index(action)];
}

void PlayerInput::SetTouch(Action action, int64_t owner, bool pressed) {
  if (!PlayerKeyBindings::IsAction(action)) return;
  // Only presses meet the gate. A release goes on even while it is closed, so an owner cannot stay
  // in the set because a panel opened under the finger.
  if (pressed && !PlayerKeyBindings::IsActionAllowed(action)) return;
  std::set<int64_t>& owners = touchOwners[action];
  // Must be read before the flag is rewritten below, as the edges come from comparing the two. If
  // owners 7 and 9 press Attack in turn, only 7 queues a press; when 7 lets go, 9 still holds it,
  // and only the release by 9 queues a release.
  const bool heldBefore = MobileHeld(action);
  if (pressed) {
    owners.insert(owner);
  } else {
    owners.erase(owner);
  }
  const bool heldNow = !owners.empty();
  if (bool PlayerInput::* flag = FlagOf(action)) this->*flag = heldNow;
  const int i = Index(action);
  if (heldNow && !heldBefore) pendingDown[i] = true;
  if (heldBefore && !heldNow) pendingUp[i] = true;
}

void PlayerInput::UpdateLatches(Action action) {
  const int i = Index(action);
  const bool held = MobileHeld(action);
  // The queued edges catch a tap that starts and ends between two updates: held and previousHeld
  // are both false then, yet both latches become true for this frame. The comparison catches flags
  // written by the wired handlers, which queue nothing.
  down[i] = pendingDown[i] || (held && !previousHeld[i]);
  up[i] = pendingUp[i] || (!held && previousHeld[i]);
  pendingDown[i] = false;
  pendingUp[i] = false;
  // Stored last, since both comparisons above need the value of the previous update.
  previousHeld[i] = held;
}

// The gate is closed for this action: whatever is held goes, and nothing is reported for it.
void PlayerInput::DropAction(Action action) {
  if (auto it = touchOwners.find(action); it != touchOwners.end()) it->second.clear();
  // With the owners already cleared, this release leaves the set empty and so forces the flag to
  // false. It may queue a release, which is why the latches are wiped after it and not before.
  SetTouch(action, 0, false);
  const int i = Index(action);
  previousHeld[i] = false;
  down[i] = false;
  up[i] = false;
  pendingDown[i] = false;
  pendingUp[i] = false;
}

void PlayerInput::ClearAll() {
  attackPressed = abilityPressed = ultPressed = dashPressed = false;
  spacePressed = switchPressed = interactPressed = false;
  touchOwners.clear();
  // previousHeld goes to false together with the flags. If it stayed true, the next update would
  // see a falling edge and report a release for input that was dropped.
  previousHeld.fill(false);
  down.fill(false);
  up.fill(false);
  pendingDown.fill(false);
  pendingUp.fill(false);
}

void PlayerInput::ClearPressedInput() {
  if (PlayerInput* hub = instance.Get()) hub->ClearAll();
}

bool PlayerInput::CanAcceptGameplayInput() {
  return instance.Get() && !GameState::IsGameplayPaused() && !GameplayPanelInputLock::IsLocked();
}

// --- wired handlers

void PlayerInput::OnAttackButtonDown() { if (CanAcceptGameplayInput()) attackPressed = true; }
void PlayerInput::OnAbilityButtonDown() { if (CanAcceptGameplayInput()) abilityPressed = true; }
void PlayerInput::OnUltButtonDown() { if (CanAcceptGameplayInput()) ultPressed = true; }
void PlayerInput::OnDashButtonDown() { if (CanAcceptGameplayInput()) dashPressed = true; }
void PlayerInput::OnSpaceButtonDown() { if (CanAcceptGameplayInput()) spacePressed = true; }
void PlayerInput::OnSwitchButtonDown() { if (CanAcceptGameplayInput()) switchPressed = true; }
void PlayerInput::OninteractButtonDown() { if (CanAcceptGameplayInput()) interactPressed = true; }
// The Up handlers skip the gate, so a flag can be cleared while gameplay is paused. They queue no
// edge; the next UpdateLatches finds the change by comparing with previousHeld.
void PlayerInput::OnAttackButtonUp() { attackPressed = false; }
void PlayerInput::OnAbilityButtonUp() { abilityPressed = false; }
void PlayerInput::OnUltButtonUp() { ultPressed = false; }
void PlayerInput::OnDashButtonUp() { dashPressed = false; }
void PlayerInput::OnSpaceButtonUp() { spacePressed = false; }
void PlayerInput::OnSwitchButtonUp() { switchPressed = false; }
void PlayerInput::OninteractButtonUp() { interactPressed = false; }

void PlayerInput::OnButtonClick(Input i) {
  if (!CanAcceptGameplayInput()) return;
  // An index without a flag is ignored.
  if (bool PlayerInput::* flag = FlagOf(i)) this->*flag = true;
}

void PlayerInput::OnButtonUp(Input i) {
  if (bool PlayerInput::* flag = FlagOf(i)) this->*flag = false;
}
