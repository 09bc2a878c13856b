// The training zone's enemy spawner: a modal panel that puts any enemy from its list into the scene
// with a chosen maximum health. One button per enemy template, a status line, a maximum-health
// field (built at run time when the panel has none: whole numbers, up to 9 digits, "1000" at first)
// and a spawn button.
//
// A spawn appears at `spawnPoint`, else 6 units right of the current hero, else at the world
// origin; it carries its template's exact name (several spawns of one template share it), gets
// health and maximum health set at once and again one frame later (after its own start-up has set
// its values and made its health bar), and the panel closes. A health text that is not a number
// greater than 0 (empty, 0, negative, infinite, not a number) is refused on the status line and
// nothing spawns; the panel stays open. A second spawn adds another enemy beside the first.
//
// Lifecycle: every opening rebuilds the enemy buttons and clears the selection, so the spawn
// button starts non-interactable; the health field keeps its text between openings. Nothing in
// code opens the panel: a control in the scene calls OpenPanel.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "game/panels/modalpanelcontroller.h"

namespace engine {
class Button;
class InputField;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class EnemySpawnPanel : public ModalPanelController {
  VEL_COMPONENT(EnemySpawnPanel, ModalPanelController)

 public:
  static constexpr float kOffsetFromHero = 6;
  static constexpr const char* kInvalidHealth = "最大血量必须是大于 0 的数字";

  std::vector<engine::AssetRef<engine::Template>> enemyTemplates;  // empty entries get no button
  engine::Ref<engine::Transform> spawnPoint;
  engine::Ref<engine::Transform> enemyListContent;
  engine::Ref<engine::Button> enemyButtonTemplate;  // stays hidden; copies are the buttons
  engine::Ref<engine::Button> spawnButton;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Text> selectionText;
  engine::Ref<engine::InputField> maxHealthInput;
  int selectedIndex = -1;

  void OpenPanel() override;
  void BuildEnemyButtons();
  void SelectEnemy(int index);
  // Spawns the selected enemy; the spawned object, or nullptr when nothing spawned.
  engine::GameObject* SpawnSelectedEnemy();
  bool TryGetConfiguredHealth(float& value) const;
  // Parses a health text: a finite number greater than 0, written the one way the game writes
  // numbers ('.' for decimals), white space around it allowed.
  [[nodiscard]] static bool ParseHealth(const std::string& text, float& value);
  static void ApplyEnemyHealth(engine::GameObject* enemy, float value);
  engine::Routine ApplyEnemyHealthAfterStart(engine::Ref<engine::GameObject> enemy, float value);

  void EnsureHealthInput();
  engine::Text* CreatePanelText(const std::string& objectName, engine::Transform* parent, const std::string& value);
  static void StretchText(engine::RectTransform* rect);

  void Awake() override;

  static void Reflect(engine::TypeBuilder<EnemySpawnPanel>& t);

 private:
  [[nodiscard]] const engine::Template* EntryAt(int index) const;
  void SpawnClicked() { SpawnSelectedEnemy(); }
};
