// Animator: clip events, normalized time, Play, transitions, cross-fades, behaviours, freezing,
// parameters and content errors, on code-built scenes over the fixture content in
// tests/engine/fixtures/content-anim.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/anim_system.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/state_machine_behaviour.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
namespace {

std::vector<std::string> gLog;

// Receives clip events by name, as game components do.
class AnimTestRecorder : public Component {
  VEL_COMPONENT(AnimTestRecorder, Component)

 public:
  std::string label = "r1";
  void Mark(std::string s) { gLog.push_back(label + ":" + s); }
  void Count(int i) { gLog.push_back(label + ":int " + std::to_string(i)); }
  void Power(float f) { gLog.push_back(label + ":float " + std::to_string(f)); }
  void Ping() { gLog.push_back(label + ":ping"); }
  void Locate(float x, float y) { gLog.push_back(label + ":locate " + std::to_string(x) + " " + std::to_string(y)); }
  // An event handler that switches the animator's state in the middle of its update.
  void Leave(std::string state) {
    gLog.push_back(label + ":leave");
    GetComponent<Animator>()->Play(state, 0, 0);
  }
  static void Reflect(TypeBuilder<AnimTestRecorder>& t) {
    t.Field("label", &AnimTestRecorder::label);
    t.Method("Mark", &AnimTestRecorder::Mark);
    t.Method("Count", &AnimTestRecorder::Count);
    t.Method("Power", &AnimTestRecorder::Power);
    t.Method("Ping", &AnimTestRecorder::Ping);
    t.Method("Locate", &AnimTestRecorder::Locate);
    t.Method("Leave", &AnimTestRecorder::Leave);
  }
};
VEL_REGISTER_COMPONENT(AnimTestRecorder);

// A body with a virtual swing and a voice by name, a hero derived from it that overrides the swing
// and adds a voice by index, and a controller beside the body with a swing of its own: the shapes of
// the hero bodies and the controllers that sit beside them.
class AnimTestBody : public Component {
  VEL_COMPONENT(AnimTestBody, Component)

 public:
  virtual void Strike() { gLog.push_back("body:strike"); }
  void Voice(std::string s) { gLog.push_back("body:voice " + s); }
  static void Reflect(TypeBuilder<AnimTestBody>& t) {
    t.Method("Strike", &AnimTestBody::Strike);
    t.Method("Voice", &AnimTestBody::Voice);
  }
};
VEL_REGISTER_COMPONENT(AnimTestBody);

class AnimTestHero : public AnimTestBody {
  VEL_COMPONENT(AnimTestHero, AnimTestBody)

 public:
  void Strike() override { gLog.push_back("hero:strike"); }
  void Voice(int i) { gLog.push_back("hero:voice " + std::to_string(i)); }
  static void Reflect(TypeBuilder<AnimTestHero>& t) { t.Method("Voice", &AnimTestHero::Voice); }
};
VEL_REGISTER_COMPONENT(AnimTestHero);

class AnimTestController : public Component {
  VEL_COMPONENT(AnimTestController, Component)

 public:
  void Strike() { gLog.push_back("controller:strike"); }
  static void Reflect(TypeBuilder<AnimTestController>& t) { t.Method("Strike", &AnimTestController::Strike); }
};
VEL_REGISTER_COMPONENT(AnimTestController);

class AnimTestBehaviour : public StateMachineBehaviour {
  VEL_STATE_BEHAVIOUR(AnimTestBehaviour)

 public:
  std::string label;
  int step = 1;
  int updates = 0;
  static void Reflect(RecordBuilder<AnimTestBehaviour>& b) {
    b.Field("label", &AnimTestBehaviour::label);
    b.Field("step", &AnimTestBehaviour::step);
  }
  void OnStateEnter(Animator* a, const AnimatorStateInfo& info, int layer) override { Note(a, "enter", info, layer); }
  void OnStateUpdate(Animator* a, const AnimatorStateInfo& info, int layer) override {
    updates += step;
    Note(a, "update", info, layer);
  }
  void OnStateExit(Animator* a, const AnimatorStateInfo& info, int layer) override { Note(a, "exit", info, layer); }

