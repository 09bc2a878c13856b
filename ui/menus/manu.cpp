/*
 * Moves from one scene to the next by build index, and ends the run after saving changed settings.
 */
#include "ui/menus/manu.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/store/settings.h"
#include "game/flow/gamemanager.h"
#include "game/flow/scenesmanager.h"

VEL_REGISTER_COMPONENT(Manu);

void Manu::Reflect(engine::TypeBuilder<Manu>& t) {
  t.Method("startgame", &Manu::startgame).Method("quitgame", &Manu::quitgame);
}

void Manu::startgame() {
  engine::Scene* active = engine::SceneManager::GetActiveScene();
  const int next = active ? active->buildIndex() + 1 : -1;
  // Refuses when no scene follows: with three scenes, active index 2 gives 3, which is past the
  // last; an active index of -1 gives 0 and is refused too.
  if (!active || next <= 0 || next >= engine::SceneManager::sceneCountInBuildSettings()) {
    engine::Log::Error("Manu: no scene follows \"" + (active ? active->name() : std::string()) + "\" in the build order");
    return;
  }
  // Through the scenes service when there is one, so the game comes back unpaused and unlocked.
  ScenesManager::PrepareForSceneChange();
  engine::SceneManager::LoadScene(next);
  if (gamemanager* gm = gamemanager::instance.Get()) gm->NewScene();
}

void Manu::quitgame() {
  engine::Settings::SaveIfChanged();
  engine::Application::Quit();
}
