// On-screen action buttons driven by real touches through the UI's event system: what the
// key-binding queries report for fingers on one button and on two buttons of one action, a press and
// release within one frame, a panel opening under a held finger, and presses the button refuses.
#include <vector>

#include "engine/ui/button.h"
#include "game/dialogue/dialoguecontroller.h"
#include "heroes/input/mobileactionbutton.h"
#include "tests/heroes/touch_fixture.h"


using Action = PlayerKeyBindings::Action;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Holds the three answers for one action in one frame. Comparing them together makes a test fail
// on an unexpected extra true as well as on a missing one.
struct Latches {
  bool held, down, up;
  bool operator==(const Latches&) const = default;
};
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Latches for failures to print readably.
std::ostream& operator<<(std::ostream& o, const Latches& l) {
  return o << "{held " << l.held << ", down " << l.down << ", up " << l.up << "}";
}
Latches Seen(Action a) {
  return {PlayerKeyBindings::GetKey(a), PlayerKeyBindings::GetKeyDown(a), PlayerKeyBindings::GetKeyUp(a)};
}

// The two points lie 200 apart and the elements are 120 wide, which leaves a gap of 80, so a touch
// on one button cannot land on the other.
constexpr Vec2 kAttackAt{1700, 900};
constexpr Vec2 kSecondAttackAt{1500, 900};

class ButtonTest : public TouchTest {
 protected:
  void SetUp() override {
    TouchTest::SetUp();
    hub = AddHub();
    attack = AddButton("AttackButton", kAttackAt, Action::Attack);
    Frame();
  }
  // Runs no frame itself: a test may add a button, queue touches and let one Frame handle both.
  MobileActionButton* AddButton(const char* name, Vec2 at, Action action) {
    auto* b = AddElement(name, at, {120, 120})->AddComponent<MobileActionButton>();
    b->action = action;
    return b;
  }
  // The last test destroys this hub's object, after which the pointer must not be read.
  PlayerInput* hub = nullptr;
  MobileActionButton* attack = nullptr;
};

TEST_F(ButtonTest, ATapWithinOneFrameIsReportedAsPressedAndReleased) {
  // Both phases arrive before the same Frame, so held is already false when the queries run, while
  // down and up still report the tap for that one frame.
  Touch(1, TouchPhase::Began, kAttackAt);
  Touch(1, TouchPhase::Ended, kAttackAt);
  Frame();
  EXPECT_EQ(Seen(Action::Attack), (Latches{false, true, true}));
  Frame();
  EXPECT_EQ(Seen(Action::Attack), (Latches{false, false, false}));
}

TEST_F(ButtonTest, TwoFingersOnOneButtonReleaseOnceWhenTheLastLifts) {
  std::vector<Latches> frames;
  Touch(1, TouchPhase::Began, kAttackAt);
  Frame();
  frames.push_back(Seen(Action::Attack));
  // An offset of 30 still hits the 120-wide button, so this finger joins the first one.
  Touch(2, TouchPhase::Began, kAttackAt + Vec2{30, 0});
  Frame();
  frames.push_back(Seen(Action::Attack));
  Touch(1, TouchPhase::Ended, kAttackAt);
  Frame();
  frames.push_back(Seen(Action::Attack));
  Touch(2, TouchPhase::Ended, kAttackAt + Vec2{30, 0});
  Frame();
  frames.push_back(Seen(Action::Attack));
  // The third entry matters most: finger 1 has lifted, but finger 2 keeps the action held, so no
  // release shows yet. The second finger's press gives no second down either.
  EXPECT_EQ(frames, (std::vector<Latches>{{true, true, false}, {true, false, false}, {true, false, false},
                                          {false, false, true}}));
  EXPECT_TRUE(attack->fingers.empty());
}

TEST_F(ButtonTest, TwoButtonsOfOneActionHoldItUntilBothAreReleased) {
  AddButton("AttackButton2", kSecondAttackAt, Action::Attack);
  Touch(1, TouchPhase::Began, kAttackAt);
  Touch(2, TouchPhase::Began, kSecondAttackAt);
  Frame();
  // The hub counts one owner per press, here one from each button, and the action ends when the
  // last owner goes.
  EXPECT_EQ(hub->touchOwners[Action::Attack].size(), 2u);
  Touch(2, TouchPhase::Ended, kSecondAttackAt);
  Frame();
  EXPECT_EQ(Seen(Action::Attack), (Latches{true, false, false}));
  Touch(1, TouchPhase::Ended, kAttackAt);
  Frame();
  EXPECT_EQ(Seen(Action::Attack), (Latches{false, false, true}));
}

