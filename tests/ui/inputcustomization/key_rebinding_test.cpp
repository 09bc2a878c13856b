// The input editor's shell and its key screen, played through the arena's pause menu: Escape steps
// back one screen at a time before it closes the menu; a capture takes the first key code that goes
// down (the lower of two, a mouse button too, never Escape) with the swap rule, shows it at once and
// stores it; a rebound Jump jumps in play and after a restart while the old key does nothing; and a
// capture never outlives the key screen.
#include <set>

#include "tests/ui/inputcustomization/editor_fixture.h"
#include "ui/hud/uimanagercommon.h"

namespace editor_test {
namespace {

enum class Screen { Closed, Modes, Keys, Layout };

Screen ShownScreen(const InputCustomizationUI* e) {
  if (!e->IsOpen()) return Screen::Closed;
  if (e->computerPanel->activeSelf()) return Screen::Keys;
  if (e->mobilePanel->activeSelf()) return Screen::Layout;
  return Screen::Modes;
}

class KeyRebinding : public EditorRun {};

TEST_F(KeyRebinding, ThePauseRowTakesTheEntryButtonAndEscapeStepsBackOneScreenAtATime) {
  InputCustomizationUI* editor = LaunchArena();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->gameObject(), Hud()->gameObject()) << "the content has no ready-made editor: it is built";

  // The content's row holds "End" and "Resume"; with the entry button they stand 210 apart, centred.
  Press(KeyCode::Escape);
  GameObject* panel = PausePanel();
  ASSERT_TRUE(panel->activeSelf());
  struct Place {
    const char* name;
    float x;
  };
  for (Place p : {Place{"End", -210}, Place{"Resume", 0}, Place{"InputCustomizationButton", 210}}) {
    auto* rect = panel->FindChild(p.name)->GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, p.x) << p.name;
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -250) << p.name << " stays in the row";
    EXPECT_LE(rect->sizeDelta().x, 200) << p.name << " fits its place";
    // Its label stays inside the button's frame, at the size the row's other labels have.
    engine::Text* label = panel->FindChild(p.name)->GetComponentInChildren<engine::Text>(true);
    EXPECT_GT(label->PreferredSize().x, 0) << "the label is drawn in a font";
    EXPECT_LE(label->PreferredSize().x, rect->sizeDelta().x * 0.8f) << p.name;
    EXPECT_EQ(label->fontSize, panel->FindChild("Resume")->GetComponentInChildren<engine::Text>(true)->fontSize);
  }
  GameObject* entry = panel->FindChild("InputCustomizationButton");
  EXPECT_EQ(entry->GetComponentInChildren<engine::Text>(true)->text, "自定义按键");

  ClickOn(entry);
  EXPECT_EQ(ShownScreen(editor), Screen::Modes);
  ClickOn(Shown("电脑Button"));
  ASSERT_EQ(ShownScreen(editor), Screen::Keys);
  ClickOn(KeyButton(Action::Jump));
  EXPECT_TRUE(editor->IsCapturing());
  EXPECT_EQ(KeyLabel(Action::Jump), "请按新按键…");

  // Escape: the capture ends (binding nothing), then the device choice, then closed, then the menu.
  Press(KeyCode::Escape);
  EXPECT_FALSE(editor->IsCapturing());
  EXPECT_EQ(ShownScreen(editor), Screen::Keys);
  EXPECT_EQ(KeyLabel(Action::Jump), "W");
  EXPECT_EQ(PlayerKeyBindings::GetKeyCode(Action::Jump), KeyCode::W);
  Press(KeyCode::Escape);
  EXPECT_EQ(ShownScreen(editor), Screen::Modes);
  ClickOn(Shown("手机Button"));
  EXPECT_EQ(ShownScreen(editor), Screen::Layout);
  Press(KeyCode::Escape);
  EXPECT_EQ(ShownScreen(editor), Screen::Modes);
  Press(KeyCode::Escape);
  EXPECT_EQ(ShownScreen(editor), Screen::Closed);
  EXPECT_TRUE(panel->activeSelf()) << "closing the editor leaves the pause menu open";
  EXPECT_TRUE(gamemanager::IsGameplayPaused());
  Press(KeyCode::Escape);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(gamemanager::IsGameplayPaused());

  // "返回" on the device choice closes the editor too; a second Initialize changes nothing.
  OpenEditor();
  const GameObject* root = editor->root.Get();
  const size_t built = root->children().size(), inMenu = panel->children().size();
  editor->Initialize(panel, nullptr);
  EXPECT_EQ(editor->root.Get(), root);
  EXPECT_EQ(root->children().size(), built);
  EXPECT_EQ(panel->children().size(), inMenu) << "no second entry button";
  ClickOn(Shown("返回Button"));
  EXPECT_EQ(ShownScreen(editor), Screen::Closed);
}

