// The camera controller on a real rig: following the hero's anchor or the midpoint with its
// target, the zoom and its easing back, confinement to the scene's bounds, the shake of the
// virtual camera, and the combat-feel shake through the rig's noise by priority.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/body/mainbehavier.h"
#include "combat/feel/attacksense.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "game/camera/cameramain.h"
#include "game/camera/camerashake.h"
#include "game/flow/gamemanager.h"

namespace {

using engine::Vec3;

class CameraControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    engine::Random::InitState(11);
    scene = engine::World::Get().CreateScene("CameraTest");
    rig = scene->CreateObject("Rig");
    vcam = rig->AddComponent<engine::VirtualCamera>();
    vcam->lens.orthographicSize = 5;
    auto* body = rig->AddComponent<engine::FramingBody>();
    body->xDamping = body->yDamping = 0;
    rig->AddComponent<engine::CameraConfiner>();
    noise = rig->AddComponent<engine::CameraNoise>();
    shake = rig->AddComponent<CameraShake>();

    engine::GameObject* camObj = scene->CreateObject("Main Camera");
    camObj->SetActive(false);
    camObj->SetTag("MainCamera");
    camObj->transform()->SetPosition({0, 0, -10});
    output = camObj->AddComponent<engine::Camera>();
    output->SetAspect(2);
    camObj->AddComponent<engine::CameraBrain>();
    controller = camObj->AddComponent<Cameramain>();
    controller->cameraRig = rig;
    camObj->SetActive(true);

    engine::GameObject* g = scene->CreateObject("GameManager");
    g->SetTag("GameController");
    gm = g->AddComponent<gamemanager>();
    hero = scene->CreateObject("Hero");
    hero->SetActive(false);
    hero->transform()->SetPosition({3, 1, 0});
    heroBody = hero->AddComponent<Mainbehavier>();
    hero->SetActive(true);
    gm->player = hero;
    Frames(1);
    controller->Inistialize();
    Frames(2);
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    engine::World::Get().Reset();
  }
  void Frames(int n) { engine::World::Get().RunFrames(n); }
  Vec3 Out() const { return output->transform()->position(); }

  engine::Scene* scene = nullptr;
  engine::GameObject* rig = nullptr;
  engine::VirtualCamera* vcam = nullptr;
  engine::CameraNoise* noise = nullptr;
  CameraShake* shake = nullptr;
  engine::Camera* output = nullptr;
  Cameramain* controller = nullptr;
  gamemanager* gm = nullptr;
  engine::GameObject* hero = nullptr;
  Mainbehavier* heroBody = nullptr;
};

TEST_F(CameraControllerTest, CreationTakesTheLensSizeAsTheBaseAndTheFirstRig) {
  EXPECT_EQ(controller->cm.Get(), vcam);
  EXPECT_EQ(controller->mainCamera.Get(), output);
  ASSERT_EQ(controller->Flist.size(), 1u);
  EXPECT_FLOAT_EQ(controller->Flist[0], 5);
  EXPECT_EQ(controller->Tlist.size(), 1u);
  EXPECT_EQ(controller->Tlist[0].Get(), hero->transform());
}

