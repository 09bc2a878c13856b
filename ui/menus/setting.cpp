/*
 * Ties a card to three things that cards share: the UI selection, the description label and the
 * start button. Update either claims a free selection for the centred card or, when this card
 * holds it, runs WhileSelected, which points the start button at this card's StartHandler. A press
 * then copies the card's challenge to ButtonSelector and shows the picker, so the card selected
 * last decides what starts.
 */
#include "ui/menus/setting.h"

#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/difficultyselectionui.h"
#include "game/save/playerdatamanager.h"
#include "heroes/input/gameplaypanelvisibilitylock.h"
#include "heroes/team/heromanager.h"
#include "ui/menus/buttonselector.h"
#include "ui/menus/snapscroll.h"

VEL_REGISTER_COMPONENT(Setting);

void Setting::Reflect(engine::TypeBuilder<Setting>& t) {
  t.Field("BossName", &Setting::BossName)
      .Field("BossDescription", &Setting::BossDescription)
      .Field("SceneName", &Setting::SceneName)
      .Field("Description", &Setting::Description)
      .Field("SectionName", &Setting::SectionName)
      .Field("button", &Setting::button)
      .Field("startButton", &Setting::startButton)
      .Field("completed", &Setting::completed)
      .Field("value", &Setting::selectValue)
      .Field("selectObject", &Setting::selectObject);
  t.Method("WhileSelected", &Setting::WhileSelected)
      .Method("WhilePressed", &Setting::WhilePressed)
      .Method("StartHandler", &Setting::StartHandler);
}

void Setting::OnEnable() {
  PlayerDataManager* data = PlayerDataManager::instance.Get();
  // Without a save manager the card counts as not cleared, whatever the field held before, and
  // ButtonSelector then holds its reward back.
  completed = data && data->HasClearedScene(SceneName);
  if (engine::GameObject* mark = gameObject()->FindChild(CompletedMarkName)) mark->SetActive(completed);
}

void Setting::Start() {
  if (engine::Text* title = SectionName.Get()) title->SetText(BossName);
  button = GetComponent<engine::Button>();
  if (!startButton)
    if (ButtonSelector* list = ButtonSelector::instance.Get()) startButton = list->startButton.Get();
}

// With nothing selected (the list just opened, a click on the background) the card the carousel
// shows in its centre takes the selection, so the start button always starts what the player sees
// in the middle; a card outside any carousel takes it when it is the first to run.
void Setting::Update() {
  engine::EventSystem* events = engine::EventSystem::current();
  if (!events) return;
  engine::GameObject* selected = events->currentSelectedGameObject();
  engine::Button* own = button.Get();
  if (!selected) {
    if (own && IsCentred()) events->SetSelectedGameObject(own->gameObject());
    return;
  }
  if (own && selected == own->gameObject()) WhileSelected();
}

// While the carousel glides, CentredItem is the glide's target, so a card merely passing the
// middle does not qualify.
bool Setting::IsCentred() const {
  const SnapScroll* carousel = SnapScroll::Holding(gameObject());
  return !carousel || carousel->CentredItem() == GetComponent<engine::RectTransform>();
}

void Setting::WhileSelected() {
  if (DifficultySelectionUI* difficulty = DifficultySelectionUI::instance.Get()) difficulty->SetSelectedStage(SceneName);
  // Looked up by name only while the reference is empty; a miss is tried again on the next call.
  if (!Description)
    if (engine::GameObject* o = engine::FindObjectByName(DescriptionObjectName)) Description = o->GetComponent<engine::Text>();
  if (engine::Text* label = Description.Get()) label->SetText(BossName + "\n" + BossDescription);
  TakeStartButton();
}

void Setting::WhilePressed() { TakeStartButton(); }

void Setting::TakeStartButton() {
  engine::Button* start = startButton.Get();
  if (!start) return;
  // The selected card gets here every frame, so without the clearing each frame would add a
  // handler: after 60 frames one press would run StartHandler 60 times. Clearing also drops the
  // handler of the card selected before.
  start->onClick.RemoveAllListeners();
  start->onClick.AddListener([this] { StartHandler(); });
}

void Setting::StartHandler() {
  ButtonSelector* list = ButtonSelector::instance.Get();
  if (!list) return;
  // Stored before the picker is looked up, so the pick is kept even when there is no picker to
  // show.
  list->SceneName = SceneName;
  list->BossName = BossName;
  HeroManager* picker = HeroManager::instance.Get();
  if (!picker || picker->gameObject()->children().empty()) return;
  engine::GameObject* panel = picker->gameObject()->children().front().get();
  GameplayPanelVisibilityLock::AttachTo(panel);
  panel->SetActive(true);
}
