// Animation by enumeration: requests play the state named like the value on the base layer from
// its start, the tables refuse to work before set-up (logging "Clipwright Error: ..."), and the
// OnParameter state behaviour plays its chain once the script-side parameter reaches its target.
#include <gtest/gtest.h>

#include "combat/body/clipwright.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

using Kelm::Clipwright::AnimationData;
using Kelm::Clipwright::Animations;
using Kelm::Clipwright::Parameters;

class TestBrain : public Kelm::Clipwright::Clipwright {
  VEL_COMPONENT(TestBrain, Kelm::Clipwright::Clipwright)

 public:
  // Does nothing, so the brain starts no animation of its own accord and state changes come from
  // the test's calls or from OnParameter.
  void DefaultAnimation(int) override {}
};

}  // namespace

VEL_REGISTER_COMPONENT(TestBrain);

namespace {

// Two layers; the base layer starts in OriselleIDLE, whose OnParameter plays DASH then RESET when
// GetHit becomes true. The second layer starts in a state the enumeration does not name.
const char* kController = R"({
  "layers": [
    {"name": "Base Layer", "defaultState": "OriselleIDLE",
     "states": [{"name": "OriselleIDLE",
                 "behaviours": [{"type": "OnParameter", "parameter": "GetHit", "target": true,
                                 "nextAnimations": [{"animation": "OriselleDASH"}, {"animation": "RESET"}]}]},
                {"name": "OriselleDASH"}, {"name": "RESET"}, {"name": "OriselleULT"}]},
    {"name": "Upper", "defaultState": "Wave", "states": [{"name": "Wave"}, {"name": "OriselleHurt"}]}
  ]})";

class ClipwrightTest : public ::testing::Test {
 protected:
  // Leaves _Initialize to the tests, so each one chooses whether the tables exist. The animator
  // gets its controller before the brain is added, and the brain is not handed the animator.
  void SetUp() override {
    engine::World::Get().Reset();
    scene = engine::World::Get().CreateScene("Clipwright");
    engine::GameObject* o = scene->CreateObject("Oriselle");
    animator = o->AddComponent<engine::Animator>();
    animator->SetController(
        engine::AnimatorController::FromJson("clipwright_test", engine::Json::parse(kController), "clipwright_test"));
    brain = o->AddComponent<TestBrain>();
  }
  void TearDown() override { engine::World::Get().Reset(); }
  engine::Scene* scene = nullptr;
  engine::Animator* animator = nullptr;
  TestBrain* brain = nullptr;
};

// With no tables, the readers fall back to false or RESET and the writers just return, so a call
// made too early does not stop the game.
TEST_F(ClipwrightTest, TablesLogAndReturnDefaultsBeforeSetUp) {
  engine::Log::Capture log;
  EXPECT_FALSE(brain->GetBool(Parameters::GetHit));
  EXPECT_TRUE(log.Contains("Clipwright Error: the parameter table does not exist"));
  EXPECT_EQ(brain->GetCurrentAnimation(0), Animations::RESET);
  EXPECT_TRUE(log.Contains("Clipwright Error: cannot retrieve the current animation"));
  EXPECT_FALSE(brain->IsLocked(0));
  brain->SetBool(Parameters::Stunk, true);  // logs, does not throw
  brain->SetLocked(true, 0);
}

