// The hold-to-transform gesture of a fielded Selvaran in Idle: with five pips Attack attacks as it
// goes down; with six it waits — let go it attacks, held 0.5 s it transforms — and a pending hold
// is dropped without either when gameplay input closes or another hero comes in.
#include "heroes/input/gameplaypanelinputlock.h"
#include "tests/roster/selvaran/selvaran_fixture.h"

namespace selvaran_test {
namespace {

class SelvaranHold : public SelvaranTest {
 protected:
  void Ready(int pips) {
    Begin();
    kit->transformCounter = pips;
    ASSERT_EQ(kit->currentState, State::Idle);
  }
};

TEST_F(SelvaranHold, FivePipsAttackAsThePressGoesDown) {
  Ready(5);
  Down(KeyCode::Mouse0);
  Frame();
  EXPECT_EQ(kit->currentState, State::Attack);
  EXPECT_FALSE(kit->transformHoldPending);
  Up(KeyCode::Mouse0);
}

TEST_F(SelvaranHold, SixPipsAttackOnlyWhenLetGoOrTransformAtHalfASecond) {
  struct Case {
    const char* what;
    int heldFrames;
    bool attacks, transforms;
  };
  const Case cases[] = {{"a tap attacks on release", 5, true, false}, {"held just short of 0.5 s", 28, true, false},
                        {"held 0.5 s", 31, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::World::Get().Reset();
    SetUp();
    Ready(6);
    Down(KeyCode::Mouse0);
    Frames(c.heldFrames);
    if (!c.transforms) {
      EXPECT_EQ(kit->currentState, State::Idle) << "the press is held back";
      EXPECT_TRUE(kit->transformHoldPending);
    }
    Up(KeyCode::Mouse0);
    Frame();
    EXPECT_EQ(kit->isTransformed, c.transforms);
    EXPECT_EQ(kit->currentState == State::Attack, c.attacks);
    if (c.transforms) {
      EXPECT_EQ(kit->currentState, State::Transform);
      EXPECT_EQ(Clip(), "transform");
    }
    EXPECT_FALSE(kit->transformHoldPending);
  }
}

TEST_F(SelvaranHold, APendingHoldIsDroppedWhenInputClosesOrAnotherHeroComesIn) {
  struct Case {
    const char* what;
    bool byPanel;
  };
  for (const Case c : {Case{"a panel takes the input", true}, Case{"the second hero is switched in", false}}) {
    SCOPED_TRACE(c.what);
    engine::World::Get().Reset();
    GameplayPanelInputLock::ResetPlayModeState();
    SetUp();
    Ready(6);
    Down(KeyCode::Mouse0);
    Frames(10);
    ASSERT_TRUE(kit->transformHoldPending);
    if (c.byPanel) GameplayPanelInputLock::Acquire();
    else Tap(KeyCode::Alpha2);
    Frames(40);  // well past the half second
    Up(KeyCode::Mouse0);
    Frames(2);
    EXPECT_FALSE(kit->transformHoldPending);
    EXPECT_FALSE(kit->isTransformed);
    EXPECT_FLOAT_EQ(kit->leftMouseHoldTime, 0);
    EXPECT_TRUE(Events("move").empty()) << "no attack either";
    if (c.byPanel) GameplayPanelInputLock::Release();
  }
}

}  // namespace
}  // namespace selvaran_test
