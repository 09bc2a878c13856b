// Object model, lifecycle, scheduler and content loading, driven through the real frame loop.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_loader.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

// Runs small scenes through the engine's real frame loop and checks what components, references,
// lookups, transforms, copies, content files, random ranges and events do. Probe components append
// text to one shared journal or to a log of their own, and the tests compare that record with the
// exact calls expected. The fixture resets the world and empties the journal before each of its
// tests, then makes a fresh scene. The content tests build on it and first point the content root
// at a temporary directory. The random and event tests at the end need no world and stand alone.
std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

// Records every hook it receives, prefixed with its object's name.
class Recorder : public Component {
  VEL_COMPONENT(Recorder, Component)
 public:
  // Takes part in copying, content loading and the Add message, because Reflect registers it.
  int value = 0;
  // Serves the copy tests, which look at where a duplicate's reference points, and the scene file
  // tests, which fill it from a path such as "B/Inner".
  Ref<GameObject> target;
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    // Keeps what Start saw, so a test can tell a value set before Start from one set later.
    valueAtStart = value;
    Note("Start");
  }
  // The step hooks stay silent unless logSteps is set, so lifecycle tests can compare the whole
  // journal without step entries between the hooks.
  void FixedUpdate() override { if (logSteps) Note("FixedUpdate"); }
  void Update() override { if (logSteps) Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Ping() { Note("Ping"); }
  void Add(int n) { value += n; }
  // The name is read at the moment of the call, so a copy logs as "proto(Clone).Awake" while its
  // original logs as "proto.Awake". Objects with equal names can't be told apart in the journal.
  void Note(const std::string& what) { Journal().push_back(gameObject()->name() + "." + what); }
  bool logSteps = false;
  // Start overwrites this with value, so -1 means "not started yet" as long as no test uses -1 as
  // a value.
  int valueAtStart = -1;
  // These strings are the names used elsewhere in the tests: "value" and "target" are keys in the
  // scene JSON, "Ping" is given to Invoke and "Add" to SendMessage. Renaming one here breaks those
  // tests at run time, not at compile time.
  static void Reflect(TypeBuilder<Recorder>& t) {
    t.Field("value", &Recorder::value).Field("target", &Recorder::target).Method("Ping", &Recorder::Ping).Method("Add", &Recorder::Add);
  }
};
// The scene files below name this class by the text "Recorder" in their "type" field.
VEL_REGISTER_COMPONENT(Recorder);

// Each routine waits once on a different clock and then logs the frame it woke in, as in "next@5",
// so tests can check both that it resumed and when. The log belongs to the component, not to the
// shared journal.
class Waiter : public Component {
  VEL_COMPONENT(Waiter, Component)
 public:
  std::vector<std::string> log;
  Routine Scaled(float s) { co_await WaitSeconds(s); log.push_back("scaled@" + std::to_string(Time::frameCount())); }
  Routine Real(float s) { co_await WaitRealtime(s); log.push_back("real@" + std::to_string(Time::frameCount())); }
  // A coroutine that waits n frames. It shares its name with the fixture's Frames, which runs the
  // loop: w->Frames(3) creates a routine, while a plain Frames(3) in a test advances the world.
  Routine Frames(int n) { co_await WaitFrames(n); log.push_back("frames@" + std::to_string(Time::frameCount())); }
  // Records whether the routine resumed inside the fixed step itself rather than at some other
  // point of the frame.
  Routine Fixed() { co_await WaitFixedStep(); log.push_back(Time::inFixedTimeStep() ? "fixed-in-step" : "fixed-outside"); }
  // The first entry comes before the first wait, so it shows whether StartRoutine runs the body at
  // once or leaves it for a later frame.
  Routine Sync() { log.push_back("sync"); co_await NextFrame(); log.push_back("next@" + std::to_string(Time::frameCount())); }
};
VEL_REGISTER_COMPONENT(Waiter);

// Step hooks by class: StepBase overrides the frame step, StepDerived inherits it, StepSilent
// overrides none, and StepUnregistered overrides two without registering itself.
class StepBase : public Component {
  VEL_COMPONENT(StepBase, Component)
 public:
  void Update() override { Journal().push_back(gameObject()->name() + ".Update"); }
};
VEL_REGISTER_COMPONENT(StepBase);

class StepDerived : public StepBase {
  VEL_COMPONENT(StepDerived, StepBase)
};
VEL_REGISTER_COMPONENT(StepDerived);

class StepSilent : public Component {
  VEL_COMPONENT(StepSilent, Component)
};
VEL_REGISTER_COMPONENT(StepSilent);

// Has neither the component macro nor a registration, so to the type system it looks like its
// parent StepSilent, which overrides no step. Its two overrides are reached only if the scheduler
// looks at the actual object and not just at registered classes.
class StepUnregistered : public StepSilent {
 public:
  void FixedUpdate() override { Journal().push_back(gameObject()->name() + ".FixedUpdate"); }
  void LateUpdate() override { Journal().push_back(gameObject()->name() + ".LateUpdate"); }
};

// Writes "<hook letter><object name>" for each step it gets; `during` runs once, inside the step
// named by `duringHook`, in the middle of that pass.
class Stepper : public Component {
  VEL_COMPONENT(Stepper, Component)
 public:
  std::function<void()> during;
  // Zero matches none of the letters F, U and L, so a Stepper without a planned action just logs.
  char duringHook = 0;
  void FixedUpdate() override { Step('F'); }
  void Update() override { Step('U'); }
  void LateUpdate() override { Step('L'); }
  void Step(char hook) {
    Journal().push_back(hook + name());
    if (during && duringHook == hook) {
      // The action is moved out and the member emptied before the call, so it runs once even if it
      // leads back into a step of this component. The explicit nullptr is needed because a
      // moved-from std::function is left in an unspecified state.
      auto f = std::move(during);
      during = nullptr;
      f();
    }
  }
};
VEL_REGISTER_COMPONENT(Stepper);

// Gives each test an empty world with one scene. The world and the journal outlive a single test,
// so both must be brought back to a known state here.
class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    // Cleared after the reset, so that nothing written by hooks during a teardown is left for the
    // next test to trip over.
    Journal().clear();
    scene = World::Get().CreateScene("test");
  }
  void TearDown() override { World::Get().Reset(); }
  void Frames(int n) { World::Get().RunFrames(n); }
  // Belongs to the current world. Tests that reset the world halfway must assign a new scene here
  // before creating more objects.
  Scene* scene = nullptr;
};