 private:
  void Note(Animator* a, const char* what, const AnimatorStateInfo& info, int layer) {
    std::string line = a->gameObject()->name() + " " + what + " " + label;
    if (!info.IsName(label) || layer != 0) line += " (wrong state info)";
    gLog.push_back(line);
  }
};
VEL_REGISTER_STATE_BEHAVIOUR(AnimTestBehaviour);

constexpr float kEps = 1e-4f;

class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Content::SetRoot(std::string(VELLORIN_SOURCE_DIR) + "/tests/engine/fixtures/content-anim");
    AnimationClip::ClearCache();
    AnimatorController::ClearCache();
    Sprite::ClearCache();
    World::Get().CreateScene("anim-test");
    gLog.clear();
  }
  void TearDown() override {
    Time::SetTimeScale(1);
    World::Get().Reset();
    AnimationClip::ClearCache();
    AnimatorController::ClearCache();
    Sprite::ClearCache();
    Content::SetRoot(std::string(VELLORIN_SOURCE_DIR) + "/content");
  }

  static Animator* Make(const std::string& controller, const std::string& name = "hero", int recorders = 1) {
    GameObject* go = World::Get().activeScene()->CreateObject(name);
    for (int i = 1; i <= recorders; ++i) go->AddComponent<AnimTestRecorder>()->label = 'r' + std::to_string(i);
    auto* a = go->AddComponent<Animator>();
    auto c = AnimatorController::LoadAsset(controller);
    EXPECT_NE(c, nullptr) << controller;
    a->SetController(c);
    return a;
  }
  static void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) World::Get().Frame(dt);
  }
  static float Time0(const Animator* a) { return a->GetCurrentAnimatorStateInfo(0).normalizedTime; }
  static std::vector<std::string> LogOf(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : gLog)
      if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    return out;
  }
};

using Strings = std::vector<std::string>;

// ------------------------------------------------------------------------------------ clip events

struct EventCase {
  const char* name;
  const char* state;  // played before the first frame, from `start`
  float start;
  float speed;
  std::vector<float> frames;
  Strings events;  // as received by each of the object's two recorders
  const char* stateAfter;
  float normalizedAfter;
};

TEST_F(AnimTest, ClipEventsCrossedInOneUpdateFireInClipTimeOrderOnEveryComponent) {
  // "tick" loops 0.1 s with events a@0, b@0.025, c@0.07 (listed out of order in the file);
  // "once" lasts 0.1 s with int@0.025, float@0.05, a point@0.075 (two floats), ping@0.1 (its very
  // end); "hop" loops 1 s with
  // hop@0.2, then Leave@0.3 which plays "Once" from inside the update, then never@0.5.
  const std::vector<EventCase> cases = {
      {"several loops in one long frame", "Tick", 0, 1, {0.01f, 0.3f},
       {"a", "b", "c", "a", "b", "c", "a", "b", "c", "a"}, "Tick", 3.1f},
      {"a non-looping clip raises its events once and its time grows past 1", "Once", 0, 1, {0.3f, 0.3f, 0.1f},
       {"int 1", "float 2.500000", "locate -1.500000 4.000000", "ping"}, "Once", 7.0f},
      {"animator speed scales clip time", "Tick", 0, 0.5f, {0.1f, 0.12f}, {"a", "b", "c", "a"}, "Tick", 1.1f},
      {"a negative speed plays backwards, events in reverse", "Tick", 1, -1, {0.04f, 0.04f, 0.03f},
       {"a", "c", "b", "a"}, "Tick", -0.1f},
      {"a handler that plays another state ends the old state's events", "Hop", 0, 1, {0.25f, 0.3f, 0.3f},
       {"hop", "leave", "int 1", "float 2.500000", "locate -1.500000 4.000000", "ping"}, "Once", 3.0f},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Animator* a = Make("events", "hero", 2);
    a->speed = c.speed;
    a->Play(c.state, 0, c.start);
    for (float dt : c.frames) World::Get().Frame(dt);
    // Both recorders get every message, in component order (the second Leave replays the same state).
    Strings expected;
    for (const auto& e : c.events) {
      expected.push_back("r1:" + e);
      expected.push_back("r2:" + e);
    }
    EXPECT_EQ(gLog, expected);
    EXPECT_EQ(a->GetCurrentStateName(0), c.stateAfter);
    EXPECT_NEAR(Time0(a), c.normalizedAfter, kEps);
    TearDown();
  }
}

// One clip event reaches every component of the animator's object that has the method, and among
// a component's methods of one name the event's argument picks the overload: the hero's voice by
// index takes the int, the body's voice by name the string; a float reaches the int overload (a
// number converts), an event without an argument the first of the most derived class.
TEST_F(AnimTest, ClipEventsReachEveryComponentWithTheMethodAndPickTheOverloadByArgument) {
  GameObject* go = World::Get().activeScene()->CreateObject("hero");
  go->AddComponent<AnimTestHero>();
  go->AddComponent<AnimTestController>();
  auto* a = go->AddComponent<Animator>();
  a->SetController(AnimatorController::LoadAsset("events"));
  a->Play("Overloads", 0, 0);
  Frames(6, 0.025f);
  EXPECT_EQ(gLog, (Strings{"hero:strike", "controller:strike", "hero:voice 2", "body:voice roar", "hero:voice 1",
                           "hero:voice 0"}));

  // A plain body (no derived voice) hears every voice event by name; the numbers read as text "".
  gLog.clear();
  GameObject* plain = World::Get().activeScene()->CreateObject("plain");
  plain->AddComponent<AnimTestBody>();
  EXPECT_TRUE(plain->SendMessage("Voice", MessageArg{7}));
  EXPECT_TRUE(plain->SendMessage("Strike"));
  EXPECT_FALSE(plain->SendMessage("Missing", {}, false));
  EXPECT_EQ(gLog, (Strings{"body:voice ", "body:strike"}));
}

