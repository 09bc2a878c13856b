// Layout groups, layout elements and content-size fitters through the real frame loop: where rows and
// columns put their children, how controlled sizes share the room, what a fitter makes of its
// content, and that a layout that stands still writes nothing.
#include <string>
#include <vector>

#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_fixture.h"

using namespace engine;

namespace {

class LayoutTest : public ui_test::UIWorld {
 protected:
  // A group rect of `size` centred on the canvas, with children of the given sizes.
  template <class Group>
  Group* MakeGroup(Vec2 size, const std::vector<Vec2>& childSizes) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("Group", canvas, {}, size);
    auto* g = rt->gameObject()->AddComponent<Group>();
    for (size_t i = 0; i < childSizes.size(); ++i)
      children.push_back(MakeRect("Child" + std::to_string(i), rt->gameObject(), {0, 0}, childSizes[i]));
    group = rt;
    return g;
  }
  // A child's rect as (left, top, width, height) from the group's top-left corner, y down.
  [[nodiscard]] Rect Placed(const RectTransform* child) const {
    const auto g = group->GetWorldCorners();
    const auto c = child->GetWorldCorners();
    return {c[0].x - g[0].x, g[1].y - c[1].y, c[2].x - c[0].x, c[1].y - c[0].y};
  }
  void ExpectPlaced(const std::vector<Rect>& want, const std::string& what) const {
    ASSERT_EQ(want.size(), children.size());
    for (size_t i = 0; i < want.size(); ++i) {
      const Rect got = Placed(children[i]);
      EXPECT_NEAR(got.x, want[i].x, 1e-3f) << what << " child " << i;
      EXPECT_NEAR(got.y, want[i].y, 1e-3f) << what << " child " << i;
      EXPECT_NEAR(got.width, want[i].width, 1e-3f) << what << " child " << i;
      EXPECT_NEAR(got.height, want[i].height, 1e-3f) << what << " child " << i;
    }
  }

  RectTransform* group = nullptr;
  std::vector<RectTransform*> children;
};

TEST_F(LayoutTest, ARowPlacesItsChildrenByPaddingSpacingAndAlignment) {
  struct Case {
    const char* what;
    TextAnchor alignment;
    bool reverse;
    std::vector<Rect> want;  // (left, top, width, height) in the 600 x 200 group
  };
  // Children 100 x 50, 200 x 80 and 100 x 50; padding left 20, right 10, top 5, bottom 15; spacing 10.
  const Case cases[] = {
      {"upper left", TextAnchor::UpperLeft, false, {{20, 5, 100, 50}, {130, 5, 200, 80}, {340, 5, 100, 50}}},
      // 600 - 30 padding - 420 content = 150 spare, half of it before the row; 180 - 80 spare high.
      {"middle centre", TextAnchor::MiddleCenter, false, {{95, 70, 100, 50}, {205, 55, 200, 80}, {415, 70, 100, 50}}},
      {"lower right", TextAnchor::LowerRight, false, {{170, 135, 100, 50}, {280, 105, 200, 80}, {490, 135, 100, 50}}},
      {"reversed", TextAnchor::UpperLeft, true, {{340, 5, 100, 50}, {130, 5, 200, 80}, {20, 5, 100, 50}}},
  };
  auto* row = MakeGroup<HorizontalLayoutGroup>({600, 200}, {{100, 50}, {200, 80}, {100, 50}});
  row->padding = {20, 10, 5, 15};
  row->spacing = 10;
  for (const Case& c : cases) {
    row->childAlignment = c.alignment;
    row->reverseArrangement = c.reverse;
    Frame();
    ExpectPlaced(c.want, c.what);
  }
  EXPECT_FLOAT_EQ(row->preferredSize(0), 30 + 420) << "padding, children and two gaps";
  EXPECT_FLOAT_EQ(row->preferredSize(1), 20 + 80) << "padding and the tallest child";
}

TEST_F(LayoutTest, ControlledSizesShareTheRoomByMinimumPreferredAndFlexible) {
  struct Case {
    const char* what;
    float width;
    std::vector<float> widths;
  };
  // Child 0: min 50, preferred 100, flexible 1. Child 1: min 50, preferred 150, flexible 3.
  const Case cases[] = {
      {"room for more than preferred: the surplus by flexible share", 650, {200, 450}},
      {"exactly the preferred sizes", 250, {100, 150}},
      {"between minimum and preferred: the same fraction of each", 175, {75, 100}},
      {"less than the minimum: the minimum", 60, {50, 50}},
  };
  auto* row = MakeGroup<HorizontalLayoutGroup>({650, 100}, {{10, 10}, {10, 10}});
  row->childControlWidth = true;
  row->childControlHeight = true;
  const float prefs[2] = {100, 150}, flex[2] = {1, 3};
  for (int i = 0; i < 2; ++i) {
    auto* e = children[i]->gameObject()->AddComponent<LayoutElement>();
    e->minWidth = 50;
    e->preferredWidth = prefs[i];
    e->flexibleWidth = flex[i];
    e->preferredHeight = 40;
  }
  for (const Case& c : cases) {
    group->SetSizeDelta({c.width, 100});
    Frame();
    EXPECT_NEAR(Placed(children[0]).width, c.widths[0], 1e-3f) << c.what;
    EXPECT_NEAR(Placed(children[1]).width, c.widths[1], 1e-3f) << c.what;
    EXPECT_NEAR(Placed(children[1]).x, std::max(c.widths[0], 50.0f), 1e-3f) << c.what;
    EXPECT_NEAR(Placed(children[0]).height, 40, 1e-3f) << c.what << ": not flexible across, so its preferred height";
  }
}