struct CaptureCase {
  const char* name;
  std::vector<KeyCode> pressed;  // going down in the same frame
  KeyCode jump;                  // Jump's key afterwards
  KeyCode attack;                // Attack's key afterwards
  bool stillCapturing;
};

TEST_F(KeyRebinding, ACaptureTakesTheLowestKeyCodeWithTheSwapRuleAndShowsAndStoresIt) {
  const CaptureCase cases[] = {
      {"two keys at once: the lower code", {KeyCode::K, KeyCode::J}, KeyCode::J, KeyCode::Mouse0, false},
      {"a mouse button counts as a key", {KeyCode::Mouse1}, KeyCode::Mouse1, KeyCode::Mouse0, false},
      {"Attack's key: the two swap", {KeyCode::Mouse0}, KeyCode::Mouse0, KeyCode::W, false},
      {"Escape never binds", {KeyCode::Escape}, KeyCode::W, KeyCode::Mouse0, false},
      {"Escape with a key: Escape wins, nothing binds", {KeyCode::Escape, KeyCode::K}, KeyCode::W, KeyCode::Mouse0, false},
  };
  InputCustomizationUI* editor = LaunchArena();
  OpenKeyScreen();
  for (const CaptureCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerKeyBindings::ResetDefaults();
    editor->RefreshKeyTexts();
    ClickOn(KeyButton(Action::Jump));
    ASSERT_TRUE(editor->IsCapturing());
    // The pointer leaves the key button, so that a mouse button pressed now clicks nothing.
    engine::Input::QueueMouseMove({960, 1060});
    Frames(1);
    if (c.pressed.size() == 1) Press(c.pressed[0]);
    else PressTogether({c.pressed[0], c.pressed[1]});
    EXPECT_EQ(editor->IsCapturing(), c.stillCapturing);
    EXPECT_EQ(PlayerKeyBindings::GetKeyCode(Action::Jump), c.jump);
    EXPECT_EQ(PlayerKeyBindings::GetKeyCode(Action::Attack), c.attack);
    // Both labels show the change at once, and the change is on disk.
    EXPECT_EQ(KeyLabel(Action::Jump), PlayerKeyBindings::GetKeyName(c.jump));
    EXPECT_EQ(KeyLabel(Action::Attack), PlayerKeyBindings::GetKeyName(c.attack));
    EXPECT_FALSE(engine::Settings::changed());
    EXPECT_EQ(engine::Settings::GetInt("KeyBinding.Jump"), static_cast<int>(c.jump));
    ASSERT_EQ(ShownScreen(editor), Screen::Keys) << "Escape during a capture only ends the capture";
  }

  // M is the inventory's own key too: taken by a capture, it binds and opens nothing under the menu.
  ASSERT_TRUE(UIManagerCommon::instance && UIManagerCommon::instance->Inventory) << "the arena has the inventory";
  ClickOn(KeyButton(Action::Jump));
  Press(KeyCode::M);
  EXPECT_EQ(PlayerKeyBindings::GetKeyCode(Action::Jump), KeyCode::M);
  EXPECT_FALSE(UIManagerCommon::instance->InventoryState);
  EXPECT_EQ(ShownScreen(editor), Screen::Keys);
  EXPECT_TRUE(gamemanager::IsGameplayPaused());

  // "恢复默认" puts every action back and redraws all eleven labels.
  ClickOn(KeyButton(Action::Dash));
  Press(KeyCode::K);
  ClickOn(KeyButton(Action::Interact));
  Press(KeyCode::G);
  ASSERT_EQ(KeyLabel(Action::Dash), "K");
  ClickOn(Shown("恢复默认Button"));
  const char* shown[] = {"A", "D", "W", "S", "鼠标左键", "E", "Q", "左Shift", "F", "空格", "C"};
  for (size_t i = 0; i < PlayerKeyBindings::EditableActions.size(); ++i) {
    const Action a = PlayerKeyBindings::EditableActions[i];
    EXPECT_EQ(KeyLabel(a), shown[i]) << PlayerKeyBindings::GetActionName(a);
    EXPECT_EQ(PlayerKeyBindings::GetKeyCode(a), PlayerKeyBindings::DefaultKey(a));
  }
}