TEST_F(AnimTest, PlayKeepsTheCurrentStateUnlessGivenAStartTime) {
  Animator* a = Make("events");
  a->Play("Hop");
  // Takes effect at once for queries.
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Hop"));
  EXPECT_EQ(Time0(a), 0.0f);
  World::Get().Frame(0.125f);
  a->Play("Hop");  // already playing: continues
  World::Get().Frame(0.125f);
  EXPECT_NEAR(Time0(a), 0.25f, kEps);
  EXPECT_EQ(gLog, Strings({"r1:hop"}));

  a->Play("Hop", 0, 0);  // from its start: the time restarts and hop@0.2 is crossed again
  EXPECT_EQ(Time0(a), 0.0f);
  World::Get().Frame(0.25f);
  EXPECT_EQ(gLog, Strings({"r1:hop", "r1:hop"}));

  // By hash (short name or layer path), on any layer, at a given time.
  a->Play(Animator::StringToHash("Base Layer.Tick"), -1, 0.5f);
  const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Tick"));
  EXPECT_TRUE(info.IsName("Base Layer.Tick"));
  EXPECT_FALSE(info.IsName("Hop"));
  EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Tick"));
  EXPECT_EQ(info.normalizedTime, 0.5f);
  EXPECT_NEAR(info.length, 0.1f, kEps);
  EXPECT_TRUE(info.loop);

  // Re-entering at time 0 raises the event placed at 0.
  gLog.clear();
  a->Play("Tick", 0, 0);
  World::Get().Frame(0.01f);
  EXPECT_EQ(gLog, Strings({"r1:a"}));

  Log::Capture capture;
  a->Play("NoSuchState");
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Tick"));
  EXPECT_TRUE(capture.Contains("no state \"NoSuchState\""));
  a->Play("Tick", 0, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Time0(a), 0.0f);

  // A state's speed times its speed parameter: "Scaled" runs the 1 s idle clip at 0.5 x mult.
  a->SetFloat("mult", 4);
  a->Play("Scaled");
  World::Get().Frame(0.1f);
  const AnimatorStateInfo scaled = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_NEAR(scaled.normalizedTime, 0.2f, kEps);
  EXPECT_EQ(scaled.speed, 0.5f);
  EXPECT_EQ(scaled.speedMultiplier, 4.0f);
  EXPECT_NEAR(scaled.length, 0.5f, kEps);
}

TEST_F(AnimTest, AClipLoopedThousandsOfTimesInOneUpdateDoesNotStallTheFrame) {
  Animator* a = Make("events");
  a->speed = 1e7f;  // Tick (0.1 s) would loop 10 million times in this frame
  Log::Capture capture;
  World::Get().Frame(0.1f);
  EXPECT_TRUE(capture.Contains("loops too fast"));
  // Each event may spawn hits and numbers: a state raises at most 64 of them in one frame, those
  // of its last passes, in order.
  EXPECT_LE(gLog.size(), 64u);
  EXPECT_GE(gLog.size(), 60u);
  ASSERT_FALSE(gLog.empty());
  EXPECT_EQ(gLog.front(), "r1:a") << "whole passes, from their first event";
  EXPECT_GT(Time0(a), 1e6f);
  gLog.clear();
  World::Get().Frame(0.1f);
  EXPECT_LE(gLog.size(), 64u) << "every frame, not just the first";
}

// ------------------------------------------------------------------------------------ transitions

struct TransitionStep {
  std::function<void(Animator*)> act;
  int frames;
  const char* state;
  std::function<void(Animator*)> check;
};

struct TransitionCase {
  const char* name;
  std::vector<TransitionStep> steps;
};

