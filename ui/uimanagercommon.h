// The fight screen's HUD manager: the boss health bar with the last boss health sent to it, and the
// text that shows the active hero's ultimate energy with its colour. Boss bodies feed the bar; hero
// bodies and kits write the text and ask for its colour, testing `instance` first.
//
// Lifecycle: creation disables an older manager (it is not destroyed), makes this one `instance`
// and starts the boss record at 10 / 10. Every operation returns quietly without the instance, the
// bar or the text.
#pragma once

#include <string>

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

  static inline engine::Ref<UIManagerCommon> instance;
  BossHealth _BossHealth;
  engine::Ref<HealthBar> _BossHealthBar;
  engine::Ref<engine::Text> InventoryText;  // the ultimate-energy text
  engine::Color ultLowColor{38 / 255.0f, 43 / 255.0f, 47 / 255.0f, 1};
  engine::Color ultMiddleColor{82 / 255.0f, 119 / 255.0f, 124 / 255.0f, 1};
  engine::Color ultFullColor{1, 1, 1, 1};

  // Records the boss health and shows it: the maximum first (it refills the bar), then the health.
  static void setBossHealth(float bs, float bsmax);
  void ChangeText(const std::string& value);
  // Dark below a third of the maximum, teal-grey from a third, brightening from two thirds and
  // white when full.
  static void UpdateUltEnergyColor(float currentEnergy, float maximumEnergy);
  [[nodiscard]] static engine::Color UltEnergyColor(float currentEnergy, float maximumEnergy, engine::Color low,
                                                    engine::Color middle, engine::Color full);

  void Awake() override;

  static void Reflect(engine::TypeBuilder<UIManagerCommon>& t);
};
