// Calls methods by name on other objects when the hero presses Interact within its reach (a chest
// that opens, stairs that start a new level): each entry names a target object and a method, called
// on every component of the target that has it. Entering reach puts the prompt "按下 F 进行交互"
// (naming the Interact key bound now, F by default) in the speech bubble and the touch interact
// button on the HUD; one press fires the methods once, however long Interact is held.
//
// The reach is the current hero's: within `interactionDistance` of this object, or its body touching
// this object's zone (its collider), so Interact works wherever the prompt shows, across the whole
// zone. Other colliders of the team (a hero's weapon reach, a benched hero) never bring it in reach,
// so the prompt cannot flicker on and off and take the bubble from a neighbour. Switched off (a chest
// once opened), it leaves reach at once and stays out: no prompt, no button, no call.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"

class InteractiveEditor : public engine::Component {
  VEL_COMPONENT(InteractiveEditor, engine::Component)

 public:
  static constexpr const char* Prompt = "按下 F 进行交互";
  static constexpr int PromptFontSize = 15;

  struct InteractionMethod {
    std::string methodName;
    engine::Ref<engine::GameObject> targetObject;
    static void Reflect(engine::RecordBuilder<InteractionMethod>& b) {
      b.Field("methodName", &InteractionMethod::methodName).Field("targetObject", &InteractionMethod::targetObject);
    }
  };

  float interactionDistance = 4;
  std::vector<InteractionMethod> interactionMethods;
  bool isInRange = false;
  bool interactionConsumed = false;

  void SetInRange(bool value);
  void RefreshRangeFromCurrentPlayer();
  void OpenInteractionPanel();

  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerStay2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<InteractiveEditor>& t);

 private:
  // The hero's own collider touches this object's zone.
  [[nodiscard]] bool ZoneTouchedBy(engine::GameObject* hero) const;
};