TEST_F(CoreTest, ActiveObjectAwakesInsideCreationAndStartsBeforeFirstStep) {
  GameObject* o = scene->CreateObject("a");
  auto* r = o->AddComponent<Recorder>();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  // Switched on only after AddComponent has returned, by which time Awake and OnEnable are already
  // in the journal at positions 0 and 1. Start must therefore land at position 2.
  r->logSteps = true;
  Frames(1);
  // Guards the index below: without a third entry the test stops here instead of reading past the
  // end.
  ASSERT_GE(Journal().size(), 3u);
  EXPECT_EQ(Journal()[2], "a.Start");
  EXPECT_EQ(Journal().back(), "a.Update");
}

TEST_F(CoreTest, InactiveCopyAwakesOnFirstActivationAndDisableStopsSteps) {
  GameObject* tplRoot = scene->CreateObject("proto");
  tplRoot->AddComponent<Recorder>()->value = 7;
  // The prototype is active and has already logged its own Awake and OnEnable, which would hide
  // whether the copy logged something.
  Journal().clear();
  InstantiateParams p;
  p.active = false;
  GameObject* copy = Instantiate(tplRoot, p);
  EXPECT_EQ(copy->name(), "proto(Clone)");
  EXPECT_TRUE(Journal().empty()) << "an inactive copy must not awake";
  EXPECT_EQ(copy->GetComponent<Recorder>()->value, 7) << "fields are copied before creation";
  copy->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"proto(Clone).Awake", "proto(Clone).OnEnable"}));
  Frames(1);
  // The step hooks are still silent here, so Start is the last entry even though the frame also
  // ran its steps.
  EXPECT_EQ(Journal().back(), "proto(Clone).Start");
  copy->SetActive(false);
  EXPECT_EQ(Journal().back(), "proto(Clone).OnDisable");
  // Makes the copy willing to log its steps, so the empty journal after three frames is due to the
  // object being inactive. The prototype still has logSteps off and adds nothing.
  copy->GetComponent<Recorder>()->logSteps = true;
  Journal().clear();
  Frames(3);
  EXPECT_TRUE(Journal().empty()) << "an inactive object gets no steps";
}

TEST_F(CoreTest, StartIsDeferredUntilTheSpawnerHasArmedTheCopy) {
  GameObject* proto = scene->CreateObject("p");
  // Switched off before the component is added, so the prototype stays out of the lifecycle and
  // only the copy is awakened.
  proto->SetActive(false);
  proto->AddComponent<Recorder>();
  InstantiateParams ip;
  // Asks for an active copy although the source is switched off. The copy therefore awakes inside
  // Instantiate.
  ip.active = true;
  GameObject* copy = Instantiate(proto, ip);
  auto* r = copy->GetComponent<Recorder>();
  r->value = 42;  // armed after Awake, before Start
  EXPECT_EQ(r->valueAtStart, -1) << "Start waits for the spawner's call to finish";
  Frames(1);
  EXPECT_EQ(r->valueAtStart, 42) << "Start sees what the spawner armed";
  const auto& j = Journal();
  auto awake = std::find(j.begin(), j.end(), "p(Clone).Awake");
  auto start = std::find(j.begin(), j.end(), "p(Clone).Start");
  // Both entries must exist before their order is compared, since an iterator at the end would
  // make the comparison meaningless.
  ASSERT_NE(awake, j.end());
  ASSERT_NE(start, j.end());
  EXPECT_LT(awake, start);
}

TEST_F(CoreTest, StepsReachEveryClassThatOverridesThemRegisteredOrNot) {
  scene->CreateObject("base")->AddComponent<StepBase>();
  scene->CreateObject("derived")->AddComponent<StepDerived>();
  scene->CreateObject("silent")->AddComponent<StepSilent>();
  scene->CreateObject("unregistered")->AddComponent<StepUnregistered>();
  Frames(2);  // the second frame holds the first fixed step
  // Frame one gives three entries and no fixed step. Frame two begins with FixedUpdate and then
  // repeats those three. The silent object never appears, and within a pass the order is that of
  // creation.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"base.Update", "derived.Update", "unregistered.LateUpdate",
                                                 "unregistered.FixedUpdate", "base.Update", "derived.Update",
                                                 "unregistered.LateUpdate"}));
}

// Whatever happens to a component before its first step (deactivated, disabled, toggled, activated
// after a later-made one), Start runs once, before its first step, in creation order.
TEST_F(CoreTest, StartRunsOnceInCreationOrderWhateverHappensBeforeIt) {
  auto make = [&](const char* name) {
    GameObject* o = scene->CreateObject(name);
    o->AddComponent<Recorder>()->logSteps = true;
    return o;
  };
  GameObject* early = make("early");  // made first, activated last
  GameObject* late = make("late");
  GameObject* toggled = make("toggled");
  GameObject* disabled = make("disabled");
  early->SetActive(false);
  late->SetActive(false);
  toggled->SetActive(false);
  toggled->SetActive(true);  // queued, dropped and queued again before any pass
  disabled->GetComponent<Recorder>()->SetEnabled(false);
  // Removes the hooks logged while the objects were being made and switched, leaving the entries
  // of the coming frames.
  Journal().clear();
  Frames(1);
  // Picks the entries that end in ".Start", which is 6 characters long. The size test comes first
  // because size() - 6 would wrap around for a shorter entry.
  auto starts = [] {
    std::vector<std::string> out;
    for (const std::string& e : Journal())
      if (e.size() > 6 && e.compare(e.size() - 6, 6, ".Start") == 0) out.push_back(e);
    return out;
  };
  // Of the four, only toggled is both active and enabled during this frame: early and late are
  // off, and the last one's component is disabled.
  EXPECT_EQ(starts(), (std::vector<std::string>{"toggled.Start"}));

  Journal().clear();
  // late is switched on before early, yet the expected starts list early first. Start order comes
  // from creation, not from activation.
  late->SetActive(true);
  early->SetActive(true);
  disabled->GetComponent<Recorder>()->SetEnabled(true);
  Frames(3);
  EXPECT_EQ(starts(), (std::vector<std::string>{"early.Start", "late.Start", "disabled.Start"}));
  const auto& j = Journal();
  for (const char* name : {"early", "late", "disabled"}) {
    auto start = std::find(j.begin(), j.end(), std::string(name) + ".Start");
    auto step = std::find(j.begin(), j.end(), std::string(name) + ".FixedUpdate");
    EXPECT_LT(start, step) << name << " starts before its first step";
  }

  Journal().clear();
  // Switches a component that has already started off and on again before each of three frames,
  // which must add no further Start.
  for (int i = 0; i < 3; ++i) {
    toggled->SetActive(false);
    toggled->SetActive(true);
    Frames(1);
  }
  EXPECT_TRUE(starts().empty()) << "a started component never starts again";
}

