// Input: the stored key-code numbering, the per-frame state read through the real frame loop (fixed
// steps included), the --input script, touches, focus, and the SDL event translation.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>
#include <unistd.h>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/platform/sdl_input.h"

using namespace engine;

namespace {

// What the probe saw of one key in one step.
struct KeySample {
  // held is the level and down and up are the frame's edges, so all three can be true together: a
  // held key released and pressed again between two frames ends up held with both edges set.
  bool held = false, down = false, up = false;
  // Lets a whole sample, or a vector of samples, be compared with one EXPECT_EQ.
  bool operator==(const KeySample&) const = default;
};

// Records key A (or another watched code) in every fixed step and frame step, and focus changes.
class InputProbe : public Component {
  VEL_COMPONENT(InputProbe, Component)
 public:
  // Static, so a test names the key without going through a probe. The value outlives the test,
  // which is why SetUp puts it back to A.
  static inline KeyCode watched = KeyCode::A;
  std::vector<std::vector<KeySample>> fixedByFrame;  // per frame, one sample per fixed step
  std::vector<KeySample> updates;
  std::vector<int64_t> updateFrames;
  std::vector<bool> focusEvents;
  std::vector<Vec2> mouse, wheel;
  std::vector<PlatformKind> platforms;
  // Frames count from 0 after a world reset, so -1 matches none and the first fixed step opens a
  // group.
  int64_t lastFixedFrame = -1;

  static KeySample Sample() { return {Input::GetKey(watched), Input::GetKeyDown(watched), Input::GetKeyUp(watched)}; }
  void FixedUpdate() override {
    // The first fixed step of a frame opens that frame's group and the later steps append to it. A
    // frame without fixed steps would add no group, so the index equals the frame number only
    // while every frame runs at least one step, as Frame() sees to.
    if (Time::frameCount() != lastFixedFrame) {
      fixedByFrame.emplace_back();
      lastFixedFrame = Time::frameCount();
    }
    fixedByFrame.back().push_back(Sample());
  }
  // Adds one entry to each of these vectors per frame. With the probe created before the first
  // frame, index n is what the game read in frame n.
  void Update() override {
    updates.push_back(Sample());
    updateFrames.push_back(Time::frameCount());
    mouse.push_back(Input::mousePosition());
    wheel.push_back(Input::mouseScrollDelta());
    platforms.push_back(Input::platform());
  }
  // Keeps each call rather than the last value, so a test can also see that a repeated focus loss
  // brought no second call.
  void OnApplicationFocus(bool f) override { focusEvents.push_back(f); }
};
VEL_REGISTER_COMPONENT(InputProbe);

// Runs every test through the real world frame loop, with a probe component as the reader. Input,
// the world and the SDL translation are reached through static calls and keep state between tests,
// so each test starts by resetting them.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    EnsureInputSystem();
    // The SDL side keeps state of its own, such as which small id each finger holds. A finger left
    // down by an earlier test would shift the ids 0 and 1 that the SDL test expects.
    platform::ResetSdlInputState();
    InputProbe::watched = KeyCode::A;
    // The tests assert the five steps per frame that follow from this, so the value is set here
    // rather than left to whatever ran before.
    Time::SetFixedDeltaTime(0.02f);
    World::Get().CreateScene("input-test");
    probe = World::Get().activeScene()->CreateObject("probe")->AddComponent<InputProbe>();
  }
  void TearDown() override { World::Get().Reset(); }
  // 0.1 s frames at time scale 1 run five 0.02 s fixed steps each.
  void Frame() { World::Get().Frame(0.1f); }

  // Not owned: the object belongs to the scene. Each SetUp points it at a new probe, and it must
  // not be used after the world is reset.
  InputProbe* probe = nullptr;
};

// ------------------------------------------------------------------ key codes

