/*
 * Keeps one current manager in `instance` and routes boss health, the ultimate-energy text and the
 * inventory panel through it. The static calls and the two service adapters at the end look
 * `instance` up on each call, so a newer manager takes over without callers holding a pointer to
 * it. Boss calls come in as show, health, fall: the show records the boss in `bossesShown_`, and
 * the fall hides the bar once nobody in that list stands. The inventory runs on its own path from
 * the keys in Update, with `InventoryState` shared between opening, closing and the delayed hide.
 */
#include "ui/hud/uimanagercommon.h"

#include <algorithm>
#include <cmath>

#include "combat/body/mainbehavier.h"
#include "combat/feedback/healthbar.h"
#include "combat/services/boss_bar.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/flow/gamemanager.h"
#include "game/panels/modalpanelcontroller.h"
#include "heroes/services/hud.h"

VEL_REGISTER_COMPONENT(UIManagerCommon);

void UIManagerCommon::Reflect(engine::TypeBuilder<UIManagerCommon>& t) {
  t.Field("_BossHealth", &UIManagerCommon::_BossHealth)
      .Field("_BossHealthBar", &UIManagerCommon::_BossHealthBar)
      .Field("Inventory", &UIManagerCommon::Inventory)
      .Field("InventoryText", &UIManagerCommon::InventoryText)
      .Field("ultLowColor", &UIManagerCommon::ultLowColor)
      .Field("ultMiddleColor", &UIManagerCommon::ultMiddleColor)
      .Field("ultFullColor", &UIManagerCommon::ultFullColor)
      .Field("InventoryState", &UIManagerCommon::InventoryState);
  t.Method("ChangeText", &UIManagerCommon::ChangeText);
}

void UIManagerCommon::Awake() {
  UIManagerCommon* older = instance.Get();
  if (older && older != this) older->SetEnabled(false);
  instance = this;
  // With a bar present, the setBossHealth call below overwrites this record with 0 of 1, so 10 /
  // 10 remains only while no bar has been found.
  _BossHealth = BossHealth{};
  if (engine::GameObject* tagged = engine::FindWithTag(BossBarTag))
    if (auto* bar = tagged->GetComponent<HealthBar>()) _BossHealthBar = bar;
  if (HealthBar* bar = _BossHealthBar.Get()) {
    // Works only after `instance` is set above, because the static call reaches the bar through
    // it.
    setBossHealth(0, 1);  // empty, and hidden until a boss shows it
    bar->gameObject()->SetActive(false);
  }
}

// The tag search runs only while the bar is missing or destroyed. A bar found here is taken as it
// stands: it is neither emptied nor hidden, unlike in Awake.
void UIManagerCommon::FixedUpdate() {
  HealthBar* bar = _BossHealthBar.Get();
  if (bar && !bar->destroyed()) return;
  if (engine::GameObject* tagged = engine::FindWithTag(BossBarTag))
    if (auto* found = tagged->GetComponent<HealthBar>()) _BossHealthBar = found;
}

UIManagerCommon::BossHealth UIManagerCommon::getBossHealth() {
  UIManagerCommon* ui = instance.Get();
  return ui ? ui->_BossHealth : BossHealth{};
}

// ------------------------------------------------------------------ the inventory

void UIManagerCommon::Update() {
  if (!Inventory) return;
  // Escape counts only while the panel is open and no other panel has used this frame's press, so
  // one press closes one panel.
  if (InventoryState && engine::Input::GetKeyDown(engine::KeyCode::Escape) &&
      !ModalPanelController::ClosedOnEscapeThisFrame()) {
    // Escape is the back key of every panel; the press is spent here, so whichever of this and the
    // pause key's handler runs first in the frame, the pause menu does not open on it.
    ModalPanelController::NoteClosedOnEscape();
    CloseInventoryPanel();
    return;
  }
  if (!engine::Input::GetKeyDown(engine::KeyCode::M)) return;
  // The pause test guards opening alone. The open inventory has itself paused the game, so testing
  // it before closing would leave M unable to close the panel.
  if (InventoryState) CloseInventoryPanel();
  else if (!gamemanager::IsGameplayPaused()) OpenInventory();
}

void UIManagerCommon::OpenInventory() {
  engine::GameObject* panel = Inventory.Get();
  if (!panel) return;
  panel->SetActive(true);
  if (auto* animator = panel->GetComponent<engine::Animator>()) {
    // PauseGame below stops game time, and an animator running on it would freeze at the start of
    // "enter".
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    animator->SetTrigger("enter");
  }
  InventoryState = true;
  if (gamemanager* gm = gamemanager::instance.Get()) gm->PauseGame();
}

void UIManagerCommon::CloseInventoryPanel() {
  engine::GameObject* panel = Inventory.Get();
  if (!panel) return;
  if (auto* animator = panel->GetComponent<engine::Animator>()) animator->SetTrigger("exit");
  if (gamemanager* gm = gamemanager::instance.Get()) gm->ResumeGame();
  // Must be false before the routine starts: CloseInventory takes a true value as a reopening and
  // ends without hiding the panel. The game is resumed first as well, since the routine's delay
  // advances only in game time.
  InventoryState = false;
  StartRoutine(CloseInventory(InventoryCloseDelay));
}