// However an object is switched off and on (itself, through its parent, its component toggled,
// several times between two passes or across many frames), each of its components starts exactly
// once, on the first pass that finds it active and enabled, and never while it is off.
TEST_F(CoreTest, SwitchingOffAndOnRepeatedlyStartsEachComponentOnce) {
  // Two Recorders sit on one object, so a case can switch the object as a whole or only the second
  // component.
  struct Rig {
    GameObject* parent;
    GameObject* object;
    Recorder* first;
    Recorder* second;
  };
  using Step = std::function<void(Rig&)>;
  // Takes a pointer to a member of Rig rather than an object, so the table of cases can be written
  // before a Rig exists. The object is looked up when the step runs.
  auto on = [](GameObject* Rig::*which) { return [which](Rig& r) { (r.*which)->SetActive(true); }; };
  auto off = [](GameObject* Rig::*which) { return [which](Rig& r) { (r.*which)->SetActive(false); }; };
  auto enable = [](bool e) { return [e](Rig& r) { r.second->SetEnabled(e); }; };
  const Step frame = [](Rig&) { World::Get().RunFrames(1); };
  // The steps run in order and "frame" is the only one that lets the engine do a pass. Toggles
  // between two frames are thus seen only by their final state, as in the parent-and-object case:
  // the object is briefly active between two frames but off at each pass, so it expects 0 starts.
  struct Case {
    const char* what;
    std::vector<Step> steps;  // the object is made active before the first step
    int firstStarts, secondStarts;
  };
  const Case cases[] = {
      {"off and on five times before the first pass",
       {off(&Rig::object), on(&Rig::object), off(&Rig::object), on(&Rig::object), off(&Rig::object),
        on(&Rig::object), off(&Rig::object), on(&Rig::object), off(&Rig::object), on(&Rig::object), frame, frame},
       1, 1},
      {"off and on every frame, started on the first",
       {frame, off(&Rig::object), on(&Rig::object), frame, off(&Rig::object), frame, on(&Rig::object), frame,
        off(&Rig::object), on(&Rig::object), frame},
       1, 1},
      {"off before the first pass, on and off again across frames, finally on",
       {off(&Rig::object), frame, on(&Rig::object), off(&Rig::object), frame, frame, on(&Rig::object), frame, frame},
       1, 1},
      {"switched through the parent, the object itself staying on",
       {off(&Rig::parent), on(&Rig::parent), off(&Rig::parent), frame, on(&Rig::parent), off(&Rig::parent),
        on(&Rig::parent), frame, off(&Rig::parent), on(&Rig::parent), frame},
       1, 1},
      {"parent and object both toggled, the object last seen off",
       {off(&Rig::object), off(&Rig::parent), on(&Rig::object), frame, on(&Rig::parent), off(&Rig::object), frame,
        frame},
       0, 0},
      {"the second component disabled and enabled around the object's toggles",
       {enable(false), off(&Rig::object), on(&Rig::object), frame, enable(true), enable(false), frame,
        off(&Rig::object), enable(true), frame, on(&Rig::object), frame, frame},
       1, 1},
      {"the second component left disabled",
       {enable(false), frame, off(&Rig::object), on(&Rig::object), enable(true), enable(false), frame, frame}, 1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    r.parent = scene->CreateObject("parent");
    r.object = scene->CreateObject("object", r.parent);
    r.first = r.object->AddComponent<Recorder>();
    r.second = r.object->AddComponent<Recorder>();
    // The two components need different values because the journal can't tell them apart. After
    // starting, the first holds a snapshot of 0, the second one of 2, and one that never started
    // still holds -1.
    r.second->value = 2;
    Journal().clear();
    for (const Step& s : c.steps) s(r);
    int starts[2] = {0, 0};
    for (size_t i = 0; i < Journal().size(); ++i)
      if (Journal()[i] == "object.Start") ++starts[0];
    // Both components share the object's name: count each by its own start-time snapshot.
    EXPECT_EQ(starts[0], c.firstStarts + c.secondStarts);
    EXPECT_EQ(r.first->valueAtStart == 0 ? 1 : 0, c.firstStarts);
    EXPECT_EQ(r.second->valueAtStart == 2 ? 1 : 0, c.secondStarts);
    // Each case begins in an empty world, so the scene pointer has to be replaced along with it.
    World::Get().Reset();
    scene = World::Get().CreateScene("test");
  }
}

// The step passes call only what is started, enabled and active, yet in creation order, and each
// component once per pass, whatever a step switches on or off in the middle of the pass: one whose
// turn has come is called if it is on by then, one whose turn has passed waits for the next pass.
TEST_F(CoreTest, StepsKeepCreationOrderAndCallEachOnceWhenSwitchedDuringAPass) {
  // Finds the Steppers by a one-letter object name. Lookups go through at(), which throws for an
  // unknown letter, so a typing error in a case doesn't pass unnoticed.
  struct Rig {
    Scene* scene;
    std::map<char, GameObject*> o;
    Stepper* s(char n) { return o.at(n)->GetComponent<Stepper>(); }
    void on(char n) { o.at(n)->SetActive(true); }
    void off(char n) { o.at(n)->SetActive(false); }
  };
  using Action = std::function<void(Rig&)>;
  // Each case covers three frames: one starts the objects, the frame under test is compared with
  // "frame", and the one after it with "next". The action "during" runs inside the step of "actor"
  // that "hook" names, right after that step has been logged.
  struct Case {
    const char* what;
    Action before;  // between the frame that starts everything and the frame under test
    char actor, hook;
    Action during;  // inside the actor's step `hook` of the frame under test
    const char* frame;
    const char* next;
  };
  // The result when nobody is skipped. The object p is missing because it is off from the start.
  const char* all = "F:abcde U:abcde L:abcde";
  // For example, with b off beforehand and c switching it on in Update, b misses F and U since its
  // turn lies before c, but gets L: "F:acde U:acde L:abcde". It can step in that same frame only
  // because it had already started. The never-started p, switched on at the same point, steps from
  // the next frame on. The destroyed d still gets its Update, as destruction waits, but no
  // LateUpdate.
  const Case cases[] = {
      {"a later one switched off, another's component disabled", nullptr, 'c', 'U',
       [](Rig& r) { r.off('d'); r.s('e')->SetEnabled(false); }, "F:abcde U:abc L:abc", "F:abc U:abc L:abc"},
      {"a later one, off since it started, switched on", [](Rig& r) { r.off('d'); }, 'c', 'U',
       [](Rig& r) { r.on('d'); }, "F:abce U:abcde L:abcde", all},
      {"an earlier one switched on: its turn has passed", [](Rig& r) { r.off('b'); }, 'c', 'U',
       [](Rig& r) { r.on('b'); }, "F:acde U:acde L:abcde", all},
      {"a later one switched off and on again", nullptr, 'c', 'U', [](Rig& r) { r.off('d'); r.on('d'); }, all, all},
      {"the stepping one switches itself off and on", nullptr, 'c', 'U', [](Rig& r) { r.off('c'); r.on('c'); }, all,
       all},
      {"an earlier one switched off and on again", nullptr, 'c', 'U', [](Rig& r) { r.off('a'); r.on('a'); }, all, all},
      {"a later one's component disabled and enabled twice", nullptr, 'c', 'U',
       [](Rig& r) {
         for (int i = 0; i < 2; ++i) {
           r.s('e')->SetEnabled(false);
           r.s('e')->SetEnabled(true);
         }
       },
       all, all},
      {"a pooled one made between b and c switched on: it steps once started, in its place", nullptr, 'c', 'U',
       [](Rig& r) { r.on('p'); }, all, "F:abpcde U:abpcde L:abpcde"},
      {"switched off and on again in another order between frames", [](Rig& r) {
         for (char n : {'e', 'b', 'd', 'a'}) r.off(n);
         for (char n : {'d', 'a', 'e', 'b'}) r.on(n);
       },
       'a', 'U', nullptr, all, all},
      {"in the fixed step, a later one switched off and an earlier one on", [](Rig& r) { r.off('a'); }, 'c', 'F',
       [](Rig& r) { r.off('d'); r.on('a'); }, "F:bce U:abce L:abce", "F:abce U:abce L:abce"},
      {"in the late step, the next one switched off and on, the one after off", nullptr, 'c', 'L',
       [](Rig& r) { r.off('d'); r.on('d'); r.off('e'); }, "F:abcde U:abcde L:abcd", "F:abcd U:abcd L:abcd"},
      {"a later one destroyed and a new one made: it waits for its start", nullptr, 'c', 'U',
       [](Rig& r) {
         Destroy(r.o.at('d'));
         r.scene->CreateObject("f")->AddComponent<Stepper>();
       },
       "F:abcde U:abcde L:abce", "F:abcef U:abcef L:abcef"},
  };
  // "F:abc U:ab L:ab": who got each step, in call order.
  auto summary = [] {
    std::string out;
    for (char hook : {'F', 'U', 'L'}) {
      out += std::string(out.empty() ? "" : " ") + hook + ":";
      for (const std::string& e : Journal())
        if (e[0] == hook) out += e.substr(1);
    }
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r{scene, {}};
    // The letters are in creation order, with p third. That is why p, once started, is expected
    // between b and c.
    for (char n : std::string("abpcde")) {
      r.o[n] = scene->CreateObject(std::string(1, n));
      r.o[n]->AddComponent<Stepper>();
    }
    r.off('p');  // a pooled object, never started
    // Starts the objects that are on, so that the frame under test deals with components that are
    // already running.
    World::Get().Frame(0.02f);  // one fixed step per frame
    if (c.before) c.before(r);
    // One case only switches things between frames and has no action here. Calling an empty
    // std::function would throw, hence the test.
    if (c.during) {
      // Captures r and c by reference, which holds because the action is used up by the frame run
      // in this same pass of the loop.
      r.s(c.actor)->during = [&r, &c] { c.during(r); };
      r.s(c.actor)->duringHook = c.hook;
    }
    // Drops the entries of the starting frame. Without this each letter would show up twice in the
    // summary.
    Journal().clear();
    World::Get().Frame(0.02f);
    EXPECT_EQ(summary(), c.frame);
    Journal().clear();
    World::Get().Frame(0.02f);
    EXPECT_EQ(summary(), c.next);
    World::Get().Reset();
    scene = World::Get().CreateScene("test");
  }
}

TEST_F(CoreTest, RefReadsEmptyAfterDeferredDestroyAndChildrenGoToo) {
  GameObject* parent = scene->CreateObject("parent");
  GameObject* child = scene->CreateObject("child", parent);
  auto* rc = child->AddComponent<Recorder>();
  // Two references are held, one to the object destroyed directly and one to a component on its
  // child, to see that destruction reaches down the tree.
  Ref<GameObject> rp = parent;
  Ref<Recorder> rr = rc;
  Destroy(parent);
  Destroy(parent);  // twice is harmless
  EXPECT_TRUE(rp) << "destruction waits for the end of the phase";
  Frames(1);
  EXPECT_FALSE(rp);
  EXPECT_FALSE(rr);
  EXPECT_TRUE(rr == nullptr);
  // Reading empty is not enough: the child's component must also have received its own OnDestroy.
  EXPECT_NE(std::find(Journal().begin(), Journal().end(), "child.OnDestroy"), Journal().end());
}

// Refs are followed through the registry's slot table as last published: the table moves when it
// grows, and a freed slot goes to the next object with a new generation. A Ref made before either
// must still find its own object, and only its own.
TEST_F(CoreTest, RefsFollowTheirTargetWhileTheRegistryGrowsAndReusesSlots) {
  GameObject* kept = scene->CreateObject("kept");
  GameObject* gone = scene->CreateObject("gone");
  // Read while the object still exists, as it can't be asked once it has been destroyed.
  const uint32_t goneSlot = gone->RegistrySlot();
  Ref<GameObject> rk = kept;
  Ref<GameObject> rg = gone;
  Destroy(gone);
  Frames(1);
  EXPECT_FALSE(rg);
  GameObject* reuser = scene->CreateObject("reuser");
  ASSERT_EQ(reuser->RegistrySlot(), goneSlot) << "the freed slot goes to the next object";
  EXPECT_FALSE(rg) << "a Ref to the slot's old tenant must not find the new one";
  Ref<GameObject> rr = reuser;
  std::vector<GameObject*> many;
  for (int i = 0; i < 5000; ++i) many.push_back(scene->CreateObject("filler"));  // the table moves
  // Shows that the loop really took thousands of new slots. If the fillers had gone into freed
  // ones, the table might not have grown and the checks below would prove little.
  ASSERT_GT(many.back()->RegistrySlot(), kept->RegistrySlot() + 4000u);
  // Compares the pointers themselves, since a reference could be non-empty and still lead to a
  // wrong object after the move.
  EXPECT_EQ(rk.Get(), kept);
  EXPECT_EQ(rr.Get(), reuser);
  EXPECT_FALSE(rg);
  Ref<GameObject> newest = many.back();
  EXPECT_EQ(newest.Get(), many.back());
  Destroy(many.back());
  Frames(1);
  EXPECT_FALSE(newest) << "the last slot of the grown table reads empty once its object is gone";
  EXPECT_EQ(rk.Get(), kept);
}

TEST_F(CoreTest, DelayedDestroyCountsScaledTime) {
  GameObject* o = scene->CreateObject("o");
  Ref<GameObject> r = o;
  Destroy(o, 0.5f);
  // Sixty frames at scale 0 would be far more than the half second asked for if the delay were
  // counted in real time.
  Time::SetTimeScale(0);
  Frames(60);
  EXPECT_TRUE(r) << "no scaled time has passed";
  Time::SetTimeScale(1);
  // Together the two checks pin the frame length: 29 frames stay below 0.5 s and 31 reach it,
  // which fits 1/60 s per frame (0.483 s and 0.517 s).
  Frames(29);
  EXPECT_TRUE(r);
  Frames(2);
  EXPECT_FALSE(r);
}

// One row for the wait tests: the time scale, how long to run, and whether a half-second wait on
// each clock should have ended by then.
struct WaitCase {
  const char* name;
  float timeScale;
  int frames;
  bool scaledDone, realDone;
};

TEST_F(CoreTest, RoutineTimeBases) {
  // At about 1/60 s a frame, 40 frames are 0.67 s of real time. At scale 0.1 that is only 0.067 s
  // of scaled time, so the real wait ends and the scaled one doesn't. At scale 0, 120 frames pass
  // without advancing scaled time at all.
  const WaitCase cases[] = {
      {"scale 1", 1.0f, 40, true, true},
      {"scale 0.1: real waits still end", 0.1f, 40, false, true},
      {"scale 0: scaled waits never end", 0.0f, 120, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World::Get().Reset();
    scene = World::Get().CreateScene("t");
    auto* w = scene->CreateObject("w")->AddComponent<Waiter>();
    Time::SetTimeScale(c.timeScale);
    w->StartRoutine(w->Scaled(0.5f));
    w->StartRoutine(w->Real(0.5f));
    Frames(c.frames);
    // Matches by prefix, since rfind with position 0 looks only at the start of the text. The
    // frame number after the @ is left open here.
    auto has = [&](const std::string& p) {
      return std::any_of(w->log.begin(), w->log.end(), [&](const std::string& s) { return s.rfind(p, 0) == 0; });
    };
    EXPECT_EQ(has("scaled@"), c.scaledDone);
    EXPECT_EQ(has("real@"), c.realDone);
  }
}

TEST_F(CoreTest, RoutineRunsToFirstWaitAndResumesByFrameAndFixedStep) {
  auto* w = scene->CreateObject("w")->AddComponent<Waiter>();
  Frames(1);
  w->StartRoutine(w->Sync());
  ASSERT_EQ(w->log, std::vector<std::string>{"sync"});
  // Taken after the Sync routine has begun and before the next frame, so it is the base for both
  // counts: NextFrame resumes at f + 1 and a wait of 3 frames at f + 3.
  const int64_t f = Time::frameCount();
  w->StartRoutine(w->Frames(3));
  w->StartRoutine(w->Fixed());
  // Five frames are enough for the three-frame wait and for at least one fixed step.
  Frames(5);
  EXPECT_NE(std::find(w->log.begin(), w->log.end(), "next@" + std::to_string(f + 1)), w->log.end());
  EXPECT_NE(std::find(w->log.begin(), w->log.end(), "frames@" + std::to_string(f + 3)), w->log.end());
  EXPECT_NE(std::find(w->log.begin(), w->log.end(), "fixed-in-step"), w->log.end());
}

TEST_F(CoreTest, RoutineStopsOnDeactivationAndByHandleButNotOnDisable) {
  GameObject* o = scene->CreateObject("w");
  auto* w = o->AddComponent<Waiter>();
  RoutineHandle a = w->StartRoutine(w->Scaled(0.2f));
  w->SetEnabled(false);
  // Twenty frames are about 0.33 s, longer than the 0.2 s wait, so the routine has logged its one
  // entry if disabling didn't stop it.
  Frames(20);
  EXPECT_EQ(w->log.size(), 1u) << "a disabled component's routine keeps running";
  w->SetEnabled(true);
  a = w->StartRoutine(w->Scaled(0.2f));
  w->StopRoutine(a);
  EXPECT_FALSE(w->IsRoutineRunning(a));
  w->StartRoutine(w->Scaled(0.2f));
  // The object is switched back on at once. The routine must still be gone, so reactivation
  // doesn't resume what deactivation stopped.
  o->SetActive(false);
  o->SetActive(true);
  // Half a second, more than twice the wait. A routine that had survived either stop would have
  // logged a second entry by now.
  Frames(30);
  EXPECT_EQ(w->log.size(), 1u) << "stopped by handle and by deactivation";
}

TEST_F(CoreTest, DelayedCallsByNameCancelAndSurviveDeactivation) {
  GameObject* o = scene->CreateObject("o");
  auto* r = o->AddComponent<Recorder>();
  r->Invoke("Ping", 0.5f);
  // A second call under the same name doesn't replace the first: both are pending, due at 0.5 s
  // and 1.0 s.
  r->Invoke("Ping", 1.0f);
  EXPECT_TRUE(r->IsInvoking("Ping"));
  o->SetActive(false);
  Journal().clear();
  // About 0.58 s, which lies between the two due times, so exactly one Ping is expected.
  Frames(35);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "o.Ping"), 1) << "runs while inactive";
  r->CancelInvoke("Ping");
  EXPECT_FALSE(r->IsInvoking("Ping"));
  // Brings the total to 95 frames, about 1.58 s. The second call would have been due at 1.0 s, so
  // an unchanged count shows that the cancel took it away.
  Frames(60);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "o.Ping"), 1);
  r->Invoke("Ping", 0.1f);
  // The call is due after about 6 frames, but the object is gone at the end of the first phase and
  // the pending call goes with it.
  Destroy(o);
  Frames(30);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "o.Ping"), 1) << "cancelled with its object";
}

