// Background layers behind a camera the rig moves: how far a parallax layer goes for a camera
// move, once a frame however often the rig reports; the following mode's 5-unit jumps; the
// re-centring of a wide layer; the warnings that switch the re-centring off; the drift's jump back.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/virtual_camera.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "visuals/backgrounds/movebackground.h"
#include "visuals/backgrounds/paralbackground.h"

namespace {

using engine::Vec3;

// The fixture drives everything through the hero: the rig puts the camera where he stands, so a
// test sets a camera position by moving him and running a frame. Layers are made inactive, given
// their fields and then started, so that a component begins with its final settings.
class BackgroundTest : public ::testing::Test {
 protected:
  // The table tests call this again for each case, on top of the call the framework makes. It
  // starts by resetting the world, so pointers from the previous case are dead and have to be
  // fetched anew afterwards.
  void SetUp() override {
    engine::World::Get().Reset();
    scene = engine::World::Get().CreateScene("Backgrounds");
    camera = MakeCamera("Main Camera", "Camera");
    // The rig's virtual camera follows the "hero" without damping: the camera is where the hero is.
    hero = scene->CreateObject("Hero");
    engine::GameObject* rig = scene->CreateObject("Rig");
    auto* v = rig->AddComponent<engine::VirtualCamera>();
    v->lens.orthographicSize = 5;
    auto* body = rig->AddComponent<engine::FramingBody>();
    body->xDamping = body->yDamping = 0;
    v->follow = hero->transform();
    // A 2 x 1 unit sheet at 16 pixels per unit.
    sprite = engine::Sprite::Create(engine::Texture::FromRgba(32, 16, std::vector<uint8_t>(32 * 16 * 4, 255)), 0, 0, 32, 16,
                                    {0.5f, 0.5f}, 16);
  }
  void TearDown() override { engine::World::Get().Reset(); }

  // The tag decides whether a layer finds the camera by itself: the main one carries "Camera",
  // while a second one is made "Untagged" so that it gets bound by assignment alone. Size 5 times
  // aspect 2 gives the half width of 10 that the re-centring numbers below rest on.
  engine::GameObject* MakeCamera(const std::string& name, const std::string& tag) {
    engine::GameObject* o = scene->CreateObject(name);
    o->SetTag(tag);
    o->transform()->SetPosition({0, 0, -10});
    auto* c = o->AddComponent<engine::Camera>();
    c->orthographicSize = 5;
    c->SetAspect(2);  // half a view is 10 units wide
    o->AddComponent<engine::CameraBrain>();
    return o;
  }
  // A layer at `at`; `width` > 0 gives it a sprite that many units wide.
  ParalBackground* Layer(Vec3 at, float width = 0) {
    // The object's name turns up in the warnings the layer logs, so the expected "[Far]" texts
    // further down depend on it.
    engine::GameObject* o = scene->CreateObject("Far");
    // Kept inactive until Go, which leaves the caller time to set the fields before the component
    // starts.
    o->SetActive(false);
    o->transform()->SetPosition(at);
    if (width > 0) {
      o->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
      // The sheet is 2 units wide at scale 1, so a width of 30 needs an x scale of 15.
      o->transform()->SetLocalScale({width / 2, 1, 1});
    }
    auto* p = o->AddComponent<ParalBackground>();
    return p;
  }
  static void Go(ParalBackground* p) { p->gameObject()->SetActive(true); }
  // The hero is moved before the frame runs, so the rig reads his new place and the camera gets
  // there within the same frame. With more than one frame he simply stands there for the rest.
  void Walk(Vec3 to, int frames = 1) {
    hero->transform()->SetPosition(to);
    engine::World::Get().RunFrames(frames);
  }
  Vec3 Camera() const { return camera->transform()->position(); }
  engine::CameraBrain* Brain() const { return camera->GetComponent<engine::CameraBrain>(); }