// The whole way: the player rebinds Jump in the menu, resumes and plays with the new key, and the
// next start keeps it.
TEST_F(KeyRebinding, AJumpReboundInTheMenuJumpsInPlayAndAfterARestartAndTheOldKeyDoesNothing) {
  LaunchArena();
  OpenKeyScreen();
  ClickOn(KeyButton(Action::Jump));
  Press(KeyCode::K);
  EXPECT_EQ(KeyLabel(Action::Jump), "K");
  Press(KeyCode::Escape);  // back to the device choice
  Press(KeyCode::Escape);  // editor closed
  Press(KeyCode::Escape);  // the fight again
  ASSERT_FALSE(gamemanager::IsGameplayPaused());
  Frames(30);

  auto jumpsAfter = [](size_t before) { return Lines("jump").size() - before; };
  size_t before = Lines("jump").size();
  Press(KeyCode::W);
  Frames(60);
  EXPECT_EQ(jumpsAfter(before), 0u) << "the old key no longer jumps";
  Press(KeyCode::K);
  Frames(60);
  ASSERT_EQ(jumpsAfter(before), 1u) << "the new key jumps";
  EXPECT_EQ(Lines("jump").back()["hero"], "TrainingHero(Clone)");

  InputCustomizationUI* editor = LaunchArena();
  EXPECT_EQ(PlayerKeyBindings::GetKeyCode(Action::Jump), KeyCode::K);
  EXPECT_EQ(KeyLabel(Action::Jump), "K") << "the next start's editor shows the stored key";
  Frames(30);
  before = Lines("jump").size();
  Press(KeyCode::W);
  Frames(60);
  Press(KeyCode::K);
  Frames(60);
  EXPECT_EQ(jumpsAfter(before), 1u);
  EXPECT_FALSE(editor->IsOpen());
}

// A capture waits only while the key screen shows. Left pending when the pause menu closes, or when
// another screen is shown by a way that passes no back button, it used to take the next key pressed
// in play for Jump.
TEST_F(KeyRebinding, ACaptureEndsWhenTheKeyScreenIsLeftAnyWaySoNoKeyPressedElsewhereIsTaken) {
  InputCustomizationUI* editor = LaunchArena();
  OpenKeyScreen();
  ClickOn(KeyButton(Action::Jump));
  ASSERT_TRUE(editor->IsCapturing());
  Hud()->ClosePauseMenu();  // the menu goes without Escape reaching the editor
  Frames(2);
  EXPECT_FALSE(editor->IsCapturing());
  EXPECT_FALSE(editor->IsOpen()) << "the menu opens again on its own row";
  Press(KeyCode::K);
  EXPECT_EQ(PlayerKeyBindings::GetKeyCode(Action::Jump), KeyCode::W);
  Press(KeyCode::Escape);
  EXPECT_TRUE(PausePanel()->activeSelf());
  EXPECT_FALSE(editor->IsOpen());
  Press(KeyCode::Escape);

  OpenKeyScreen();
  ClickOn(KeyButton(Action::Jump));
  editor->ShowMobileEditor();  // a ready-made editor may wire a button straight to it
  Press(KeyCode::K);
  EXPECT_FALSE(editor->IsCapturing());
  EXPECT_EQ(PlayerKeyBindings::GetKeyCode(Action::Jump), KeyCode::W);
  EXPECT_EQ(KeyLabel(Action::Jump), "W") << "no label keeps \"请按新按键…\"";
}

}  // namespace
}  // namespace editor_test