TEST_F(CoreTest, UnknownMessageIsLoggedOnceAndArgumentsConvert) {
  GameObject* o = scene->CreateObject("o");
  auto* r = o->AddComponent<Recorder>();
  o->SendMessage("Add", 3);
  // A float argument reaches a method that takes an int. It arrives as 2, so the sum with the
  // earlier 3 is 5.
  o->SendMessage("Add", 2.0f);
  EXPECT_EQ(r->value, 5);
  // The memory of messages already logged once outlives a test, so an earlier report of the same
  // name could otherwise suppress the one expected here.
  Log::ResetOnce();
  Log::Capture cap;
  o->SendMessage("NoSuchThing");
  o->SendMessage("NoSuchThing");
  size_t first = cap.text.find("NoSuchThing");
  ASSERT_NE(first, std::string::npos);
  // Searches on from just behind the first hit. Finding nothing proves that the second send logged
  // nothing more.
  EXPECT_EQ(cap.text.find("NoSuchThing", first + 1), std::string::npos);
}

TEST_F(CoreTest, FindByTagSeesActiveObjectsInCreationOrder) {
  GameObject* a = scene->CreateObject("a");
  GameObject* b = scene->CreateObject("b");
  GameObject* c = scene->CreateObject("c");
  // Tags are given in the order c, a, b, so the expected answer a, c can only come from creation
  // order and not from the order of tagging.
  c->SetTag("enemy");
  a->SetTag("enemy");
  b->SetTag("enemy");
  b->SetActive(false);
  auto found = FindGameObjectsWithTag("enemy");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], a);
  EXPECT_EQ(found[1], c);
  EXPECT_EQ(FindWithTag("enemy"), a);
  EXPECT_EQ(FindObjectByName("b"), nullptr);
  // Added to an object that is off, so the search finds it only when asked to include inactive
  // ones.
  b->AddComponent<Recorder>();
  EXPECT_EQ(FindObjectsOfType<Recorder>(false).size(), 0u);
  EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 1u);
}