TEST_F(AnimTest, TransitionsFollowTheirConditions) {
  auto nop = [](Animator*) {};
  const std::vector<TransitionCase> cases = {
      {"bool if and ifNot",
       {{[](Animator* a) { a->SetBool("walk", true); }, 1, "Walk", nop},
        {[](Animator* a) { a->SetBool("walk", false); }, 1, "Idle", nop}}},
      {"one evaluation per update; float greater and less",
       {{[](Animator* a) { a->SetBool("walk", true); a->SetFloat("speedX", 3); }, 1, "Walk", nop},
        {nop, 1, "Run", nop},
        {[](Animator* a) { a->SetFloat("speedX", 1); }, 1, "Walk", nop}}},
      {"int equals picks the branch",
       {{[](Animator* a) { a->SetInteger("attackcount", 2); a->SetTrigger("attack"); }, 1, "Attack2", nop}}},
      {"a trigger waits, set, until a transition consumes it; then it is gone",
       {{[](Animator* a) { a->SetTrigger("attack"); }, 3, "Idle",
         [](Animator* a) { EXPECT_TRUE(a->GetBool("attack")); }},
        {[](Animator* a) { a->SetInteger("attackcount", 1); }, 1, "Attack1",
         [](Animator* a) { EXPECT_FALSE(a->GetBool("attack")); }},
        {nop, 12, "Idle", [](Animator* a) { EXPECT_FALSE(a->IsInTransition(0)); }}}},
      {"any-state transitions leave every state, before the state's own",
       {{[](Animator* a) { a->SetBool("walk", true); }, 1, "Walk", nop},
        {[](Animator* a) { a->SetBool("walk", false); a->SetTrigger("hurt"); }, 1, "Hurt",
         [](Animator* a) { EXPECT_FALSE(a->GetBool("hurt")); }},
        {nop, 3, "Hurt", nop},
        {nop, 2, "Idle", nop}}},
      {"an any-state transition does not restart the state it leads to",
       {{[](Animator* a) { a->SetTrigger("hurt"); }, 1, "Hurt", nop},
        {[](Animator* a) { a->SetTrigger("hurt"); }, 1, "Hurt",
         [](Animator* a) {
           EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, kEps);
           EXPECT_TRUE(a->GetBool("hurt"));
         }}}},
  };
  for (const TransitionCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Animator* a = Make("locomotion");
    int stepIndex = 0;
    for (const TransitionStep& s : c.steps) {
      SCOPED_TRACE("step " + std::to_string(stepIndex++));
      s.act(a);
      Frames(s.frames, 0.1f);
      EXPECT_EQ(a->GetCurrentStateName(0), s.state);
      s.check(a);
    }
    TearDown();
  }
}

TEST_F(AnimTest, ExitTimeStartsACrossFadeThatReportsBothStates) {
  // Attack1: 0.5 s, not looping, exit time 1, duration 0.5 of its length (0.25 s) into Idle (1 s).
  Animator* a = Make("locomotion");
  a->Play("Attack1");
  Frames(3, 0.125f);
  EXPECT_NEAR(Time0(a), 0.75f, kEps);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_EQ(a->GetNextAnimatorStateInfo(0).shortNameHash, 0);

  World::Get().Frame(0.125f);  // reaches the exit time
  ASSERT_TRUE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Attack1"));
  EXPECT_NEAR(Time0(a), 1.0f, kEps);
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_EQ(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.0f);
  AnimatorTransitionInfo t = a->GetAnimatorTransitionInfo(0);
  EXPECT_NEAR(t.duration, 0.25f, kEps);
  EXPECT_EQ(t.normalizedTime, 0.0f);
  EXPECT_FALSE(t.anyState);
  EXPECT_EQ(gLog, Strings({"r1:swing"}));

  World::Get().Frame(0.125f);  // both states advance during the fade
  ASSERT_TRUE(a->IsInTransition(0));
  EXPECT_NEAR(Time0(a), 1.25f, kEps);
  EXPECT_NEAR(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.125f, kEps);
  EXPECT_NEAR(a->GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, kEps);
  EXPECT_NEAR(a->GetCurrentAnimatorClipInfo(0).weight, 0.5f, kEps);

  World::Get().Frame(0.125f);  // the fade ends: the target becomes current
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_NEAR(Time0(a), 0.25f, kEps);
  EXPECT_EQ(a->GetNextAnimatorStateInfo(0).shortNameHash, 0);
  EXPECT_EQ(gLog, Strings({"r1:swing"}));
}