  engine::Scene* scene = nullptr;
  engine::GameObject* camera = nullptr;
  engine::GameObject* hero = nullptr;
  std::shared_ptr<engine::Sprite> sprite;
};

// The layer's move is the camera's move times a share for each axis: with shares 0.5 and 0.25, a
// camera move of (6, 2) gives (3, 0.5). Switching off the y axis drops the second part and leaves
// x alone.
TEST_F(BackgroundTest, ALayerMovesByItsShareOfTheCameraMotion) {
  struct Case {
    float parallax, parallay;
    bool disableYaxis;
    Vec3 expected;  // the layer's move for a camera move of (6, 2)
  } cases[] = {
      {0, 0, false, {0, 0, 0}},          // fixed in the world
      {1, 1, false, {6, 2, 0}},          // fixed on screen
      {0.5f, 0.25f, false, {3, 0.5f, 0}},
      {0.5f, 0.25f, true, {3, 0, 0}},
      {-0.5f, 0, false, {-3, 0, 0}},     // a foreground layer runs against the camera
  };
  for (const Case& c : cases) {
    SetUp();
    // The camera is brought to the origin before the layer exists, so the layer's first look at it
    // finds a settled position and no move is left over from the set-up.
    Walk({0, 0, 0});
    ParalBackground* p = Layer({1, 2, 5});
    p->parallax = c.parallax;
    p->parallay = c.parallay;
    p->disableYaxis = c.disableYaxis;
    Go(p);
    Walk({0, 0, 0});
    EXPECT_EQ(p->transform()->position(), Vec3(1, 2, 5)) << "starting: the camera has not moved yet";
    const Vec3 before = Camera();
    Walk({6, 2, 0});
    ASSERT_EQ(Camera() - before, Vec3(6, 2, 0)) << "the rig follows the hero exactly";
    const Vec3 moved = p->transform()->position() - Vec3{1, 2, 5};
    EXPECT_NEAR(moved.x, c.expected.x, 1e-4f) << c.parallax;
    EXPECT_NEAR(moved.y, c.expected.y, 1e-4f) << c.parallay << (c.disableYaxis ? " without y" : "");
    EXPECT_FLOAT_EQ(moved.z, 0);
  }
}

// The layer must keep the camera position of its last move, not of the last report. It goes to 2
// for the first 4 units, ignores the report at 10, and then adds 0.5 * (10 - 4) = 3 in the next
// frame, which makes 5. Had the ignored report updated that position, the last 3 units would be
// lost.
TEST_F(BackgroundTest, SeveralCameraUpdatesInOneFrameMoveTheLayerOnce) {
  ParalBackground* p = Layer({0, 0, 0});
  p->parallax = 0.5f;
  Go(p);
  Walk({0, 0, 0});
  Walk({4, 0, 0});
  ASSERT_FLOAT_EQ(p->transform()->position().x, 2);
  // A second report within the frame, after the camera moved again: the layer has had its move.
  camera->transform()->SetPosition({10, 0, -10});
  engine::CameraBrain::cameraUpdated.Raise(Brain());
  EXPECT_FLOAT_EQ(p->transform()->position().x, 2);
  // The next frame takes the whole way from where it last looked (4) to where the rig puts it (10).
  Walk({10, 0, 0});
  EXPECT_FLOAT_EQ(p->transform()->position().x, 5);
}

// The two axes are judged separately: with the hero at (5.1, 4.9) the layer takes the camera's x
// but keeps its own y. A jump lands on the camera itself, not 5 units short of it, and the layer's
// z of 3 is left alone.
TEST_F(BackgroundTest, AFollowingLayerJumpsOntoTheCameraOnceItIsMoreThanFiveUnitsAway) {
  struct Case {
    Vec3 hero;
    Vec3 expected;
  } cases[] = {
      {{4.9f, 0, 0}, {0, 0, 3}},
      {{5.1f, 0, 0}, {5.1f, 0, 3}},
      {{0, -5.1f, 0}, {0, -5.1f, 3}},
      {{5.1f, 4.9f, 0}, {5.1f, 0, 3}},
  };
  for (const Case& c : cases) {
    SetUp();
    ParalBackground* p = Layer({0, 0, 3});
    p->isfollowing = true;
    p->parallax = 1;  // ignored in following mode
    Go(p);
    Walk({0, 0, 0});
    Walk(c.hero);
    const Vec3 at = p->transform()->position();
    EXPECT_NEAR(at.x, c.expected.x, 1e-4f) << c.hero.x << ", " << c.hero.y;
    EXPECT_NEAR(at.y, c.expected.y, 1e-4f) << c.hero.x << ", " << c.hero.y;
    EXPECT_FLOAT_EQ(at.z, 3);
  }
}

// An edge counts as reached when the camera's x plus or minus 10 touches it. At camera 5 the view
// ends at 15, just where the layer does, so the layer goes to 5 + 3 = 8; at 4.9 it stays. The
// offset is limited to the spare width, 15 - 10 less 0.001, so that the far edge of the moved
// layer still lies outside the view: an offset of 40 becomes 4.999.
TEST_F(BackgroundTest, AWideLayerIsReCentredBeforeTheViewReachesItsEdge) {
  // The view is 10 units either side of the camera; the layer sits at x 0.
  struct Case {
    const char* what;
    float halfWidth, offset, cameraX;
    float expectedX;
  } cases[] = {
      {"inside", 15, 3, 4.9f, 0},
      {"right edge reached", 15, 3, 5, 8},
      {"left edge reached", 15, 3, -6, -9},
      {"an offset larger than the room ahead is cut to it", 15, 40, 6, 6 + 15 - 10 - 0.001f},
      {"a negative offset counts by its size", 15, -3, 5, 8},
      {"no wider than the view: centred exactly on the camera", 10, 3, 0.5f, 0.5f},
      {"narrower, the camera left of the centre", 8, 3, -0.5f, -0.5f},
  };
  for (const Case& c : cases) {
    SetUp();
    ParalBackground* p = Layer({0, 1, 2}, 4);
    p->isextention = true;
    // The given half width wins over the sprite's, which would be 2 for the 4-unit sprite made
    // above.
    p->FixedSize = c.halfWidth;
    p->FixedOffenset = c.offset;
    Go(p);
    Walk({0, 0, 0});
    p->transform()->SetPosition({0, 1, 2});
    // The camera is placed by hand and the wrap called directly, with no frame in between: a frame
    // would let the rig take the camera back to the hero at 0.
    camera->transform()->SetPosition({c.cameraX, 0, -10});
    p->WrapHorizontally(Brain());
    EXPECT_NEAR(p->transform()->position().x, c.expectedX, 1e-4f) << c.what;
    EXPECT_FLOAT_EQ(p->transform()->position().y, 1) << c.what;
  }
}

// The half width is half the sprite's scaled width, 30 / 2 = 15, and the camera's is its size
// times its aspect, 5 * 2 = 10.
TEST_F(BackgroundTest, TheLayersHalfWidthComesFromItsSpriteUnlessGiven) {
  ParalBackground* p = Layer({0, 0, 0}, 30);
  p->isextention = true;
  Go(p);
  engine::World::Get().RunFrames(1);
  EXPECT_FLOAT_EQ(p->extensionHalfWidth, 15);
  EXPECT_FLOAT_EQ(p->GetCameraHalfWidth(Brain()), 10);
  EXPECT_FLOAT_EQ(p->GetCameraHalfWidth(nullptr), 10) << "the bound camera's own view";
  camera->GetComponent<engine::Camera>()->orthographic = false;
  EXPECT_FLOAT_EQ(p->GetCameraHalfWidth(Brain()), 0) << "a perspective camera has no half width";
}

TEST_F(BackgroundTest, TheReCentringIsSwitchedOffWithAWarningWithoutAWidth) {
  struct Case {
    const char* what;
    float spriteWidth;  // 0: no sprite renderer
    float xScale;
    std::string warning;
  } cases[] = {
      {"no sprite renderer", 0, 1, "[Far] ParalBackground 开启了横向延伸，但没有 SpriteRenderer 或 Sprite，已关闭延伸。"},
      {"a sprite squeezed to nothing", 4, 0, "[Far] ParalBackground 的横向延伸宽度为 0，已关闭延伸。"},
  };
  for (const Case& c : cases) {
    SetUp();
    ParalBackground* p = Layer({0, 0, 0}, c.spriteWidth);
    // This replaces the scale Layer worked out from the width. For the second case an x scale of 0
    // leaves a sprite that is there but has no width, which has a warning of its own.
    p->transform()->SetLocalScale({c.xScale, 1, 1});
    p->isextention = true;
    // The capture has to be open before the layer starts, as the warning comes out while it does.
    engine::Log::Capture log;
    Go(p);
    Walk({0, 0, 0});
    EXPECT_TRUE(log.Contains(c.warning)) << c.what << ": " << log.text;
    EXPECT_FALSE(p->isextention) << c.what;
    // At 40 the view is far beyond the layer, so a re-centring still in force would have moved it.
    Walk({40, 0, 0});
    EXPECT_FLOAT_EQ(p->transform()->position().x, 0) << c.what << ": the layer stays where it is";
  }
}

// Without autofix the change from the camera at 0 to the one at 20 counts as a camera move, and
// the layer goes 0.5 * 20 = 10. With autofix the new camera's place is taken as the new starting
// point and the layer does not move.
TEST_F(BackgroundTest, BindingAnotherCameraMovesTheLayerByItsShareOfTheJumpUnlessAutofix) {
  for (bool autofix : {false, true}) {
    SetUp();
    engine::GameObject* other = MakeCamera("Other Camera", "Untagged");
    // With its brain off, the second camera stays at x 20 instead of being taken to the hero by
    // the rig.
    other->GetComponent<engine::CameraBrain>()->SetEnabled(false);
    other->transform()->SetPosition({20, 0, -10});
    ParalBackground* p = Layer({0, 0, 0});
    p->parallax = 0.5f;
    p->autofix = autofix;
    Go(p);
    Walk({0, 0, 0});
    p->Camera = other;
    Walk({0, 0, 0});
    EXPECT_FLOAT_EQ(p->transform()->position().x, autofix ? 0 : 10) << (autofix ? "autofix" : "no autofix");
  }
}

TEST_F(BackgroundTest, WithoutACameraOrWhileDisabledTheLayerStaysPut) {
  ParalBackground* p = Layer({0, 0, 0});
  p->parallax = 0.5f;
  camera->SetTag("Untagged");
  Go(p);
  Walk({8, 0, 0});
  EXPECT_FLOAT_EQ(p->transform()->position().x, 0) << "nothing tagged Camera";
  EXPECT_FALSE(p->cameraTransform);
  camera->SetTag("Camera");
  // The layer looks for a camera again while running. The frame that finds one just notes its
  // position, so the 8 units walked before are never made up; the next step gives 0.5 * (12 - 8) =
  // 2.
  Walk({8, 0, 0});
  Walk({12, 0, 0});
  EXPECT_FLOAT_EQ(p->transform()->position().x, 2) << "bound at 8, moved with the camera from there";
  p->SetEnabled(false);
  Walk({30, 0, 0});
  EXPECT_FLOAT_EQ(p->transform()->position().x, 2);
}

// At speed -2 a frame moves 1/30 of a unit. Frame 47 ends at 8.433 and frame 48 at 8.4, the first
// below 8.41, so that frame ends on the original position, 12. Twelve more frames take off 0.4,
// which gives 11.6. The destination is 8.41 and not 8.4 so that rounding cannot shift the jump by
// a frame.
TEST_F(BackgroundTest, ADriftJumpsBackOnceItHasPassedItsDestinationFromAbove) {
  struct Case {
    const char* what;
    float speed, start, destination, original;
    int frames;
    float expectedX;
  } cases[] = {
      // 60 frames of 1/60 s: two units a second.
      {"drifting left", -2, 10, 0, 10, 30, 9},
      {"past the destination in frame 48, back to the start", -2, 10, 8.41f, 12, 48, 12},
      {"and on again from there", -2, 10, 8.41f, 12, 60, 11.6f},
      {"a rightward drift never jumps back", 2, 10, 8, 0, 60, 12},
  };
  for (const Case& c : cases) {
    SetUp();
    engine::GameObject* o = scene->CreateObject("Clouds");
    o->transform()->SetPosition({c.start, 3, 4});
    auto* m = o->AddComponent<MoveBackground>();
    m->speed = c.speed;
    m->PontoDeDestino = c.destination;
    m->PontoOriginal = c.original;
    engine::World::Get().RunFrames(c.frames);
    EXPECT_NEAR(o->transform()->position().x, c.expectedX, 1e-3f) << c.what;
    EXPECT_FLOAT_EQ(m->x, o->transform()->position().x) << c.what;
    EXPECT_EQ(o->transform()->position().y, 3) << c.what;
  }
}

// The drift has to work in the layer's local space. In 600 frames it covers 20 of the 24 units
// between its ends, finishing near -8, while the layer travels about 120 units with the camera.
// Checked against world positions, the same limits would soon be far behind.
TEST_F(BackgroundTest, ADriftInsideAParallaxLayerKeepsToItsStretchOfThatLayer) {
  ParalBackground* sky = Layer({0, 0, 0});
  sky->parallax = 1;
  engine::GameObject* clouds = scene->CreateObject("Clouds", sky->gameObject());
  auto* m = clouds->AddComponent<MoveBackground>();
  m->speed = -2;
  m->PontoDeDestino = -12;
  m->PontoOriginal = 12;
  clouds->transform()->SetLocalPosition({12, 0, 0});
  Go(sky);
  Walk({0, 0, 0});
  for (int f = 0; f < 600; ++f) {
    Walk({static_cast<float>(f) * 0.2f, 0, 0});  // the camera runs 120 units right
    const float local = clouds->transform()->localPosition().x;
    ASSERT_GT(local, -12) << f;
    ASSERT_LE(local, 12) << f;
  }
  // Layer and camera both start at x 0 and move alike, so the clouds' distance from the camera
  // equals their local x.
  EXPECT_NEAR(clouds->transform()->position().x - Camera().x, clouds->transform()->localPosition().x, 1e-3f)
      << "the layer kept up with the camera and the drift stayed inside it";
}

}  // namespace