// A name search answers with the earliest-made active object, not the first one a walk of the
// tree meets: a later root's early child must not hide behind an earlier root's late child.
TEST_F(CoreTest, FindByNameReturnsTheFirstActiveMatchInCreationOrder) {
  GameObject* rootA = scene->CreateObject("rootA");
  GameObject* rootB = scene->CreateObject("rootB");
  // Made first, but under the second root. A walk of the tree from rootA would meet the later twin
  // before this one.
  GameObject* early = scene->CreateObject("twin", rootB);
  GameObject* late = scene->CreateObject("twin", rootA);
  GameObject* deep = scene->CreateObject("deep", late);
  GameObject* lateRoot = scene->CreateObject("twin");
  EXPECT_EQ(FindObjectByName("twin"), early);
  early->SetActive(false);
  EXPECT_EQ(FindObjectByName("twin"), late);
  rootA->SetActive(false);  // an inactive parent hides its children
  EXPECT_EQ(FindObjectByName("twin"), lateRoot);
  EXPECT_EQ(FindObjectByName("deep"), nullptr);
  rootA->SetActive(true);
  EXPECT_EQ(FindObjectByName("deep"), deep);
  EXPECT_EQ(FindObjectByName("rootB/twin"), nullptr);  // the path names the inactive child
}

