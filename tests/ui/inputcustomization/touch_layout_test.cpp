// The input editor's touch layout screen on the arena's touch controls, played with real touches on
// the mobile platform: every control is found and named, a drag moves the control with its proxy
// and is stored, read back at the next start and reset; scale changes and the status line; and the
// faults mended — a control dragged to a corner, a layout stored for a wider screen and a broken
// stored layout all leave every control wholly on the screen.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/store/settings.h"
#include "engine/ui/slider.h"
#include "heroes/input/playerinput.h"
#include "tests/ui/inputcustomization/editor_fixture.h"
#include "ui/inputcustomization/mobilelayoutpreviewitem.h"

namespace editor_test {
namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Settings;

constexpr const char* kAttackKey = "MobileLayout.TouchControls/AttackButton";

// Bounds of an element as drawn, in screen points (y up).
Rect Drawn(const RectTransform* r) {
  const auto c = r->GetWorldCorners();
  float x0 = c[0].x, y0 = c[0].y, x1 = x0, y1 = y0;
  for (const auto& p : c) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  return Rect::MinMax(x0, y0, x1, y1);
}

bool OnScreen(const RectTransform* r) {
  const Rect d = Drawn(r);
  constexpr float kSlack = 0.5f;
  return d.xMin() >= -kSlack && d.yMin() >= -kSlack && d.xMax() <= engine::Screen::width() + kSlack &&
         d.yMax() <= engine::Screen::height() + kSlack;
}

class TouchLayout : public EditorRun {
 protected:
  static RectTransform* Control(const char* name) {
    InputCustomizationUI* e = Editor();
    for (const auto& c : e->mobileControls)
      if (e->GetMobileControlName(c.Get()) == name) return c.Get();
    return nullptr;
  }
  static int IndexOf(const char* name) {
    InputCustomizationUI* e = Editor();
    for (size_t i = 0; i < e->mobileControls.size(); ++i)
      if (e->GetMobileControlName(e->mobileControls[i].Get()) == name) return static_cast<int>(i);
    return -1;
  }
  static GameObject* Proxy(const char* name) { return Editor()->mobilePreviewItems.at(IndexOf(name))->gameObject(); }