TEST_F(AnimTest, ALoopingStateMeetsItsExitTimeOncePerPass) {
  // Spin loops 1 s; Spin -> Idle needs "stop" and exit time 0.5, i.e. at 0.5, 1.5, 2.5...
  Animator* a = Make("locomotion");
  a->Play("Spin");
  Frames(5, 0.125f);  // 0.625: the first pass's exit time went by while "stop" was false
  a->SetBool("stop", true);
  Frames(6, 0.125f);  // 1.375
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Spin"));
  EXPECT_NEAR(Time0(a), 1.375f, kEps);
  World::Get().Frame(0.125f);  // 1.5
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimTest, CrossFadeBlendsBothStatesAndRaisesTheEventsOfBoth) {
  Animator* a = Make("events");
  World::Get().Frame(0.01f);  // Tick (0.1 s loop) at 0.1
  a->CrossFade("Hop", 2.0f);   // 2 x Tick's 0.1 s
  ASSERT_TRUE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Hop"));
  EXPECT_NEAR(a->GetAnimatorTransitionInfo(0).duration, 0.2f, kEps);

  World::Get().Frame(0.15f);
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_NEAR(a->GetAnimatorTransitionInfo(0).normalizedTime, 0.75f, kEps);
  World::Get().Frame(0.1f);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Hop"));
  EXPECT_NEAR(Time0(a), 0.25f, kEps);
  // Per update: the state being faded out first, then the target.
  EXPECT_EQ(gLog, Strings({"r1:a", "r1:b", "r1:c", "r1:a", "r1:b", "r1:c", "r1:a", "r1:b", "r1:hop"}));

  a->CrossFade("Tick", 0);  // no duration: an instant switch
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Tick"));

  a->CrossFadeInFixedTime("Once", 0.05f, 0, 0.05f);  // "Once" lasts 0.1 s: starts half-way
  ASSERT_TRUE(a->IsInTransition(0));
  EXPECT_NEAR(a->GetNextAnimatorStateInfo(0).normalizedTime, 0.5f, kEps);
  EXPECT_NEAR(a->GetAnimatorTransitionInfo(0).duration, 0.05f, kEps);
  a->Play("Once");  // plain Play of the fade's target ends the fade there, keeping its time
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Once"));
  EXPECT_NEAR(Time0(a), 0.5f, kEps);
}

// ------------------------------------------------------------------------------------ behaviours

TEST_F(AnimTest, StateBehavioursRunEnterUpdateExitWithTheirOwnFieldsPerAnimator) {
  Animator* first = Make("behaviours", "first");
  Animator* second = Make("behaviours", "second");
  // Re-enabling the first animator must not move it behind the second one.
  first->SetEnabled(false);
  first->SetEnabled(true);

  World::Get().Frame(0.1f);
  first->SetTrigger("go");  // A -> B fades over 0.2 s
  Frames(3, 0.1f);
  EXPECT_EQ(LogOf("first "), Strings({"enter A", "update A",                 // frame 1
                                      "enter B", "update A", "update B",     // the fade starts
                                      "update A", "update B",                // half-way
                                      "exit A", "update B"}));               // the fade ends
  EXPECT_EQ(LogOf("second "), Strings({"enter A", "update A", "update A", "update A", "update A"}));
  // Creation order: the first animator's whole update comes before the second's.
  const auto at = [](const char* line) { return std::find(gLog.begin(), gLog.end(), line) - gLog.begin(); };
  EXPECT_LT(at("first update A"), at("second enter A"));

  const auto firstOwn = first->GetBehaviours<AnimTestBehaviour>();
  const auto secondOwn = second->GetBehaviours<AnimTestBehaviour>();
  ASSERT_EQ(firstOwn.size(), 2u);
  ASSERT_EQ(secondOwn.size(), 2u);
  EXPECT_NE(firstOwn[0], secondOwn[0]);  // each animator has its own objects
  EXPECT_EQ(first->GetBehaviour<AnimTestBehaviour>(), firstOwn[0]);
  EXPECT_EQ(firstOwn[0]->updates, 3);
  EXPECT_EQ(secondOwn[0]->updates, 4);
  EXPECT_EQ(firstOwn[1]->updates, 30);  // B's "step" is 10 in the controller file
  EXPECT_EQ(secondOwn[1]->updates, 0);

  gLog.clear();
  first->Rebind();  // back to A; B's exit and A's enter run in the next update
  World::Get().Frame(0.1f);
  EXPECT_EQ(LogOf("first "), Strings({"exit B", "enter A", "update A"}));
}

TEST_F(AnimTest, BehaviourFieldsComeFromTheControllerFile) {
  auto c = AnimatorController::LoadAsset("behaviours");
  ASSERT_NE(c, nullptr);
  const auto& states = c->layers()[0].states;
  ASSERT_EQ(states[1].behaviours.size(), 1u);
  const auto* b = dynamic_cast<const AnimTestBehaviour*>(states[1].behaviours[0].get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->label, "B");
  EXPECT_EQ(b->step, 10);
  const auto copy = b->Clone();
  const auto* cb = dynamic_cast<const AnimTestBehaviour*>(copy.get());
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->label, "B");
  EXPECT_EQ(cb->step, 10);
}

// ------------------------------------------------------------------------------------ freezing

