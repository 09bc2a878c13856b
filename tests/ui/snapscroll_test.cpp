// The looping carousel: spacing measured at start, items wrapping around the row, their scale by
// distance from the centre (in the row's own units, also on a scaled canvas), and the glide to the
// nearest item after a drag.
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/game_fixture.h"
#include "ui/snapscroll.h"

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