TEST(KeyCodes, StoredNumberingAndNames) {
  // The numbers are written out instead of read from the enum, because content stores them:
  // renumbering an enumerator must fail here, not silently change what saved keys mean.
  struct Case {
    KeyCode code;
    int number;
    const char* name;
  };
  // The samples include the ends of the runs, where a shift by one would show: keypad 256 to 272,
  // function keys 282 to 296, mouse buttons 323 to 329.
  const Case cases[] = {
      {KeyCode::None, 0, "None"},          {KeyCode::Backspace, 8, "Backspace"},
      {KeyCode::Tab, 9, "Tab"},            {KeyCode::Return, 13, "Return"},
      {KeyCode::Escape, 27, "Escape"},     {KeyCode::Space, 32, "Space"},
      {KeyCode::Alpha0, 48, "0"},          {KeyCode::Alpha7, 55, "7"},
      {KeyCode::Alpha9, 57, "9"},          {KeyCode::A, 97, "A"},
      {KeyCode::C, 99, "C"},               {KeyCode::D, 100, "D"},
      {KeyCode::E, 101, "E"},              {KeyCode::F, 102, "F"},
      {KeyCode::M, 109, "M"},              {KeyCode::Q, 113, "Q"},
      {KeyCode::S, 115, "S"},              {KeyCode::W, 119, "W"},
      {KeyCode::Z, 122, "Z"},              {KeyCode::Delete, 127, "Delete"},
      {KeyCode::Keypad0, 256, "Keypad 0"}, {KeyCode::KeypadEnter, 271, "Keypad Enter"},
      {KeyCode::KeypadEquals, 272, "Keypad Equals"},
      {KeyCode::UpArrow, 273, "Up Arrow"}, {KeyCode::DownArrow, 274, "Down Arrow"},
      {KeyCode::RightArrow, 275, "Right Arrow"}, {KeyCode::LeftArrow, 276, "Left Arrow"},
      {KeyCode::Insert, 277, "Insert"},    {KeyCode::Home, 278, "Home"},
      {KeyCode::End, 279, "End"},          {KeyCode::PageUp, 280, "Page Up"},
      {KeyCode::PageDown, 281, "Page Down"}, {KeyCode::F1, 282, "F1"},
      {KeyCode::F12, 293, "F12"},          {KeyCode::F15, 296, "F15"},
      {KeyCode::Numlock, 300, "Num Lock"}, {KeyCode::CapsLock, 301, "Caps Lock"},
      {KeyCode::ScrollLock, 302, "Scroll Lock"}, {KeyCode::RightShift, 303, "Right Shift"},
      {KeyCode::LeftShift, 304, "Left Shift"}, {KeyCode::RightControl, 305, "Right Control"},
      {KeyCode::LeftControl, 306, "Left Control"}, {KeyCode::RightAlt, 307, "Right Alt"},
      {KeyCode::LeftAlt, 308, "Left Alt"}, {KeyCode::Mouse0, 323, "Left Mouse"},
      {KeyCode::Mouse1, 324, "Right Mouse"}, {KeyCode::Mouse2, 325, "Middle Mouse"},
      {KeyCode::Mouse6, 329, "Mouse 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<int>(c.code), c.number);
    EXPECT_TRUE(IsDefinedKeyCode(c.number));
    EXPECT_EQ(KeyCodeName(c.code), c.name);
  }
  // Button n is code 323 + n for 0 to 6, so 2 gives 325. Button 7 would be 330, past Mouse6, and
  // gives None instead of an undefined code.
  EXPECT_EQ(MouseButtonKeyCode(0), KeyCode::Mouse0);
  EXPECT_EQ(MouseButtonKeyCode(2), KeyCode::Mouse2);
  EXPECT_EQ(MouseButtonKeyCode(7), KeyCode::None);
  // Numbers in the gaps between the runs: 65 is the upper-case letter, while letters are stored by
  // their lower-case value (A is 97); 297 follows F15 and 330 follows Mouse6. An undefined code
  // has an empty name, not an error.
  for (int undefined : {-1, 1, 65, 128, 200, 255, 297, 314, 320, 330, 100000}) {
    EXPECT_FALSE(IsDefinedKeyCode(undefined)) << undefined;
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(undefined)), "") << undefined;
  }
}

// Walks the whole table, so a code added with a clashing number, a reused name or a name that does
// not parse back fails without a new case being written.
TEST(KeyCodes, EveryCodeAscendingWithUniqueNamesThatReadBack) {
  const auto& all = AllKeyCodes();
  ASSERT_GT(all.size(), 130u);
  std::set<std::string> names;
  for (size_t i = 0; i < all.size(); ++i) {
    KeyCode k = all[i];
    SCOPED_TRACE(static_cast<int>(k));
    // The index is unsigned, so i - 1 would wrap at 0. Strictly less also rules out two entries
    // with the same number.
    if (i > 0) {
      EXPECT_LT(static_cast<int>(all[i - 1]), static_cast<int>(k));
    }
    EXPECT_TRUE(IsDefinedKeyCode(static_cast<int>(k)));
    // An empty name could not read back, since the empty string is looked up as no key at all.
    ASSERT_FALSE(KeyCodeName(k).empty());
    EXPECT_TRUE(names.insert(KeyCodeName(k)).second) << "duplicate name " << KeyCodeName(k);
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k);
    // The lookup takes the enumerator's spelling as well as the display name: the key 1 is both
    // "1" and "Alpha1".
    EXPECT_EQ(KeyCodeFromName(KeyCodeIdentifier(k)), k);
  }
  EXPECT_EQ(all.front(), KeyCode::None);
  EXPECT_EQ(all.back(), KeyCode::Mouse6);
  // Letter case does not matter in the lookup, and "Mouse 0" is accepted although that button's
  // display name is "Left Mouse". "Shift" alone matches neither side's key, so a partial name is
  // refused rather than resolved to one of them.
  EXPECT_EQ(KeyCodeFromName("left shift"), KeyCode::LeftShift);
  EXPECT_EQ(KeyCodeFromName("a"), KeyCode::A);
  EXPECT_EQ(KeyCodeFromName("Mouse 0"), KeyCode::Mouse0);
  EXPECT_EQ(KeyCodeFromName("Alpha1"), KeyCode::Alpha1);
  EXPECT_EQ(KeyCodeFromName("Shift"), std::nullopt);
  EXPECT_EQ(KeyCodeFromName(""), std::nullopt);
}