  static void Tap(const GameObject* o) {
    ASSERT_NE(o, nullptr);
    const Vec2 at = ScreenCentre(o);
    engine::Input::QueueTouch(1, engine::TouchPhase::Began, at);
    Frames(1);
    engine::Input::QueueTouch(1, engine::TouchPhase::Ended, at);
    Frames(1);
  }
  // A finger on the proxy, moved to `to` in steps, then lifted.
  static void Drag(const GameObject* proxy, Vec2 to) {
    const Vec2 from = ScreenCentre(proxy);
    engine::Input::QueueTouch(2, engine::TouchPhase::Began, from);
    Frames(1);
    for (int i = 1; i <= 6; ++i) {
      const float t = i / 6.0f;
      engine::Input::QueueTouch(2, engine::TouchPhase::Moved, from + (to - from) * t);
      Frames(1);
    }
    engine::Input::QueueTouch(2, engine::TouchPhase::Ended, to);
    Frames(1);
  }
  // On a phone the pause menu still opens with Escape; its buttons take taps.
  static void OpenLayoutScreenByTouch() {
    engine::Input::SetPlatform(engine::PlatformKind::Mobile);
    Frames(2);
    Press(KeyCode::Escape);
    Tap(PausePanel()->FindChild("InputCustomizationButton"));
    Tap(Shown("手机Button"));
    ASSERT_TRUE(Editor()->mobilePanel->activeInHierarchy());
  }
  static void StoreLayout(const std::string& key, float x, float y, float scale) {
    Settings::SetFloat(key + ".x", x);
    Settings::SetFloat(key + ".y", y);
    Settings::SetFloat(key + ".scale", scale);
    ASSERT_TRUE(Settings::Save());
  }
};

TEST_F(TouchLayout, EveryTouchControlIsFoundInItsOrderWithItsNameAndStoredKey) {
  InputCustomizationUI* editor = LaunchArena();
  struct Expected {
    const char* name;
    const char* key;
  };
  const Expected expected[] = {
      {"移动摇杆", "MobileLayout.TouchControls/MoveStick"},    {"普通攻击", "MobileLayout.TouchControls/AttackButton"},
      {"E技能", "MobileLayout.TouchControls/SkillButton"},     {"终结技", "MobileLayout.TouchControls/UltButton"},
      {"闪避", "MobileLayout.TouchControls/DashButton"},       {"跳跃", "MobileLayout.TouchControls/JumpButton"},
      {"切换角色", "MobileLayout.TouchControls/HeroSwitchButton"}, {"交互", "MobileLayout.Mobile/InteractButton"},
  };
  ASSERT_EQ(editor->mobileControls.size(), std::size(expected));
  ASSERT_EQ(editor->mobilePreviewItems.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const RectTransform* control = editor->mobileControls[i].Get();
    EXPECT_EQ(editor->GetMobileControlName(control), expected[i].name) << i;
    EXPECT_EQ(editor->GetMobilePrefsKey(control), expected[i].key) << i;
    EXPECT_EQ(editor->mobilePreviewItems[i]->gameObject()->name(), "Preview_" + std::to_string(i));
  }
  EXPECT_EQ(editor->mobileJoystickRect.Get(), editor->mobileControls[0].Get());
  EXPECT_EQ(editor->mobileSelectionText->text, "移动摇杆\nX 170  Y 170  大小 1.0") << "control 0 is selected";
}

// The drag is the player's; the control follows it, whole, onto the screen's edge.
TEST_F(TouchLayout, ADraggedControlIsStoredReadBackAtTheNextStartAndResetAndNeverLeavesTheScreen) {
  InputCustomizationUI* editor = LaunchArena();
  RectTransform* attack = Control("普通攻击");
  const Vec2 home = attack->anchoredPosition();
  OpenLayoutScreenByTouch();

  // Far past the preview's top-left corner: the button's own corner lands on the screen's.
  Drag(Proxy("普通攻击"), {-400, -400});
  EXPECT_EQ(editor->selectedMobileIndex, IndexOf("普通攻击"));
  const Rect placed = Drawn(attack);
  EXPECT_NEAR(placed.xMin(), 0, 0.5f);
  EXPECT_NEAR(placed.yMax(), engine::Screen::height(), 0.5f);
  EXPECT_TRUE(OnScreen(attack)) << "a control at a corner is still wholly there to be touched";
  const Vec2 moved = attack->anchoredPosition();
  EXPECT_FALSE(Settings::changed()) << "stored and written at once";
  EXPECT_FLOAT_EQ(Settings::GetFloat(std::string(kAttackKey) + ".x"), moved.x);
  EXPECT_FLOAT_EQ(Settings::GetFloat(std::string(kAttackKey) + ".y"), moved.y);
  EXPECT_FLOAT_EQ(Settings::GetFloat(std::string(kAttackKey) + ".scale"), 1);
  EXPECT_EQ(editor->mobileSelectionText->text.rfind("普通攻击\nX ", 0), 0u);

  // A second control made larger, then a fresh start: both come back as they were left.
  Tap(Proxy("跳跃"));
  EXPECT_EQ(editor->selectedMobileIndex, IndexOf("跳跃"));
  Tap(Shown("放大Button"));
  Tap(Shown("放大Button"));
  EXPECT_NEAR(Control("跳跃")->transform()->localScale().x, 1.2f, 1e-5f);

  editor = LaunchArena();
  EXPECT_EQ(Control("普通攻击")->anchoredPosition(), moved);
  EXPECT_NEAR(Control("跳跃")->transform()->localScale().x, 1.2f, 1e-5f);

  // "重置当前" on the attack button: it alone goes home and forgets its keys; after a restart it is
  // at home and the jump button still large.
  OpenLayoutScreenByTouch();
  Tap(Proxy("普通攻击"));
  Tap(Shown("重置当前Button"));
  EXPECT_EQ(Control("普通攻击")->anchoredPosition(), home);
  for (const char* suffix : {".x", ".y", ".scale"}) EXPECT_FALSE(Settings::HasKey(kAttackKey + std::string(suffix)));
  EXPECT_TRUE(Settings::HasKey("MobileLayout.TouchControls/JumpButton.scale"));
  editor = LaunchArena();
  EXPECT_EQ(Control("普通攻击")->anchoredPosition(), home);
  EXPECT_NEAR(Control("跳跃")->transform()->localScale().x, 1.2f, 1e-5f);

  // "全部重置": every control exactly at its scene layout, nothing stored.
  OpenLayoutScreenByTouch();
  Tap(Shown("全部重置Button"));
  for (const auto& c : editor->mobileControls) {
    const auto& d = editor->mobileDefaults.at(c->GetInstanceID());
    EXPECT_EQ(c->anchoredPosition(), d.position) << editor->GetMobileControlName(c.Get());
    EXPECT_EQ(c->transform()->localScale(), d.scale);
    EXPECT_FALSE(Settings::HasKey(editor->GetMobilePrefsKey(c.Get()) + ".x"));
  }
}

// On a phone the touch controls have a canvas of their own, which used to draw over the pause menu:
// at the largest UI size the jump and skill buttons covered the layout screen's "返回" and the attack
// button's proxy, and a tap there pressed the control under it instead. The pause menu, and the
// editor in it, draw and take taps above the touch controls.
TEST_F(TouchLayout, OnAPhoneTheLayoutScreenIsAboveTheTouchControlsItLaysOut) {
  LaunchArena();
  Hud()->UISizeSlider->SetValue(100);
  Frames(2);
  OpenLayoutScreenByTouch();
  InputCustomizationUI* editor = Editor();
  const size_t jumps = Lines("jump").size();
  for (const char* name : {"普通攻击", "E技能", "跳跃"}) {
    Tap(Proxy(name));
    EXPECT_EQ(editor->selectedMobileIndex, IndexOf(name)) << name;
  }
  Tap(Shown("返回Button"));
  EXPECT_FALSE(editor->mobilePanel->activeSelf()) << "the tap reached 返回";
  EXPECT_TRUE(editor->modePanel->activeSelf());
  EXPECT_EQ(Lines("jump").size(), jumps) << "no touch control took a tap meant for the editor";
  EXPECT_FALSE(PlayerInput::instance->attackPressed);
}

TEST_F(TouchLayout, ScaleStepsStayWithinHalfAndTwiceAndTheProxyFollowsWithinItsOwnBounds) {
  struct Case {
    float from, amount, to, proxyFactor;
  };
  const Case cases[] = {{1.95f, +0.1f, 2.0f, 1.5f}, {2.0f, +0.1f, 2.0f, 1.5f}, {0.55f, -0.1f, 0.5f, 0.65f},
                        {1.0f, +0.1f, 1.1f, 1.1f}};
  InputCustomizationUI* editor = LaunchArena();
  editor->SelectMobileControl(IndexOf("普通攻击"));
  RectTransform* attack = Control("普通攻击");
  const MobileLayoutPreviewItem* proxy = editor->mobilePreviewItems.at(IndexOf("普通攻击")).Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " + " + std::to_string(c.amount));
    attack->transform()->SetLocalScale({c.from, c.from, c.from});
    editor->ScaleSelected(c.amount);
    EXPECT_NEAR(attack->transform()->localScale().x, c.to, 1e-5f);
    EXPECT_NEAR(attack->transform()->localScale().y, c.to, 1e-5f);
    EXPECT_NEAR(Settings::GetFloat(std::string(kAttackKey) + ".scale"), c.to, 1e-5f);
    EXPECT_NEAR(proxy->rect->sizeDelta().x, proxy->baseSize.x * c.proxyFactor, 1e-3f);
    EXPECT_TRUE(OnScreen(attack)) << "grown in its corner, it stays on the screen";
  }
}