struct FreezeCase {
  const char* name;
  std::function<void(Animator*, bool)> setRunning;
};

TEST_F(AnimTest, AStoppedAnimatorFreezesWithoutEventsAndResumes) {
  const std::vector<FreezeCase> cases = {
      {"component disabled", [](Animator* a, bool on) { a->SetEnabled(on); }},
      {"object inactive", [](Animator* a, bool on) { a->gameObject()->SetActive(on); }},
  };
  for (const FreezeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Animator* a = Make("events");
    World::Get().Frame(0.01f);  // Tick at 0.1, "a" raised
    const size_t registered = World::Get().GetSystem<AnimSystem>()->registeredCount();
    c.setRunning(a, false);
    EXPECT_EQ(World::Get().GetSystem<AnimSystem>()->registeredCount(), registered - 1);
    Frames(2, 0.3f);
    EXPECT_NEAR(Time0(a), 0.1f, kEps);
    EXPECT_EQ(gLog, Strings({"r1:a"}));
    c.setRunning(a, true);
    World::Get().Frame(0.01f);
    EXPECT_NEAR(Time0(a), 0.2f, kEps);
    World::Get().Frame(0.01f);
    EXPECT_EQ(gLog, Strings({"r1:a", "r1:b"}));
    TearDown();
  }
}

TEST_F(AnimTest, TimeScaleZeroFreezesNormalAnimatorsButNotUnscaledOnes) {
  struct Case {
    AnimatorUpdateMode mode;
    float normalizedAfter;
    size_t events;
  };
  for (const Case& c : {Case{AnimatorUpdateMode::Normal, 0.1f, 1}, Case{AnimatorUpdateMode::UnscaledTime, 6.1f, 19}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    SetUp();
    Animator* a = Make("events");
    a->updateMode = c.mode;
    World::Get().Frame(0.01f);
    Time::SetTimeScale(0);
    Frames(2, 0.3f);
    EXPECT_NEAR(Time0(a), c.normalizedAfter, kEps);
    EXPECT_EQ(gLog.size(), c.events);
    TearDown();
  }
}

TEST_F(AnimTest, ACopyStartsFreshWithTheOriginalsFieldsAndAnimatesOnItsOwn) {
  Animator* original = Make("events");
  original->speed = 0.5f;
  original->Play("Hop", 0, 0.5f);
  GameObject* copyObject = Instantiate(original->gameObject());
  auto* copy = copyObject->GetComponent<Animator>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->runtimeController(), original->runtimeController());
  EXPECT_EQ(copy->speed, 0.5f);
  EXPECT_TRUE(copy->GetCurrentAnimatorStateInfo(0).IsName("Tick"));  // the default state, at 0
  EXPECT_EQ(Time0(copy), 0.0f);
  World::Get().Frame(0.1f);
  EXPECT_NEAR(Time0(copy), 0.5f, kEps);
  EXPECT_NEAR(Time0(original), 0.55f, kEps);
}

// ------------------------------------------------------------------------------------ parameters