TEST(KeyCodes, ContentFieldLoadsNumberOrNameAndDumpsTheStoredNumber) {
  LoadContext ctx("scenes/test.json");
  KeyCode k = KeyCode::None;
  FieldCodec<KeyCode>::Load(k, Json(304), ctx, "dash");
  EXPECT_EQ(k, KeyCode::LeftShift);
  // A name is accepted where a number is, and each load overwrites what the one before left in k.
  FieldCodec<KeyCode>::Load(k, Json("Right Mouse"), ctx, "attack");
  EXPECT_EQ(k, KeyCode::Mouse1);
  // The number is written even for a key that content gave by name, so "Right Mouse" comes back as
  // 324 after a load and a dump.
  EXPECT_EQ(FieldCodec<KeyCode>::Dump(KeyCode::Mouse1), Json(324));
  // Caught by hand rather than with EXPECT_THROW, because the path and the text of the error are
  // checked too: they must lead an author to the field and quote the bad number.
  try {
    FieldCodec<KeyCode>::Load(k, Json(999), ctx, "objects[0].jump");
    FAIL() << "an undefined code loaded";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.jsonPath, "objects[0].jump");
    EXPECT_NE(e.expected.find("999"), std::string::npos);
  }
  EXPECT_THROW(FieldCodec<KeyCode>::Load(k, Json("Hyper"), ctx, "x"), ContentError);
}

// ------------------------------------------------------------------ per-frame state

// Events queued before each frame and what every fixed step and the frame step of that frame read.
TEST_F(InputTest, EdgesHoldThroughTheFramesFixedStepsAndClearNextFrame) {
  struct Step {
    // Each pair is a key and whether it goes down, queued in this order before the frame runs.
    std::vector<std::pair<KeyCode, bool>> queued;
    KeySample expect;
  };
  struct Scenario {
    const char* name;
    KeyCode watched;
    std::vector<Step> frames;
  };
  const KeySample idle{}, pressed{true, true, false}, holding{true, false, false}, released{false, false, true};
  // Needs a key already held when the frame's events arrive. For a key that was up, down-up-down
  // gives plain pressed, with no release reported.
  const KeySample repressed{true, true, true};
  // The tap shows the rule for edges: down and up both arrive before frame 0, frame 0 reads held
  // and down, the release is put off to frame 1, which reads up alone, and frame 2 is idle.
  // Without the delay a quick tap could be missed by code that looks at held.
  const std::vector<Scenario> scenarios = {
      {"press, hold, release", KeyCode::A,
       {{{{KeyCode::A, true}}, pressed}, {{}, holding}, {{{KeyCode::A, false}}, released}, {{}, idle}}},
      {"tap between two frames keeps both edges", KeyCode::A,
       {{{{KeyCode::A, true}, {KeyCode::A, false}}, pressed}, {{}, released}, {{}, idle}}},
      {"down, up, down between frames is one press", KeyCode::A,
       {{{{KeyCode::A, true}, {KeyCode::A, false}, {KeyCode::A, true}}, pressed}, {{}, holding}}},
      {"release and press again in one frame", KeyCode::Space,
       {{{{KeyCode::Space, true}}, pressed}, {{{KeyCode::Space, false}, {KeyCode::Space, true}}, repressed},
        {{}, holding}}},
      {"a release of a key never pressed is ignored", KeyCode::A, {{{{KeyCode::A, false}}, idle}}},
      {"mouse buttons share the numbering", KeyCode::Mouse0,
       {{{{KeyCode::Mouse0, true}}, pressed}, {{{KeyCode::Mouse0, false}}, released}}},
  };
  for (const Scenario& sc : scenarios) {
    SCOPED_TRACE(sc.name);
    // Called again for each scenario, so no held key carries over and frame numbers and the new
    // probe's vectors start at 0. It also sets the watched key back to A, so the scenario's key
    // must be set after it.
    SetUp();
    InputProbe::watched = sc.watched;
    for (size_t f = 0; f < sc.frames.size(); ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      for (auto [key, down] : sc.frames[f].queued) Input::QueueKey(key, down);
      Frame();
      // Asserted rather than expected, since the lines below index with f.
      ASSERT_EQ(probe->fixedByFrame.size(), f + 1);
      ASSERT_EQ(probe->fixedByFrame[f].size(), 5u);
      // An edge is not used up by the first fixed step: all five steps read the same sample as the
      // frame step. Code that acts on GetKeyDown in FixedUpdate therefore acts five times in such
      // a frame.
      for (const KeySample& s : probe->fixedByFrame[f]) EXPECT_EQ(s, sc.frames[f].expect);
      EXPECT_EQ(probe->updates[f], sc.frames[f].expect);
    }
  }
}

TEST_F(InputTest, MouseButtonQueriesReadTheMouseKeyCodes) {
  Input::QueueMouseButton(1, true);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
  // The query also takes the stored number; 324 is Mouse1, the button queued above.
  EXPECT_TRUE(Input::GetKeyDown(324));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::anyKey());
  EXPECT_TRUE(Input::anyKeyDown());
  // Nothing new is queued, so the button stays held while its down edge goes.
  Frame();
  EXPECT_TRUE(Input::anyKey());
  EXPECT_FALSE(Input::anyKeyDown());
  // An undefined code reads as not held instead of failing.
  EXPECT_FALSE(Input::GetKey(999));
}

