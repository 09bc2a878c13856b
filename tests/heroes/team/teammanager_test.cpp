// The looping strip: copies of the list on both sides, and the jump by one list width at either
// end that keeps the scroll's speed.
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "heroes/team/teammanager.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

class LoopingStripTest : public GameWorld {};

TEST_F(LoopingStripTest, CopiesOnBothSidesAndAJumpThatKeepsTheSpeed) {
  WriteScene("Strip", json::array());
  engine::Scene* scene = Load("Strip");
  GameObject* canvas = scene->CreateObject("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  GameObject* view = scene->CreateObject("View", canvas);
  auto* viewport = view->AddComponent<engine::RectTransform>();
  viewport->SetSizeDelta({1000, 200});
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  GameObject* contentObject = scene->CreateObject("Content", view);
  auto* content = contentObject->AddComponent<engine::RectTransform>();
  auto* hlg = contentObject->AddComponent<engine::HorizontalLayoutGroup>();
  hlg->spacing = 20;
  scroll->content = content;
  scroll->viewport = viewport;
  GameObject* stripObject = scene->CreateObject("Strip", canvas);
  auto* strip = stripObject->AddComponent<TeamManager>();
  for (int i = 0; i < 3; ++i) {
    auto* item = scene->CreateObject("Item" + std::to_string(i), contentObject)->AddComponent<engine::RectTransform>();
    item->SetSizeDelta({180, 180});
    strip->ItemList.push_back(item);
  }
  strip->scrollRect = scroll;
  strip->viewPortTransform = viewport;
  strip->contentPanelTransform = content;
  strip->HLG = hlg;
  Frames(3);
  // ceil(1000 / 200) + 1 = 6 copies on each side of the three items.
  EXPECT_FLOAT_EQ(strip->ItemStride(), 200);
  ASSERT_EQ(content->transform()->childCount(), 3 + 12);
  // The copies before the list run backwards from its last item, so the list reads on unbroken.
  EXPECT_EQ(content->transform()->GetChild(5)->gameObject()->name(), "Item2(Clone)");
  EXPECT_EQ(content->transform()->GetChild(6)->gameObject()->name(), "Item0");

  struct Case {
    float x;        // where the content is put
    float after;    // where it is after the wrap
    int indexStep;  // how `index` moves
  };
  const Case cases[] = {{50, 50 - 600, -3}, {-650, -650 + 600, 3}, {-300, -300, 0}};
  for (const Case& c : cases) {
    const int index = strip->index;
    const engine::Vec3 p = content->transform()->localPosition();
    content->transform()->SetLocalPosition({c.x, p.y, p.z});
    scroll->SetVelocity({-400, 0});
    strip->loop();
    EXPECT_FLOAT_EQ(content->transform()->localPosition().x, c.after) << c.x;
    EXPECT_EQ(strip->index - index, c.indexStep) << c.x;
    scroll->SetVelocity({0, 0});  // whatever the jump did to the speed...
    strip->loop();
    // ...it comes back on the next frame after a jump.
    EXPECT_FLOAT_EQ(scroll->velocity().x, c.indexStep ? -400 : 0) << c.x;
  }

  // A second strip gives way to the first.
  engine::Ref<GameObject> second = scene->CreateObject("Second");
  second->AddComponent<TeamManager>();
  EXPECT_EQ(TeamManager::instance.Get(), strip);
  Frame();
  EXPECT_FALSE(second) << "its object is gone";
}

}  // namespace
}  // namespace game_test
