// The title and the main menu with the keyboard alone: the keys reach every button, the selection
// shows where it is (the outline on the button, the event system's pick), and a press does what a
// click does. The mouse and the keys share one selection, and a panel over the menu takes the keys.
#include <string>

#include "engine/core/application.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/content_run_fixture.h"
#include "ui/menus/buttonselector.h"
#include "ui/menus/keyboardmenu.h"

namespace {

using engine::GameObject;
using engine::KeyCode;

class KeyboardMenus : public content_run::ContentRun {
 protected:
  void TearDown() override {
    engine::Application::ResetForTests();
    ContentRun::TearDown();
  }
  static void Open(const std::string& scene) {
    Restart();
    ASSERT_NE(Load(scene), nullptr);
    Frames(3);
  }
  static void Press(KeyCode k) {
    engine::Input::QueueKey(k, true);
    Frames(1);
    engine::Input::QueueKey(k, false);
    Frames(1);
  }
  [[nodiscard]] static std::string ActiveScene() {
    const engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : "";
  }
  // The button the player sees picked: the outline sits on it and the event system has it. Empty
  // when the two disagree or nothing shows.
  [[nodiscard]] static std::string Picked() {
    const KeyboardMenu* menu = engine::FindObjectOfType<KeyboardMenu>();
    GameObject* outline = menu ? menu->marker.Get() : nullptr;
    const GameObject* selected = engine::EventSystem::current()->currentSelectedGameObject();
    if (!outline || !outline->activeInHierarchy() || !selected) return "";
    const auto* o = outline->GetComponent<engine::RectTransform>();
    const auto* b = selected->GetComponent<engine::RectTransform>();
    const engine::Vec2 d = o->anchoredPosition() - b->anchoredPosition();
    if (d.x * d.x + d.y * d.y > 1e-4f) return "";
    if (o->sizeDelta().x <= b->sizeDelta().x || o->sizeDelta().y <= b->sizeDelta().y) return "";  // hidden behind it
    return selected->name();
  }
};

TEST_F(KeyboardMenus, OnTheTitleTheArrowsAndWSMoveTheShownSelectionRoundTheButtons) {
  Open("登录界面");
  EXPECT_EQ(Picked(), "Start") << "the first button is picked from the start";
  struct Step {
    KeyCode key;
    const char* picked;
  };
  for (const Step& s : {Step{KeyCode::DownArrow, "Quit"}, Step{KeyCode::DownArrow, "Start"},
                        Step{KeyCode::UpArrow, "Quit"}, Step{KeyCode::W, "Start"}, Step{KeyCode::S, "Quit"},
                        Step{KeyCode::S, "Start"}}) {
    Press(s.key);
    EXPECT_EQ(Picked(), s.picked) << engine::KeyCodeName(s.key);
  }
  EXPECT_EQ(ActiveScene(), "登录界面") << "moving presses nothing";
}

TEST_F(KeyboardMenus, ReturnEnterOrSpaceOnTheTitlePressesThePickedButton) {
  for (const KeyCode key : {KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space}) {
    SCOPED_TRACE(engine::KeyCodeName(key));
    engine::Application::ResetForTests();
    Open("登录界面");
    Press(KeyCode::DownArrow);
    Press(key);
    EXPECT_TRUE(engine::Application::QuitRequested()) << "退出游戏 was picked";

    engine::Application::ResetForTests();
    Open("登录界面");
    Press(key);
    Frames(2);
    EXPECT_EQ(ActiveScene(), "MainManu") << "开始游戏 leads to the main menu";
    EXPECT_FALSE(engine::Application::QuitRequested());
  }
}

// The pointer coming onto a button picks it, so the keys go on from there; resting there, it leaves
// the keys free to move on.
TEST_F(KeyboardMenus, TheMouseAndTheKeysShareOneSelection) {
  Open("登录界面");
  engine::Input::QueueMouseMove({960, 540 + 290});  // over 退出游戏
  Frames(2);
  EXPECT_EQ(Picked(), "Quit");
  Press(KeyCode::DownArrow);
  Frames(5);
  EXPECT_EQ(Picked(), "Start") << "the pointer resting on 退出游戏 took the pick back from the keys";
  engine::Input::QueueMouseMove({100, 100});  // off the buttons: the pick stays
  Frames(2);
  EXPECT_EQ(Picked(), "Start");
  engine::Input::QueueMouseMove({960, 540 + 290});
  Frames(2);
  EXPECT_EQ(Picked(), "Quit") << "coming back onto it picks it again";
}

// The click on 开始游戏 leaves the pointer where the main menu then shows 退出游戏: the menu still
// opens on its first button, so a Return right after does not quit.
TEST_F(KeyboardMenus, APointerLeftOverAButtonByTheLastScreensClickPicksNothing) {
  Open("登录界面");
  engine::Input::QueueMouseMove({960, 540 + 150});  // 开始游戏
  Frames(1);
  engine::Input::QueueMouseButton(0, true);
  Frames(1);
  engine::Input::QueueMouseButton(0, false);
  Frames(5);
  ASSERT_EQ(ActiveScene(), "MainManu");
  const GameObject* quit = engine::FindObjectByName("MenuCanvas/Quit");
  ASSERT_NE(quit, nullptr);
  ASSERT_TRUE(quit->GetComponent<engine::Button>()->isPointerInside()) << "the pointer rests on 退出游戏";
  EXPECT_EQ(Picked(), "Challenges");
  Press(KeyCode::Return);
  EXPECT_FALSE(engine::Application::QuitRequested());
}

// Over the main menu the challenge list takes the keys: they move and press nothing behind it;
// once Escape has closed it, the menu answers again and 前往城镇 leads on to the town.
TEST_F(KeyboardMenus, TheMainMenuAnswersTheKeysExceptUnderTheChallengeList) {
  Open("MainManu");
  EXPECT_EQ(Picked(), "Challenges");
  Press(KeyCode::Return);
  ButtonSelector* list = ButtonSelector::instance.Get();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->Panel()->activeInHierarchy()) << "挑战 opens the challenge list";
  Press(KeyCode::S);
  Press(KeyCode::Return);
  Frames(2);
  EXPECT_EQ(ActiveScene(), "MainManu") << "a key pressed a menu button under the list";
  Press(KeyCode::Escape);
  ASSERT_FALSE(list->Panel()->activeInHierarchy());
  EXPECT_EQ(Picked(), "Challenges") << "the selection did not move under the list";
  Press(KeyCode::S);
  EXPECT_EQ(Picked(), "Town");
  Press(KeyCode::Return);
  Frames(2);
  EXPECT_EQ(ActiveScene(), "Brevholm");
}

}  // namespace
