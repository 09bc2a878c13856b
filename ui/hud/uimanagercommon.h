// The fight screen's HUD manager: the boss health bar with the last boss health sent to it, the
// text that shows the active hero's ultimate energy with its colour, and the inventory panel that
// the key M opens and closes. Boss bodies feed the bar; hero bodies and kits write the text and ask
// for its colour, testing `instance` first.
//
// Lifecycle: creation disables an older manager (it is not destroyed), makes this one `instance`,
// starts the boss record at 10 / 10, takes the bar tagged "UI-BossHealthBar" (else the scene data's)
// and hides it empty until a boss shows it. Each physics step a missing bar is looked for again, so
// a bar made later is picked up. A boss that falls hides the bar again, unless another boss the bar
// was shown for still stands (a boss's clones, two bosses at once).
//
// The inventory: M opens it (its animator on unscaled time, trigger "enter") and pauses the game;
// M again, or Escape, plays "exit", resumes and hides the panel 0.7 s of game time later, unless it
// was opened again meanwhile. The Escape that closes it is spent: it does not also open the pause
// menu. M opens nothing while the game is paused by something else (the pause menu, a
// summary): closing the panel again would resume a game that the other still holds.
//
// Every operation returns quietly without the instance, the bar, the panel or the text.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace engine {
class Text;
}
class HealthBar;

class UIManagerCommon : public engine::Component {
  VEL_COMPONENT(UIManagerCommon, engine::Component)

 public:
  // The last boss health sent to the bar.
  struct BossHealth {
    float MaxHealth = 10;
    float CurrentHealth = 10;
    static void Reflect(engine::RecordBuilder<BossHealth>& b) {
      b.Field("MaxHealth", &BossHealth::MaxHealth).Field("CurrentHealth", &BossHealth::CurrentHealth);
    }
  };

  static constexpr const char* BossBarTag = "UI-BossHealthBar";
  static constexpr float InventoryCloseDelay = 0.7f;

  static inline engine::Ref<UIManagerCommon> instance;
  BossHealth _BossHealth;
  engine::Ref<HealthBar> _BossHealthBar;
  engine::Ref<engine::GameObject> Inventory;  // the inventory panel, with an animator
  engine::Ref<engine::Text> InventoryText;    // the ultimate-energy text
  engine::Color ultLowColor{38 / 255.0f, 43 / 255.0f, 47 / 255.0f, 1};
  engine::Color ultMiddleColor{82 / 255.0f, 119 / 255.0f, 124 / 255.0f, 1};
  engine::Color ultFullColor{1, 1, 1, 1};
  bool InventoryState = false;  // the inventory panel is open

  // Records the boss health and shows it: the maximum first (it refills the bar), then the health.
  static void setBossHealth(float bs, float bsmax);
  // The bar's object shown for the boss `boss`; hidden again once `boss` falls and no other boss it
  // was shown for stands.
  void ShowBossBarFor(engine::GameObject* boss);
  void BossFell(engine::GameObject* boss);
  // The last values sent (10 / 10 without an instance).
  [[nodiscard]] static BossHealth getBossHealth();
  void ChangeText(const std::string& value);
  // Dark below a third of the maximum, teal-grey from a third, brightening from two thirds and
  // white when full.
  static void UpdateUltEnergyColor(float currentEnergy, float maximumEnergy);
  [[nodiscard]] static engine::Color UltEnergyColor(float currentEnergy, float maximumEnergy, engine::Color low,
                                                    engine::Color middle, engine::Color full);

  // The M key's two actions.
  void OpenInventory();
  void CloseInventoryPanel();
  engine::Routine CloseInventory(float delay);

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<UIManagerCommon>& t);

 private:
  std::vector<engine::Ref<engine::GameObject>> bossesShown_;  // the bosses the bar was shown for
};