TEST_F(CoreTest, TransformsComposeThroughParentsWithMirrorAndZeroScale) {
  GameObject* p = scene->CreateObject("p");
  GameObject* c = scene->CreateObject("c", p);
  p->transform()->SetLocalPosition({10, 0, 0});
  p->transform()->SetLocalScale({-2, 1, 0});  // mirrored, flat in z
  c->transform()->SetLocalPosition({1, 1, 0});
  // The parent's scale is applied before its offset: x is 1 * -2 + 10 = 8, and y is 1 * 1 + 0 = 1.
  Vec3 w = c->transform()->position();
  EXPECT_FLOAT_EQ(w.x, 8);
  EXPECT_FLOAT_EQ(w.y, 1);
  EXPECT_FLOAT_EQ(c->transform()->MirrorSign(), -1);
  // The way back divides by the scale: (6 - 10) / -2 = 2. In z the parent's scale is 0, where a
  // plain division would give infinity or NaN, so that axis is checked for a finite result.
  c->transform()->SetPosition({6, 3, 0});
  EXPECT_FLOAT_EQ(c->transform()->localPosition().x, 2);
  EXPECT_TRUE(std::isfinite(c->transform()->localPosition().z));
  // Keep-world-position re-parenting.
  GameObject* q = scene->CreateObject("q");
  q->transform()->SetLocalPosition({-5, 0, 0});
  // With true the world position is kept and the local one recomputed: world x stays 6, and under
  // a parent at -5 the local x becomes 6 - (-5) = 11.
  c->SetParent(q, true);
  EXPECT_NEAR(c->transform()->position().x, 6, 1e-4);
  EXPECT_NEAR(c->transform()->localPosition().x, 11, 1e-4);
  p->transform()->SetLocalRotation(Quat::AngleZ(90));
  EXPECT_NEAR(p->transform()->eulerAngles().z, 90, 1e-3);
}

// Placing an object where it stands leaves its transform untouched (version and write count);
// placing it elsewhere writes what SetPosition writes, under a rotated, scaled, mirrored parent too.
TEST_F(CoreTest, PlaceAtWritesWhatSetPositionWritesAndNothingWhenNothingMoves) {
  GameObject* p = scene->CreateObject("p");
  p->transform()->SetLocalPosition({3, -2, 0});
  p->transform()->SetLocalRotation(Quat::AngleZ(30));
  p->transform()->SetLocalScale({-2, 0.5f, 1});
  // The cast gives both list entries the same type. Without it the loop's list, made of nullptr
  // and a GameObject pointer, could not be deduced.
  for (GameObject* parent : {static_cast<GameObject*>(nullptr), p}) {
    SCOPED_TRACE(parent ? "under a parent" : "at the root");
    GameObject* placed = scene->CreateObject("placed", parent);
    GameObject* set = scene->CreateObject("set", parent);
    // The second position repeats the first on purpose: it is the one where the object already
    // stands. The first and third move it.
    for (Vec3 at : {Vec3{1.5f, 2.25f, 0}, Vec3{1.5f, 2.25f, 0}, Vec3{-7, 0.1f, 0}}) {
      const uint64_t version = placed->transform()->version();
      const uint64_t writes = Transform::writeCount();
      const Vec3 now = placed->transform()->localPosition();
      const Vec3 wanted = parent ? p->transform()->InverseTransformPoint(at) : at;
      // Uses the same bit comparison as the checks below, worked out before the move. Under a
      // parent, the wanted point is first brought into the parent's space, as the local position
      // is what gets stored.
      const bool stands = std::memcmp(&now, &wanted, sizeof now) == 0;
      placed->transform()->PlaceAt(at);
      set->transform()->SetPosition(at);
      const Vec3 a = placed->transform()->localPosition(), b = set->transform()->localPosition();
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "the same local position, bit for bit";
      EXPECT_EQ(placed->transform()->version() == version, stands);
      // The counter is shared by all transforms, so it includes the write made by SetPosition.
      // That one is always counted, which leaves 1 when PlaceAt does nothing and 2 when it writes.
      EXPECT_EQ(Transform::writeCount() - writes, stands ? 1u : 2u) << "only SetPosition wrote";
    }
  }
}

