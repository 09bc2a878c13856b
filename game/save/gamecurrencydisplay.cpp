/*
 * Drives one HUD label from two signals: a scene load decides whether its root is shown, and a
 * currency change rewrites the text. Both handlers rewrite the text in the training scene alone,
 * so run money that another component puts into the same label elsewhere stays. The number is read
 * from the save-data owner each time, not kept here.
 */
#include "game/save/gamecurrencydisplay.h"

#include "engine/ui/text.h"
#include "game/save/playerdatamanager.h"

VEL_REGISTER_COMPONENT(GameCurrencyDisplay);

void GameCurrencyDisplay::Reflect(engine::TypeBuilder<GameCurrencyDisplay>& t) {
  t.Field("currencyText", &GameCurrencyDisplay::currencyText)
      .Field("displayRoot", &GameCurrencyDisplay::displayRoot)
      .Field("trainingSceneName", &GameCurrencyDisplay::trainingSceneName)
      .Field("keepRougelikeMoneyDisplay", &GameCurrencyDisplay::keepRougelikeMoneyDisplay);
  t.Method("RefreshText", &GameCurrencyDisplay::RefreshText);
}

void GameCurrencyDisplay::Awake() {
  if (!displayRoot) displayRoot = gameObject();
  // The handler captures this object, so the token is kept for OnDestroy to remove it.
  sceneLoadedToken_ = engine::SceneManager::sceneLoaded.Subscribe([this](engine::Scene* s) { HandleSceneLoaded(s); });
}

void GameCurrencyDisplay::Start() {
  if (PlayerDataManager* owner = PlayerDataManager::instance.Get()) {
    // Remembered so that OnDestroy unsubscribes from this very manager, whatever `instance` refers
    // to by then.
    listenedTo_ = owner;
    owner->GameCurrencyChanged.Subscribe([this](int value) { HandleCurrencyChanged(value); }, this);
  }
  if (engine::Scene* scene = engine::SceneManager::GetActiveScene()) RefreshForScene(scene->name());
}

void GameCurrencyDisplay::OnDestroy() {
  engine::SceneManager::sceneLoaded.Unsubscribe(sceneLoadedToken_);
  if (PlayerDataManager* owner = listenedTo_.Get()) owner->GameCurrencyChanged.UnsubscribeOwner(this);
}

void GameCurrencyDisplay::RefreshForScene(const std::string& sceneName) {
  const bool training = sceneName == trainingSceneName;
  const bool shown = training || (keepRougelikeMoneyDisplay && sceneName == "RougelikeRoom");
  // The root may be this component's own object. Hiding it does not unsubscribe anything, so a
  // later scene load can show it again.
  if (engine::GameObject* root = displayRoot.Get()) root->SetActive(shown);
  if (training) RefreshText();
}

void GameCurrencyDisplay::HandleSceneLoaded(engine::Scene* scene) {
  if (scene) RefreshForScene(scene->name());
}

void GameCurrencyDisplay::HandleCurrencyChanged(int) {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  if (scene && scene->name() == trainingSceneName) RefreshText();
}

std::string GameCurrencyDisplay::Label(std::string_view amount) { return "Quillet " + std::string(amount); }

void GameCurrencyDisplay::RefreshText() {
  engine::Text* text = currencyText.Get();
  const PlayerDataManager* owner = PlayerDataManager::instance.Get();
  if (text && owner) text->SetText(Label(std::to_string(owner->GameCurrency())));
}
