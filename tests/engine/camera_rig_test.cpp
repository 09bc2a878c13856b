// The camera rig: the brain puts the output camera where the live virtual camera with the highest
// priority says, after its body (damped follow, lens limits), aim, confiner and noise.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/camera/virtual_camera.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

// Builds a small world, runs it frame by frame and checks the position, lens size and direction
// that the output camera ends up with. SetUp makes an output camera at z -10 with a CameraBrain on
// it, and a bare target object. Vcam adds virtual cameras that follow the target; a test then
// moves the target or changes the rig, runs at least one frame, and reads the result through Out
// or output. The world is shared by the whole process, so it is reset on both sides of each test,
// and the fixture's pointers hold only within one test.
class CameraRigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    scene = World::Get().CreateScene("rig");
    GameObject* camObj = scene->CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({0, 0, -10});
    output = camObj->AddComponent<Camera>();
    output->SetAspect(2);  // a 2:1 view keeps the arithmetic plain
    camObj->AddComponent<CameraBrain>();
    target = scene->CreateObject("Hero");
  }
  void TearDown() override { World::Get().Reset(); }

  // Damping is 0 unless a test asks for it, so the exact positions expected after a single
  // RunFrames(1) depend on that default.
  VirtualCamera* Vcam(const std::string& name, float size = 5, float damping = 0) {
    GameObject* o = scene->CreateObject(name);
    auto* v = o->AddComponent<VirtualCamera>();
    v->lens.orthographicSize = size;
    auto* body = o->AddComponent<FramingBody>();
    body->xDamping = body->yDamping = damping;
    v->follow = target->transform();
    return v;
  }
  Vec3 Out() const { return output->transform()->position(); }

  Scene* scene = nullptr;
  Camera* output = nullptr;
  GameObject* target = nullptr;
};

TEST_F(CameraRigTest, TheOutputCameraFollowsItsTargetBehindItWithDamping) {
  Vcam("Rig", 5, 0.5f);
  target->transform()->SetPosition({12, 4, 0});
  World::Get().RunFrames(10);  // 1/6 s of a 0.5 s damping: still on the way
  EXPECT_GT(Out().x, 1.0f);
  EXPECT_LT(Out().x, 11.0f);
  // Depth is compared exactly while x is still on its way: the lag shows in the plane, not in the
  // distance from the target.
  EXPECT_FLOAT_EQ(Out().z, -10);
  // 40 frames in all make 2/3 s. The 0.12 allowed on x is 1% of the 12 units to cover.
  World::Get().RunFrames(30);  // past the damping time: within 1% of the gap
  EXPECT_NEAR(Out().x, 12, 0.12f);
  EXPECT_NEAR(Out().y, 4, 0.05f);
  EXPECT_FLOAT_EQ(output->orthographicSize, 5);
}

// What runs after the frame's late steps sees the camera where the rig put it this frame.
struct LateRecorder : Component {
  VEL_COMPONENT(LateRecorder, Component)
 public:
  // Must be set before the first frame runs, since LateUpdate uses it without a null check.
  std::vector<std::string>* log = nullptr;
  void LateUpdate() override { log->push_back("late update"); }
  static void Reflect(TypeBuilder<LateRecorder>&) {}
};
VEL_REGISTER_COMPONENT(LateRecorder);

TEST_F(CameraRigTest, AfterLateFrameRunsOnceTheRigHasPlacedTheCamera) {
  Vcam("Rig");
  target->transform()->SetPosition({7, 0, 0});
  std::vector<std::string> log;
  target->AddComponent<LateRecorder>()->log = &log;
  // Starts at a value the camera does not take here, so a handler that never ran cannot pass for
  // one that saw x = 7.
  float seenX = -1;
  const auto rig = CameraBrain::cameraUpdated.Subscribe([&](CameraBrain*) { log.push_back("camera updated"); });
  const auto after = World::Get().afterLateFrame.Subscribe([&] {
    log.push_back("after late frame");
    seenX = Out().x;
  });
  World::Get().RunFrames(1);
  // Both handlers capture locals of this test by reference, so they must be gone before it
  // returns.
  CameraBrain::cameraUpdated.Unsubscribe(rig);
  World::Get().afterLateFrame.Unsubscribe(after);
  EXPECT_EQ(log, (std::vector<std::string>{"late update", "camera updated", "after late frame"}));
  EXPECT_FLOAT_EQ(seenX, 7) << "the camera's position of this frame";
  World::Get().RunFrames(1);
  EXPECT_EQ(log.size(), 4u) << "an unsubscribed handler is not called: only the recorder's late update";
}

TEST_F(CameraRigTest, TheConfinerKeepsTheViewInsideTheShape) {
  VirtualCamera* v = Vcam("Rig", 5);
  GameObject* bounds = scene->CreateObject("Bounds");
  auto* box = bounds->AddComponent<BoxCollider2D>();
  box->SetIsTrigger(true);
  box->SetSize({40, 30});  // x -20..20, y -15..15; the view is 20 x 10
  v->gameObject()->AddComponent<CameraConfiner>()->boundingShape2D = box;
  struct Case {
    Vec2 at, expected;
  } cases[] = {{{0, 0}, {0, 0}}, {{100, 0}, {10, 0}}, {{-100, -100}, {-10, -10}}, {{3, 12}, {3, 10}}};
  // With size 5 and aspect 2 the view reaches 10 to each side and 5 up and down, so its centre may
  // lie in x -10..10 and y -10..10. A target at (3, 12) gives (3, 10): each axis is limited on its
  // own.
  for (const Case& c : cases) {
    target->transform()->SetPosition({c.at.x, c.at.y, 0});
    World::Get().RunFrames(1);
    EXPECT_NEAR(Out().x, c.expected.x, 1e-3f) << c.at.x << "," << c.at.y;
    EXPECT_NEAR(Out().y, c.expected.y, 1e-3f) << c.at.x << "," << c.at.y;
  }
  // A view wider than the shape is centred on it; a shape set late is taken at once.
  box->SetSize({10, 30});
  // The view is now 20 wide against 10, so the limits for its centre cross (5 on the left, -5 on
  // the right). The target still stands at x = 3 from the last case, so 0 can only come from
  // centring.
  World::Get().RunFrames(1);
  EXPECT_NEAR(Out().x, 0, 1e-3f);
}

