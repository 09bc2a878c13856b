// An interaction zone, one of two kinds:
// - ChangeScene: a door. The Interact action in it stores the spawn point `playerPosition` in the
//   shared `playerStorage` for the next scene's game manager and loads `scene` (or the scene named
//   `sceneName`, for the scenes the enumeration does not list, such as "实战演练").
// - Text: each Interact press shows the next line of `dialogueFile` in the speech bubble over this
//   object; after the last line a press changes nothing, and leaving starts it over.
// While the hero (a body of team Player, tagged "Player") is in reach the bubble floats over the
// zone and the HUD shows its touch interact button.
//
// The door resets the current game manager for a new game before it stores the point: a manager
// that has started play takes a stored point at once, and the point is meant for the hero of the
// next scene, not for the one walking out of this scene.
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "engine/core/text_asset.h"
#include "game/flow/scenesmanager.h"
#include "game/world/vectervalue.h"

class Interaction : public engine::Component {
  VEL_COMPONENT(Interaction, engine::Component)

 public:
  enum class Type { ChangeScene = 0, Text = 1 };

  Type type = Type::ChangeScene;
  ScenesManager::Scene scene = ScenesManager::Scene::Brevholm;
  std::string sceneName;  // when set, the door loads this scene by name instead of `scene`
  engine::Vec2 playerPosition;
  bool notisvalued = false;
  engine::AssetRef<VecterValue> playerStorage;
  engine::AssetRef<engine::TextAsset> dialogueFile;
  int fontSize = 0;
  int line = 0;
  bool isPlayerInRange = false;

  void HandleSceneChange();
  void HandleDialogue();

  void Start() override;
  void Update() override;
  void OnTriggerStay2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<Interaction>& t);
};

VEL_ENUM(Interaction::Type, {"ChangeScene", 0}, {"Text", 1});
