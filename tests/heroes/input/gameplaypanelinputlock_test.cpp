// The counted panel lock: nested holders take and give back the current hero's control exactly
// once, a forced reset forces control on, a vanished hero is skipped, pending touch input is dropped,
// the cursor rule, the start-up reset, and the visibility lock's one count per shown panel.
#include <vector>

#include "combat/body/mainbehavier.h"
#include "heroes/input/gameplaypanelvisibilitylock.h"
#include "tests/heroes/input_fixture.h"

using engine::CursorLockMode;
using engine::Input;
using Action = PlayerKeyBindings::Action;

namespace {

// Sets the manager's started flag where the manager tracks it; false when it does not.
template <class Manager>
bool SetGameStarted(Manager& gm, bool started) {
  // The member test depends on the template parameter, so it is settled at compile time and the
  // branch not taken is dropped: the assignment below need not compile for a manager without the
  // flag.
  if constexpr (requires { gm.gamestart; }) {
    gm.gamestart = started;
    return true;
  } else {
    // Asking such a manager for true succeeds; asking for false reports false, and CursorTest
    // turns that into a skip.
    return started;  // a manager without the flag counts as started
  }
}

// Adds heroes on demand to the input fixture, so a test chooses whether a manager exists at all,
// and which hero is current when the lock is taken or given back.
class PanelLockTest : public HeroInputTest {
 protected:
  // A game manager whose current hero is a plain body with the given control flag.
  Mainbehavier* AddHero(bool controllable, const char* name = "Hero") {
    // One manager serves the whole test: a second call only swaps the current hero, and a manager
    // the test put in `gm` beforehand is kept.
    if (!gm) gm = AddGameManager();
    engine::GameObject* o = scene->CreateObject(name);
    auto* body = o->AddComponent<Mainbehavier>();
    body->iscontrolable = controllable;
    gm->player = o;
    return body;
  }
  // Stays null until AddHero or the test itself sets it; the tests without a manager rely on that.
  gamemanager* gm = nullptr;
};

// The parameter is the hero's control flag before the first acquire. Running both values tells
// restoring the saved flag apart from simply switching control on.
class NestedHoldersTest : public PanelLockTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NestedHoldersTest, OnlyTheLastReleaseGivesBackTheFlagSavedAtTheFirstAcquire) {
  const bool controllableBefore = GetParam();
  Mainbehavier* hero = AddHero(controllableBefore);

  GameplayPanelInputLock::Acquire();
  EXPECT_FALSE(hero->iscontrolable);
  GameplayPanelInputLock::Acquire();  // must not save the flag the first holder already cleared
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 2);

  GameplayPanelInputLock::Release();
  EXPECT_TRUE(GameplayPanelInputLock::IsLocked());
  EXPECT_FALSE(hero->iscontrolable);

  GameplayPanelInputLock::Release();
  EXPECT_FALSE(GameplayPanelInputLock::IsLocked());
  // With the parameter false the hero must still be uncontrollable here, although nobody holds the
  // lock any more.
  EXPECT_EQ(hero->iscontrolable, controllableBefore);

  // A release without a holder is ignored: the count never goes below 0.
  GameplayPanelInputLock::Release();
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 0);
  // Had the extra release taken the count to -1, this acquire would bring it only to 0 instead of
  // 1.
  GameplayPanelInputLock::Acquire();
  EXPECT_TRUE(GameplayPanelInputLock::IsLocked());
}

INSTANTIATE_TEST_SUITE_P(ControllableBefore, NestedHoldersTest, ::testing::Bool());

TEST_F(PanelLockTest, AForcedResetForcesControlOnAndALaterCloseFindsNothingToRelease) {
  // The hero starts without control on purpose: the flag saved by the first acquire is false, so
  // the true expected after the reset can only come from forcing it, not from restoring it.
  Mainbehavier* hero = AddHero(false);
  GameplayPanelInputLock::Acquire();
  GameplayPanelInputLock::Acquire();
  GameplayPanelInputLock::ForceResetForPlayMode();
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 0);
  EXPECT_TRUE(hero->iscontrolable);

  // The panel that was open closes afterwards: nothing is written back.
  GameplayPanelInputLock::Release();
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 0);
  EXPECT_TRUE(hero->iscontrolable);
}