TEST_F(CameraRigTest, TheHighestPriorityWinsAndTheLatestAmongEquals) {
  // The two lens sizes, 4 and 6, tell which camera is live: reading the output size is enough.
  VirtualCamera* a = Vcam("A", 4);
  VirtualCamera* b = Vcam("B", 6);
  a->priority = 20;
  World::Get().RunFrames(1);
  EXPECT_FLOAT_EQ(output->orthographicSize, 4);
  b->priority = 20;
  World::Get().RunFrames(1);
  EXPECT_FLOAT_EQ(output->orthographicSize, 6);  // equal: B became live later
  // Switching A off and on makes it the latest to go live, which turns the tie at priority 20 its
  // way.
  a->SetEnabled(false);
  a->SetEnabled(true);
  World::Get().RunFrames(1);
  EXPECT_FLOAT_EQ(output->orthographicSize, 4);
  // The two cameras are taken out by different means, B through its object and A through its
  // component, and both must count as not live.
  b->gameObject()->SetActive(false);
  a->SetEnabled(false);
  World::Get().RunFrames(1);
  EXPECT_FLOAT_EQ(output->orthographicSize, 4);  // nothing live: the camera stays as it was
}

TEST_F(CameraRigTest, TheBodyHoldsTheLensWithinItsSizes) {
  VirtualCamera* v = Vcam("Rig", 0.5f);
  World::Get().RunFrames(1);
  // The requested 0.5 is raised to the body's minimum, which is 1 unless changed.
  EXPECT_FLOAT_EQ(output->orthographicSize, 1);
  v->body()->minimumOrthoSize = 0.01f;
  World::Get().RunFrames(1);
  // The lens was not set again, so the earlier limit must have shaped the output only and left the
  // request of 0.5 in place.
  EXPECT_FLOAT_EQ(output->orthographicSize, 0.5f);
}

TEST_F(CameraRigTest, NoiseShakesByItsGainsAndHoldsStillWithoutThem) {
  VirtualCamera* v = Vcam("Rig", 5);
  auto* noise = v->gameObject()->AddComponent<CameraNoise>();
  World::Get().RunFrames(5);
  // A noise component with its gains untouched must leave the camera exactly on the target at x =
  // 0.
  EXPECT_FLOAT_EQ(Out().x, 0);
  noise->amplitudeGain = 2;
  noise->frequencyGain = 40;
  float most = 0;
  for (int i = 0; i < 60; ++i) {
    World::Get().RunFrames(1);
    // Noise may pass near 0 in any single frame, so the check that it moves at all uses the
    // largest offset of 60 frames.
    most = std::max(most, std::fabs(Out().x));
    // The bound is the amplitude times the gain of 2, with a little room for rounding.
    EXPECT_LE(std::fabs(Out().x), noise->positionAmplitude * 2 + 1e-4f);
  }
  EXPECT_GT(most, noise->positionAmplitude * 0.2f);
  // Frozen while the game is paused at time scale 0.
  Time::SetTimeScale(0);
  // One frame runs at time scale 0 before the position is taken, so paused frames are compared
  // with a paused frame.
  World::Get().RunFrames(1);
  const Vec3 held = Out();
  World::Get().RunFrames(3);
  EXPECT_EQ(Out(), held);
  // The time scale is global, so it has to go back to 1 before the next step and the next test.
  Time::SetTimeScale(1);
  noise->amplitudeGain = 0;
  World::Get().RunFrames(1);
  // Back at exactly 0: the shake is an offset on the followed position and does not add up over
  // frames.
  EXPECT_FLOAT_EQ(Out().x, 0);
}

TEST_F(CameraRigTest, APerspectiveLensAimsAtItsLookAtTarget) {
  output->orthographic = false;
  VirtualCamera* v = Vcam("Rig", 5);
  // With the body on, following the target would move the camera away from the place set below.
  v->GetComponent<FramingBody>()->SetEnabled(false);
  v->transform()->SetPosition({0, 0, -20});
  v->lookAt = target->transform();
  target->transform()->SetPosition({20, 0, 0});
  World::Get().RunFrames(1);
  const Vec3 f = output->forward();
  // From (0, 0, -20) to (20, 0, 0) the direction is (20, 0, 20), which has length 1 when both
  // parts are sqrt(0.5), about 0.707.
  EXPECT_NEAR(f.x, std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-3f);
}

TEST_F(CameraRigTest, ListenersHearOfEachUpdateOnce) {
  Vcam("Rig");
  int heard = 0;
  auto token = CameraBrain::cameraUpdated.Subscribe([&](CameraBrain*) { ++heard; });
  World::Get().RunFrames(3);
  CameraBrain::cameraUpdated.Unsubscribe(token);
  EXPECT_EQ(heard, 3);
}

}  // namespace
