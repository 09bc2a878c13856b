// Marks a talking object for the world-dialogue runner (DialogueController): while the hero stands
// in its trigger it is the runner's `current`, and the Interact action walks through the lines of
// its `dialogueFile`. A first child named "w" is its hint marker, shown while the hero is in reach.
// `speakerName` is the name the speech bubble shows over the object's own lines.
// Only Text objects take part in dialogue; leaving any kind of object ends its dialogue.
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "engine/core/text_asset.h"

class InteractionForDialogue : public engine::Component {
  VEL_COMPONENT(InteractionForDialogue, engine::Component)

 public:
  enum class Type { ChangeScene = 0, Text = 1 };

  Type type = Type::Text;
  engine::AssetRef<engine::TextAsset> dialogueFile;
  int fontSize = 0;
  std::string speakerName;
  engine::Ref<engine::GameObject> indicator;

  [[nodiscard]] static bool IsPlayer(const engine::Collider2D* col);

  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<InteractionForDialogue>& t);

 private:
  void ShowHint(bool shown);
};

VEL_ENUM(InteractionForDialogue::Type, {"ChangeScene", 0}, {"Text", 1});
