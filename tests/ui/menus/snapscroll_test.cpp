// The looping carousel: spacing measured at start, items wrapping around the row, their scale by
// distance from the centre (in the row's own units, also on a scaled canvas), and the glide to the
// nearest item after a drag.
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/ui_fixture.h"
#include "tests/game/game_fixture.h"
#include "ui/menus/snapscroll.h"

namespace game_test {
namespace {

class SnapScrollTest : public GameWorld {
 public:
  // A row of four items 200 apart, the first on the centre, on a world canvas scaled by `canvasScale`.
  void Build(float canvasScale) {
    engine::World::Get().Reset();
    scene = engine::World::Get().CreateScene("Carousel");
    GameObject* holder = scene->CreateObject("Canvas");
    holder->SetActive(false);
    holder->AddComponent<engine::RectTransform>()->SetSizeDelta({1600, 400});
    holder->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    holder->transform()->SetLocalScale({canvasScale, canvasScale, 1});
    holder->SetActive(true);
    GameObject* centre = scene->CreateObject("Centre", holder);
    GameObject* row = scene->CreateObject("Row", holder);
    GameObject* view = scene->CreateObject("ScrollView", holder);
    view->SetActive(false);
    snap = view->AddComponent<SnapScroll>();
    snap->centerView = centre->AddComponent<engine::RectTransform>();
    snap->contentPanel = row->AddComponent<engine::RectTransform>();
    items.clear();
    for (int i = 0; i < 4; ++i) {
      GameObject* item = scene->CreateObject("Item" + std::to_string(i), row);
      auto* r = item->AddComponent<engine::RectTransform>();
      r->SetAnchoredPosition({200.0f * i, 0});
      items.push_back(item);
    }
    view->SetActive(true);
    Frame();  // start: the spacing is measured
  }
  // Moves the row so that item 0 stands `offset` row units from the centre, then runs a frame.
  void PlaceRow(float offset) {
    snap->contentPanel->transform()->SetLocalPosition({offset, 0, 0});
    Frame();
  }
  [[nodiscard]] float Scale(int i) const { return items[i]->transform()->localScale().x; }

  engine::Scene* scene = nullptr;
  SnapScroll* snap = nullptr;
  std::vector<GameObject*> items;
};

TEST_F(SnapScrollTest, ItemsShrinkWithTheirDistanceFromTheCentreOnAnyCanvasScale) {
  for (float canvasScale : {1.0f, 2.0f}) {
    SCOPED_TRACE(canvasScale);
    Build(canvasScale);
    EXPECT_FLOAT_EQ(snap->itemWidth, 200);
    EXPECT_FLOAT_EQ(snap->totalWidth, 800);
    PlaceRow(-100);  // items at -100, 100, 300 and 500 (which wraps to -300) row units
    EXPECT_NEAR(Scale(0), 0.8f, 1e-4f);
    EXPECT_NEAR(Scale(1), 0.8f, 1e-4f);
    PlaceRow(-250);
    EXPECT_NEAR(Scale(0), 0.5f, 1e-4f) << "250 units away: the default minimum";
    EXPECT_NEAR(Scale(1), 0.9f, 1e-4f);
    PlaceRow(-200);
    EXPECT_NEAR(Scale(1), 1.0f, 1e-4f) << "the centred item";
  }
}

TEST_F(SnapScrollTest, AnItemLeavingOneEndReappearsAtTheOther) {
  for (float canvasScale : {1.0f, 2.0f}) {
    SCOPED_TRACE(canvasScale);
    Build(canvasScale);
    PlaceRow(-401);  // item 0 at -401: more than half the row (400) to the left
    EXPECT_NEAR(items[0]->transform()->localPosition().x, 800, 1e-3f) << "it jumps 800 to the right";
    EXPECT_NEAR(items[1]->transform()->localPosition().x, 200, 1e-3f) << "-201 stays";
  }
}

TEST_F(SnapScrollTest, AfterADragTheRowGlidesToTheItemNearestTheCentre) {
  Build(1);
  PlaceRow(-170);  // item 1 stands 30 right of the centre
  engine::PointerEventData e;
  snap->OnBeginDrag(e);
  snap->OnEndDrag(e);
  EXPECT_EQ(snap->targetItem.Get(), items[1]->GetComponent<engine::RectTransform>());
  EXPECT_TRUE(snap->isSnapping);
  Seconds(2);
  EXPECT_NEAR(items[1]->transform()->position().x, 0, 0.2f);
  EXPECT_FALSE(snap->isSnapping) << "it stops once within 0.1 of the centre";

  // Disabled, it neither wraps nor snaps.
  snap->SetEnabled(false);
  PlaceRow(-401);
  EXPECT_NEAR(items[0]->transform()->localPosition().x, 0, 1e-3f);
}

}  // namespace
}  // namespace game_test