TEST_F(LayoutTest, AColumnWithForcedExpansionFillsItsRect) {
  auto* column = MakeGroup<VerticalLayoutGroup>({300, 400}, {{10, 10}, {10, 10}, {10, 10}, {10, 10}});
  column->childControlWidth = column->childControlHeight = true;
  column->childForceExpandWidth = column->childForceExpandHeight = true;
  column->spacing = 20;
  column->padding = {10, 10, 10, 10};
  children[2]->gameObject()->SetActive(false);  // an inactive child takes no place
  children[3]->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
  const Vec2 ignoredBefore = children[3]->anchoredPosition();
  Frame();
  // 380 inner height - 20 spacing = 360 between two children.
  EXPECT_NEAR(Placed(children[0]).height, 180, 1e-3f);
  EXPECT_NEAR(Placed(children[1]).y, 10 + 180 + 20, 1e-3f);
  EXPECT_NEAR(Placed(children[1]).width, 280, 1e-3f) << "across the column: the padded width";
  EXPECT_EQ(children[3]->anchoredPosition(), ignoredBefore) << "ignoreLayout leaves it alone";
}

TEST_F(LayoutTest, AFitterTakesItsContentsSizeInTheFrameTheContentChanges) {
  auto* row = MakeGroup<HorizontalLayoutGroup>({10, 10}, {{100, 60}, {100, 60}});
  row->spacing = 20;
  row->padding = {5, 5, 0, 0};
  auto* fitter = group->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = FitMode::PreferredSize;
  fitter->verticalFit = FitMode::PreferredSize;
  Frame();
  EXPECT_NEAR(group->rect().width, 230, 1e-3f);
  EXPECT_NEAR(group->rect().height, 60, 1e-3f);

  // Game code adds an item in Update: the rebuild after LateUpdate takes it in, before drawing.
  children.push_back(MakeRect("Late", group->gameObject(), {}, {100, 60}));
  LayoutRebuilder::RebuildAll();  // what the UI system does after LateUpdate
  EXPECT_NEAR(group->rect().width, 350, 1e-3f);
  EXPECT_NEAR(Placed(children[2]).x, 245, 1e-3f);
}

TEST_F(LayoutTest, AFitterOnALabelTakesTheTextsSize) {
  GameObject* canvas = MakeCanvas();
  RectTransform* rt = MakeRect("Label", canvas, {}, {10, 10});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->text = "开始游戏";
  text->fontSize = 40;
  auto* fitter = rt->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = FitMode::PreferredSize;
  Frame();
  const Vec2 preferred = text->PreferredSize();
  ASSERT_GT(preferred.x, 100) << "four glyphs at size 40";
  EXPECT_NEAR(rt->rect().width, preferred.x, 1e-3f);
  EXPECT_NEAR(rt->rect().height, 10, 1e-3f) << "the vertical axis is not fitted";
}

TEST_F(LayoutTest, AStillLayoutWritesNothingAndADisabledGroupLeavesItsChildren) {
  auto* row = MakeGroup<HorizontalLayoutGroup>({600, 100}, {{100, 50}, {100, 50}});
  row->spacing = 10;
  Frame();
  const uint64_t before = children[1]->transform()->version();
  Frames(3);
  EXPECT_EQ(children[1]->transform()->version(), before) << "nothing moved, nothing written";

  row->SetEnabled(false);
  children[0]->SetSizeDelta({300, 50});
  Frame();
  EXPECT_NEAR(Placed(children[1]).x, 110, 1e-3f) << "a disabled group does not follow its children";
  row->SetEnabled(true);
  Frame();
  EXPECT_NEAR(Placed(children[1]).x, 310, 1e-3f);
}

TEST_F(LayoutTest, NestedGroupsReportTheirSizesUpward) {
  // A column of two rows; each row asks for its children's width, the column for the widest row.
  GameObject* canvas = MakeCanvas();
  RectTransform* column = MakeRect("Column", canvas, {}, {10, 10});
  auto* v = column->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->childControlWidth = v->childControlHeight = true;
  v->childForceExpandWidth = true;
  v->spacing = 10;
  auto* fit = column->gameObject()->AddComponent<ContentSizeFitter>();
  fit->horizontalFit = fit->verticalFit = FitMode::PreferredSize;
  const float rowWidths[2][3] = {{100, 100, 0}, {50, 50, 50}};
  std::vector<RectTransform*> rows;
  for (int r = 0; r < 2; ++r) {
    RectTransform* row = MakeRect("Row" + std::to_string(r), column->gameObject());
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 5;
    for (int i = 0; i < 3; ++i)
      if (rowWidths[r][i] > 0) MakeRect("Item", row->gameObject(), {}, {rowWidths[r][i], 40 + 20.0f * r});
    rows.push_back(row);
  }
  Frame();
  EXPECT_NEAR(column->rect().width, 205, 1e-3f) << "the first row: 100 + 5 + 100";
  EXPECT_NEAR(column->rect().height, 40 + 10 + 60, 1e-3f);
  EXPECT_NEAR(rows[1]->rect().width, 205, 1e-3f) << "controlled, expanded rows are as wide as the column";
}

}  // namespace