TEST_F(InputTest, ResetInputAxesForgetsHeldKeysUntilPressedAgain) {
  Input::QueueKey(KeyCode::A, true);
  Frame();
  Input::ResetInputAxes();
  // The reset works at once, without waiting for a frame, and takes the down edge with it.
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
  // A further frame must not bring the key back, although no release has been queued yet.
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  Input::QueueKey(KeyCode::A, false);  // the physical release of the forgotten key
  Frame();
  // The key no longer counts as held, so its late release gives no up edge, by the same rule as a
  // release of a key never pressed.
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
  Input::QueueKey(KeyCode::A, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
}

TEST_F(InputTest, FocusChangesReachComponentsAndLosingFocusReleasesKeys) {
  Input::QueueKey(KeyCode::A, true);
  Frame();
  // This second frame lets the press edge pass, so the sample checked below holds nothing but what
  // losing the focus did.
  Frame();
  Input::QueueFocus(false);
  Frame();
  EXPECT_FALSE(Input::hasFocus());
  EXPECT_EQ(probe->focusEvents, std::vector<bool>{false});
  // The lost focus ends the hold with an up edge, so code that waits for a release still gets one.
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(probe->updates.back(), (KeySample{false, false, true}));
  Input::QueueFocus(false);  // no change, no event
  // Both focus events arrive in one frame. The first changes nothing, so only the gain is added to
  // the list.
  Input::QueueFocus(true);
  Frame();
  EXPECT_TRUE(Input::hasFocus());
  EXPECT_EQ(probe->focusEvents, (std::vector<bool>{false, true}));
}

// ------------------------------------------------------------------ touches

TEST_F(InputTest, TouchPhasesFrameByFrameWithoutMouseDoubling) {
  // Compares two views of the same touches: GetTouch gives one folded report per finger and frame,
  // touchEvents gives the raw events of the frame, and the two can differ in number.
  struct Step {
    std::vector<std::tuple<int, TouchPhase, Vec2>> queued;
    std::vector<Touch> expect;       // the frame's report
    size_t rawEvents;                // touchEvents() this frame
  };
  // Moves within a frame fold into one report measured from the last frame's position: finger 1
  // goes from (10, 20) over (15, 20) to (18, 24), reported as Moved by (8, 4). An ended or
  // cancelled touch is reported for one frame and then gone, while a finger with no event is
  // Stationary with a zero delta.
  const std::vector<Step> steps = {
      // a tap within one frame: Began now, Ended next frame, both raw events now
      {{{7, TouchPhase::Began, {100, 500}}, {7, TouchPhase::Ended, {110, 500}}},
       {{7, {100, 500}, {0, 0}, TouchPhase::Began}}, 2},
      {{}, {{7, {110, 500}, {10, 0}, TouchPhase::Ended}}, 0},
      {{}, {}, 0},
      // a held, moving touch beside a second finger
      {{{1, TouchPhase::Began, {10, 20}}}, {{1, {10, 20}, {0, 0}, TouchPhase::Began}}, 1},
      {{{1, TouchPhase::Moved, {15, 20}}, {1, TouchPhase::Moved, {18, 24}}, {2, TouchPhase::Began, {900, 100}}},
       {{1, {18, 24}, {8, 4}, TouchPhase::Moved}, {2, {900, 100}, {0, 0}, TouchPhase::Began}}, 3},
      {{}, {{1, {18, 24}, {0, 0}, TouchPhase::Stationary}, {2, {900, 100}, {0, 0}, TouchPhase::Stationary}}, 0},
      {{{1, TouchPhase::Canceled, {20, 24}}},
       {{1, {20, 24}, {2, 0}, TouchPhase::Canceled}, {2, {900, 100}, {0, 0}, TouchPhase::Stationary}}, 1},
      {{}, {{2, {900, 100}, {0, 0}, TouchPhase::Stationary}}, 0},
  };
  // Put at a point no touch uses, so a touch that moved the mouse would show in any of the frames.
  Input::QueueMouseMove({5, 6});
  for (size_t f = 0; f < steps.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    for (auto [id, phase, pos] : steps[f].queued) Input::QueueTouch(id, phase, pos);
    Frame();
    // Must hold before the loop, which asks for touches by index up to the expected count.
    ASSERT_EQ(Input::touchCount(), static_cast<int>(steps[f].expect.size()));
    for (size_t i = 0; i < steps[f].expect.size(); ++i) {
      const Touch got = Input::GetTouch(static_cast<int>(i)), want = steps[f].expect[i];
      EXPECT_EQ(got.fingerId, want.fingerId);
      EXPECT_EQ(got.phase, want.phase) << "touch " << i;
      EXPECT_EQ(got.position, want.position) << "touch " << i;
      EXPECT_EQ(got.deltaPosition, want.deltaPosition) << "touch " << i;
    }
    EXPECT_EQ(Input::touchEvents().size(), steps[f].rawEvents);
    // A finger must not count as a left click as well, or a game that reads both would act twice
    // on one tap.
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::anyKey());
    EXPECT_EQ(Input::mousePosition(), Vec2(5, 6));  // desktop: touches leave the mouse alone
  }
}

TEST_F(InputTest, TapWithinOneFrameKeepsBothRawEventsInOrder) {
  Input::QueueTouch(4, TouchPhase::Began, {1, 2});
  Input::QueueTouch(4, TouchPhase::Moved, {3, 4});
  Input::QueueTouch(4, TouchPhase::Ended, {5, 6});
  Frame();
  const auto& raw = Input::touchEvents();
  ASSERT_EQ(raw.size(), 3u);
  EXPECT_EQ(raw[0].phase, TouchPhase::Began);
  EXPECT_EQ(raw[0].position, Vec2(1, 2));
  EXPECT_EQ(raw[1].phase, TouchPhase::Moved);
  EXPECT_EQ(raw[2].phase, TouchPhase::Ended);
  EXPECT_EQ(raw[2].position, Vec2(5, 6));
  // The report keeps the phase Began but already carries the later move to (3, 4). The end at (5,
  // 6) is held back for the next frame, so code that looks for Began does not miss the tap.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(3, 4));
}

