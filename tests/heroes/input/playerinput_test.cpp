// The input hub: touch owners and the per-frame press and release latches as the key-binding
// queries report them, the gate dropping held touches, the wired handlers, focus loss, and the
// parry meter (refill on the fixed step, spending, clamping, and the crossing feedback on the HUD).
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/ui/image.h"
#include "tests/heroes/input_fixture.h"

using Action = PlayerKeyBindings::Action;

namespace {

struct Latches {
  bool held, down, up;
  bool operator==(const Latches&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Latches& l) {
  return o << "{held " << l.held << ", down " << l.down << ", up " << l.up << "}";
}
Latches Seen(Action a) {
  return {PlayerKeyBindings::GetKey(a), PlayerKeyBindings::GetKeyDown(a), PlayerKeyBindings::GetKeyUp(a)};
}

class HubTest : public HeroInputTest {
 protected:
  void SetUp() override {
    HeroInputTest::SetUp();
    hub = AddHub();
    Frame();
  }
  PlayerInput* hub = nullptr;
};

// ------------------------------------------------------------------ touches and latches

TEST_F(HubTest, APressAndAReleaseBetweenTwoUpdatesAreBothReported) {
  hub->SetTouch(Action::Jump, 11, true);
  hub->SetTouch(Action::Jump, 11, false);
  Frame();
  EXPECT_EQ(Seen(Action::Jump), (Latches{false, true, true}));
  Frame();
  EXPECT_EQ(Seen(Action::Jump), (Latches{false, false, false}));
}

TEST_F(HubTest, AnActionStaysHeldUntilItsLastOwnerLetsGo) {
  // Two fingers on one button, or two buttons of one action: each is one owner.
  std::vector<Latches> frames;
  hub->SetTouch(Action::Dash, 1, true);
  Frame();
  frames.push_back(Seen(Action::Dash));
  hub->SetTouch(Action::Dash, 2, true);
  hub->SetTouch(Action::Dash, 1, true);  // an owner already holding changes nothing
  Frame();
  frames.push_back(Seen(Action::Dash));
  hub->SetTouch(Action::Dash, 1, false);
  hub->SetTouch(Action::Dash, 9, false);  // an owner that never pressed changes nothing
  Frame();
  frames.push_back(Seen(Action::Dash));
  hub->SetTouch(Action::Dash, 2, false);
  Frame();
  frames.push_back(Seen(Action::Dash));
  EXPECT_EQ(frames, (std::vector<Latches>{{true, true, false}, {true, false, false}, {true, false, false},
                                          {false, false, true}}));
  EXPECT_FALSE(hub->dashPressed);
}

TEST_F(HubTest, AClosedGateDropsHeldTouchesWithinOneFrameAndReportsNoRelease) {
  gamemanager* gm = AddGameManager();
  hub->SetTouch(Action::Attack, 1, true);
  hub->SetTouch(Action::Skill, 2, true);
  Frame();
  ASSERT_TRUE(PlayerKeyBindings::GetKey(Action::Attack));

  // The pause closes the gate without the lock: the hub's own update drops what is held.
  gm->gameStatus = true;
  Frame();
  EXPECT_FALSE(hub->attackPressed);
  EXPECT_FALSE(hub->abilityPressed);
  EXPECT_TRUE(hub->touchOwners[Action::Attack].empty());
  hub->SetTouch(Action::Attack, 3, true);  // refused while closed
  EXPECT_FALSE(hub->attackPressed);

  gm->gameStatus = false;
  hub->SetTouch(Action::Attack, 1, false);  // the old finger lifts after the gate reopened
  Frame();
  EXPECT_EQ(Seen(Action::Attack), (Latches{false, false, false}));
  hub->SetTouch(Action::Attack, 1, true);
  Frame();
  EXPECT_EQ(Seen(Action::Attack), (Latches{true, true, false}));
}

TEST_F(HubTest, WiredHandlersWriteTheFlagAloneAndTheUpdateLatchesIt) {
  hub->OnAttackButtonDown();
  hub->OnButtonClick(PlayerInput::Input::switchs);
  EXPECT_TRUE(hub->touchOwners.empty());
  Frame();
  EXPECT_EQ(Seen(Action::Attack), (Latches{true, true, false}));
  EXPECT_EQ(Seen(Action::SwitchNext), (Latches{true, true, false}));
  hub->OnAttackButtonUp();
  hub->OnButtonUp(PlayerInput::Input::switchs);
  Frame();
  EXPECT_EQ(Seen(Action::Attack), (Latches{false, false, true}));
  EXPECT_EQ(Seen(Action::SwitchNext), (Latches{false, false, true}));

  // Held by name, as a scene's button listener calls it; refused while a panel holds the lock.
  GameplayPanelInputLock::Acquire();
  EXPECT_TRUE(hub->CallMethod("OninteractButtonDown"));
  EXPECT_TRUE(hub->CallMethod("OnButtonClick", 3));
  EXPECT_FALSE(hub->interactPressed);
  EXPECT_FALSE(hub->dashPressed);
  GameplayPanelInputLock::Release();
  EXPECT_TRUE(hub->CallMethod("OnButtonClick", 3));
  EXPECT_TRUE(hub->dashPressed);
  EXPECT_TRUE(hub->CallMethod("OnDashButtonUp"));
  EXPECT_FALSE(hub->dashPressed);
}

TEST_F(HubTest, LosingFocusOrDisablingTheHubDropsEverything) {
  hub->SetTouch(Action::Ultimate, 1, true);
  engine::Input::QueueFocus(false);
  Frame();
  EXPECT_FALSE(hub->ultPressed);
  EXPECT_FALSE(PlayerKeyBindings::GetKey(Action::Ultimate));

  engine::Input::QueueFocus(true);
  Frame();
  hub->SetTouch(Action::Interact, 1, true);
  hub->SetEnabled(false);
  EXPECT_FALSE(hub->interactPressed);
  EXPECT_TRUE(hub->touchOwners.empty());
}

TEST_F(HubTest, TheNewestHubIsTheOneTheQueriesRead) {
  PlayerInput* newer = AddHub();
  EXPECT_EQ(PlayerInput::instance.Get(), newer);
  hub->SetTouch(Action::Jump, 1, true);
  EXPECT_FALSE(PlayerKeyBindings::GetKey(Action::Jump));
  newer->SetTouch(Action::Jump, 1, true);
  EXPECT_TRUE(PlayerKeyBindings::GetKey(Action::Jump));
}

// ------------------------------------------------------------------ parry meter

// The HUD's meter display: an animator with the feedback state, back on "Idle" after each look.
class MeterTest : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    nlohmann::json controller = {
        {"layers",
         {{{"name", "Base Layer"}, {"defaultState", "Idle"}, {"states", {{{"name", "Idle"}}, {{"name", "UIFeedBack"}}}}}}}};
    engine::GameObject* o = scene->CreateObject("SwitchButton");
    display = o->AddComponent<engine::Animator>();
    display->SetController(engine::AnimatorController::FromJson("meter", controller, "meter-test"));
    fill = o->AddComponent<engine::Image>();
  }
  // Whether the feedback played since the last look.
  bool FeedbackPlayed() {
    const bool played = display->GetCurrentStateName(0) == "UIFeedBack";
    display->Play("Idle");
    return played;
  }
  void StartAt(float value) {
    hub->ParryTime = value;
    hub->lastParryValue = value;
  }
  engine::Animator* display = nullptr;
  engine::Image* fill = nullptr;
};

