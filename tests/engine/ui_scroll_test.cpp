// The scroll view driven by the mouse through the real frame loop: drags in the viewport's units at
// any canvas scale, inertia after a release, the rubber band and the clamp at the edges, the wheel,
// velocity set from code, and scrolling in a paused game.
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/ui_fixture.h"

using namespace engine;

namespace {

class ScrollTest : public ui_test::UIWorld {
 protected:
  // A 400 x 200 view at the screen's centre over a content row of `contentSize`, its left edge on
  // the view's left edge.
  void Build(Vec2 contentSize, ScrollMovementType type, float canvasScale = 1) {
    GameObject* canvas = MakeCanvas();
    canvas->GetComponent<CanvasScaler>()->referenceResolution = Vec2{1920, 1080} / canvasScale;
    Image* view = MakeImage("ScrollView", canvas, {}, {400, 200});
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->movementType = type;
    RectTransform* vp = MakeRect("Viewport", view->gameObject());
    vp->SetAnchorMin({0, 0});
    vp->SetAnchorMax({1, 1});
    vp->SetSizeDelta({0, 0});
    vp->gameObject()->AddComponent<RectMask2D>();
    content = MakeRect("Content", vp->gameObject(), {}, contentSize);
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 1});
    content->SetAnchoredPosition({0, 0});
    scroll->viewport = vp;
    scroll->content = content;
    Frame();
  }
  [[nodiscard]] float X() const { return content->anchoredPosition().x; }
  [[nodiscard]] float Y() const { return content->anchoredPosition().y; }

  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
};

TEST_F(ScrollTest, ADragMovesTheContentByThePointersWayInTheViewsUnits) {
  struct Case {
    const char* what;
    float canvasScale;
    bool vertical;
    Vec2 dragBy;  // screen points
    Vec2 moved;   // canvas units
  };
  const Case cases[] = {
      {"scale 1, horizontal only", 1, false, {-150, 40}, {-150, 0}},
      {"scale 2: half as many canvas units", 2, false, {-150, 40}, {-75, 0}},
      {"both axes", 1, true, {-150, -60}, {-150, -60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World::Get().Reset();
    EnsureInputSystem();
    scene = World::Get().CreateScene("scroll");
    Build({1200, 600}, ScrollMovementType::Unrestricted, c.canvasScale);
    scroll->vertical = c.vertical;
    scroll->inertia = false;
    Drag({0, 0}, c.dragBy, 6);
    EXPECT_NEAR(X(), c.moved.x, 1e-3f);
    EXPECT_NEAR(Y(), c.moved.y, 1e-3f);
  }
}

TEST_F(ScrollTest, ReleasedItGlidesOnSlowingDownUntilItStops) {
  Build({4000, 200}, ScrollMovementType::Unrestricted);
  Drag({100, 0}, {-100, 0}, 5);  // 40 points a frame: 2400 a second
  const float atRelease = X();
  ASSERT_LT(atRelease, -200) << "dragged 200 and already gliding in the release frame";
  ASSERT_LT(scroll->velocity().x, -1000);
  Frames(10);
  const float afterTen = X();
  EXPECT_LT(afterTen, atRelease - 100) << "it glides on the way it went";
  Frames(600);
  EXPECT_EQ(scroll->velocity().x, 0) << "it stops below one unit a second";
  const float rest = X();
  Frames(5);
  EXPECT_EQ(X(), rest);

  scroll->SetVelocity({300, 0});  // a velocity from code moves it too
  Frames(30);
  EXPECT_GT(X(), rest + 50);
  scroll->StopMovement();
  const float stopped = X();
  Frames(5);
  EXPECT_EQ(X(), stopped);
}

TEST_F(ScrollTest, ItScrollsOnUnscaledTimeInAPausedGame) {
  Build({4000, 200}, ScrollMovementType::Unrestricted);
  Time::SetTimeScale(0);
  scroll->SetVelocity({-600, 0});
  Frames(30);
  EXPECT_LT(X(), -100);
  Time::SetTimeScale(1);
}

TEST_F(ScrollTest, AtTheEdgesElasticSpringsBackAndClampedNeverLeaves) {
  Build({1200, 200}, ScrollMovementType::Elastic);
  scroll->inertia = false;
  Press({0, 0});
  for (int i = 1; i <= 5; ++i) MoveTo({40.0f * float(i), 0});  // pulls the left edge 200 into the view
  const float stretched = X();
  EXPECT_GT(stretched, 0) << "past the edge";
  EXPECT_LT(stretched, 200) << "against the rubber band";
  Release({200, 0});
  Frames(60);
  EXPECT_NEAR(X(), 0, 0.5f) << "back at the edge within a second";

  World::Get().Reset();
  EnsureInputSystem();
  scene = World::Get().CreateScene("scroll");
  Build({1200, 200}, ScrollMovementType::Clamped);
  Drag({0, 0}, {300, 0}, 5);
  EXPECT_EQ(X(), 0) << "the left edge stays on the view's";
  Drag({0, 0}, {-1500, 0}, 10);
  Frames(30);
  EXPECT_NEAR(X(), -800, 1e-3f) << "the right edge stops on the view's right edge";
}

TEST_F(ScrollTest, TheWheelScrollsAVerticalList) {
  Build({400, 1000}, ScrollMovementType::Clamped);
  scroll->horizontal = false;
  scroll->scrollSensitivity = 30;
  Mouse({0, 0});
  Frame();
  Input::QueueWheel({0, -2});  // turned down: what is below comes in, the content moves up
  Frame();
  EXPECT_NEAR(Y(), 60, 1e-3f);
  Input::QueueWheel({0, 5});
  Frame();
  EXPECT_NEAR(Y(), 0, 1e-3f) << "clamped at the top";
  EXPECT_EQ(X(), 0);
}

}  // namespace
