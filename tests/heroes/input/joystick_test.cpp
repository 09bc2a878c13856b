// The move stick driven by real touches: the deflection inside its background (clamped to length 1,
// knob following), ownership by the first finger, and letting go on release, on a closed gate, on
// focus loss and on disable.
#include <cmath>

#include "heroes/input/joystick.h"
#include "tests/heroes/touch_fixture.h"

using engine::TouchPhase;
using engine::Vec2;

namespace {

constexpr Vec2 kStickAt{300, 800};  // screen pixels, y down
// Half of this, 100 pixels, is full deflection, so a finger 50 pixels from the centre gives 0.5.
constexpr float kStickSize = 200;

class JoystickTest : public TouchTest {
 protected:
  void SetUp() override {
    TouchTest::SetUp();
    engine::GameObject* bg = AddElement("JoystickBG", kStickAt, {kStickSize, kStickSize});
    engine::GameObject* knob = AddElement("Handle", {0, 0}, {60, 60}, bg);
    // The knob rests over the centre, where the tests press. As a raycast target it would catch
    // the touch instead of the background that carries the stick.
    knob->GetComponent<engine::Image>()->raycastTarget = false;
    stick = bg->AddComponent<Joystick>();
    stick->joystickBG = bg->GetComponent<engine::RectTransform>();
    stick->joystickHandle = knob->GetComponent<engine::RectTransform>();
    Frame();
  }
  [[nodiscard]] Vec2 Knob() const { return stick->joystickHandle->anchoredPosition(); }
  // A finger on the stick moved by (dx, dy) screen pixels, up being +dy.
  static Vec2 At(float dx, float dy) { return {kStickAt.x + dx, kStickAt.y - dy}; }