TEST_F(InputTest, OnMobileTheMousePositionFollowsTheOldestTouch) {
  Input::SetPlatform(PlatformKind::Mobile);
  EXPECT_TRUE(Input::IsMobilePlatform());
  Input::QueueTouch(1, TouchPhase::Began, {300, 400});
  Input::QueueTouch(2, TouchPhase::Began, {800, 100});
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vec2(300, 400));
  EXPECT_FALSE(Input::GetMouseButton(0));
  // In its last frame the ended touch is still the oldest, so the mouse takes its end point (310,
  // 400). Only the frame after that passes to finger 2 at (800, 100).
  Input::QueueTouch(1, TouchPhase::Ended, {310, 400});
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vec2(310, 400));
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vec2(800, 100));
}

// ------------------------------------------------------------------ the --input script

class ScriptFile {
 public:
  // Writes the text to a file of its own, so a test goes through the same loading as a real
  // script.
  explicit ScriptFile(const std::string& text) {
    // The process id keeps test processes running side by side apart, and the counter keeps the
    // files of one process apart.
    path_ = (std::filesystem::temp_directory_path() /
             ("vellorin-input-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++) + ".json"))
                .string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // anyone loads the file.
    std::ofstream(path_) << text;
  }
  ~ScriptFile() { std::filesystem::remove(path_); }
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
  static inline int counter_ = 0;
};

TEST_F(InputTest, ScriptedEventsApplyAtTheStartOfTheFrameTheyName) {
  // The entries are out of frame order on purpose: the release on frame 4 stands before the press
  // on frame 2, and must still be played after it.
  ScriptFile file(R"([
    {"frame": 4, "up": "A"},
    {"frame": 2, "down": 97, "comment": "A goes down"},
    {"frame": 3, "mouse": [400, 300]},
    {"frame": 3, "wheel": 1},
    {"frame": 3, "wheel": [0.5, 1]},
    {"frame": 5, "platform": "mobile"},
    {"frame": 6, "focus": false}
  ])");
  Input::PlayScript(InputScript::Load(file.path()));
  for (int i = 0; i < 7; ++i) Frame();
  // Fixes that numbering starts at 0 and no frame is skipped; the checks below rely on it when
  // they use a frame number as an index.
  ASSERT_EQ(probe->updateFrames, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6}));
  const KeySample idle{}, pressed{true, true, false}, holding{true, false, false}, released{false, false, true};
  EXPECT_EQ(probe->updates, (std::vector<KeySample>{idle, idle, pressed, holding, released, idle, idle}));
  EXPECT_EQ(probe->fixedByFrame[2].front(), pressed);
  EXPECT_EQ(probe->mouse[2], Vec2(0, 0));
  EXPECT_EQ(probe->mouse[3], Vec2(400, 300));
  // Measured from the bottom of the 1080 high reference screen: 1080 - 300 = 780.
  EXPECT_EQ(Input::mousePositionBottomUp(), Vec2(400, 780));
  EXPECT_EQ(probe->wheel[2], Vec2(0, 0));
  // Wheel entries of one frame add up, and a plain number is vertical: (0, 1) plus (0.5, 1) gives
  // (0.5, 2). The next frame starts from zero again.
  EXPECT_EQ(probe->wheel[3], Vec2(0.5f, 2));
  EXPECT_EQ(probe->wheel[4], Vec2(0, 0));
  EXPECT_EQ(probe->platforms[4], PlatformKind::Desktop);
  EXPECT_EQ(probe->platforms[5], PlatformKind::Mobile);
  EXPECT_EQ(probe->focusEvents, std::vector<bool>{false});
}

TEST_F(InputTest, ScriptedEventsComeBeforeTheBackendsInTheSameFrame) {
  // Script down then queued up is a tap (down now, up next frame); the other order would leave A held.
  Input::PlayScript(InputScript::Parse(Json::parse(R"([{"frame": 0, "down": 97}])"), "inline"));
  // Queued before the frame runs, yet applied after the script's press. Taken first, it would be a
  // release of a key that is not held, and ignored.
  Input::QueueKey(KeyCode::A, false);
  Frame();
  Frame();
  EXPECT_EQ(probe->updates, (std::vector<KeySample>{{true, true, false}, {false, false, true}}));
}

TEST_F(InputTest, ScriptedTouchAndTheTouchEndWithoutPosition) {
  Input::PlayScript(InputScript::Parse(Json::parse(R"([
    {"frame": 1, "touch": 3, "phase": "began", "at": [100, 500]},
    {"frame": 2, "touch": 3, "phase": "moved", "at": [120, 500]},
    {"frame": 3, "touch": 3, "phase": "ended"}
  ])"), "inline"));
  // Frame 0 has no entry, so the touch must not show before the frame it names.
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // The end entry gives no position, so the touch ends where it last was.
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(120, 500));
}