TEST_F(CoreTest, InstantiateDeepCopiesAndRedirectsInnerReferences) {
  GameObject* root = scene->CreateObject("root");
  GameObject* inner = scene->CreateObject("inner", root);
  GameObject* outside = scene->CreateObject("outside");
  auto* r = root->AddComponent<Recorder>();
  r->target = inner;
  auto* r2 = inner->AddComponent<Recorder>();
  r2->target = outside;
  GameObject* copy = Instantiate(root);
  auto* cr = copy->GetComponent<Recorder>();
  // A reference to something inside the copied tree must lead to the copy's counterpart, while one
  // to an object outside it keeps its target.
  EXPECT_EQ(cr->target.Get(), copy->FindChild("inner"));
  EXPECT_EQ(copy->FindChild("inner")->GetComponent<Recorder>()->target.Get(), outside);
}

// The copies of one tree made one after another (as effects are) each point into themselves: what
// a copy learnt of the last one's objects is gone, for trees of any size.
TEST_F(CoreTest, CopiesMadeInARowEachRedirectIntoTheirOwnTree) {
  GameObject* outside = scene->CreateObject("outside");
  GameObject* root = scene->CreateObject("root");
  std::vector<GameObject*> parts;
  // The parts are named part0 to part23. Both "part1" and "part10" exist, so the lookups below
  // rely on FindChild matching the whole name.
  for (int i = 0; i < 24; ++i) parts.push_back(scene->CreateObject("part" + std::to_string(i), root));
  // Each part aims at the next, the last at something outside, the root at the middle one.
  for (size_t i = 0; i < parts.size(); ++i)
    parts[i]->AddComponent<Recorder>()->target = i + 1 < parts.size() ? parts[i + 1] : outside;
  root->AddComponent<Recorder>()->target = parts[12];
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("copy " + std::to_string(round));
    GameObject* copy = Instantiate(root);
    // Checked first because the lookups below would return nothing to call GetComponent on if
    // parts were missing.
    ASSERT_EQ(copy->transform()->childCount(), static_cast<int>(parts.size()));
    EXPECT_EQ(copy->GetComponent<Recorder>()->target.Get(), copy->FindChild("part12"));
    for (size_t i = 0; i < parts.size(); ++i) {
      GameObject* expected = i + 1 < parts.size() ? copy->FindChild("part" + std::to_string(i + 1)) : outside;
      EXPECT_EQ(copy->FindChild("part" + std::to_string(i))->GetComponent<Recorder>()->target.Get(), expected) << i;
    }
  }
}

// Whether an object is active in the hierarchy is kept between asks: every change of an active
// flag or a parent anywhere above must reach every object below, including objects asked about
// (and so remembered) just before the change.
TEST_F(CoreTest, ActivityInTheHierarchyFollowsEveryFlagAndParentChangeAbove) {
  GameObject* a = scene->CreateObject("a");
  GameObject* b = scene->CreateObject("b", a);
  GameObject* c = scene->CreateObject("c", b);
  GameObject* d = scene->CreateObject("d");
  GameObject* e = scene->CreateObject("e", d);
  const std::vector<GameObject*> all{a, b, c, d, e};
  // Works out the answer anew by following the parents and reading only each object's own flag. It
  // is the yardstick for activeInHierarchy, so it must not use any remembered value.
  auto walked = [](const GameObject* o) {
    for (; o; o = o->parent())
      if (!o->activeSelf()) return false;
    return true;
  };
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes build on each other, so their order matters. For instance, c moves under d while a
  // is off and so becomes active; d then goes off and takes c with it; c becomes a root and is
  // active again.
  const std::vector<Change> changes{
      {"the root goes off", [&] { a->SetActive(false); }},
      {"a grandchild moves under an active root", [&] { c->SetParent(d); }},
      {"that root goes off", [&] { d->SetActive(false); }},
      {"the grandchild becomes a root", [&] { c->SetParent(nullptr); }},
      {"the first root comes back", [&] { a->SetActive(true); }},
      {"a child goes off", [&] { b->SetActive(false); }},
      {"an active branch moves under the inactive child", [&] { d->SetActive(true); d->SetParent(b); }},
      {"the child comes back", [&] { b->SetActive(true); }},
      {"a leaf goes off and its branch moves out", [&] { e->SetActive(false); d->SetParent(c); }},
  };
  for (const Change& ch : changes) {
    // Asking each object makes it remember its present state. A change that failed to reach an
    // object below would then show as an old answer.
    for (GameObject* o : all) (void)o->activeInHierarchy();  // remembered before the change
    ch.apply();
    for (GameObject* o : all) EXPECT_EQ(o->activeInHierarchy(), walked(o)) << ch.what << ": " << o->name();
  }

  // Copies made under an object that is off, or made off themselves, after their originals were
  // asked about.
  GameObject* off = scene->CreateObject("off");
  off->SetActive(false);
  (void)off->activeInHierarchy();
  InstantiateParams under;
  under.parent = off;
  // At this point b is a's only child, since c has become a root and holds d. Both are switched on
  // themselves, so the copy reads inactive purely because of the parent it is placed under.
  GameObject* copy = Instantiate(a, under);
  EXPECT_FALSE(copy->activeInHierarchy());
  EXPECT_FALSE(copy->FindChild("b")->activeInHierarchy());
  InstantiateParams inactive;
  inactive.active = false;
  GameObject* dark = Instantiate(a, inactive);
  EXPECT_FALSE(dark->FindChild("b")->activeInHierarchy());
  dark->SetActive(true);
  EXPECT_TRUE(dark->FindChild("b")->activeInHierarchy());
  // Only the parent is switched, yet the copy's child must follow, although it was asked, and
  // answered no, just before.
  off->SetActive(true);
  EXPECT_TRUE(copy->FindChild("b")->activeInHierarchy());
}

// ------------------------------------------------------------------ content