TEST_F(CameraControllerTest, ItFollowsTheHeroOrTheMidpointWithItsTarget) {
  struct Case {
    const char* what;
    bool withTarget, focusPlayerOnly;
    float x;
  } cases[] = {{"alone", false, false, 3}, {"with a target", true, false, 6}, {"focused on the hero", true, true, 3}};
  engine::GameObject* enemy = scene->CreateObject("Enemy");
  enemy->transform()->SetPosition({9, 1, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    heroBody->CurrentTarget = c.withTarget ? enemy : nullptr;
    controller->focusPlayerOnly = c.focusPlayerOnly;
    Frames(3);
    EXPECT_NEAR(Out().x, c.x, 1e-3f);
    EXPECT_NEAR(Out().y, 1, 1e-3f);
  }
}

TEST_F(CameraControllerTest, SetSizeZoomsAtOnceAndEasesBackATwelfthOfTheGapAFrame) {
  controller->SetSize(2);
  EXPECT_FLOAT_EQ(vcam->lens.orthographicSize, 2);
  Frames(1);
  EXPECT_NEAR(vcam->lens.orthographicSize, 2 + 3.0f / 12, 1e-4f);
  Frames(1);
  EXPECT_NEAR(vcam->lens.orthographicSize, 2.25f + 2.75f / 12, 1e-4f);
  float last = vcam->lens.orthographicSize;
  for (int i = 0; i < 180; ++i) {
    Frames(1);
    EXPECT_GE(vcam->lens.orthographicSize, last - 1e-6f) << "it never overshoots";
    last = vcam->lens.orthographicSize;
  }
  EXPECT_NEAR(last, 5, 0.01f);
  EXPECT_LE(last, 5);
  EXPECT_NEAR(output->orthographicSize, last, 1e-5f);
  // Held without the easing; the base follows the top of the size stack.
  controller->autoRestoreSize = false;
  controller->SetSize(3);
  controller->Flist[0] = 8;
  Frames(30);
  EXPECT_FLOAT_EQ(vcam->lens.orthographicSize, 3);
  EXPECT_FLOAT_EQ(controller->originalcamsize, 8);
}

TEST_F(CameraControllerTest, APerspectiveLensTakesFiveTimesTheSizeAsItsFieldOfView) {
  output->orthographic = false;
  controller->SetSize(10);
  EXPECT_FLOAT_EQ(vcam->lens.fieldOfView, 50);
  EXPECT_FLOAT_EQ(controller->LensSize(), 10);
}

TEST_F(CameraControllerTest, TheViewStaysInsideTheMainSceneBounds) {
  engine::GameObject* bounds = scene->CreateObject("Bounds");
  bounds->SetTag("MainScene");
  auto* box = bounds->AddComponent<engine::BoxCollider2D>();
  box->SetIsTrigger(true);
  box->SetSize({30, 12});  // x -15..15, y -6..6; the view is 20 x 10
  hero->transform()->SetPosition({40, 30, 0});
  Frames(3);
  EXPECT_EQ(controller->gameScene.Get(), bounds);
  EXPECT_NEAR(Out().x, 5, 1e-3f);
  EXPECT_NEAR(Out().y, 1, 1e-3f);
}

TEST_F(CameraControllerTest, AShakeJumpsForTwiceItsDurationOfRealTimeAndPutsEverythingBack) {
  const Vec3 before = rig->transform()->localPosition();
  engine::Transform* followed = vcam->follow.Get();
  ASSERT_NE(followed, nullptr);
  shake->ShakeCamera(1, 0.5f);
  EXPECT_FALSE(vcam->follow) << "held aside while it shakes";
  engine::Time::SetTimeScale(0);  // a pause does not stop it
  float most = 0;
  for (int i = 0; i < 57; ++i) {
    Frames(1);
    const float d = (rig->transform()->localPosition() - before).Length();
    most = std::max(most, d);
    EXPECT_LE(d, 1.2f + 1e-4f);
  }
  EXPECT_TRUE(shake->isshake);
  EXPECT_GT(most, 0.3f);
  EXPECT_FALSE(vcam->follow) << "the controller leaves the follow to the shake";
  Frames(5);  // past one second of real time
  EXPECT_FALSE(shake->isshake);
  EXPECT_EQ(rig->transform()->localPosition(), before);
  EXPECT_EQ(vcam->follow.Get(), followed);
}

TEST_F(CameraControllerTest, AShakeDuringAShakeRenewsItButRestoresWhatCameBeforeTheFirst) {
  const Vec3 before = rig->transform()->localPosition();
  shake->ShakeCamera(1, 0.2f);
  Frames(10);
  shake->ShakeCamera(2, 0.2f);
  EXPECT_FLOAT_EQ(shake->shakeIntensity, 2.4f);
  Frames(30);
  EXPECT_FALSE(shake->isshake);
  EXPECT_EQ(rig->transform()->localPosition(), before);
}

TEST_F(CameraControllerTest, AnActiveObjectPushedOnTheStackKeepsTheFollowThroughAShake) {
  engine::GameObject* boss = scene->CreateObject("Boss");
  controller->setTarget(boss->transform());
  EXPECT_EQ(controller->Tlist.front().Get(), boss->transform());
  shake->ShakeCamera(0.2f, 1);
  Frames(3);
  EXPECT_TRUE(vcam->follow) << "the front is not free: the controller keeps following";
  controller->removeTarget();
  controller->removeTarget();
  controller->removeTarget();  // on an empty stack: nothing
  EXPECT_TRUE(controller->Tlist.empty());
}

TEST_F(CameraControllerTest, ANewerControllerDisablesTheOlder) {
  engine::GameObject* second = scene->CreateObject("Second Camera");
  auto* newer = second->AddComponent<Cameramain>();
  EXPECT_EQ(Cameramain::instance.Get(), newer);
  EXPECT_FALSE(controller->enabled());
}

TEST_F(CameraControllerTest, CombatShakesDriveTheRigsNoiseByPriority) {
  auto* sense = scene->CreateObject("Sense")->AddComponent<AttackSense>();
  Frames(1);
  sense->camerashake(0.3f, 0.25f, 2);
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 1.0f);
  EXPECT_FLOAT_EQ(noise->frequencyGain, 50.0f);
  sense->camerashake(0.3f, 0.1f, 1);  // lower: ignored
  sense->camerashake(0.3f, 0.1f);     // plain: only when idle
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 1.0f);
  float most = 0;
  for (int i = 0; i < 12; ++i) {
    Frames(1);
    most = std::max(most, std::fabs(Out().x - 3) + std::fabs(Out().y - 1));
  }
  EXPECT_GT(most, 0.02f) << "the output camera shakes";
  sense->camerashake(0.3f, 0.5f, 3);  // higher: starts over it
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 2.0f);
  Frames(40);
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 0);
  EXPECT_NEAR(Out().x, 3, 1e-4f) << "still again";
}

