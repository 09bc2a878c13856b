// One challenge card of the challenge list: the boss (challenge) name as its title, a description,
// the scene it starts, and a "Completed" mark shown when the save file has that scene cleared.
// While the card is the UI's selection it tells the difficulty panel which stage is chosen, shows
// its name and description on the shared description label and takes the start button: a press
// then stores the card's scene and boss on the list and opens the team picker (which holds the
// gameplay input lock while shown).
//
// Lifecycle: enabling reads the cleared mark (so reopening the list after a clear shows it); Start
// writes the title and takes the card's button and the list's start button; each frame, while
// nothing is selected, the card in the centre of its carousel (or, outside a carousel, the first
// card to run) takes the selection, and the selected card repeats WhileSelected.
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "ui/menus/iselectable.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class Setting : public engine::Component, public ISelectable {
  VEL_COMPONENT(Setting, engine::Component)

 public:
  static constexpr const char* DescriptionObjectName = "Description";
  static constexpr const char* CompletedMarkName = "Completed";

  std::string BossName;
  std::string BossDescription;
  std::string SceneName;
  engine::Ref<engine::Text> Description;
  engine::Ref<engine::Text> SectionName;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Button> startButton;
  bool completed = false;
  float selectValue = 0;
  engine::Ref<engine::GameObject> selectObject;

  [[nodiscard]] float value() const override { return selectValue; }
  void setValue(float v) override { selectValue = v; }
  [[nodiscard]] engine::GameObject* gameObjectProperty() const override { return selectObject.Get(); }
  void setGameObjectProperty(engine::GameObject* o) override { selectObject = o; }

  void WhileSelected() override;
  void WhilePressed() override;
  // Stores this card's challenge on the list and opens the team picker.
  void StartHandler();

  void OnEnable() override;
  void Start() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<Setting>& t);

 private:
  void TakeStartButton();
  // The card stands in the centre of its carousel, or in none.
  [[nodiscard]] bool IsCentred() const;
};