TEST_F(AnimTest, RebindRestoresDefaultStatesAndParameters) {
  Animator* a = Make("locomotion");
  a->SetBool("walk", true);
  a->SetFloat("speedX", 3);
  a->SetInteger("attackcount", 5);
  a->SetTrigger("attack");
  Frames(2, 0.1f);
  a->CrossFade("Idle", 0.5f);
  ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Run"));
  a->Rebind();
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_EQ(Time0(a), 0.0f);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_FALSE(a->GetBool("walk"));
  EXPECT_EQ(a->GetFloat("speedX"), 0.5f);  // the file's default
  EXPECT_EQ(a->GetInteger("attackcount"), 0);
  EXPECT_FALSE(a->GetBool("attack"));
  World::Get().Frame(0.1f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimTest, ParametersAndLayersAreQueriedByNameTypeAndIndex) {
  Animator* a = Make("locomotion");
  using T = AnimatorControllerParameterType;
  struct Case {
    const char* name;
    T type;
    bool has;
  };
  for (const Case& c : {Case{"walk", T::Bool, true}, Case{"walk", T::Trigger, false}, Case{"attack", T::Trigger, true},
                        Case{"attackcount", T::Int, true}, Case{"attackcount", T::Float, false},
                        Case{"speedX", T::Float, true}, Case{"missing", T::Bool, false}}) {
    EXPECT_EQ(a->HasParameter(c.name, c.type), c.has) << c.name << " " << static_cast<int>(c.type);
  }
  ASSERT_EQ(a->parameterCount(), 6);
  EXPECT_EQ(a->parameters()[3].name, "attack");
  EXPECT_EQ(a->parameters()[3].type, T::Trigger);

  // By hash, as game tables keep them.
  a->SetInteger(Animator::StringToHash("attackcount"), 7);
  EXPECT_EQ(a->GetInteger("attackcount"), 7);
  EXPECT_EQ(Animator::StringToHash("attackcount"), mathf::NameHash("attackcount", 11));

  // A type mismatch is ignored and logged.
  Log::Capture capture;
  a->SetInteger("walk", 1);
  EXPECT_FALSE(a->GetBool("walk"));
  EXPECT_TRUE(capture.Contains("SetInteger"));

  EXPECT_EQ(a->layerCount(), 2);
  EXPECT_EQ(a->GetLayerName(1), "Upper");
  EXPECT_EQ(a->GetLayerIndex("Upper"), 1);
  EXPECT_EQ(a->GetLayerIndex("Lower"), -1);
  EXPECT_EQ(a->GetLayerWeight(1), 0.0f);
  // A state without a clip lasts 1 s per pass.
  World::Get().Frame(0.25f);
  const AnimatorStateInfo upper = a->GetCurrentAnimatorStateInfo(1);
  EXPECT_TRUE(upper.IsName("Upper.Empty"));
  EXPECT_EQ(upper.length, 1.0f);
  EXPECT_NEAR(upper.normalizedTime, 0.25f, kEps);
}

// ------------------------------------------------------------------------------------ sprites

TEST_F(AnimTest, TheClipFrameDrivesTheSpriteRenderer) {
  // "tick": 4 frames of 0.025 s, looping; "once" the same frames, not looping; "hop" has no frames.
  GameObject* go = World::Get().activeScene()->CreateObject("hero");
  auto* sr = go->AddComponent<SpriteRenderer>();
  auto* a = go->AddComponent<Animator>();
  a->SetController(AnimatorController::LoadAsset("events"));
  auto shown = [&] { return sr->sprite() ? sr->sprite()->name : std::string("(none)"); };
  const std::vector<std::pair<float, std::string>> tick = {
      {0.01f, "anim_test/tick0"}, {0.03f, "anim_test/tick1"}, {0.05f, "anim_test/tick3"}, {0.02f, "anim_test/tick0"}};
  for (const auto& [dt, name] : tick) {
    World::Get().Frame(dt);
    EXPECT_EQ(shown(), name) << "after " << dt;
  }
  EXPECT_EQ(sr->sprite()->width, 4);

  // Something else set the sprite: the animator shows its frame again on its next update.
  sr->SetSprite(Sprite::LoadAsset("anim_test/tick2"));
  World::Get().Frame(0.001f);
  EXPECT_EQ(shown(), "anim_test/tick0");

  a->Play("Once");
  World::Get().Frame(0.3f);  // long past its end: the last frame holds
  EXPECT_EQ(shown(), "anim_test/tick3");

  a->CrossFadeInFixedTime("Tick", 0.2f);
  World::Get().Frame(0.05f);  // under half-way: still the source
  EXPECT_EQ(shown(), "anim_test/tick3");
  World::Get().Frame(0.06f);  // past half-way: the target, at 0.11 s = frame 0 of its second pass
  EXPECT_EQ(shown(), "anim_test/tick0");

  a->Play("Hop");  // no frames: the sprite stays as it is
  World::Get().Frame(0.05f);
  EXPECT_EQ(shown(), "anim_test/tick0");
}

// ------------------------------------------------------------------------------------ content errors

struct ErrorCase {
  const char* name;
  const char* json;
  const char* path;
};

TEST_F(AnimTest, ABrokenControllerNamesTheFileAndThePathInIt) {
  const std::string state = R"({"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "walk"})";
  auto layer = [&](const std::string& transitions) {
    return R"({"parameters": [{"name": "walk", "type": "bool"}, {"name": "n", "type": "int"}], "layers": [{"states": [)" +
           state + R"(], "transitions": [)" + transitions + "]}]}";
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {layer(R"({"from": "Idle", "to": "Walk", "conditions": [{"parameter": "run", "mode": "if"}]})"),
       "layers[0].transitions[0].conditions[0].parameter"},
      {layer(R"({"from": "Idle", "to": "Walk", "conditions": [{"parameter": "n", "mode": "if"}]})"),
       "layers[0].transitions[0].conditions[0].mode"},
      {layer(R"({"from": "Idle", "to": "Walk", "conditions": [{"parameter": "n", "mode": "above"}]})"),
       "layers[0].transitions[0].conditions[0].mode"},
      {layer(R"({"from": "Idle", "to": "Jump", "hasExitTime": true})"), "layers[0].transitions[0].to"},
      {layer(R"({"from": "Idle", "to": "Walk", "hasExitTime": true, "exittime": 0.5})"),
       "layers[0].transitions[0].exittime"},
      {layer(R"({"from": "Idle", "to": "Walk"})"), "layers[0].transitions[0]"},
      {layer(R"({"from": "Idle", "to": "Walk", "hasExitTime": true, "duration": "short"})"),
       "layers[0].transitions[0].duration"},
      {R"({"layers": [{"states": [{"name": "Idle", "clip": "nothing"}]}]})", "layers[0].states[0].clip"},
      {R"({"layers": [{"states": [{"name": "Idle"}, {"name": "Idle"}]}]})", "layers[0].states[1].name"},
      {R"({"layers": [{"defaultState": "Run", "states": [{"name": "Idle"}]}]})", "layers[0].defaultState"},
      {R"({"parameters": [{"name": "p", "type": "string"}], "layers": [{"states": [{"name": "Idle"}]}]})",
       "parameters[0].type"},
      {R"({"parameters": [{"name": "p", "type": "int", "default": 1.5}], "layers": [{"states": [{"name": "Idle"}]}]})",
       "parameters[0].default"},
      {R"({"layers": [{"states": [{"name": "Idle", "behaviours": [{"type": "NoSuchBehaviour"}]}]}]})",
       "layers[0].states[0].behaviours[0].type"},
      {R"({"layers": [{"states": [{"name": "Idle", "behaviours": [{"type": "AnimTestBehaviour", "lable": "x"}]}]}]})",
       "layers[0].states[0].behaviours[0].lable"},
      {R"({"layers": [{"states": [{"name": "Idle", "behaviours": [{"type": "AnimTestBehaviour", "step": "x"}]}]}]})",
       "layers[0].states[0].behaviours[0].step"},
      {R"({"layers": []})", "layers"},
  };
  for (const auto& [json, path] : cases) {
    SCOPED_TRACE(path + " in " + json);
    try {
      (void)AnimatorController::FromJson("x", Json::parse(json), "animators/x.json");
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file, "animators/x.json");
      EXPECT_EQ(e.jsonPath, path);
    }
  }
}

