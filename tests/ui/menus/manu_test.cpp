// The menus' start button goes on to the next scene of the build order, and nowhere past its end.
#include "engine/core/application.h"
#include "tests/game/game_fixture.h"
#include "ui/menus/manu.h"

namespace game_test {
namespace {

class MenuStartTest : public GameWorld {
 public:
  void TearDown() override {
    engine::Application::ResetForTests();
    GameWorld::TearDown();
  }
};

TEST_F(MenuStartTest, StartLoadsTheNextSceneOfTheBuildOrderAndQuitEndsTheRun) {
  WriteFile("scenes/build.json", json::array({"Title", "Menu"}));
  const json menu = {{"name", "Menu"}, {"components", json::array({{{"type", "Manu"}}})}};
  WriteScene("Title", json::array({menu}));
  WriteScene("Menu", json::array({menu}));
  Load("Title");
  Frame();
  engine::FindObjectOfType<Manu>()->startgame();
  Frame();
  Frame();
  ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), "Menu");
  // The last scene has none after it: the menu stays, with an error naming the scene.
  engine::FindObjectOfType<Manu>()->startgame();
  Frame();
  Frame();
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Menu");

  EXPECT_FALSE(engine::Application::QuitRequested());
  engine::FindObjectOfType<Manu>()->quitgame();
  EXPECT_TRUE(engine::Application::QuitRequested());
}

}  // namespace
}  // namespace game_test