TEST_F(ClipwrightTest, SetUpReadsEachLayersStateAndClearsTheTables) {
  brain->_Initialize();
  EXPECT_EQ(brain->animator.Get(), animator) << "the object's own animator when none is given";
  ASSERT_EQ(brain->currentAnimation.size(), 2u);
  EXPECT_EQ(brain->GetCurrentAnimation(0), Animations::OriselleIDLE);
  // The upper layer starts in "Wave", which matches no enumeration value. Its entry therefore
  // stays at zero, which is OriselleATTACK1, and reading it does not mean that animation is
  // playing.
  EXPECT_EQ(brain->GetCurrentAnimation(1), Animations::OriselleATTACK1) << "an unnamed state leaves the entry 0";
  for (Parameters p : {Parameters::GROUNDED, Parameters::FALLING, Parameters::GetHit, Parameters::Stunk})
    EXPECT_FALSE(brain->GetBool(p));
  ASSERT_EQ(brain->parameters.size(), 4u);
  EXPECT_EQ(brain->parameters[2].name, "GetHit");
  // Locks are kept for each layer separately: locking layer 1 must leave layer 0 free.
  brain->SetLocked(true, 1);
  EXPECT_TRUE(brain->IsLocked(1));
  EXPECT_FALSE(brain->IsLocked(0));
  // The table's hash has to equal the animator's own hash of the same name, or a request made by
  // hash would not find its state.
  EXPECT_EQ(Kelm::Clipwright::AnimatorValues::GetHash(Animations::OriselleULT),
            engine::Animator::StringToHash("OriselleULT"));
}

TEST_F(ClipwrightTest, LayerOutsideTheAnimatorLogsAndReturnsReset) {
  brain->_Initialize();
  // Opened after set-up, so the message it catches comes from the lookup below. The controller has
  // layers 0 and 1, which puts 5 past the end and -1 before the start.
  engine::Log::Capture log;
  EXPECT_EQ(brain->GetCurrentAnimation(5), Animations::RESET);
  EXPECT_TRUE(log.Contains("Clipwright Error: cannot retrieve the current animation"));
  EXPECT_FALSE(brain->IsLocked(-1));
}

TEST_F(ClipwrightTest, PlayUsesTheBaseLayerFromTheStartWhateverTheLayerAsked) {
  brain->_Initialize();
  // Puts the base layer 0.6 of the way through the very state requested next. If Play skipped a
  // state that is already running, the time would stay near 0.6 instead of returning to 0.
  animator->Play("OriselleDASH", 0, 0.6f);
  AnimationData dash(Animations::OriselleDASH, true, nullptr, 0.3f);
  // Layer 2 does not exist in this two-layer animator, yet the request succeeds, because the layer
  // argument does not choose where it plays.
  EXPECT_TRUE(brain->Play(dash, 2));
  EXPECT_EQ(animator->GetCurrentStateName(0), "OriselleDASH");
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0) << "restarted from its start";
  EXPECT_EQ(animator->GetCurrentStateName(1), "Wave");
  // The table still holds what _Initialize read, while the animator is already in OriselleDASH, so
  // after Play it cannot be taken for the live state.
  EXPECT_EQ(brain->GetCurrentAnimation(0), Animations::OriselleIDLE) << "Play does not update the table";
}

TEST_F(ClipwrightTest, OnParameterPlaysItsChainOnceTheParameterReachesItsTarget) {
  brain->_Initialize();
  // Locked first so that the unlocking can be seen: a lock that was never set would read false in
  // any case.
  brain->SetLocked(true, 0);
  engine::World::Get().RunFrames(3);
  EXPECT_EQ(animator->GetCurrentStateName(0), "OriselleIDLE") << "GetHit is still false";
  EXPECT_TRUE(brain->IsLocked(0));
  // Changes only the script-side table; the state behaviour notices it during the next frame's
  // update.
  brain->SetBool(Parameters::GetHit, true);
  engine::World::Get().RunFrames(1);
  // One frame starts the first link of the chain, and RESET, the second link, has not taken over
  // yet.
  EXPECT_EQ(animator->GetCurrentStateName(0), "OriselleDASH");
  EXPECT_FALSE(brain->IsLocked(0)) << "the state's layer is unlocked";
  auto* behaviour = animator->GetBehaviour<Kelm::Clipwright::OnParameter>();
  ASSERT_NE(behaviour, nullptr);
  // Neither the controller's JSON nor the test names a brain, so the behaviour has found the one
  // on the animator's object by itself.
  EXPECT_EQ(behaviour->animatorBrain.Get(), brain);
}

}  // namespace