  Joystick* stick = nullptr;
};

TEST_F(JoystickTest, ADragFollowsTheFingerAndACornerGivesLengthOne) {
  EXPECT_EQ(Joystick::instance.Get(), stick);
  Touch(1, TouchPhase::Began, At(0, 0));
  Frame();
  EXPECT_TRUE(stick->pressed);
  EXPECT_EQ(stick->activeFinger, 1);

  // 50 / 100 and -20 / 100 give (0.5, -0.2). That is shorter than 1, so nothing is clamped and the
  // knob sits exactly under the finger.
  Touch(1, TouchPhase::Moved, At(50, -20));
  Frame();
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
  EXPECT_NEAR(stick->Vertical(), -0.2f, 1e-4f);
  EXPECT_NEAR(Knob().x, 50, 1e-3f);
  EXPECT_NEAR(Knob().y, -20, 1e-3f);

  // The raw deflection (1, 1) has length 1.414 and is scaled back to about (0.707, 0.707); the
  // knob stops at 70.7 pixels on each axis rather than following the finger to 100.
  Touch(1, TouchPhase::Moved, At(100, 100));  // the background's corner
  Frame();
  EXPECT_NEAR(stick->inputVector.x, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(stick->inputVector.y, std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(stick->Direction().Length(), 1, 1e-5f);
  EXPECT_NEAR(Knob().x, 100 * std::sqrt(0.5f), 1e-3f);

  Touch(1, TouchPhase::Ended, At(100, 100));
  Frame();
  EXPECT_FALSE(stick->pressed);
  EXPECT_EQ(stick->activeFinger, Joystick::kNoFinger);
  EXPECT_EQ(stick->inputVector, (Vec2{0, 0}));
  EXPECT_EQ(Knob(), (Vec2{0, 0}));
}

TEST_F(JoystickTest, ASecondFingerNeitherStealsNorResetsTheStick) {
  Touch(1, TouchPhase::Began, At(0, 0));
  Frame();
  // The first finger pulls left and the second one stays on the right, so any leak from the second
  // would change the sign of the expected -0.6.
  Touch(1, TouchPhase::Moved, At(-60, 0));
  Frame();
  Touch(2, TouchPhase::Began, At(40, 40));
  Frame();
  Touch(2, TouchPhase::Moved, At(90, 90));
  Frame();
  EXPECT_EQ(stick->activeFinger, 1);
  EXPECT_NEAR(stick->Horizontal(), -0.6f, 1e-4f);
  // Lifting a finger that does not own the stick must not end the owner's drag.
  Touch(2, TouchPhase::Ended, At(90, 90));
  Frame();
  EXPECT_TRUE(stick->pressed);
  EXPECT_NEAR(stick->Horizontal(), -0.6f, 1e-4f);
}

TEST_F(JoystickTest, AClosedGateLetsGoWithinAFrameAndRefusesNewPresses) {
  Touch(1, TouchPhase::Began, At(0, 0));
  Frame();
  Touch(1, TouchPhase::Moved, At(80, 0));
  Frame();
  ASSERT_TRUE(stick->pressed);

  // The stick is checked only after the next frame: it has one frame to notice the closed gate and
  // let go.
  GameplayPanelInputLock::Acquire();
  Frame();
  EXPECT_FALSE(stick->pressed);
  EXPECT_EQ(stick->inputVector, (Vec2{0, 0}));
  Touch(1, TouchPhase::Moved, At(20, 0));  // the old finger keeps dragging: ignored
  Touch(2, TouchPhase::Began, At(0, 0));   // a new finger: refused
  Frame();
  EXPECT_FALSE(stick->pressed);
  EXPECT_EQ(stick->activeFinger, Joystick::kNoFinger);

  GameplayPanelInputLock::Release();
  // Both earlier fingers lift before a new one goes down, so the press that follows owes nothing
  // to touches made while the gate was closed.
  Touch(1, TouchPhase::Ended, At(20, 0));
  Touch(2, TouchPhase::Ended, At(0, 0));
  Frame();
  Touch(3, TouchPhase::Began, At(0, 0));
  Frame();
  Touch(3, TouchPhase::Moved, At(0, 50));
  Frame();
  EXPECT_EQ(stick->activeFinger, 3);
  EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-4f);
}

TEST_F(JoystickTest, FocusLossAndDisablingLetGo) {
  Touch(1, TouchPhase::Began, At(0, 0));
  Frame();
  Touch(1, TouchPhase::Moved, At(0, -70));
  Frame();
  // Queued like the touches, so the loss reaches the stick in the next frame.
  engine::Input::QueueFocus(false);
  Frame();
  EXPECT_FALSE(stick->pressed);
  EXPECT_EQ(stick->inputVector, (Vec2{0, 0}));

  engine::Input::QueueFocus(true);
  // Finger 1 was never lifted. A new finger can take the stick only because losing focus also
  // cleared the old owner.
  Touch(2, TouchPhase::Began, At(0, 0));
  Frame();
  ASSERT_TRUE(stick->pressed);
  // No frame runs before the checks: disabling must let go and clear `instance` at once, and
  // enabling must register the stick again.
  stick->SetEnabled(false);
  EXPECT_FALSE(stick->pressed);
  EXPECT_FALSE(Joystick::instance);
  stick->SetEnabled(true);
  EXPECT_EQ(Joystick::instance.Get(), stick);
}

TEST_F(JoystickTest, ABackgroundWithoutAreaIgnoresDragsAndAStickWithoutKnobStillSteers) {
  // The knob is only the visible part: without it the deflection is still worked out, here -100 /
  // 100 = -1.
  stick->joystickHandle = nullptr;
  Touch(1, TouchPhase::Began, At(0, 0));
  Frame();
  Touch(1, TouchPhase::Moved, At(-100, 0));
  Frame();
  EXPECT_NEAR(stick->Horizontal(), -1, 1e-4f);

  // With zero width there is no half-width to divide by, so the drag is ignored and the last
  // deflection stays; a drag to the right would otherwise have replaced the -1.
  stick->joystickBG->SetSizeDelta({0, kStickSize});
  Touch(1, TouchPhase::Moved, At(50, 0));
  Frame();
  EXPECT_NEAR(stick->Horizontal(), -1, 1e-4f);  // unchanged
}

}  // namespace