struct MeterCase {
  const char* name;
  float start;
  float change;  // ChangeParryValue's argument: tens of points
  float after;
  bool feedback;
  friend void PrintTo(const MeterCase& c, std::ostream* o) { *o << c.name; }
};

class MeterChangeTest : public MeterTest, public ::testing::WithParamInterface<MeterCase> {};

TEST_P(MeterChangeTest, ChangesClampAndShowCrossingsOfTen) {
  const MeterCase& c = GetParam();
  StartAt(c.start);
  hub->ChangeParryValue(c.change);
  EXPECT_FLOAT_EQ(hub->ParryTime, c.after);
  EXPECT_EQ(FeedbackPlayed(), c.feedback);
  EXPECT_FLOAT_EQ(fill->fillAmount(), c.after / 60);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeterChangeTest,
    ::testing::Values(MeterCase{"ParrySpendsTen", 15, -1, 5, true},
                      MeterCase{"SpendingBelowTenEmpties", 3, -1, 0, false},
                      MeterCase{"UltimateGivesThirtyBack", 25, 3, 55, true},
                      MeterCase{"FullMeterStaysFullAndQuiet", 60, 3, 60, false},
                      MeterCase{"ReachingTenIsACrossing", 9.9f, 0.01f, 10, true},
                      MeterCase{"WithinATenIsQuiet", 21, 0.5f, 26, false}),
    [](const ::testing::TestParamInfo<MeterCase>& i) { return std::string(i.param.name); });

TEST_F(MeterTest, ANewHubStartsFullAndItsFirstChangeComparesWithFull) {
  EXPECT_EQ(hub->ParryTime, 60);
  hub->ChangeParryValue(3);  // the state-machine hero's ultimate at a full meter
  EXPECT_FALSE(FeedbackPlayed());
  hub->ChangeParryValue(-1);
  EXPECT_TRUE(FeedbackPlayed());
  EXPECT_EQ(hub->ParryTime, 50);
}

TEST_F(MeterTest, TheMeterRefillsPointEightASecondOfGameTimeUpToSixty) {
  StartAt(50);
  for (int i = 0; i < 10; ++i) engine::World::Get().Frame(0.1f);  // 1 s: fifty 0.02 s steps
  EXPECT_NEAR(hub->ParryTime, 50.8f, 1e-3f);

  StartAt(58);
  for (int i = 0; i < 40; ++i) engine::World::Get().Frame(0.1f);
  EXPECT_EQ(hub->ParryTime, 60);
  EXPECT_TRUE(FeedbackPlayed());  // 58 -> 60 crossed 60 once

  for (int i = 0; i < 10; ++i) engine::World::Get().Frame(0.1f);
  EXPECT_EQ(hub->ParryTime, 60);
  EXPECT_FALSE(FeedbackPlayed());  // a full meter is not touched again
}

TEST_F(MeterTest, APausedGameDoesNotRefill) {
  gamemanager* gm = AddGameManager();
  StartAt(20);
  gm->gameStatus = true;
  gamemanager::SetGameplayTimeScale(1);  // the gate keeps it at 0 while paused
  for (int i = 0; i < 10; ++i) engine::World::Get().Frame(0.1f);
  EXPECT_EQ(hub->ParryTime, 20);
}

TEST_F(MeterTest, CrossingsAreSeenFromTheLastValueNotFromTheStart) {
  StartAt(9.9f);
  std::vector<bool> feedback;
  for (int i = 0; i < 3; ++i) {
    hub->ChangeParryValue(0.005f);  // +0.05 each
    feedback.push_back(FeedbackPlayed());
  }
  EXPECT_EQ(feedback, (std::vector<bool>{false, true, false}));
}

TEST_F(MeterTest, WithoutTheDisplayOnlyTheValueChanges) {
  engine::Destroy(display->gameObject());
  Frame();
  StartAt(40);
  hub->ChangeParryValue(-1);
  EXPECT_EQ(hub->ParryTime, 30);
}

}  // namespace
