// A HUD label that shows the currency: "Quillet {0}" in the training scene, where it follows every
// change at once; in the roguelike room (unless switched off) the label stays up and the roguelike
// level writes its run money into it, in the same "Quillet {0}" form (`Label`), so the one counter
// never reads two ways; in every other scene it is hidden.
//
// Lifecycle: creation takes its own object as the shown-or-hidden root when none is set and starts
// listening to scene loads; start listens to the save-data owner's currency when there is one and
// shows or hides for the active scene; destruction stops listening to both.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/scene.h"

namespace engine {
class Text;
}

class PlayerDataManager;

class GameCurrencyDisplay : public engine::Component {
  VEL_COMPONENT(GameCurrencyDisplay, engine::Component)

 public:
  engine::Ref<engine::Text> currencyText;
  engine::Ref<engine::GameObject> displayRoot;  // its own object when not set
  std::string trainingSceneName = "实战模拟区";
  bool keepRougelikeMoneyDisplay = true;

  // The counter's text for an amount already written as a number: "Quillet 12".
  [[nodiscard]] static std::string Label(std::string_view amount);

  void RefreshForScene(const std::string& sceneName);
  void RefreshText();
  void HandleSceneLoaded(engine::Scene* scene);
  void HandleCurrencyChanged(int value);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Reflect(engine::TypeBuilder<GameCurrencyDisplay>& t);

 private:
  engine::Event<engine::Scene*>::Token sceneLoadedToken_ = 0;
  engine::Ref<PlayerDataManager> listenedTo_;
};