TEST_F(AnimTest, ABrokenClipNamesTheFileAndThePathInIt) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"loop": true})", "frames"},
      {R"({"frames": ["s/a"], "frameRate": 0})", "frameRate"},
      {R"({"frames": ["s/a", 3]})", "frames[1]"},
      {R"({"length": 1, "events": [{"time": 1.5, "function": "F"}]})", "events[0].time"},
      {R"({"length": 1, "events": [{"time": 0.5}]})", "events[0].function"},
      {R"({"length": 1, "events": [{"frame": 1, "time": 0.5, "function": "F"}]})", "events[0]"},
      {R"({"length": 1, "events": [{"time": 0.5, "function": "F", "int": 1, "string": "s"}]})", "events[0]"},
      {R"({"length": 1, "events": [{"time": 0.5, "function": "F", "int": 1.5}]})", "events[0].int"},
      {R"({"length": 1, "events": [{"time": 0.5, "function": "F", "floats": [1]}]})", "events[0].floats"},
      {R"({"length": 1, "events": [{"time": 0.5, "function": "F", "floats": [1, "y"]}]})", "events[0].floats[1]"},
      {R"({"length": 1, "events": [{"time": 0.5, "function": "F", "float": 1, "floats": [1, 2]}]})", "events[0]"},
      {R"({"length": 1, "event": []})", "event"},
  };
  for (const auto& [json, path] : cases) {
    SCOPED_TRACE(path + " in " + json);
    try {
      (void)AnimationClip::FromJson("x", Json::parse(json), "clips/x.json");
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file, "clips/x.json");
      EXPECT_EQ(e.jsonPath, path);
    }
  }
}

TEST_F(AnimTest, ContentFilesReportTheirOwnPath) {
  try {
    (void)AnimatorController::LoadAsset("broken");
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    EXPECT_NE(e.file.find("animators/broken.json"), std::string::npos) << e.file;
    EXPECT_EQ(e.jsonPath, "layers[0].transitions[0].conditions[0].mode");
  }
  // A controller naming a broken clip reports the clip's file.
  const Json controller = Json::parse(R"({"layers": [{"states": [{"name": "S", "clip": "broken_event"}]}]})");
  try {
    (void)AnimatorController::FromJson("x", controller, "animators/x.json");
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    EXPECT_NE(e.file.find("clips/broken_event.json"), std::string::npos) << e.file;
    EXPECT_EQ(e.jsonPath, "events[0].frame");
  }
  EXPECT_EQ(AnimatorController::LoadAsset("missing"), nullptr);
  EXPECT_EQ(AnimationClip::LoadAsset("missing"), nullptr);
}

}  // namespace
}  // namespace engine
