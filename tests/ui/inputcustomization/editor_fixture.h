// The input editor as the arena's content builds it: the fight scene "实战演练" with its HUD (whose
// pause menu builds the editor in code) and its touch controls, on the headless 1920 x 1080 screen.
// Helpers press keys, click and touch the editor's widgets where they are drawn, and open its
// screens the way a player does: Escape, then the pause menu's "自定义按键", then "电脑" or "手机".
#pragma once

#include <string>

#include "engine/core/gameobject.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/gamemanager.h"
#include "tests/game/content_run_fixture.h"
#include "ui/hud/ingameui.h"
#include "ui/inputcustomization/inputcustomizationui.h"

namespace editor_test {

using engine::GameObject;
using engine::KeyCode;
using engine::Vec2;
using Action = PlayerKeyBindings::Action;

class EditorRun : public content_run::ContentRun {
 protected:
  void TearDown() override {
    engine::Screen::SetSize(1920, 1080);
    engine::Screen::SetPixelSize(1920, 1080);
    engine::Input::SetPlatform(engine::PlatformKind::Desktop);
    ContentRun::TearDown();
  }

  // The arena from its start, as a launch (or a restart with the same data folder) plays it.
  static InputCustomizationUI* LaunchArena() {
    Restart();
    engine::Settings::Load();
    PlayerKeyBindings::Load();
    Load("实战演练");
    Frames(3);
    return Editor();
  }
  static InGameUI* Hud() { return InGameUI::instance.Get(); }
  static InputCustomizationUI* Editor() { return Hud() ? Hud()->inputCustomization.Get() : nullptr; }
  static GameObject* PausePanel() { return Hud() ? Hud()->pausePanel.Get() : nullptr; }

  // Pressed in one frame, let go in the next.
  static void Press(KeyCode key) {
    engine::Input::QueueKey(key, true);
    Frames(1);
    engine::Input::QueueKey(key, false);
    Frames(1);
  }
  // Several keys going down in the same frame.
  static void PressTogether(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) engine::Input::QueueKey(k, true);
    Frames(1);
    for (KeyCode k : keys) engine::Input::QueueKey(k, false);
    Frames(1);
  }

  // Where an element is drawn, in the input module's screen points (y down).
  static Vec2 ScreenCentre(const GameObject* o) {
    const auto corners = o->GetComponent<engine::RectTransform>()->GetWorldCorners();
    const Vec2 c{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    return {c.x, static_cast<float>(engine::Screen::height()) - c.y};
  }
  static void ClickOn(const GameObject* o) {
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->activeInHierarchy()) << o->name() << " is not shown";
    Click(ScreenCentre(o));
  }
  // A widget of the editor by the name it was built with, among the shown ones.
  static GameObject* Shown(const std::string& name) {
    GameObject* panel = PausePanel();
    for (GameObject* o : {panel ? panel->FindChild("InputCustomization/DeviceSelection") : nullptr,
                          panel ? panel->FindChild("InputCustomization/ComputerKeyEditor") : nullptr,
                          panel ? panel->FindChild("InputCustomization/MobileLayoutEditor") : nullptr})
      if (o && o->activeInHierarchy())
        if (GameObject* found = o->FindChild(name)) return found;
    return nullptr;
  }
  // The button that shows (and captures) an action's key.
  static GameObject* KeyButton(Action action) {
    engine::Text* label = Editor()->keyTexts.at(action).Get();
    return label ? label->gameObject()->parent() : nullptr;
  }
  static std::string KeyLabel(Action action) { return Editor()->keyTexts.at(action)->text; }

  static void OpenEditor() {
    Press(KeyCode::Escape);
    ClickOn(PausePanel()->FindChild("InputCustomizationButton"));
  }
  static void OpenKeyScreen() {
    OpenEditor();
    ClickOn(Shown("电脑Button"));
  }
  static void OpenLayoutScreen() {
    OpenEditor();
    ClickOn(Shown("手机Button"));
  }
};

}  // namespace editor_test