class ContentTest : public CoreTest {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    dir = std::filesystem::temp_directory_path() / ("vellorin-core-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "templates");
    // Set before the base fixture builds the world, so content is looked up in the temporary
    // directory from the start.
    Content::SetRoot(dir.string());
    CoreTest::SetUp();
  }
  void TearDown() override {
    // The world is taken down while its content directory still exists. Then the root goes back to
    // the project's own content, and the files are deleted last.
    CoreTest::TearDown();
    Content::SetRoot(VELLORIN_SOURCE_DIR "/content");
    std::filesystem::remove_all(dir);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next call reads it. An existing file is overwritten, which the broken-scene test uses. The
  // target folder must already exist.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  std::filesystem::path dir;
};

TEST_F(ContentTest, SceneLoadsWithReferencesTemplatesAndOverrides) {
  Write("templates/Box.json", R"({"name": "Box", "components": [{"type": "Recorder", "value": 1}]})");
  // A refers to "B/Inner", which comes later in the file, so references can be resolved only once
  // the objects exist. The third entry takes its component from the template and replaces the
  // value 1 with 9.
  Write("scenes/S.json", R"({"objects": [
      {"name": "A", "components": [{"type": "Recorder", "target": "B/Inner"}]},
      {"name": "B", "children": [{"name": "Inner", "tag": "Player"}]},
      {"template": "Box", "name": "Box 1", "position": [3, 4], "overrides": {"Recorder": {"value": 9}}}]})");
  Scene* s = World::Get().LoadSceneNow("S");
  // Stops the test before roots() is indexed if the scene came out with fewer objects.
  ASSERT_EQ(s->roots().size(), 3u);
  EXPECT_EQ(s->roots()[0]->GetComponent<Recorder>()->target.Get(), FindWithTag("Player"));
  GameObject* box = FindObjectByName("Box 1");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetComponent<Recorder>()->value, 9);
  EXPECT_FLOAT_EQ(box->transform()->position().y, 4);
  EXPECT_EQ(Template::LoadAsset("Box")->root()->GetComponent<Recorder>()->value, 1) << "the template is untouched";
}

TEST_F(ContentTest, ChildrenOfAnObjectLoadedInactiveAreInactive) {
  // Only the outermost object carries the flag. Inner and Leaf have none of their own and must
  // take the state from two levels up.
  Write("scenes/S.json", R"({"objects": [
      {"name": "Off", "active": false, "children": [{"name": "Inner", "children": [{"name": "Leaf"}]}]}]})");
  World::Get().LoadSceneNow("S");
  GameObject* off = World::Get().activeScene()->roots()[0].get();
  GameObject* leaf = off->FindChild("Inner/Leaf");
  ASSERT_NE(leaf, nullptr);
  EXPECT_FALSE(leaf->activeInHierarchy());
  off->SetActive(true);
  EXPECT_TRUE(leaf->activeInHierarchy());
}

// A broken scene and the text its error message must contain, normally the path to the offending
// value.
struct BadContent {
  const char* scene;
  const char* pathInError;
};

TEST_F(ContentTest, ContentErrorsNameFileAndPathAndLeaveTheSceneAsItWas) {
  // The rows are a value of the wrong type, an unknown component, a reference to nothing, an
  // unknown key, a missing template and cut-off JSON. The last never becomes a tree that could
  // have a path, so its message has to give a byte position instead.
  const BadContent cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "value": "x"}]}]})", "objects[0].components[0].value"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "objects[0].components[0].type"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "target": "Missing"}]}]})", "objects[0].components[0].target"},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "objects[0].colour"},
      {R"({"objects": [{"template": "NoSuchTemplate"}]})", "objects[0].template"},
      {R"({"objects": [ )", "byte"},
  };
  // Loaded once before the loop and never again, so it has to outlast all the failed loads.
  Write("scenes/Good.json", R"({"objects": [{"name": "Keep"}]})");
  World::Get().LoadSceneNow("Good");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    Write("scenes/Bad.json", c.scene);
    try {
      World::Get().LoadSceneNow("Bad");
      // Reached only when no exception was thrown, which would otherwise let the case pass without
      // a check.
      ADD_FAILURE() << "loaded a broken scene";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("Bad.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.pathInError), std::string::npos) << e.what();
    }
    // Having thrown is not enough: the failed load must not have replaced the active scene or
    // removed its objects.
    EXPECT_EQ(World::Get().activeScene()->name(), "Good");
    EXPECT_NE(FindObjectByName("Keep"), nullptr);
  }
}

TEST_F(ContentTest, DeferredSceneLoadHappensAtEndOfFrameAndAsyncReportsDone) {
  Write("scenes/One.json", R"({"objects": [{"name": "first"}]})");
  Write("scenes/Two.json", R"({"objects": [{"name": "second"}]})");
  World::Get().LoadSceneNow("One");
  auto* keeper = World::Get().activeScene()->CreateObject("keeper");
  DontDestroyOnLoad(keeper);
  SceneManager::LoadScene("Two");
  // The request has been made but not carried out, so the old scene is still in place until the
  // frame ends.
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "One");
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Two");
  // The object was created in scene One and is found after One was replaced, which is the effect
  // of DontDestroyOnLoad.
  EXPECT_NE(FindObjectByName("keeper"), nullptr);
  auto op = SceneManager::LoadSceneAsync("One");
  Frames(1);
  // One frame is too early for the asynchronous load, unlike the plain deferred one above. It must
  // report done within the next two.
  EXPECT_FALSE(op->isDone());
  Frames(2);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "One");
}

TEST(RandomTest, SeededSequencesRepeatAndRangesHoldTheirEnds) {
  Random::InitState(7);
  std::vector<float> a;
  for (int i = 0; i < 50; ++i) a.push_back(Random::Range(-3.0f, 3.0f));
  Random::InitState(7);
  // Compares the floats exactly: the same seed has to give the same sequence, not a similar one.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(a[i], Random::Range(-3.0f, 3.0f));
  for (int i = 0; i < 2000; ++i) {
    // The upper end is excluded for whole numbers, so 1 to 8 gives 1 through 7. For floats below,
    // the upper end itself is allowed.
    const int v = Random::Range(1, 8);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 8);
    const float f = Random::Range(0.5f, 2.0f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 2.0f);
  }
  // With the upper end excluded this range holds no number at all, and the lower end is returned.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(EventTest, HandlersMayUnsubscribeAndSubscribeWhileRaised) {
  Event<int> e;
  std::vector<std::string> calls;
  // Declared before the first handler because that handler captures it by reference. It gets its
  // real value only afterwards, but before the event is raised.
  Event<int>::Token second = 0;
  e.Subscribe([&](int) {
    calls.push_back("first");
    // Runs before the second handler's turn, which must then be skipped in this same round. In the
    // second round the token is already spent, and using it again must do no harm.
    e.Unsubscribe(second);
    // A handler added during a round waits for the next one. The first round therefore logs only
    // "first"; the second logs "first" and "late", while the further "late" added in that round
    // stays silent.
    e.Subscribe([&](int) { calls.push_back("late"); });
  });
  second = e.Subscribe([&](int) { calls.push_back("second"); });
  e.Raise(1);
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  calls.clear();
  e.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

}  // namespace