TEST_F(InputTest, ResetDropsTheScriptAndAllState) {
  Input::PlayScript(InputScript::Parse(Json::parse(R"([{"frame": 1, "down": 97}])"), "inline"));
  Input::SetPlatform(PlatformKind::Mobile);
  Input::SetLockState(CursorLockMode::Locked);
  // Still waiting when the reset comes, as no frame has run: events queued but not yet applied
  // must go too, not just the keys already held.
  Input::QueueKey(KeyCode::B, true);
  World::Get().Reset();
  // Runs frames 0 to 2, past frame 1, where a script that survived the reset would press A.
  World::Get().RunFrames(3);
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_FALSE(Input::GetKey(KeyCode::B));
  EXPECT_EQ(Input::platform(), PlatformKind::Desktop);
  EXPECT_EQ(Input::lockState(), CursorLockMode::None);
  EXPECT_TRUE(Input::cursorVisible());
}

TEST(InputScriptErrors, NameTheFileTheEntryAndWhatWasExpected) {
  struct Case {
    std::string text;
    // Where in the script the error lies. It is empty when the document as a whole is at fault:
    // not parsed, or not an array.
    const char* jsonPath;
    const char* mentions;  // in the "expected" part
  };
  // The large numbers are chosen to look valid once cut short: 4294967393 is 2^32 + 97 and would
  // become 97, the key A, in 32 bits, as would -4294967199. 2147483648 is one past the largest
  // int, and 1e39 is beyond the range of a float. 1e400 does not even fit a double, so parsing
  // itself fails and there is no path to name.
  const Case cases[] = {
      {R"([{"frame": 1, "down": 100}, {"down": 100}])", "[1].frame", "frame"},
      {R"([{"frame": -1, "down": 100}])", "[0].frame", "0 or more"},
      {R"([{"frame": 1.5, "down": 100}])", "[0].frame", "frame number"},
      {R"([{"frame": 1, "down": 999}])", "[0].down", "999"},
      {R"([{"frame": 1, "up": "Hyper"}])", "[0].up", "Hyper"},
      {R"([{"frame": 1, "down": 97, "up": 97}])", "[0]", "one action"},
      {R"([{"frame": 1}])", "[0]", "\"down\""},
      {R"([{"frame": 1, "down": 97, "dwon": 97}])", "[0].dwon", "dwon"},
      {R"([{"frame": 1, "mouse": [1]}])", "[0].mouse", "[x, y]"},
      {R"([{"frame": 1, "wheel": "up"}])", "[0].wheel", "number"},
      {R"([{"frame": 1, "touch": 1, "phase": "pressed", "at": [0, 0]}])", "[0].phase", "pressed"},
      {R"([{"frame": 1, "touch": 1, "phase": "began"}])", "[0].at", "position"},
      {R"([{"frame": 1, "touch": "one", "phase": "began", "at": [0, 0]}])", "[0].touch", "finger id"},
      {R"([{"frame": 1, "platform": "tablet"}])", "[0].platform", "mobile"},
      {R"([{"frame": 1, "focus": "yes"}])", "[0].focus", "true or false"},
      {R"([3])", "[0]", "object"},
      {R"({"frame": 1, "down": 97})", "", "array"},
      {R"([{"frame": 1, "down": 97)", "", "valid JSON"},
      // Numbers that do not fit: each used to wrap or become infinite.
      {R"([{"frame": 9223372036854775808, "down": 97}])", "[0].frame", "9223372036854775808"},
      {R"([{"frame": 1e400, "down": 97}])", "", "number overflow"},
      {R"([{"frame": 1, "down": 4294967393}])", "[0].down", "4294967393"},
      {R"([{"frame": 1, "up": -4294967199}])", "[0].up", "-4294967199"},
      {R"([{"frame": 1, "touch": 2147483648, "phase": "began", "at": [0, 0]}])", "[0].touch", "2147483648"},
      {R"([{"frame": 1, "touch": 1, "phase": "began", "at": [0, 1e39]}])", "[0].at[1]", "1e+39"},
      {R"([{"frame": 1, "mouse": [-3.5e38, 0]}])", "[0].mouse[0]", "-3.5e+38"},
      {R"([{"frame": 1, "wheel": 1e39}])", "[0].wheel", "1e+39"},
      {R"([{"frame": 1, "wheel": [1e39, 0]}])", "[0].wheel[0]", "1e+39"},
      {R"([{"frame": 1, "down": [[[[[[1]]]]]]}])", "[0].down", "key code"},
      {"[" + std::string(1000, '[') + std::string(1000, ']') + "]", "[0]", "nested"},
      {R"(5)", "", "array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScriptFile file(c.text);
    try {
      InputScript::Load(file.path());
      // ADD_FAILURE rather than FAIL, which would leave the test and skip the remaining cases.
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file, file.path());
      EXPECT_EQ(e.jsonPath, c.jsonPath);
      EXPECT_NE(e.expected.find(c.mentions), std::string::npos) << e.expected;
      // The message must name the file too, for callers that print only what().
      EXPECT_NE(std::string(e.what()).find(file.path()), std::string::npos);
    }
  }
  // A file that cannot be opened is reported with the same type as bad content, so a caller needs
  // one handler.
  EXPECT_THROW(InputScript::Load("/nonexistent/vellorin/input.json"), ContentError);
}