namespace {

using engine::Vec2;

// The carousel as the challenge list uses it: a screen-space scroll view whose row is laid out by a
// horizontal layout group, dragged with the mouse through the real frame loop.
class CarouselDragTest : public ui_test::UIWorld {
 protected:
  void SetUp() override {
    UIWorld::SetUp();
    engine::GameObject* canvas = MakeCanvas();
    engine::Image* view = MakeImage("ScrollView", canvas, {}, {1200, 300});
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    scroll->movementType = engine::ScrollMovementType::Unrestricted;
    scroll->inertia = false;
    engine::RectTransform* row = MakeRect("Row", view->gameObject(), {-100, 0}, {10, 300});
    row->SetPivot({0, 0.5f});
    auto* group = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    group->childAlignment = engine::TextAnchor::MiddleLeft;
    row->gameObject()->AddComponent<engine::ContentSizeFitter>()->horizontalFit = engine::FitMode::PreferredSize;
    for (int i = 0; i < 5; ++i) items.push_back(MakeImage("Card" + std::to_string(i), row->gameObject(), {}, {200, 260}));
    scroll->content = row;
    snap = view->gameObject()->AddComponent<SnapScroll>();
    snap->contentPanel = row;
    snap->centerView = MakeRect("Centre", view->gameObject(), {}, {10, 10});
    Frame();
  }
  // Screen x of a card's centre, from the screen's centre.
  [[nodiscard]] float CardX(int i) const { return items[i]->transform()->position().x - 960; }
  [[nodiscard]] int Nearest() const {
    int best = 0;
    for (int i = 1; i < 5; ++i)
      if (std::fabs(CardX(i)) < std::fabs(CardX(best))) best = i;
    return best;
  }

  SnapScroll* snap = nullptr;
  std::vector<engine::Image*> items;
};

TEST_F(CarouselDragTest, TheRowFollowsTheDragThenSettlesOnTheCardNearestTheCentre) {
  EXPECT_FLOAT_EQ(snap->itemWidth, 200) << "the group's spacing, measured once";
  EXPECT_FLOAT_EQ(snap->totalWidth, 1000);
  EXPECT_NEAR(CardX(0), 0, 1e-3f);
  EXPECT_FALSE(snap->contentPanel->GetComponent<engine::HorizontalLayoutGroup>()->enabled())
      << "the carousel moves the cards itself from now on";

  Drag({0, 0}, {-130, 0}, 6);
  EXPECT_FALSE(snap->isDragging);
  EXPECT_TRUE(snap->isSnapping);
  EXPECT_EQ(Nearest(), 1) << "card 1 stood 70 right of the centre at the release";
  Frames(120);
  EXPECT_NEAR(CardX(1), 0, 0.5f);
  EXPECT_FALSE(snap->isSnapping);
  EXPECT_NEAR(items[1]->transform()->localScale().x, 1, 1e-3f) << "the centred card at full size";
  EXPECT_LT(items[0]->transform()->localScale().x, 1);
}

TEST_F(CarouselDragTest, DraggedPastTheLastCardTheRowGoesOnWithTheFirst) {
  Press({0, 0});
  for (int step = 1; step <= 20; ++step) {
    MoveTo({-44.0f * float(step), 0});  // 880 points: card 4 passes the centre and card 0 follows it
    float nearest = 1e9f;
    for (int i = 0; i < 5; ++i) nearest = std::min(nearest, std::fabs(CardX(i)));
    EXPECT_LE(nearest, 100.5f) << "no gap opens at the centre at step " << step;
  }
  Release({-880, 0});
  Frames(120);
  EXPECT_NEAR(CardX(Nearest()), 0, 0.5f);
  EXPECT_EQ(Nearest(), 4) << "card 4 stood 80 left of the centre, card 0 (wrapped round) 120 right of it";
}

}  // namespace

namespace {

// The glide after a release, with the scroll view's own inertia on (as the challenge list has it):
// the card left nearest the centre lands on it within half a second and never goes past it, at a
// steady 60 frames a second and at a slow 20.
class CarouselSettleTest : public CarouselDragTest {
 protected:
  void SetUp() override {
    CarouselDragTest::SetUp();
    items[0]->GetComponentInParent<engine::ScrollRect>()->inertia = true;
  }
};

TEST_F(CarouselSettleTest, ARowFlungAndReleasedLandsOnTheNearestCardWithinHalfASecondWithoutOvershoot) {
  for (float fps : {60.0f, 20.0f}) {
    SCOPED_TRACE(fps);
    // A quick fling: 340 points in four frames, released while still moving fast.
    Press({0, 0});
    for (int i = 1; i <= 4; ++i) MoveTo({-85.0f * float(i), 0});
    Release({-340, 0});
    const int target = Nearest();
    const float startSide = CardX(target) > 0 ? 1.0f : -1.0f;
    float elapsed = 0;
    while (snap->isSnapping && elapsed < 2) {
      engine::World::Get().Frame(1 / fps);
      elapsed += 1 / fps;
      if (std::fabs(CardX(target)) > 1e-3f) {
        EXPECT_EQ(CardX(target) > 0 ? 1.0f : -1.0f, startSide) << "went past the centre at " << elapsed << " s";
      }
    }
    EXPECT_LE(elapsed, 0.5f) << "the snap settled";
    EXPECT_NEAR(CardX(target), 0, 0.1f);
    Frames(60);
    EXPECT_NEAR(CardX(target), 0, 0.1f) << "and stays: nothing glides on after the landing";
  }
}

}  // namespace