TEST_F(PanelLockTest, AHeroGoneWhileLockedIsSkippedAndTheNewHeroIsLeftAlone) {
  Mainbehavier* first = AddHero(true, "First");
  GameplayPanelInputLock::Acquire();
  engine::Destroy(first->gameObject());
  Frame();
  // The flag saved from the first hero is true and this one starts false, so a release that wrote
  // to whichever hero is current would show up as true below.
  Mainbehavier* second = AddHero(false, "Second");

  GameplayPanelInputLock::Release();
  EXPECT_FALSE(GameplayPanelInputLock::IsLocked());
  EXPECT_FALSE(second->iscontrolable);
  EXPECT_FALSE(GameplayPanelInputLock::lockedPlayer);
}

TEST_F(PanelLockTest, WithoutAManagerTheLockStillCountsAndGates) {
  // No AddHero call comes before this, so there is no current hero to remember: `lockedPlayer`
  // stays empty while the count and the input gate work as usual.
  GameplayPanelInputLock::Acquire();
  EXPECT_TRUE(GameplayPanelInputLock::IsLocked());
  EXPECT_FALSE(PlayerKeyBindings::GameplayInputAllowed());
  EXPECT_FALSE(GameplayPanelInputLock::lockedPlayer);
  GameplayPanelInputLock::Release();
  EXPECT_TRUE(PlayerKeyBindings::GameplayInputAllowed());
}

TEST_F(PanelLockTest, TheFirstAcquireAndTheLastReleaseDropHeldTouchInput) {
  PlayerInput* hub = AddHub();
  Frame();
  // Two different fingers hold two different actions, so emptying `touchOwners` has to let go of
  // both, not just of the latest one.
  hub->SetTouch(Action::Attack, 1, true);
  hub->SetTouch(Action::Dash, 2, true);
  // Makes sure the press really registered; otherwise the checks after the acquire would pass
  // without anything having been dropped.
  ASSERT_TRUE(hub->attackPressed);

  GameplayPanelInputLock::Acquire();
  EXPECT_FALSE(hub->attackPressed);
  EXPECT_FALSE(hub->dashPressed);
  EXPECT_TRUE(hub->touchOwners.empty());
  Frame();
  GameplayPanelInputLock::Release();
  Frame();
  // The finger that was down before the panel opened reports nothing after it closed.
  EXPECT_FALSE(PlayerKeyBindings::GetKey(Action::Attack));
  EXPECT_FALSE(PlayerKeyBindings::GetKeyDown(Action::Attack));
  // Dropping the held touch must not surface as a key-up either, or closing a panel would trigger
  // whatever acts on release.
  EXPECT_FALSE(PlayerKeyBindings::GetKeyUp(Action::Attack));
}

// ------------------------------------------------------------------ cursor

struct CursorCase {
  // One row of the cursor table: the state to set up, the platform, and in `cursorLocked` the
  // expected outcome. Without `manager`, the `started`, `hero` and `paused` fields are not used.
  const char* name;
  bool focused, locked, manager, started, hero, paused;
  engine::PlatformKind platform;
  bool cursorLocked;
  // Found by GoogleTest through argument-dependent lookup, so a failing case is reported by its
  // name instead of as raw bytes.
  friend void PrintTo(const CursorCase& c, std::ostream* o) { *o << c.name; }
};

class CursorTest : public PanelLockTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorTest, TheCursorIsLockedOnlyInFocusedStartedUnpausedDesktopPlay) {
  const CursorCase& c = GetParam();
  if (c.manager) {
    gm = AddGameManager();
    if (c.hero) AddHero(true);
    // Only a row with `started` false can end up skipped, since a manager without the flag already
    // counts as started.
    if (!SetGameStarted(*gm, c.started)) GTEST_SKIP() << "the game manager does not track the start of play yet";
    gm->gameStatus = c.paused;
  }
  Input::SetPlatform(c.platform);
  if (c.locked) GameplayPanelInputLock::Acquire();
  // Comes last because the manager's fields above are written directly. In the rows without a
  // panel this is the only lock call, so it has to work out the cursor state from everything set
  // before it.
  GameplayPanelInputLock::SetApplicationFocus(c.focused);

  EXPECT_EQ(Input::lockState(), c.cursorLocked ? CursorLockMode::Locked : CursorLockMode::None);
  EXPECT_EQ(Input::cursorVisible(), !c.cursorLocked);
}