TEST(InputScriptErrors, NumbersAtTheEdgesOfTheirRangesLoad) {
  ScriptFile file(R"([{"frame": 9223372036854775807, "touch": -2147483648, "phase": "began", "at": [3.4e38, -0]},
                      {"frame": -0, "wheel": -3.4e38}])");
  const InputScript s = InputScript::Load(file.path());
  ASSERT_EQ(s.entries().size(), 2u);
  // Entries come out ordered by frame, so the one written second, on frame -0, is first here.
  // Minus zero counts as 0 and is not refused as negative.
  EXPECT_EQ(s.entries()[0].frame, 0);
  // A wheel amount is kept in the event's position, a plain number in y.
  EXPECT_EQ(s.entries()[0].event.position.y, -3.4e38f);
  EXPECT_EQ(s.entries()[1].frame, INT64_MAX);
  EXPECT_EQ(s.entries()[1].event.touchId, INT_MIN);
  EXPECT_EQ(s.entries()[1].event.position.x, 3.4e38f);
}

// A script larger than the limit is refused before it is parsed, naming the limit; anything but a
// regular file (a pipe nobody writes to) is refused at once rather than waited on.
TEST(InputScriptErrors, AnOversizedScriptOrAPipeIsRefusedNamingWhy) {
  const std::string big = (std::filesystem::temp_directory_path() / ("vellorin-input-big-" + std::to_string(::getpid()))).string();
  {
    std::ofstream out(big);
    out << "[";
    const std::string entry = R"({"frame": 1, "down": 97},)";
    // Stops once the whole entries written add up to more than the limit, so the file is too large
    // by little more than one entry.
    for (size_t written = 0; written <= InputScript::kMaxFileBytes; written += entry.size()) out << entry;
    // The last entry has no comma after it, which makes the file valid JSON: its size is the only
    // ground left for refusing it.
    out << R"({"frame": 1, "up": 97}])";
  }
  try {
    InputScript::Load(big);
    ADD_FAILURE() << "loaded";
  } catch (const ContentError& e) {
    EXPECT_NE(e.expected.find("at most 16 MiB"), std::string::npos) << e.expected;
  }
  std::filesystem::remove(big);

  const std::string pipe = big + ".pipe";
  // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
  // loader that opened it that way would hang the test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  try {
    InputScript::Load(pipe);
    ADD_FAILURE() << "loaded";
  } catch (const ContentError& e) {
    EXPECT_NE(e.expected.find("named pipe"), std::string::npos) << e.expected;
  }
  std::filesystem::remove(pipe);
}

// ------------------------------------------------------------------ SDL translation

TEST(SdlInput, KeyCodesFromSdlKeysWithTheScancodeFallback) {
  struct Case {
    SDL_Keycode key;
    SDL_Scancode scancode;
    KeyCode expect;
  };
  // Plain characters have the same number in SDL and in the stored codes (SDLK_a is 97), while
  // keys such as F1 and the arrows carry SDL's scancode bit and need a mapping. The label decides
  // first; the scancode is used when the label names no known key, and a key known by neither
  // gives None.
  const Case cases[] = {
      {SDLK_a, SDL_SCANCODE_A, KeyCode::A},
      {SDLK_w, SDL_SCANCODE_W, KeyCode::W},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, KeyCode::Return},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KeyCode::Escape},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, KeyCode::Space},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, KeyCode::Delete},
      {SDLK_1, SDL_SCANCODE_1, KeyCode::Alpha1},
      {SDLK_0, SDL_SCANCODE_0, KeyCode::Alpha0},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
      {SDLK_LALT, SDL_SCANCODE_LALT, KeyCode::LeftAlt},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, KeyCode::RightControl},
      {SDLK_UP, SDL_SCANCODE_UP, KeyCode::UpArrow},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
      {SDLK_F1, SDL_SCANCODE_F1, KeyCode::F1},
      {SDLK_F15, SDL_SCANCODE_F15, KeyCode::F15},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, KeyCode::Keypad5},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KeyCode::KeypadEnter},
      {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, KeyCode::CapsLock},
      {0x0444, SDL_SCANCODE_A, KeyCode::A},  // Cyrillic layout: the label is 'ф', the key is A's
      {0x00e9, SDL_SCANCODE_2, KeyCode::Alpha2},  // French layout's 'é' on the 2 key
      {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, KeyCode::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::KeyCodeFromSdl(c.key, c.scancode), c.expect) << SDL_GetKeyName(c.key);
  }
}

// A repeat other than 0 marks a press that the system makes while the key is held down.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, SDL_Scancode sc, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.type = type;
  e.key.repeat = repeat;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = sc;
  return e;
}