// Counts game time, so a pause during the close holds the panel up until play resumes.
engine::Routine UIManagerCommon::CloseInventory(float delay) {
  float elapsed = 0;
  while (elapsed < delay) {
    if (InventoryState) co_return;  // opened again meanwhile
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  if (engine::GameObject* panel = Inventory.Get()) panel->SetActive(false);
}

void UIManagerCommon::setBossHealth(float bs, float bsmax) {
  UIManagerCommon* ui = instance.Get();
  HealthBar* bar = ui ? ui->_BossHealthBar.Get() : nullptr;
  // Without a bar nothing is recorded either, so getBossHealth keeps returning the last values
  // that reached one.
  if (!bar) return;
  ui->_BossHealth.CurrentHealth = bs;
  ui->_BossHealth.MaxHealth = bsmax;
  bar->setMaxHealth(bsmax);
  bar->setHealth(bs);
}

void UIManagerCommon::ShowBossBarFor(engine::GameObject* boss) {
  HealthBar* bar = _BossHealthBar.Get();
  if (!bar) return;
  const auto same = [boss](const engine::Ref<engine::GameObject>& b) { return b.Get() == boss; };
  // A boss shown repeatedly is listed once. A null boss still shows the bar but leaves no entry,
  // so it cannot keep the bar up when another boss falls.
  if (boss && std::none_of(bossesShown_.begin(), bossesShown_.end(), same)) bossesShown_.emplace_back(boss);
  bar->gameObject()->SetActive(true);
}

namespace {

// A body that is missing, destroyed, marked dead or at zero health or below does not stand. The
// null test comes first, so a reference whose object is gone can be passed in directly.
bool Stands(const engine::GameObject* boss) {
  const auto* body = boss ? boss->GetComponent<Mainbehavier>() : nullptr;
  return body && !boss->destroyed() && !body->isdead && body->health > 0;
}

}  // namespace

// Removes the reported boss whatever its state, since it may still pass Stands at this moment, and
// also drops others that went down without reporting. With A and B listed, A's fall leaves B and
// the bar stays; B's fall empties the list and hides it.
void UIManagerCommon::BossFell(engine::GameObject* boss) {
  std::erase_if(bossesShown_,
                [boss](const engine::Ref<engine::GameObject>& b) { return b.Get() == boss || !Stands(b.Get()); });
  HealthBar* bar = _BossHealthBar.Get();
  if (bossesShown_.empty() && bar && !bar->destroyed()) bar->gameObject()->SetActive(false);
}

void UIManagerCommon::ChangeText(const std::string& value) {
  if (engine::Text* text = InventoryText.Get()) text->SetText(value);
}

void UIManagerCommon::UpdateUltEnergyColor(float currentEnergy, float maximumEnergy) {
  UIManagerCommon* ui = instance.Get();
  engine::Text* text = ui ? ui->InventoryText.Get() : nullptr;
  if (!text) return;
  text->color = UltEnergyColor(currentEnergy, maximumEnergy, ui->ultLowColor, ui->ultMiddleColor, ui->ultFullColor);
}

engine::Color UIManagerCommon::UltEnergyColor(float currentEnergy, float maximumEnergy, engine::Color low,
                                              engine::Color middle, engine::Color full) {
  // A maximum of zero or less counts as empty, which also avoids the division. The clamp keeps
  // overfull energy at 1 and negative energy at 0.
  float r = maximumEnergy <= 0 ? 0.0f : std::clamp(currentEnergy / maximumEnergy, 0.0f, 1.0f);
  // std::clamp passes a NaN through, and every comparison below would then be false, sending it
  // into the Lerp.
  if (std::isnan(r)) r = 0;  // an energy that is not a number shows as empty
  // The small margin lets a ratio just short of 1 through rounding, such as 99.995 of 100, count
  // as full.
  if (r >= 0.9999f) return full;
  if (r < 1.0f / 3.0f) return low;
  if (r < 2.0f / 3.0f) return middle;
  // Stretches the last third onto 0 to 1. For 50 of 60, r is about 0.833, and (0.833 − 0.667) × 3
  // gives 0.5, halfway from middle to full.
  return engine::Color::Lerp(middle, full, (r - 2.0f / 3.0f) * 3.0f);
}

// ------------------------------------------------------------------ for the folders below

namespace {

// The boss bar that boss bodies feed (combat/services/boss_bar.h).
class HudBossBar final : public BossBar {
 public:
  void ShowBossBar(engine::GameObject* boss) override {
    if (UIManagerCommon* ui = UIManagerCommon::instance.Get()) ui->ShowBossBarFor(boss);
  }
  void BossFell(engine::GameObject* boss) override {
    if (UIManagerCommon* ui = UIManagerCommon::instance.Get()) ui->BossFell(boss);
  }
  void setBossHealth(float bs, float bsmax) override { UIManagerCommon::setBossHealth(bs, bsmax); }
  // Tells whether a bar is known, not whether it is showing: a bar hidden between fights still
  // counts.
  [[nodiscard]] bool HasBossBar() const override {
    const UIManagerCommon* ui = UIManagerCommon::instance.Get();
    return ui && ui->_BossHealthBar;
  }
};

// The ultimate-energy text that hero bodies and kits write (heroes/services/hud.h).
class HudUltimateEnergyText final : public UltimateEnergyText {
 public:
  void ChangeText(const std::string& value) override {
    if (UIManagerCommon* ui = UIManagerCommon::instance.Get()) ui->ChangeText(value);
  }
  void UpdateUltEnergyColor(float currentEnergy, float maximumEnergy) override {
    UIManagerCommon::UpdateUltEnergyColor(currentEnergy, maximumEnergy);
  }
};

}  // namespace

// Both are there while the scene has a HUD manager.
VEL_INSTALL_SERVICE(BossBar, []() -> BossBar* {
  // One adapter serves every manager because it holds no state of its own; without an instance the
  // service is reported as absent.
  static HudBossBar bar;
  return UIManagerCommon::instance ? &bar : nullptr;
});
VEL_INSTALL_SERVICE(UltimateEnergyText, []() -> UltimateEnergyText* {
  static HudUltimateEnergyText text;
  return UIManagerCommon::instance ? &text : nullptr;
});