using P = engine::PlatformKind;
// The first row is the one that locks the cursor. The others each break one of its conditions,
// except NoManager, which has no start flag or hero either, so a failing row points at the
// condition that was missed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CursorTest,
    ::testing::Values(CursorCase{"DesktopPlay", true, false, true, true, true, false, P::Desktop, true},
                      CursorCase{"FocusLost", false, false, true, true, true, false, P::Desktop, false},
                      CursorCase{"PanelOpen", true, true, true, true, true, false, P::Desktop, false},
                      CursorCase{"NoManager", true, false, false, false, false, false, P::Desktop, false},
                      CursorCase{"NotStarted", true, false, true, false, true, false, P::Desktop, false},
                      CursorCase{"NoHero", true, false, true, true, false, false, P::Desktop, false},
                      CursorCase{"Paused", true, false, true, true, true, true, P::Desktop, false},
                      CursorCase{"Mobile", true, false, true, true, true, false, P::Mobile, false},
                      CursorCase{"Console", true, false, true, true, true, false, P::Console, false}),
    [](const ::testing::TestParamInfo<CursorCase>& i) { return std::string(i.param.name); });

TEST_F(PanelLockTest, TheCursorFollowsTheLockAndFocusAsTheyChange) {
  gm = AddGameManager();
  AddHero(true);
  // The result can be ignored here: asking for true succeeds with or without the flag.
  SetGameStarted(*gm, true);
  // Writing the fields directly tells the lock nothing, so the first refresh is asked for by hand.
  // The later steps call no refresh: acquire, release and focus changes must each update the
  // cursor themselves.
  GameplayPanelInputLock::RefreshCursorState();
  ASSERT_EQ(Input::lockState(), CursorLockMode::Locked);

  GameplayPanelInputLock::Acquire();
  EXPECT_EQ(Input::lockState(), CursorLockMode::None);
  GameplayPanelInputLock::Release();
  EXPECT_EQ(Input::lockState(), CursorLockMode::Locked);
  GameplayPanelInputLock::SetApplicationFocus(false);  // Alt held in a panel
  EXPECT_TRUE(Input::cursorVisible());
  GameplayPanelInputLock::SetApplicationFocus(true);
  EXPECT_FALSE(Input::cursorVisible());
}

TEST_F(PanelLockTest, TheStartUpHookClearsWhatAnEarlierRunLeft) {
  // Written straight into the static state, as if three holders had never released; these values
  // belong to no scene and so outlive the world's reset.
  GameplayPanelInputLock::lockCount = 3;
  GameplayPanelInputLock::applicationFocused = false;
  engine::World::Get().Reset();
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 3);  // nothing resets it until the first scene loads
  // Creating the scene is enough to run the hook, without a frame. The fixture's pointer is
  // replaced because its former scene belonged to the world before the reset.
  scene = engine::World::Get().CreateScene("second-run");
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 0);
  EXPECT_TRUE(GameplayPanelInputLock::applicationFocused);
}

// ------------------------------------------------------------------ visibility lock

TEST_F(PanelLockTest, APanelHoldsOneCountWhileShownHoweverOftenItIsShown) {
  // Hidden before the lock is attached, so attaching must leave the count at 0. The repeated
  // attach must not add a second component, and a null panel is tolerated.
  engine::GameObject* panel = scene->CreateObject("Panel");
  panel->SetActive(false);
  GameplayPanelVisibilityLock::AttachTo(panel);
  GameplayPanelVisibilityLock::AttachTo(panel);
  GameplayPanelVisibilityLock::AttachTo(nullptr);
  EXPECT_EQ(panel->GetComponents<GameplayPanelVisibilityLock>().size(), 1u);
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 0);

  std::vector<int> counts;
  // Counts are read right after each switch with no frame between, so showing and hiding must act
  // at once. The second round shows that a hidden panel takes its count again.
  for (int i = 0; i < 2; ++i) {
    panel->SetActive(true);
    counts.push_back(GameplayPanelInputLock::lockCount);
    panel->SetActive(false);
    counts.push_back(GameplayPanelInputLock::lockCount);
  }
  EXPECT_EQ(counts, (std::vector<int>{1, 0, 1, 0}));

  // Another holder keeps the lock when the panel is destroyed while shown: exactly one count goes.
  GameplayPanelInputLock::Acquire();
  // One count from the holder above plus one from the panel makes 2; destroying the panel may take
  // only its own, leaving 1.
  panel->SetActive(true);
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 2);
  engine::Destroy(panel);
  Frame();
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 1);
}

TEST_F(PanelLockTest, AttachingToAShownPanelTakesTheCountAtOnce) {
  engine::GameObject* panel = scene->CreateObject("Summary");
  GameplayPanelVisibilityLock::AttachTo(panel);
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 1);
  auto* lock = panel->GetComponent<GameplayPanelVisibilityLock>();
  // Releasing by hand gives the count back while the panel is still shown. Disabling afterwards
  // has nothing left to return, and enabling again takes a fresh count.
  lock->Release();
  lock->Release();
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 0);
  lock->SetEnabled(false);
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 0);
  lock->SetEnabled(true);
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 1);
}

}  // namespace