// which names the mouse the event came from; SDL_TOUCH_MOUSEID there marks one that SDL made up
// from a finger. x and y are in window pixels.
SDL_Event ButtonEvent(Uint32 type, Uint8 button, Uint32 which, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not in pixels.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.type = type;
  // One device for all the events, so fingers are told apart by the finger id alone.
  e.tfinger.touchId = 5;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

TEST_F(InputTest, SdlEventsBecomeTheFramesInput) {
  platform::TranslateSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT));
  platform::TranslateSdlEvent(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 40, 50));
  // The mouse press SDL makes up for a finger must not count as a click.
  platform::TranslateSdlEvent(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID, 1, 1));
  // This id does not fit in an int. The translation hands out small ids instead, the lowest free
  // one first, so this finger becomes 0 and finger 77 becomes 1.
  platform::TranslateSdlEvent(FingerEvent(SDL_FINGERDOWN, SDL_FingerID{1} << 40, 0.5f, 0.25f));
  platform::TranslateSdlEvent(FingerEvent(SDL_FINGERDOWN, 77, 0.0f, 1.0f));
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
  EXPECT_TRUE(Input::GetKeyDown(324));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vec2(40, 50));  // no window: window pixels pass through
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  // Fractions are scaled to the 1920 by 1080 reference screen: 0.5 * 1920 = 960 and 0.25 * 1080 =
  // 270.
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(960, 270));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).position, Vec2(0, 1080));

  // A held key's auto-repeat is not a new press; the freed finger id is reused.
  platform::TranslateSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 1));
  platform::TranslateSdlEvent(FingerEvent(SDL_FINGERUP, SDL_FingerID{1} << 40, 0.5f, 0.25f));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftShift));
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  platform::TranslateSdlEvent(FingerEvent(SDL_FINGERDOWN, 99, 0.1f, 0.1f));
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  platform::TranslateSdlEvent(focus);
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // Touches are listed by age, not by id: finger 77 keeps id 1 and moves up to index 0, and the
  // new finger comes after it with the freed id 0.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  EXPECT_FALSE(Input::hasFocus());
  // Shift was still held and no key event was sent, so this release comes from the focus loss
  // alone.
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
  EXPECT_EQ(probe->focusEvents, std::vector<bool>{false});
}

}  // namespace

namespace {

// With a (dummy-driver) window: motion is scaled from window pixels to the reference screen, and
// the cursor state reaches SDL.
TEST_F(InputTest, SdlWindowScalingAndCursorState) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // Half the reference screen in each direction, so the motion to (100, 50) must arrive as (200,
  // 100).
  SDL_Window* window = SDL_CreateWindow("input-test", 0, 0, 960, 540, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  // Names the window whose size sets the scale; without a window the pixels would pass through as
  // they are.
  motion.motion.windowID = SDL_GetWindowID(window);
  motion.motion.x = 100;
  motion.motion.y = 50;
  platform::TranslateSdlEvent(motion);
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vec2(200, 100));

  struct Case {
    CursorLockMode lock;
    bool visible;
    bool shown;
  };
  // Locked hides the pointer even when the game asks for it to be visible; the other two modes
  // follow the visible flag.
  const Case cases[] = {
      {CursorLockMode::None, false, false}, {CursorLockMode::None, true, true},
      {CursorLockMode::Locked, true, false}, {CursorLockMode::Confined, true, true},
      {CursorLockMode::Confined, false, false},
  };
  for (const Case& c : cases) {
    Input::SetLockState(c.lock);
    Input::SetCursorVisible(c.visible);
    platform::ApplyCursorState(window);
    // SDL_QUERY reads the state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), c.shown ? SDL_ENABLE : SDL_DISABLE)
        << static_cast<int>(c.lock) << " visible " << c.visible;
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The player can always leave a window: a locked pointer is hidden but not held inside a window
// with a title bar, and a window that loses the focus lets go of the pointer whatever the game asks.
TEST_F(InputTest, AWindowNeverHoldsThePointerFromItsCloseButtonOrWithoutTheFocus) {
  struct Case {
    CursorLockMode lock;
    bool visible, focused, fullscreen;
    bool grab, show;
  };
  // The pointer is held only with the focus, and then for Confined in either kind of window but
  // for Locked only in fullscreen. Without the focus the other inputs do not count: it is let go
  // and shown.
  const Case cases[] = {
      {CursorLockMode::Locked, false, true, false, false, false},
      {CursorLockMode::Locked, false, true, true, true, false},
      {CursorLockMode::Confined, true, true, false, true, true},
      {CursorLockMode::None, false, true, false, false, false},
      {CursorLockMode::Locked, false, false, false, false, true},
      {CursorLockMode::Confined, false, false, true, false, true},
  };
  for (const Case& c : cases) {
    // The plan depends only on these four values, so every combination can be tried without a
    // window. The part below then checks that real focus events lead to the same result.
    const platform::CursorPlan plan = platform::PlanCursor(c.lock, c.visible, c.focused, c.fullscreen);
    EXPECT_EQ(plan.grab, c.grab) << static_cast<int>(c.lock) << " focused " << c.focused << " full " << c.fullscreen;
    EXPECT_EQ(plan.show, c.show) << static_cast<int>(c.lock) << " focused " << c.focused << " full " << c.fullscreen;
  }

  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("input-test", 0, 0, 960, 540, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  // Starts from the state in which the window counts as focused: the pointer is expected to hide
  // below without a focus event having been sent.
  platform::ResetSdlInputState();
  Input::SetLockState(CursorLockMode::Confined);
  Input::SetCursorVisible(false);
  platform::ApplyCursorState(window);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = SDL_GetWindowID(window);
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  platform::TranslateSdlEvent(focus);
  // No frame runs between the event and this call, so the pointer must be let go without waiting
  // for the game to take in the focus change.
  platform::ApplyCursorState(window);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "the pointer shows as soon as the focus goes";
  EXPECT_EQ(SDL_GetWindowGrab(window), SDL_FALSE);
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  platform::TranslateSdlEvent(focus);
  // The game's wish outlives the loss of focus: SetCursorVisible is not called again, yet the
  // pointer hides.
  platform::ApplyCursorState(window);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "and hides again when it comes back";
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Clears what the events of this closed window left behind, so later tests do not start from it.
  platform::ResetSdlInputState();
}

}  // namespace