TEST_F(TouchLayout, TheStatusLineNamesTheControlWithItsPlaceAndSize) {
  struct Case {
    const char* name;
    Vec2 position;
    float scale;
    const char* shown;
  };
  const Case cases[] = {
      {"普通攻击", {512.4f, -300.6f}, 1.24f, "普通攻击\nX 512  Y -301  大小 1.2"},
      {"移动摇杆", {-0.3f, 0.49f}, 0.5f, "移动摇杆\nX 0  Y 0  大小 0.5"},
      {"交互", {-1200.5f, 99.5f}, 2.0f, "交互\nX -1201  Y 100  大小 2.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(InputCustomizationUI::MobileStatusLine(c.name, c.position, c.scale), c.shown);
}

// A layout stored for a wider canvas (a smaller UI size, a wider screen) used to put the control
// off the screen at the next start; so did a value written by hand. Read back, the control is kept
// wholly on the screen, and the stored value stays the player's for the screen it was made on.
TEST_F(TouchLayout, AStoredLayoutIsReadBackAndFollowsTheScreenWithoutLeavingIt) {
  InputCustomizationUI* editor = LaunchArena();
  StoreLayout(kAttackKey, -5000, 160, 1);
  editor = LaunchArena();
  RectTransform* attack = Control("普通攻击");
  EXPECT_TRUE(OnScreen(attack)) << "x = -5000 from the right edge is far off any screen";
  EXPECT_NEAR(Drawn(attack).xMin(), 0, 0.5f);
  EXPECT_FLOAT_EQ(Settings::GetFloat(std::string(kAttackKey) + ".x"), -5000) << "reading back writes nothing";

  // Placed near the left edge at the smallest UI size; the largest makes the canvas narrower.
  engine::Slider* size = Hud()->UISizeSlider.Get();
  size->SetValue(0);
  Frames(2);
  StoreLayout(kAttackKey, -1500, 160, 1);
  editor->ApplySavedMobileLayout();
  ASSERT_FLOAT_EQ(attack->anchoredPosition().x, -1500) << "fits the widest canvas";
  size->SetValue(100);
  Frames(2);
  EXPECT_TRUE(OnScreen(attack));
  EXPECT_GT(attack->anchoredPosition().x, -1500);
  size->SetValue(0);
  Frames(2);
  EXPECT_FLOAT_EQ(attack->anchoredPosition().x, -1500) << "back where the player put it";

  // The same on a smaller screen.
  engine::Screen::SetSize(1280, 720);
  engine::Screen::SetPixelSize(1280, 720);
  Frames(2);
  EXPECT_TRUE(OnScreen(attack));
}

// A stored layout that is not numbers used to move the control to the anchor's corner (a string read
// as 0). Now the control keeps its scene layout, and the entries are kept aside under their own
// names with ".corrupt-<n>", logged, so nothing the player had is lost. A scale out of range is
// taken into [0.5, 2].
TEST_F(TouchLayout, ABrokenStoredLayoutFallsBackToTheDefaultsAndIsKeptAside) {
  LaunchArena();
  const Vec2 home = Control("普通攻击")->anchoredPosition();
  const std::string key = kAttackKey;
  Settings::SetString(key + ".x", "left");
  Settings::SetFloat(key + ".y", 300);
  Settings::SetFloat(key + ".scale", 1.5f);
  StoreLayout("MobileLayout.TouchControls/JumpButton", -330, 125, 0);
  ASSERT_TRUE(Settings::Save());
  {
    engine::Log::Capture log;
    LaunchArena();
    EXPECT_TRUE(log.Contains("MobileLayout.TouchControls/AttackButton")) << log.text;
    EXPECT_TRUE(log.Contains(".x.corrupt-1")) << log.text;
  }
  EXPECT_EQ(Control("普通攻击")->anchoredPosition(), home);
  EXPECT_FLOAT_EQ(Control("普通攻击")->transform()->localScale().x, 1);
  for (const char* suffix : {".x", ".y", ".scale"}) EXPECT_FALSE(Settings::HasKey(key + suffix)) << suffix;
  EXPECT_EQ(Settings::GetString(key + ".x.corrupt-1"), "left");
  EXPECT_FLOAT_EQ(Settings::GetFloat(key + ".y.corrupt-1"), 300);
  EXPECT_FLOAT_EQ(Settings::GetFloat(key + ".scale.corrupt-1"), 1.5f);
  EXPECT_FALSE(Settings::changed()) << "kept aside on disk too";
  EXPECT_FLOAT_EQ(Control("跳跃")->transform()->localScale().x, 0.5f) << "a zero scale would hide the button";

  // Broken again later: the next free name.
  Settings::SetString(key + ".x", "right");
  ASSERT_TRUE(Settings::Save());
  LaunchArena();
  EXPECT_EQ(Settings::GetString(key + ".x.corrupt-2"), "right");
  EXPECT_EQ(Settings::GetString(key + ".x.corrupt-1"), "left");
}

}  // namespace
}  // namespace editor_test
