/*
 * Shows the selected difficulty with its cost and reward, and passes button presses on to the
 * scene manager. The panel keeps no difficulty of its own: a press calls SetDifficulty there, and
 * the DifficultyChanged event leads back to Refresh, which rereads everything. Currency changes
 * take the same way. Both services must exist before anything is subscribed or drawn.
 */
#include "game/flow/difficultyselectionui.h"

#include <algorithm>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/flow/scenesmanager.h"
#include "game/save/playerdatamanager.h"

VEL_REGISTER_COMPONENT(DifficultySelectionUI);

VEL_STARTUP_HOOK(BeforeSceneLoad, DifficultySelectionUI::ResetStaticState);

void DifficultySelectionUI::Reflect(engine::TypeBuilder<DifficultySelectionUI>& t) {
  t.Field("decreaseButton", &DifficultySelectionUI::decreaseButton)
      .Field("increaseButton", &DifficultySelectionUI::increaseButton)
      .Field("difficultyText", &DifficultySelectionUI::difficultyText)
      .Field("costAndRewardText", &DifficultySelectionUI::costAndRewardText)
      .Field("currencyText", &DifficultySelectionUI::currencyText)
      .Field("statusText", &DifficultySelectionUI::statusText)
      .Field("subscribed", &DifficultySelectionUI::subscribed)
      .Field("visibilityGroup", &DifficultySelectionUI::visibilityGroup);
  t.Method("DecreaseDifficulty", &DifficultySelectionUI::DecreaseDifficulty)
      .Method("IncreaseDifficulty", &DifficultySelectionUI::IncreaseDifficulty)
      .Method("SetDifficulty", &DifficultySelectionUI::SetDifficulty)
      .Method("SetSelectedStage", &DifficultySelectionUI::SetSelectedStage)
      .Method("Refresh", &DifficultySelectionUI::Refresh);
}

void DifficultySelectionUI::ResetStaticState() { instance = nullptr; }

bool DifficultySelectionUI::ServicesReady() { return ScenesManager::Instance && PlayerDataManager::instance; }

// ------------------------------------------------------------------ lifecycle

void DifficultySelectionUI::Awake() {
  instance = this;
  visibilityGroup = GetComponent<engine::CanvasGroup>();
  if (!visibilityGroup) visibilityGroup = gameObject()->AddComponent<engine::CanvasGroup>();
  if (engine::Button* b = decreaseButton.Get()) decreaseToken_ = b->onClick.AddListener([this] { DecreaseDifficulty(); });
  if (engine::Button* b = increaseButton.Get()) increaseToken_ = b->onClick.AddListener([this] { IncreaseDifficulty(); });
}

void DifficultySelectionUI::Start() { StartRoutine(SubscribeWhenReady()); }

engine::Routine DifficultySelectionUI::SubscribeWhenReady() {
  while (!ServicesReady()) co_await engine::NextFrame();
  // The exact objects subscribed to are kept, so OnDestroy unsubscribes from these even if the
  // static instances point elsewhere by then.
  scenesListened_ = ScenesManager::Instance;
  currencyListened_ = PlayerDataManager::instance;
  scenesListened_->DifficultyChanged.Subscribe([this](int d) { HandleDifficultyChanged(d); }, this);
  currencyListened_->GameCurrencyChanged.Subscribe([this](int v) { HandleCurrencyChanged(v); }, this);
  // Tells OnDestroy there is something to undo; a panel destroyed while still waiting leaves it
  // false.
  subscribed = true;
  // Changes made before the subscription raised no call here, so the labels are brought up to date
  // once.
  Refresh();
}

void DifficultySelectionUI::OnEnable() {
  // The first enabling may come before the services exist; the refresh at the end of
  // SubscribeWhenReady covers that case.
  if (ServicesReady()) Refresh();
}

void DifficultySelectionUI::OnDestroy() {
  // A newer panel may already have taken `instance`, and an older one must not clear it.
  if (instance.Get() == this) instance = nullptr;
  if (engine::Button* b = decreaseButton.Get(); b && decreaseToken_) b->onClick.RemoveListener(decreaseToken_);
  if (engine::Button* b = increaseButton.Get(); b && increaseToken_) b->onClick.RemoveListener(increaseToken_);
  if (!subscribed) return;
  if (ScenesManager* s = scenesListened_.Get()) s->DifficultyChanged.UnsubscribeOwner(this);
  if (PlayerDataManager* p = currencyListened_.Get()) p->GameCurrencyChanged.UnsubscribeOwner(this);
}

// ------------------------------------------------------------------ controls

void DifficultySelectionUI::DecreaseDifficulty() {
  // No range check here: at the ends of the range Refresh makes the matching button
  // non-interactable.
  if (ScenesManager* s = ScenesManager::Instance.Get()) s->SetDifficulty(s->SelectedDifficulty() - 1);
}

void DifficultySelectionUI::IncreaseDifficulty() {
  if (ScenesManager* s = ScenesManager::Instance.Get()) s->SetDifficulty(s->SelectedDifficulty() + 1);
}

void DifficultySelectionUI::SetDifficulty(int difficulty) {
  if (ScenesManager* s = ScenesManager::Instance.Get()) s->SetDifficulty(difficulty);
}

void DifficultySelectionUI::SetSelectedStage(const std::string& sceneName) {
  engine::CanvasGroup* group = visibilityGroup.Get();
  if (!group) return;
  // The names must match exactly; any other name shows the panel again.
  const bool free = sceneName == "实战演练" || sceneName == "实战模拟区";
  // Hiding through the group leaves the object active, so its subscriptions and refreshes go on
  // while it can't be seen.
  group->alpha = free ? 0 : 1;
  group->interactable = !free;
  group->blocksRaycasts = !free;
}

void DifficultySelectionUI::Refresh() {
  if (!ServicesReady()) return;
  const ScenesManager* scenes = ScenesManager::Instance.Get();
  const int raw = scenes->selectedDifficulty;
  // Cost and reward are looked up with the clamped value, so a stored 5 with a maximum of 3 is
  // shown and priced as 3.
  const int d = std::clamp(raw, 0, ScenesManager::kMaxDifficulty);
  const std::string reward = std::to_string(scenes->GetBossReward(d));
  const int cost = ScenesManager::GetChallengeCost(d);
  const int currency = PlayerDataManager::instance->GameCurrency();

  engine::Text* difficulty = difficultyText.Get();
  engine::Text* costAndReward = costAndRewardText.Get();
  // When both references name one label, the two lines go in as a single text; two separate writes
  // would leave only the second.
  if (difficulty && difficulty == costAndReward) {
    difficulty->SetText("难度  " + std::to_string(d) + "\n消耗 " + std::to_string(cost) + "    Boss奖励 " + reward);
  } else {
    if (difficulty) difficulty->SetText("难度  " + std::to_string(d));
    if (costAndReward) costAndReward->SetText("消耗 " + std::to_string(cost) + "    Boss奖励 " + reward);
  }
  if (engine::Text* t = currencyText.Get()) t->SetText("Quillet  " + std::to_string(currency));
  // Having exactly the cost is enough: at cost 100, a currency of 99 warns and 100 clears the
  // text.
  if (engine::Text* t = statusText.Get()) t->SetText(currency < cost ? "Quillet不足" : "");
  if (engine::Button* b = decreaseButton.Get()) b->SetInteractable(raw > 0);
  if (engine::Button* b = increaseButton.Get()) b->SetInteractable(d < ScenesManager::kMaxDifficulty);
}