// Bullet time zooms through the newest controller to two thirds of the base size, which then eases
// back; without a base size (a controller that found no virtual camera) nothing zooms.
TEST_F(CameraControllerTest, BulletTimeZoomsFromTheBaseSize) {
  auto* sense = scene->CreateObject("Sense")->AddComponent<AttackSense>();
  Frames(1);
  controller->SetSize(4);  // a zoom already running: bullet time starts from the base, not from it
  sense->PlayBulletTime(hero->transform(), 0.15f, 0.15f, 0.5f);
  EXPECT_NEAR(vcam->lens.orthographicSize, 5 / 1.5f, 1e-4f);
  Frames(1);
  EXPECT_GT(vcam->lens.orthographicSize, 5 / 1.5f) << "eases back";

  controller->Flist.clear();
  controller->SetSize(4);
  Cameramain::ZoomFromBase(2);
  EXPECT_FLOAT_EQ(vcam->lens.orthographicSize, 4);
}

// The size stack: pushes put a size in force and the lens eases to it; pops take requests off in
// the reverse order but never the base, however many there are, so entry 0 is always there to read;
// setting the top changes the newest request and never the base.
TEST_F(CameraControllerTest, TheSizeStackNeverLosesItsBaseToAPopOrASetTop) {
  ASSERT_EQ(controller->Flist.size(), 1u);
  struct Step {
    char op;  // '+' push, '-' pop, '=' set the top
    float size;
    bool popped;  // for '-'
    std::vector<float> after;
  };
  const Step steps[] = {
      {'+', 3, false, {3, 5}},      {'+', 7, false, {7, 3, 5}}, {'=', 6, false, {6, 3, 5}},
      {'-', 0, true, {3, 5}},       {'-', 0, true, {5}},        {'-', 0, false, {5}},
      {'=', 9, false, {5}},         {'-', 0, false, {5}},       {'+', 2, false, {2, 5}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(1, s.op) + std::to_string(s.size));
    if (s.op == '+') controller->PushSize(s.size);
    if (s.op == '=') controller->SetTopSize(s.size);
    if (s.op == '-') {
      EXPECT_EQ(controller->PopSize(), s.popped);
    }
    EXPECT_EQ(controller->Flist, s.after);
    EXPECT_FLOAT_EQ(controller->TopSize(), s.after.front());
  }
  Frames(120);
  EXPECT_NEAR(vcam->lens.orthographicSize, 2, 0.011f) << "the lens eases to the request in force (to within 0.01)";
  EXPECT_TRUE(controller->PopSize());
  Frames(120);
  EXPECT_NEAR(vcam->lens.orthographicSize, 5, 0.011f) << "and back to the base";

  controller->Flist.clear();  // a controller that found no virtual camera has no base
  EXPECT_FALSE(controller->PopSize());
  controller->SetTopSize(4);
  EXPECT_TRUE(controller->Flist.empty());
  EXPECT_FLOAT_EQ(controller->TopSize(), 0);
}

}  // namespace