TEST_F(ButtonTest, AFingerHeldWhenAPanelOpensIsDroppedAndReportsNoReleaseLater) {
  Touch(1, TouchPhase::Began, kAttackAt);
  Frame();
  ASSERT_TRUE(hub->attackPressed);

  // No frame runs before the next check, so Acquire itself has to drop the held press.
  GameplayPanelInputLock::Acquire();
  EXPECT_FALSE(hub->attackPressed);
  Touch(2, TouchPhase::Began, kAttackAt);  // refused while the panel is open
  Frame();
  EXPECT_FALSE(hub->attackPressed);
  GameplayPanelInputLock::Release();

  // Finger 1 lost its hold when the panel opened, so lifting it now reports no up. Finger 2 is
  // still down here, and the reopened gate does not turn its refused touch into a press.
  Touch(1, TouchPhase::Ended, kAttackAt);
  Frame();
  EXPECT_EQ(Seen(Action::Attack), (Latches{false, false, false}));
  Touch(2, TouchPhase::Ended, kAttackAt);
  Frame();
  EXPECT_EQ(Seen(Action::Attack), (Latches{false, false, false}));

  Touch(3, TouchPhase::Began, kAttackAt);
  Frame();
  EXPECT_EQ(Seen(Action::Attack), (Latches{true, true, false}));
}

TEST_F(ButtonTest, DisablingAHeldButtonOrLosingFocusLetsGo) {
  Touch(1, TouchPhase::Began, kAttackAt);
  Frame();
  // Unlike an opening panel, disabling the button counts as a release: up is reported although
  // finger 1 never lifted.
  attack->SetEnabled(false);
  Frame();
  EXPECT_EQ(Seen(Action::Attack), (Latches{false, false, true}));

  attack->SetEnabled(true);
  Touch(2, TouchPhase::Began, kAttackAt);
  Frame();
  ASSERT_TRUE(hub->attackPressed);
  engine::Input::QueueFocus(false);
  Frame();
  EXPECT_FALSE(hub->attackPressed);
  EXPECT_TRUE(attack->fingers.empty());
}

TEST_F(ButtonTest, OnlyThePrimaryButtonOfAnInteractableControlPresses) {
  engine::Input::SetPlatform(engine::PlatformKind::Desktop);
  engine::Input::QueueMouseMove(kAttackAt);
  engine::Input::QueueMouseButton(1, true);  // right button
  Frame();
  EXPECT_FALSE(hub->attackPressed);
  engine::Input::QueueMouseButton(1, false);
  engine::Input::QueueMouseButton(0, true);
  Frame();
  EXPECT_TRUE(hub->attackPressed);
  engine::Input::QueueMouseButton(0, false);
  Frame();
  EXPECT_FALSE(hub->attackPressed);

  engine::Input::SetPlatform(engine::PlatformKind::Mobile);
  // The press depends on the interactable state of a Button on the same object.
  auto* control = attack->gameObject()->AddComponent<engine::Button>();
  control->SetInteractable(false);
  Touch(1, TouchPhase::Began, kAttackAt);
  Frame();
  EXPECT_FALSE(hub->attackPressed);
  Touch(1, TouchPhase::Ended, kAttackAt);
  control->SetInteractable(true);
  // A new finger is needed, since the refused touch of finger 1 is not taken up later.
  Touch(2, TouchPhase::Began, kAttackAt);
  Frame();
  EXPECT_TRUE(hub->attackPressed);
}

TEST_F(ButtonTest, AShowingDialogueLetsOnlyInteractThroughAndOnlyThroughTheBindings) {
  constexpr Vec2 kInteractAt{1700, 600};
  gamemanager* gm = AddGameManager();
  AddButton("InteractButton", kInteractAt, Action::Interact);
  auto* dialogue = scene->CreateObject("Dialogue")->AddComponent<DialogueController>();
  dialogue->active = true;
  GameplayPanelInputLock::Acquire();  // the dialogue holds the lock while it shows

  hub->OninteractButtonDown();  // an editor-wired button knows no exception
  EXPECT_FALSE(hub->interactPressed);
  // Both fingers press under the same lock and dialogue, so the action alone decides which one
  // passes.
  Touch(1, TouchPhase::Began, kInteractAt);
  Touch(2, TouchPhase::Began, kAttackAt);
  Frame();
  EXPECT_EQ(Seen(Action::Interact), (Latches{true, true, false}));
  EXPECT_EQ(Seen(Action::Attack), (Latches{false, false, false}));

  // Paused, nothing passes, Interact included.
  gm->gameStatus = true;
  // Checked before the next Frame: the query consults the gate itself, whereas the hub's flag is
  // checked after an update.
  EXPECT_FALSE(PlayerKeyBindings::GetKey(Action::Interact));
  Frame();
  EXPECT_FALSE(hub->interactPressed);
}

TEST_F(ButtonTest, WithoutAHubAButtonDoesNothing) {
  engine::Destroy(hub->gameObject());
  Frame();
  Touch(1, TouchPhase::Began, kAttackAt);
  Frame();
  EXPECT_TRUE(attack->fingers.empty());
  EXPECT_FALSE(PlayerKeyBindings::GetKey(Action::Attack));
  // Nothing is asserted after this lift; the test only requires that releasing without a hub runs
  // through.
  Touch(1, TouchPhase::Ended, kAttackAt);
  Frame();
}

}  // namespace
