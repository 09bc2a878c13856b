/*
 * Keeps a list of challenge cards and hands the player's pick to the team picker. A picked card
 * writes `SceneName` and `BossName` here, and the two services reach them through `instance`, so
 * Awake has to run before either can find the list. OpenPanel empties the event system's
 * selection, which lets a Setting card claim it in its own Update. FixedUpdate relies on the
 * `completed` marks that the cards set when enabled.
 */
#include "ui/menus/buttonselector.h"

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/panels/modalpanelcontroller.h"
#include "heroes/input/gameplaypanelvisibilitylock.h"
#include "heroes/team/heromanager.h"
#include "ui/menus/setting.h"

VEL_REGISTER_COMPONENT(ButtonSelector);
VEL_INSTALL_SERVICE(ChallengeList, []() -> ChallengeList* { return ButtonSelector::instance.Get(); });
VEL_INSTALL_SERVICE(ChallengeListPanel, []() -> ChallengeListPanel* { return ButtonSelector::instance.Get(); });

void ButtonSelector::Reflect(engine::TypeBuilder<ButtonSelector>& t) {
  t.Field("Buttons", &ButtonSelector::Buttons)
      .Field("index", &ButtonSelector::index)
      .Field("container", &ButtonSelector::container)
      .Field("SecretButtons", &ButtonSelector::SecretButtons)
      .Field("fullcompleted", &ButtonSelector::fullcompleted)
      .Field("startButton", &ButtonSelector::startButton)
      .Field("SceneName", &ButtonSelector::SceneName)
      .Field("BossName", &ButtonSelector::BossName);
  t.Method("SwitchButton", &ButtonSelector::SwitchButton)
      .Method("ClearButtons", &ButtonSelector::ClearButtons)
      .Method("OpenPanel", &ButtonSelector::OpenPanel)
      .Method("ClosePanel", &ButtonSelector::ClosePanel);
}

void ButtonSelector::Awake() { instance = this; }

engine::Button* ButtonSelector::StartButton() const { return startButton.Get(); }

void ButtonSelector::Start() { index = 0; }

// Destroyed children can still stand in the list, so they are passed over; the result is null when
// no other is left.
engine::GameObject* ButtonSelector::Panel() const {
  const auto& children = gameObject()->children();
  for (const auto& c : children)
    if (!c->destroyed()) return c.get();
  return nullptr;
}

void ButtonSelector::OpenPanel() {
  engine::GameObject* panel = Panel();
  if (!panel) return;
  // Attached before the panel is shown, so the lock is in place when it becomes active.
  GameplayPanelVisibilityLock::AttachTo(panel);
  panel->SetActive(true);
  // Nothing selected, so the first card to run takes the selection (and the start button).
  if (engine::EventSystem* events = engine::EventSystem::current()) events->SetSelectedGameObject(nullptr);
}

void ButtonSelector::ClosePanel() {
  if (engine::GameObject* panel = Panel()) panel->SetActive(false);
}

// A keyboard player leaves the list and the picker as every other panel of the game is left.
void ButtonSelector::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  if (ModalPanelController::ClosedOnEscapeThisFrame()) return;  // the press closed a panel already
  engine::GameObject* panel = Panel();
  if (!panel || !panel->activeInHierarchy()) return;
  HeroManager* picker = HeroManager::instance.Get();
  engine::GameObject* pickerPanel = nullptr;
  if (picker && !picker->gameObject()->children().empty()) pickerPanel = picker->gameObject()->children().front().get();
  if (pickerPanel && pickerPanel->activeInHierarchy()) picker->ClosePanel();
  else ClosePanel();
  // Marks the press as used, so code that asks ClosedOnEscapeThisFrame leaves its own panel alone.
  ModalPanelController::NoteClosedOnEscape();
}

ISelectable* ButtonSelector::EntryOf(engine::GameObject* o) { return o ? o->GetComponent<Setting>() : nullptr; }

ISelectable* ButtonSelector::CurrentButton() const { return EntryOf(currentObject_.Get()); }

// An overshoot lands on the opposite end, not on a remainder: with three buttons, index 2 plus 1
// gives 3 and becomes 0, 2 plus 2 also becomes 0, and 0 minus 1 becomes 2.
void ButtonSelector::SwitchButton(int i) {
  if (Buttons.empty()) return;
  index += i;
  if (index >= static_cast<int>(Buttons.size())) index = 0;
  else if (index < 0) index = static_cast<int>(Buttons.size()) - 1;
  engine::GameObject* next = Buttons[index].Get();
  // With a single button the step returns to the same entry, which is then selected again without
  // being left first.
  if (next != currentObject_.Get())
    if (ISelectable* current = CurrentButton()) current->WhileUnselect();
  currentObject_ = next;
  if (ISelectable* current = CurrentButton()) current->WhileSelected();
}

void ButtonSelector::ClearButtons() {
  for (const auto& b : Buttons)
    if (ISelectable* entry = EntryOf(b.Get())) entry->WhileUnselect();
  Buttons.clear();
  currentObject_ = nullptr;
  index = 0;
}

void ButtonSelector::FixedUpdate() {
  if (fullcompleted) return;
  for (const auto& b : Buttons) {
    const Setting* card = b ? b->GetComponent<Setting>() : nullptr;
    // One uncleared card holds the reward back; empty references and objects without a Setting do
    // not count, so an empty list passes.
    if (card && !card->completed) return;
  }
  if (SecretButtons.empty()) return;  // content gave no reward entry
  const engine::Template* reward = SecretButtons.front().Get();
  if (!reward || !reward->root()) return;
  // An object already carrying the reward's name blocks another copy; `fullcompleted` stays false,
  // so the check goes on in later steps.
  if (engine::FindObjectByName(reward->root()->name())) return;
  engine::InstantiateParams p;
  p.parent = container.Get();
  p.worldPositionStays = true;
  p.name = reward->root()->name();
  if (engine::GameObject* copy = engine::Instantiate(reward->root(), p)) {
    copy->transform()->SetLocalScale({1, 1, 1});
    // Set only once a copy exists, so a failed instantiate is tried again on the next physics
    // step.
    fullcompleted = true;
  }
}
