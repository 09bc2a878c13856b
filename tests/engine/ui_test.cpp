// UI toolkit: rect layout against the canvas scaler, pointer routing through the real frame loop
// (mouse and touches queued on the input module), widgets, persistent listeners, image fills, rich
// text and the draw list, all headless; and (with a display) the pixels the UI renderer draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/platform/window_backend.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_draw_list.h"
#include "tests/support/hidden_window.h"

using namespace engine;

namespace {

// The log is a function-local static, built on first use and shared by every PointerProbe in the
// process. Returning it by reference lets a test clear it between steps and compare the whole
// sequence. It outlives a test, so UITest::SetUp has to empty it or the next test would start with
// old entries.
std::vector<std::string>& EventLog() {
  static std::vector<std::string> log;
  return log;
}

// Formats up to two floats into a 64-byte buffer; snprintf cuts longer output instead of
// overrunning. A format with a single conversion may be used too: the extra argument is evaluated
// and ignored, which is how ListenerProbe::Ratio calls it with 0 for b.
std::string Fmt(const char* f, float a, float b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, a, b);
  return buf;
}

// Logs every pointer event it receives as "<object> <kind> <pointer id>".
class PointerProbe : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
  VEL_COMPONENT(PointerProbe, Component)
 public:
  // One entry per OnDrag, in order. OnBeginDrag adds none, so the first entry belongs to the first
  // drag event, which in these tests arrives in the same frame as the begin.
  std::vector<Vec2> dragDeltas;
  // Copied when the drag begins, by which time the pointer has already moved past the threshold.
  // It therefore shows that the event still carries the point of the press and not the pointer's
  // present position.
  Vec2 lastPressPosition;
  void Note(const char* kind, const PointerEventData& e) {
    // The object's name, the kind and the id are joined by single spaces, and tests compare these
    // strings literally. The mouse shows up with id -1 and a touch with the finger id it was
    // queued with, so events of several pointers can share one log and still be told apart.
    EventLog().push_back(name() + " " + kind + " " + std::to_string(e.pointerId));
  }
  void OnPointerDown(PointerEventData& e) override { Note("down", e); }
  void OnPointerUp(PointerEventData& e) override { Note("up", e); }
  void OnPointerClick(PointerEventData& e) override { Note("click", e); }
  void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
  void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
  void OnBeginDrag(PointerEventData& e) override {
    lastPressPosition = e.pressPosition;
    Note("begin", e);
  }
  void OnDrag(PointerEventData& e) override {
    dragDeltas.push_back(e.delta);
    Note("drag", e);
  }
  void OnEndDrag(PointerEventData& e) override { Note("end", e); }
};
VEL_REGISTER_COMPONENT(PointerProbe);

// Methods a persistent listener can name.
class ListenerProbe : public Component {
  VEL_COMPONENT(ListenerProbe, Component)
 public:
  // Filled in call order by every method below, so one vector shows which listeners ran, with
  // which argument and in what sequence. Tests also push their own entries here from runtime
  // listeners to fix the order between the two kinds.
  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping"); }
  void Add(int v) { calls.push_back("Add " + std::to_string(v)); }
  // Two fixed decimals turn the float into a stable string: 0.25f gives "Ratio 0.25" and 0.4f
  // gives "Ratio 0.40", so the tests can compare text and need no tolerance.
  void Ratio(float f) { calls.push_back(Fmt("Ratio %.2f", f, 0)); }
  void Say(std::string s) { calls.push_back("Say " + s); }
  // A null object is a legal argument here: once the object given to a persistent call has been
  // destroyed, the call still arrives and is recorded as "Take null".
  void Take(GameObject* o) { calls.push_back(std::string("Take ") + (o ? o->name() : "null")); }
  // Persistent calls find their method by the strings registered here, so a method left out of
  // this list cannot be named by a listener. The names must match the ones the tests put in
  // PersistentCall::method.
  static void Reflect(TypeBuilder<ListenerProbe>& t) {
    t.Method("Ping", &ListenerProbe::Ping)
        .Method("Add", &ListenerProbe::Add)
        .Method("Ratio", &ListenerProbe::Ratio)
        .Method("Say", &ListenerProbe::Say)
        .Method("Take", &ListenerProbe::Take);
  }
};
VEL_REGISTER_COMPONENT(ListenerProbe);

// A graphic that counts the hit tests pointer rays make on it.
class CountingGraphic : public Graphic {
  VEL_COMPONENT(CountingGraphic, Graphic)
 public:
  // Adds no quads, so the graphic is invisible, yet it still takes part in raycasts. That keeps
  // the hit-test count independent of drawing.
  void PopulateMesh(std::vector<UIQuad>&, const UIMeshContext&) override {}
  bool HitsLocalPoint(Vec2 local) const override {
    // Counted before the base class decides, so a test that misses counts as well. The counter
    // tells whether a raycast looked at this graphic, not whether it hit.
    ++tests;
    return Graphic::HitsLocalPoint(local);
  }
  // Mutable because the hit test is a const method. Tests compare the value before and after some
  // frames and rely on it growing or staying, not on a particular number of tests per raycast.
  mutable int tests = 0;
};
VEL_REGISTER_COMPONENT(CountingGraphic);

// Shared set-up for the tests below: a fresh world with one scene, a 1920 x 1080 screen, and
// helpers that build UI objects and queue mouse input. Positions passed to the helpers are
// measured from a centre with y up; queued input takes effect only when Frame() runs.
class UITest : public ::testing::Test {
 protected:
  // The world is reset first, since the input system and the scene are then set up in the clean
  // world. Screen size, platform and event log are process-wide, so they are put into a known
  // state here and do not depend on which test ran before.
  void SetUp() override {
    World::Get().Reset();
    EnsureInputSystem();
    Screen::SetSize(1920, 1080);
    Input::SetPlatform(PlatformKind::Desktop);
    EventLog().clear();
    scene = World::Get().CreateScene("ui-test");
  }
  // Several tests change the screen size, and that setting outlives the world. Restoring it
  // together with the platform keeps later tests in the same process on 1920 x 1080 points.
  void TearDown() override {
    World::Get().Reset();
    Screen::SetSize(1920, 1080);
    Input::SetPlatform(PlatformKind::Desktop);
  }

  // Builds a root canvas with a scaler left at its defaults; the expected numbers below need those
  // to give scale 1 at 1920 x 1080 and 0.5 at 960 x 540. Without the raycaster the canvas is still
  // drawn, but none of its graphics can be hit.
  GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0, bool raycaster = true) {
    GameObject* o = scene->CreateObject(name);
    o->AddComponent<RectTransform>();
    auto* c = o->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    o->AddComponent<CanvasScaler>();
    if (raycaster) o->AddComponent<GraphicRaycaster>();
    return o;
  }
  // A rect centred on `centre` (canvas units from the parent's centre) with fixed size.
  RectTransform* MakeRect(const std::string& name, GameObject* parent, Vec2 centre = {}, Vec2 size = {100, 100}) {
    // Anchors and pivot keep their defaults, which the tests rely on being the centre. With point
    // anchors the size delta is the full size, so a rect at {-300, 0} under a full-screen canvas
    // has its centre at point (660, 540).
    GameObject* o = scene->CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchoredPosition(centre);
    rt->SetSizeDelta(size);
    return rt;
  }
  // Goes through MakeRect because the rect must exist with its size before the Image is used;
  // returning the Image lets callers set its colour in one expression and reach the object through
  // gameObject().
  Image* MakeImage(const std::string& name, GameObject* parent, Vec2 centre = {}, Vec2 size = {100, 100}) {
    return MakeRect(name, parent, centre, size)->gameObject()->AddComponent<Image>();
  }
  // Screen points (y up) of a point given relative to the screen centre, as the input module
  // reports it (y down).
  static Vec2 In(Vec2 fromCentre) { return {960 + fromCentre.x, 540 - fromCentre.y}; }
  // Only queues the move. Nothing is routed until a frame runs, and several queued inputs are then
  // handled by that one frame in the order they were queued.
  static void Mouse(Vec2 fromCentre) { Input::QueueMouseMove(In(fromCentre)); }
  static void Frame() { World::Get().Frame(1.0f / 60.0f); }
  // The move is queued ahead of the button so that the press lands on the new point, not on the
  // pointer's previous one. The frame at the end delivers both, so handlers have run when this
  // returns.
  static void Press(Vec2 at) {
    Mouse(at);
    Input::QueueMouseButton(0, true);
    Frame();
  }
  // Moves and releases within one frame. If a drag is under way and the point differs from the
  // last one, that same frame also delivers a last drag event before the drag ends.
  static void Release(Vec2 at) {
    Mouse(at);
    Input::QueueMouseButton(0, false);
    Frame();
  }

  Scene* scene = nullptr;
};

// Corners 0 and 2 are opposite ones, bottom-left and top-right, which is enough for an unrotated
// rect. For a turned rect this would not be its bounding box.
Rect WorldRect(const RectTransform* rt) {
  const auto c = rt->GetWorldCorners();
  return Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
}

// Compares the four edges instead of position and size, so a failure names the edge that is off.
// The tolerance is a thousandth of a point, which absorbs float rounding in scaled layouts.
void ExpectRectNear(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.xMin(), want.xMin(), 1e-3f) << what;
  EXPECT_NEAR(got.yMin(), want.yMin(), 1e-3f) << what;
  EXPECT_NEAR(got.xMax(), want.xMax(), 1e-3f) << what;
  EXPECT_NEAR(got.yMax(), want.yMax(), 1e-3f) << what;
}

// ------------------------------------------------------------------ layout

struct LayoutCase {
  // Printed with every failed check of the case, since all cases run in one loop within the same
  // test.
  const char* what;
  int screenW, screenH;
  // 0 takes the scale from the screen's width and 1 from its height. On a 2560 x 1080 screen that
  // is 2560 / 1920 = 1.3333 or 1080 / 1080 = 1, which is why the same 100-unit bar comes out
  // 133.3333 or 100 points high.
  float match;
  // All in canvas units except the anchors and pivot, which are fractions. The size delta is added
  // to the span between the anchors, so a negative one shrinks a stretched rect.
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expected;  // in screen points
};

TEST_F(UITest, RectsFollowAnchorsAndTheScalerAtEveryScreenSize) {
  // Two traces. Centred: the pivot sits at (960 + 100, 540 + 50) and a 200 x 100 rect around it
  // covers 960..1160 by 540..640. Stretched: the size is 1920 - 40 by 1080 - 60, or 1880 x 1020,
  // around (950, 530), which gives 10..1890 by 20..1040. The half-size screen halves every edge.
  const LayoutCase cases[] = {
      {"centred",
       1920,
       1080,
       0,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 50},
       {200, 100},
       Rect::MinMax(960, 540, 1160, 640)},
      {"centred, half-size screen",
       960,
       540,
       0,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 50},
       {200, 100},
       Rect::MinMax(480, 270, 580, 320)},
      {"stretched with offsets",
       1920,
       1080,
       0,
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-10, -10},
       {-40, -60},
       Rect::MinMax(10, 20, 1890, 1040)},
      {"stretched, half-size screen",
       960,
       540,
       0,
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-10, -10},
       {-40, -60},
       Rect::MinMax(5, 10, 945, 520)},
      {"top-right corner",
       1920,
       1080,
       0,
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {100, 50},
       Rect::MinMax(1810, 1020, 1910, 1070)},
      {"bottom bar, wide screen matching width",
       2560,
       1080,
       0,
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 0},
       {0, 100},
       Rect::MinMax(0, 0, 2560, 133.3333f)},
      {"bottom bar, wide screen matching height",
       2560,
       1080,
       1,
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 0},
       {0, 100},
       Rect::MinMax(0, 0, 2560, 100)},
  };
  // One panel and one child are reused for all cases, so each case also checks that a change of
  // screen, scaler and rect values fully replaces the layout of the case before.
  GameObject* canvas = MakeCanvas("Canvas");
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  RectTransform* rt = MakeRect("Panel", canvas);
  RectTransform* child = MakeRect("Child", rt->gameObject());
  // Anchors and pivot all at the bottom-left corner make the child's bottom-left lie exactly 5
  // units in from the panel's, whatever size the panel takes.
  child->SetAnchorMin({0, 0});
  child->SetAnchorMax({0, 0});
  child->SetPivot({0, 0});
  child->SetAnchoredPosition({5, 5});
  child->SetSizeDelta({10, 10});
  for (const LayoutCase& c : cases) {
    Screen::SetSize(c.screenW, c.screenH);
    scaler->matchWidthOrHeight = c.match;
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetAnchoredPosition(c.anchoredPosition);
    rt->SetSizeDelta(c.sizeDelta);
    // The query is current at once, before any layout pass of a frame.
    ExpectRectNear(WorldRect(rt), c.expected, c.what);
    // Points per canvas unit. The child's offset of 5 and size of 10 are canvas units, so the
    // expected values in screen points are multiplied by it: at half size the child sits 2.5
    // points in and is 5 points wide.
    const float s = canvas->GetComponent<Canvas>()->scaleFactor();
    ExpectRectNear(WorldRect(child), Rect{c.expected.x + 5 * s, c.expected.y + 5 * s, 10 * s, 10 * s},
                   std::string(c.what) + ", child at the parent's bottom-left");
    // rect() is in canvas units while the expected rect is in points, so the width needs the scale
    // factor before the two can be compared.
    EXPECT_NEAR(rt->rect().width * s, c.expected.width, 1e-3f) << c.what;
    // After a frame the Transforms themselves carry the layout.
    Frame();
    // A Transform's position is the rect's pivot. The child's pivot is its bottom-left corner, so
    // the position equals its left edge, 5 * s to the right of the panel's.
    EXPECT_NEAR(child->transform()->position().x, c.expected.x + 5 * s, 1e-3f) << c.what;
  }
}

TEST_F(UITest, OffsetsAndSizeDeltaDescribeTheSameCorners) {
  GameObject* canvas = MakeCanvas("Canvas");
  RectTransform* rt = MakeRect("Panel", canvas);
  rt->SetAnchorMin({0.25f, 0.5f});
  rt->SetAnchorMax({0.75f, 0.5f});
  rt->SetPivot({0, 1});
  // Each offset setter has to leave the opposite corner alone, or the second call would undo the
  // first. Together they give a size delta of max minus min: (-20 - 10, 60 + 40) = (-30, 100).
  rt->SetOffsetMin({10, -40});
  rt->SetOffsetMax({-20, 60});
  EXPECT_EQ(rt->offsetMin(), (Vec2{10, -40}));
  EXPECT_EQ(rt->offsetMax(), (Vec2{-20, 60}));
  EXPECT_EQ(rt->sizeDelta(), (Vec2{-30, 100}));
  // Anchors span 480..1440 x 540; the corners sit at the offsets from them.
  ExpectRectNear(WorldRect(rt), Rect::MinMax(490, 500, 1420, 600), "offsets");
  // The anchors are 960 units apart, so a width of 300 can only come from a size delta of -660
  // across; the method has to take the anchor span into account and not write 300 as the delta.
  rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 300);
  EXPECT_NEAR(rt->rect().width, 300, 1e-4f);
}

TEST_F(UITest, MovingTheTransformOfALaidOutElementMovesItsAnchoredPosition) {
  GameObject* canvas = MakeCanvas("Canvas");
  // A's centre lies at point (660, 540) and B's at (1260, 540). The expected positions below are
  // measured from these two points.
  RectTransform* a = MakeRect("A", canvas, {-300, 0});
  RectTransform* b = MakeRect("B", canvas, {300, 0});
  RectTransform* item = MakeRect("Item", a->gameObject(), {10, 20}, {50, 50});
  Frame();
  // Drag and drop moves the item's world position; the next layout keeps it there.
  item->transform()->SetPosition({1000, 700, 0});
  Frame();
  EXPECT_NEAR(item->transform()->position().x, 1000, 1e-3f);
  // The layout pass turned the hand-made world move into an anchored position relative to A's
  // centre: (340, 160). Had it laid the item out from the old value {10, 20}, the move would have
  // been lost.
  EXPECT_EQ(item->anchoredPosition(), (Vec2{1000 - 660, 700 - 540}));
  // Re-parenting that keeps the world pose keeps the element where it is on screen.
  item->gameObject()->SetParent(b->gameObject(), true);
  Frame();
  ExpectRectNear(WorldRect(item), Rect::MinMax(975, 675, 1025, 725), "re-parented keeping world pose");
  // Re-parenting that keeps local values keeps the anchored position.
  const Vec2 before = item->anchoredPosition();
  // Under B the anchored x had become 1000 - 1260 = -260. With local values kept, the item lands
  // at 660 - 260 = 400 under A, so it jumps on screen while its anchored position stays the same.
  item->gameObject()->SetParent(a->gameObject(), false);
  Frame();
  EXPECT_EQ(item->anchoredPosition(), before);
  EXPECT_NEAR(item->transform()->position().x, 660 + before.x, 1e-3f);
}

// Only what changed is laid out again, and everything that depends on it follows: a parent's size
// reaches the grandchildren, and the screen, the scaler and the parent chain reach the elements
// without any of their own setters being called. Frames with no change write no Transform.
TEST_F(UITest, TheLayoutPassFollowsEveryChangeALayoutDependsOnAndNothingElse) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {400, 200});
  // Stretched to the panel with a size delta of -20 on both axes, so a 400 x 200 panel gives a 380
  // x 180 body. The badge hangs on the body's corner and thus depends on the panel only through
  // the body.
  RectTransform* body = MakeRect("Body", panel->gameObject(), {0, 0}, {-20, -20});
  body->SetAnchorMin({0, 0});
  body->SetAnchorMax({1, 1});
  RectTransform* badge = MakeRect("Badge", body->gameObject(), {0, 0}, {10, 10});
  badge->SetAnchorMin({1, 1});
  badge->SetAnchorMax({1, 1});
  GameObject* plain = scene->CreateObject("Plain", panel->gameObject());
  RectTransform* loose = MakeRect("Loose", plain, {0, 0}, {10, 10});
  loose->SetAnchorMin({1, 1});
  loose->SetAnchorMax({1, 1});
  Frame();

  // The badge's centre sits on the body's top-right corner: (panel half size - 10) from the centre.
  auto badgeAt = [&] { return badge->transform()->position().xy(); };
  struct Case {
    const char* what;
    std::function<void()> change;
    Vec2 expected;  // the badge's world centre after one frame
  };
  // The changes add up from case to case. A 600 x 300 panel has a 580 x 280 body whose corner lies
  // (290, 140) from the centre; on the halved screen that is (145, 70) points from (480, 270).
  const std::vector<Case> cases = {
      {"the panel grows", [&] { panel->SetSizeDelta({600, 300}); }, {960 + 290, 540 + 140}},
      {"the screen halves", [&] { Screen::SetSize(960, 540); }, {480 + 145, 270 + 70}},
      {"the scaler matches the height of a wide screen",
       [&] {
         // By width alone a 2160-point screen would give a scale of 1.125. Matching the height
         // gives 540 / 1080 = 0.5, so the corner stays 145 by 70 points away while the centre
         // moves to (1080, 270).
         Screen::SetSize(2160, 540);
         scaler->matchWidthOrHeight = 1;
       },
       {1080 + 145, 270 + 70}},
  };
  for (const Case& c : cases) {
    c.change();
    Frame();
    // Read from the Transform and not from the rect query, which is up to date without a frame.
    // Only the layout pass of the frame can have written this value.
    EXPECT_NEAR(badgeAt().x, c.expected.x, 1e-3f) << c.what;
    EXPECT_NEAR(badgeAt().y, c.expected.y, 1e-3f) << c.what;
  }
  Screen::SetSize(1920, 1080);
  scaler->matchWidthOrHeight = 0;
  Frame();

  // A plain object between two rects: the rect below is not driven until its parent has one.
  const Vec3 looseBefore = loose->transform()->localPosition();
  // Until now Loose had a parent without a rect and nothing to be anchored to. A 40-unit parent
  // puts its right edge, and with it the anchor at (1, 1), 20 units from the centre.
  plain->AddComponent<RectTransform>()->SetSizeDelta({40, 40});
  Frame();
  EXPECT_NE(loose->transform()->localPosition().x, looseBefore.x);
  EXPECT_NEAR(loose->transform()->localPosition().x, 20, 1e-3f) << "at the new parent rect's right edge";

  // Added below an inactive panel (no Awake, no setter), an element is laid out at the next pass.
  panel->gameObject()->SetActive(false);
  GameObject* lateObject = scene->CreateObject("Late", body->gameObject());
  // A local position given before the rect component exists is not adopted as an anchored
  // position. The odd value makes it visible that the layout pass really wrote 0 over it.
  lateObject->transform()->SetLocalPosition({123, 0, 0});
  RectTransform* late = lateObject->AddComponent<RectTransform>();
  Frame();
  EXPECT_NEAR(late->transform()->localPosition().x, 0, 1e-3f) << "at the body's centre";
  panel->gameObject()->SetActive(true);

  // Below a disabled canvas the pass leaves a changed layout alone until the canvas is enabled, or
  // the element moves into an enabled one.
  GameObject* off = MakeCanvas("Off");
  // The 100-unit panel puts its badge at local x 50; grown to 300 it would be 150. The two numbers
  // tell below whether the change made under the disabled canvas has been laid out.
  RectTransform* offPanel = MakeRect("OffPanel", off, {0, 0}, {100, 100});
  RectTransform* offBadge = MakeRect("OffBadge", offPanel->gameObject(), {0, 0}, {10, 10});
  offBadge->SetAnchorMin({1, 1});
  offBadge->SetAnchorMax({1, 1});
  RectTransform* stray = MakeRect("Stray", offPanel->gameObject(), {0, 0}, {10, 10});
  stray->SetAnchorMin({0, 0});
  stray->SetAnchorMax({0, 0});
  Frame();
  off->GetComponent<Canvas>()->SetEnabled(false);
  offPanel->SetSizeDelta({300, 300});
  Frame();
  EXPECT_NEAR(offBadge->transform()->localPosition().x, 50, 1e-3f) << "not laid out below a disabled canvas";
  // Stray leaves the disabled canvas with its layout still pending. In the enabled one its
  // bottom-left anchor lies at half of the panel's present 600 units, hence -300.
  stray->gameObject()->SetParent(panel->gameObject(), false);
  Frame();
  EXPECT_NEAR(stray->transform()->localPosition().x, -300, 1e-3f) << "laid out in the enabled canvas it moved to";
  off->GetComponent<Canvas>()->SetEnabled(true);
  Frame();
  EXPECT_NEAR(offBadge->transform()->localPosition().x, 150, 1e-3f) << "laid out once its canvas is enabled";

  // Idle frames write nothing.
  Frame();
  // Taken after an extra frame, so that nothing left over from the steps above is pending. The
  // Transforms' versions catch a rewritten value even when the value itself is the same; the
  // layout version catches a recomputed layout.
  std::vector<uint64_t> versions;
  for (RectTransform* r : {panel, body, badge, loose, late}) versions.push_back(r->transform()->version());
  const uint64_t layouts = RectTransform::layoutVersion();
  for (int i = 0; i < 5; ++i) Frame();
  std::vector<uint64_t> after;
  for (RectTransform* r : {panel, body, badge, loose, late}) after.push_back(r->transform()->version());
  EXPECT_EQ(after, versions);
  EXPECT_EQ(RectTransform::layoutVersion(), layouts);
}

// Re-parenting changes what a rect is laid out against: the moved rect and everything below it
// follow the new parent at the next pass, whether the rect itself or one of its ancestors moved.
TEST_F(UITest, ReParentingLaysOutTheMovedRectAndItsChildrenAgainstTheNewParent) {
  GameObject* canvas = MakeCanvas("Canvas");
  RectTransform* wide = MakeRect("Wide", canvas, {0, 0}, {400, 200});
  RectTransform* small = MakeRect("Small", canvas, {300, 0}, {100, 60});
  // Makes a rect that fills its parent: anchors at both corners and a zero size delta leave no
  // size of its own. Its size therefore changes as soon as it gets another parent.
  auto stretch = [&](const char* name, GameObject* parent) {
    RectTransform* r = MakeRect(name, parent, {0, 0}, {0, 0});
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    return r;
  };
  RectTransform* frame = stretch("Frame", wide->gameObject());
  RectTransform* content = stretch("Content", frame->gameObject());
  RectTransform* badge = MakeRect("Badge", content->gameObject(), {0, 0}, {10, 10});
  // Anchored at the content's top-right corner, so its local position is half the content's size.
  // With everything still filling the 400 x 200 panel that is (200, 100).
  badge->SetAnchorMin({1, 1});
  badge->SetAnchorMax({1, 1});
  Frame();
  ASSERT_NEAR(badge->transform()->localPosition().x, 200, 1e-3f);

  struct Case {
    const char* what;
    // This rect is moved itself; the badge is never moved, so the expected change has to travel
    // down one level when the content moves and two when the frame does.
    RectTransform* moved;
    GameObject* to;
    Vec2 badgeLocal;  // at the top-right corner of the content, which fills its new parent
  };
  // Each case starts from where the previous one left the objects. The badge's value is half of
  // the new parent's size: (50, 30) for the 100 x 60 panel and (960, 540) for the canvas at scale
  // 1.
  const Case cases[] = {
      {"the content into the small panel", content, small->gameObject(), {50, 30}},
      {"the content onto the canvas", content, canvas, {960, 540}},
      {"the content back into the frame", content, frame->gameObject(), {200, 100}},
      {"the frame, with the content below it, into the small panel", frame, small->gameObject(), {50, 30}},
      {"the frame back into the wide panel", frame, wide->gameObject(), {200, 100}},
  };
  for (const Case& c : cases) {
    // Passing false keeps the local values, so size and place come from the anchors against the
    // new parent. Keeping the world pose would instead preserve the old place on screen.
    c.moved->gameObject()->SetParent(c.to, false);
    Frame();
    EXPECT_NEAR(badge->transform()->localPosition().x, c.badgeLocal.x, 1e-3f) << c.what;
    EXPECT_NEAR(badge->transform()->localPosition().y, c.badgeLocal.y, 1e-3f) << c.what;
    // The local check alone would also pass for content of the right size in the wrong place. The
    // world distance from the new parent's centre shows that the content is centred there too; at
    // scale 1 both distances are equal.
    const Vec3 world = badge->transform()->position();
    const Vec3 parentWorld = c.to->transform()->position();
    EXPECT_NEAR(world.x - parentWorld.x, c.badgeLocal.x, 1e-3f) << c.what << ": the content sits on its new parent";
  }
}

// Setting a value an element already has writes nothing, yet loses nothing: a parent resized
// just before still reaches the element at the next pass, and a Transform moved by hand is kept.
TEST_F(UITest, SettingTheValueAnElementAlreadyHasWritesNothingAndLosesNoPendingLayout) {
  GameObject* canvas = MakeCanvas("Canvas");
  RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {400, 200});
  RectTransform* fill = MakeRect("Fill", panel->gameObject(), {0, 0}, {0, 0});
  fill->SetAnchorMin({0, 0});
  // Covers the left half of the panel: 200 of 400 units, with its centre 100 to the left of the
  // panel's. The tip sits on its right edge and so follows its width.
  fill->SetAnchorMax({0.5f, 1});
  RectTransform* tip = MakeRect("Tip", fill->gameObject(), {0, 0}, {4, 4});
  tip->SetAnchorMin({1, 0.5f});
  tip->SetAnchorMax({1, 0.5f});
  Frame();
  ASSERT_NEAR(fill->transform()->localPosition().x, -100, 1e-3f);

  const uint64_t version = fill->transform()->version();
  const uint64_t layouts = RectTransform::layoutVersion();
  // Every value set here equals the current one, and repeating the round shows that no setter
  // alternates between two states. Neither the element's Transform nor the global layout counter
  // may change.
  for (int i = 0; i < 3; ++i) {
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({0.5f, 1});
    fill->SetSizeDelta({0, 0});
    fill->SetPivot({0.5f, 0.5f});
    fill->SetAnchoredPosition({0, 0});
  }
  EXPECT_EQ(fill->transform()->version(), version) << "the same values write no Transform";
  EXPECT_EQ(RectTransform::layoutVersion(), layouts);

  // The fill's half grows to 400 units: its centre moves to -200 and the tip to +200. A setter
  // that saw an unchanged value and cleared the pending mark would leave both at their old places.
  panel->SetSizeDelta({800, 200});
  fill->SetAnchorMax({0.5f, 1});  // unchanged, while its parent's change is pending
  Frame();
  EXPECT_NEAR(fill->transform()->localPosition().x, -200, 1e-3f) << "laid out against the grown panel";
  EXPECT_NEAR(tip->transform()->localPosition().x, 200, 1e-3f) << "and so is the element below it";

  fill->transform()->SetLocalPosition({-150, 10, 0});
  fill->SetAnchorMin({0, 0});  // unchanged: the hand-made move is adopted, not undone
  Frame();
  EXPECT_NEAR(fill->transform()->localPosition().x, -150, 1e-3f);
  // Anchored at zero, the fill's centre would sit at local (-200, 0) in the 800-unit panel. The
  // hand-made position (-150, 10) is thus stored as an anchored position of (50, 10).
  EXPECT_NEAR(fill->anchoredPosition().x, 50, 1e-3f);
  EXPECT_NEAR(fill->anchoredPosition().y, 10, 1e-3f);
}

// ------------------------------------------------------------------ raycasts

std::vector<std::string> HitNames(const std::vector<RaycastResult>& hits) {
  std::vector<std::string> names;
  // A result without an object appears as "?" so that it still takes its place in the list and
  // shows up in a comparison.
  for (const auto& h : hits) names.push_back(h.gameObject ? h.gameObject->name() : "?");
  return names;
}

std::vector<std::string> RaycastAt(Vec2 fromCentre) {
  PointerEventData e;
  // Raycast positions have y up, so unlike the queued mouse positions this one is not flipped. The
  // raycast goes straight to the event system; no frame is needed between building the UI and
  // asking.
  e.position = {960 + fromCentre.x, 540 + fromCentre.y};
  std::vector<RaycastResult> hits;
  EventSystem::current()->RaycastAll(e, hits);
  return HitNames(hits);
}

TEST_F(UITest, RaycastsListTheTopmostGraphicFirstAndSkipWhatCannotBeHit) {
  GameObject* low = MakeCanvas("Low", 0);
  GameObject* high = MakeCanvas("High", 5);
  GameObject* noRays = MakeCanvas("Drawn only", 9, false);
  Image* back = MakeImage("Back", low, {0, 0}, {400, 400});
  // The child of Back is drawn over Back but below Front, because Front is a later sibling of
  // Back: the order is depth first through the tree.
  MakeImage("BackChild", back->gameObject(), {0, 0}, {50, 50});
  MakeImage("Front", low, {0, 0}, {200, 200});
  MakeImage("Label", low, {0, 0}, {200, 200})->raycastTarget = false;
  MakeImage("Hidden", low, {0, 0}, {200, 200})->gameObject()->SetActive(false);
  MakeImage("Off", low, {0, 0}, {200, 200})->SetEnabled(false);
  GameObject* group = MakeRect("Passthrough", low)->gameObject();
  // The group sits on the parent and switches off rays for the image below it, though that image's
  // own raycast flag is left on.
  group->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  MakeImage("InGroup", group, {0, 0}, {200, 200});
  MakeImage("Popup", high, {150, 0}, {100, 100});
  MakeImage("Unhittable", noRays, {0, 0}, {1000, 1000});

  EXPECT_EQ(RaycastAt({0, 0}), (std::vector<std::string>{"Front", "BackChild", "Back"}));
  // Front reaches only to x = 100, so this point is on Popup (100 to 200) and on Back (-200 to
  // 200). Popup comes first because its canvas has the higher sorting order.
  EXPECT_EQ(RaycastAt({150, 0}), (std::vector<std::string>{"Popup", "Back"}));
  EXPECT_EQ(RaycastAt({190, 190}), (std::vector<std::string>{"Back"}));
  // Outside everything on the two canvases with a raycaster, yet well inside the 1000-unit image
  // of the canvas drawn on top, which must not turn up.
  EXPECT_EQ(RaycastAt({300, 0}), std::vector<std::string>{});

  // A nested canvas that overrides sorting goes on top of its parent's later siblings.
  auto* nested = back->gameObject()->AddComponent<Canvas>();
  // Back and its child now sort at 1 as a unit, above Front on the order 0 canvas. The nested
  // canvas has no raycaster of its own; its graphics are still found through the parent canvas.
  nested->overrideSorting = true;
  nested->sortingOrder = 1;
  EXPECT_EQ(RaycastAt({0, 0}), (std::vector<std::string>{"BackChild", "Back", "Front"}));
  nested->SetEnabled(false);  // a disabled nested canvas hides its subtree
  EXPECT_EQ(RaycastAt({0, 0}), (std::vector<std::string>{"Front"}));
}

TEST_F(UITest, MasksStopRaysOutsideTheirRectangle) {
  GameObject* canvas = MakeCanvas("Canvas");
  RectTransform* viewport = MakeRect("Viewport", canvas, {0, 0}, {100, 100});
  viewport->gameObject()->AddComponent<RectMask2D>();
  MakeImage("Content", viewport->gameObject(), {0, 0}, {400, 100});
  // The content spans -200 to 200 but the mask only -50 to 50. The point 40 lies in both; 150 lies
  // on the image but outside the mask and hits nothing.
  EXPECT_EQ(RaycastAt({40, 0}), (std::vector<std::string>{"Content"}));
  EXPECT_EQ(RaycastAt({150, 0}), std::vector<std::string>{});
}

TEST_F(UITest, PointerOverUiFollowsTheMouse) {
  GameObject* canvas = MakeCanvas("Canvas");
  MakeImage("Panel", canvas, {0, 0}, {200, 200});
  Mouse({0, 0});
  Frame();
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
  Mouse({500, 0});
  Frame();
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
  // An id without a pointer must give a plain false, since callers may ask about fingers that
  // never touched the screen.
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(4)) << "an unknown finger is over nothing";
}

// A pointer that stays put is not raycast again until something under it may have changed: a
// graphic appearing, a layout moving one away, a press. Hover follows all the same.
TEST_F(UITest, AStillPointerIsRaycastAgainOnlyWhenWhatItCouldHitChanged) {
  GameObject* canvas = MakeCanvas("Canvas");
  // The probe is needed next to the counting graphic because the graphic only counts; the probe
  // turns hover changes into log entries.
  auto* target = MakeRect("Target", canvas, {0, 0}, {200, 200})->gameObject()->AddComponent<CountingGraphic>();
  target->gameObject()->AddComponent<PointerProbe>();
  RectTransform* cover = MakeRect("Cover", canvas, {0, 0}, {100, 100});
  cover->gameObject()->AddComponent<Image>();
  cover->gameObject()->AddComponent<PointerProbe>();
  // Cover is a later sibling of Target, so when active it lies on top. Hidden for now, it can
  // appear later without the pointer moving.
  cover->gameObject()->SetActive(false);
  Mouse({0, 0});
  Frame();
  ASSERT_EQ(EventLog(), (std::vector<std::string>{"Target enter -1"}));
  const int afterFirst = target->tests;
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(target->tests, afterFirst) << "nothing moved, nothing changed: no raycast";

  EventLog().clear();
  cover->gameObject()->SetActive(true);
  Frame();
  // Exit comes before enter, so there is no moment in which both objects are hovered. The mouse
  // has not moved since the first frame; the raycast is caused by the new graphic alone.
  EXPECT_EQ(EventLog(), (std::vector<std::string>{"Target exit -1", "Cover enter -1"}))
      << "a graphic appeared under the pointer";
  EventLog().clear();
  // The cover now spans 250 to 350 and no longer holds the pointer at the centre. Only a rect
  // value changed, so the layout change itself has to trigger the new raycast.
  cover->SetAnchoredPosition({300, 0});
  Frame();
  EXPECT_EQ(EventLog(), (std::vector<std::string>{"Cover exit -1", "Target enter -1"})) << "a layout moved it away";
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());

  const int beforePress = target->tests;
  Input::QueueMouseButton(0, true);
  Frame();
  // Only growth is checked, because how many hit tests one raycast makes on a graphic is not part
  // of the rule.
  EXPECT_GT(target->tests, beforePress) << "a press looks again";
  EXPECT_EQ(EventLog().back(), "Target down -1");
  Input::QueueMouseButton(0, false);
  Frame();
  const int beforeMove = target->tests;
  Mouse({10, 0});
  Frame();
  EXPECT_GT(target->tests, beforeMove) << "a move looks again";
}

TEST_F(UITest, WorldCanvasesAreHitThroughTheirCamera) {
  GameObject* camObj = scene->CreateObject("Camera");
  camObj->transform()->SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 5;  // 10 units tall over 1080 points: 108 points per unit
  GameObject* bar = MakeCanvas("Bar");
  bar->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  bar->GetComponent<Canvas>()->worldCamera = cam;
  auto* rt = bar->GetComponent<RectTransform>();
  rt->SetSizeDelta({200, 100});
  bar->transform()->SetPosition({2, 1, 0});
  // The scale turns canvas units into world units: 200 x 100 becomes 2 x 1. At 108 points per unit
  // the bar reaches 108 points to each side of its centre, so 100 to the right still hits and 120
  // does not.
  bar->transform()->SetLocalScale({0.01f, 0.01f, 1});  // 2 x 1 units
  MakeImage("Fill", bar, {0, 0}, {200, 100});
  // World (2, 1) is 216, 108 points right of and above the screen centre.
  EXPECT_EQ(RaycastAt({216, 108}), (std::vector<std::string>{"Fill"}));
  EXPECT_EQ(RaycastAt({216 + 100, 108}), (std::vector<std::string>{"Fill"}));
  EXPECT_EQ(RaycastAt({216 + 120, 108}), std::vector<std::string>{});
  bar->GetComponent<Canvas>()->worldCamera = nullptr;  // no camera tagged MainCamera either
  EXPECT_EQ(RaycastAt({216, 108}), std::vector<std::string>{});
}

// ------------------------------------------------------------------ buttons

struct ClickCase {
  const char* what;
  // Distances from the screen's centre with y up. The button is 200 x 100 there, so x = 20 is on
  // it and x = 400 is off it.
  Vec2 pressAt, moveTo, releaseAt;
  int clicks;
};

TEST_F(UITest, AButtonClicksOnceForAPressAndReleaseOnIt) {
  const ClickCase cases[] = {
      {"press and release on it", {0, 0}, {10, 0}, {20, 0}, 1},
      {"released outside", {0, 0}, {10, 0}, {400, 0}, 0},
      {"pressed outside, released on it", {400, 0}, {0, 0}, {0, 0}, 0},
      {"wandered out and back (no drag handler)", {0, 0}, {400, 0}, {0, 0}, 1},
  };
  GameObject* canvas = MakeCanvas("Canvas");
  Image* img = MakeImage("Button", canvas, {0, 0}, {200, 100});
  auto* button = img->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  for (const ClickCase& c : cases) {
    // The same button serves all cases, so a press left hanging by one case would show up as a
    // wrong count in the next.
    clicks = 0;
    Press(c.pressAt);
    // The move gets a frame of its own between press and release, so the pointer is really seen at
    // that point. In the last case it leaves the button and comes back; with no drag handler to
    // take the press over, the click survives.
    Mouse(c.moveTo);
    Frame();
    Release(c.releaseAt);
    Frame();
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
}

TEST_F(UITest, ANonInteractableButtonDoesNotClick) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* button = MakeImage("Button", canvas, {0, 0}, {200, 100})->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  button->SetInteractable(false);
  Press({0, 0});
  Release({0, 0});
  EXPECT_EQ(clicks, 0);
  // The button's own flag alone puts it into the Disabled state. The group on the canvas is
  // checked separately afterwards, with the flag back on, so each of the two can block a click by
  // itself.
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
  button->SetInteractable(true);
  canvas->AddComponent<CanvasGroup>()->interactable = false;
  Press({0, 0});
  Release({0, 0});
  EXPECT_EQ(clicks, 0) << "a canvas group that forbids interaction";
  // Allowing interaction again brings the click back, and the count of exactly 1 shows that the
  // two refused presses were dropped and not saved up.
  canvas->GetComponent<CanvasGroup>()->interactable = true;
  Press({0, 0});
  Release({0, 0});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, TheButtonTintShowsItsState) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* img = MakeImage("Button", canvas, {0, 0}, {200, 100});
  auto* button = img->gameObject()->AddComponent<Button>();
  img->color = {1, 0, 0, 1};
  Mouse({0, 0});
  Frame();
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Highlighted);
  Press({0, 0});
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
  // What is drawn is the image's own colour multiplied by the tint of the state, while the colour
  // field stays as the game set it. Checked directly after the press frame, so the tint has to
  // apply at once.
  EXPECT_EQ(img->drawColor(), MultiplyColors(img->color, button->colors.pressedColor));
  EXPECT_EQ(img->color, (Color{1, 0, 0, 1})) << "the game's colour is untouched";
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), img->gameObject());
  Release({500, 0});
  // Released off the button, so it is no longer hovered, but the press has made it the selected
  // object and letting go elsewhere does not undo that.
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Selected);
  Press({500, 300});  // a press on nothing clears the selection
  EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Normal);
}

// A button without a target graphic tints the Graphic on its own object; which one that is must be
// found again when graphics come and go, not kept from the first search.
TEST_F(UITest, TheButtonTintFollowsTheGraphicOnItsObject) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* first = MakeImage("Button", canvas, {0, 0}, {200, 100});
  GameObject* object = first->gameObject();
  auto* button = object->AddComponent<Button>();
  const Color disabled = button->colors.disabledColor;
  Frame();
  const Color enabledTint = first->tint();
  // The later checks tell tinted from untinted by comparing with the disabled colour; if the
  // normal tint were the same they would prove nothing, so the test stops here.
  ASSERT_NE(enabledTint, disabled);
  button->SetInteractable(false);
  // No frame runs between the call and the check: changing interactability has to update the tint
  // immediately.
  EXPECT_EQ(first->tint(), disabled);
  button->SetInteractable(true);
  EXPECT_EQ(first->tint(), enabledTint);

  // A second graphic on the same object must not take over: the first one found is kept as long as
  // it exists, and the newcomer keeps its own tint.
  auto* second = object->AddComponent<Image>();
  Frame();
  button->SetInteractable(false);
  EXPECT_EQ(first->tint(), disabled) << "the first graphic on the object is the one tinted";
  EXPECT_NE(second->tint(), disabled);
  button->SetInteractable(true);

  // After the frame the first image is gone, and a target remembered from the earlier search would
  // be dangling. The button has to search again and find the second image.
  Destroy(first);
  Frame();
  button->SetInteractable(false);
  EXPECT_EQ(second->tint(), disabled) << "with the first gone, the next graphic is the one tinted";
  button->SetInteractable(true);
  EXPECT_EQ(second->tint(), enabledTint);

  Destroy(second);
  Frame();
  button->SetInteractable(false);  // no graphic left: nothing to tint, nothing to crash on
  auto* third = object->AddComponent<Image>();
  // The button is already non-interactable at this point. Turning it on first makes the following
  // call a real change of state, which is what applies the tint to the new image.
  button->SetInteractable(true);
  button->SetInteractable(false);
  EXPECT_EQ(third->tint(), disabled) << "a graphic added later is found";
}

TEST_F(UITest, TwoTouchesPressTwoButtonsEachWithItsPointerId) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* left = MakeImage("Left", canvas, {-300, 0}, {200, 200});
  Image* right = MakeImage("Right", canvas, {300, 0}, {200, 200});
  left->gameObject()->AddComponent<PointerProbe>();
  right->gameObject()->AddComponent<PointerProbe>();

  // Two fingers go down in the same frame. The ids are neither zero nor consecutive, so an id used
  // as a position in a list would show.
  Input::QueueTouch(3, TouchPhase::Began, In({-300, 0}));
  Input::QueueTouch(7, TouchPhase::Began, In({300, 0}));
  Frame();
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(3));
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(7));
  Input::QueueTouch(3, TouchPhase::Ended, In({-300, 0}));
  Input::QueueTouch(7, TouchPhase::Ended, In({300, 0}));
  Frame();
  // Events come finger by finger in queue order, not kind by kind. A lifted finger also exits the
  // object it was over, after the click, because a touch does not hover on once it has left the
  // screen.
  EXPECT_EQ(EventLog(),
            (std::vector<std::string>{"Left enter 3", "Left down 3", "Right enter 7", "Right down 7", "Left up 3",
                                      "Left click 3", "Left exit 3", "Right up 7", "Right click 7", "Right exit 7"}));

  // A tap within one frame still presses and clicks; a finger lifted over the other button does not.
  EventLog().clear();
  Input::QueueTouch(1, TouchPhase::Began, In({300, 0}));
  Input::QueueTouch(1, TouchPhase::Ended, In({300, 0}));
  Input::QueueTouch(2, TouchPhase::Began, In({-300, 0}));
  Frame();
  // Finger 2 rests for a second frame, and the expected log has no entry for it: a still finger
  // produces no events.
  Frame();
  Input::QueueTouch(2, TouchPhase::Moved, In({300, 0}));
  // Move and lift are handled in one frame. The press belongs to Left, so up, begin, drag and end
  // go there although the finger is now over Right; Right only sees enter and exit, and neither of
  // them gets a click.
  Input::QueueTouch(2, TouchPhase::Ended, In({300, 0}));
  Frame();
  EXPECT_EQ(EventLog(),
            (std::vector<std::string>{"Right enter 1", "Right down 1", "Right up 1", "Right click 1", "Right exit 1",
                                      "Left enter 2", "Left down 2", "Left exit 2", "Right enter 2", "Left begin 2",
                                      "Left drag 2", "Left up 2", "Left end 2", "Right exit 2"}));
  Frame();
  EXPECT_EQ(EventSystem::current()->GetPointerData(2), nullptr) << "a finger is forgotten a frame after it lifts";
}

// ------------------------------------------------------------------ drags

TEST_F(UITest, DragsBeginPastTheThresholdAndGoToTheObjectThatBeganThem) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* area = MakeImage("Area", canvas, {0, 0}, {800, 400});
  auto* probe = area->gameObject()->AddComponent<PointerProbe>();
  Press({0, 0});
  Mouse({6, 0});  // under the 10-point threshold
  Frame();
  Mouse({30, 0});
  Frame();
  Mouse({500, 0});  // off the area: the drag stays with it
  Frame();
  // Released where the pointer already was, so there is no further drag event: only up and end,
  // both sent to the area although the pointer is off it.
  Release({500, 0});
  EXPECT_EQ(EventLog(), (std::vector<std::string>{"Area enter -1", "Area down -1", "Area begin -1", "Area drag -1",
                                                  "Area exit -1", "Area drag -1", "Area up -1", "Area end -1"}));
  // The centre of the screen, where the button went down, though the drag only began at the move
  // to x = 30.
  EXPECT_EQ(probe->lastPressPosition, (Vec2{960, 540}));
  ASSERT_EQ(probe->dragDeltas.size(), 2u);
  // Deltas count from the previous frame and not from the press: 30 - 6 = 24, then 500 - 30 = 470.
  // The 6 points below the threshold are not delivered later.
  EXPECT_EQ(probe->dragDeltas[0], (Vec2{24, 0}));
  EXPECT_EQ(probe->dragDeltas[1], (Vec2{470, 0}));
}

TEST_F(UITest, DraggingAListFromOneOfItsButtonsReleasesTheButtonWithoutAClick) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* list = MakeImage("List", canvas, {0, 0}, {800, 400});
  // The probe on the list can take drags, while the button below it cannot. The press goes to the
  // button and the drag passes up to the list.
  list->gameObject()->AddComponent<PointerProbe>();
  auto* item = MakeImage("Item", list->gameObject(), {0, 0}, {200, 100})->gameObject()->AddComponent<Button>();
  int clicks = 0;
  item->onClick.AddListener([&] { ++clicks; });
  Press({0, 0});
  EXPECT_TRUE(item->isPointerDown());
  // 40 points is past the threshold, so this frame begins the list's drag and takes the press from
  // the button.
  Mouse({0, 40});
  Frame();
  EXPECT_FALSE(item->isPointerDown()) << "the item let go when the list took the drag";
  // The pointer is back on the button when it is released, which without the drag would have been
  // a click. The move back also gives the list its second drag event within the release frame.
  Release({0, 0});
  EXPECT_EQ(clicks, 0);
  // The list is entered though the pointer is over its child, since hovering a child counts for
  // the parent as well. There is no down or up for it, because the press was handled by the
  // button.
  EXPECT_EQ(EventLog(), (std::vector<std::string>{"List enter -1", "List begin -1", "List drag -1", "List drag -1",
                                                  "List end -1"}));
}

// ------------------------------------------------------------------ listeners

TEST_F(UITest, PersistentListenersCallTheNamedMethodWithTheirArgument) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* button = MakeImage("Button", canvas, {0, 0}, {200, 100})->gameObject()->AddComponent<Button>();
  GameObject* target = scene->CreateObject("Target");
  auto* probe = target->AddComponent<ListenerProbe>();
  GameObject* panel = scene->CreateObject("Panel");

  // Builds a call without an argument value. The lines below fill in the one field that fits the
  // argument kind, on the element just pushed, so each push must be followed directly by its own
  // value.
  auto call = [&](GameObject* t, std::string component, std::string method, ListenerArgument arg) {
    PersistentCall c;
    c.target = t;
    c.component = std::move(component);
    c.method = std::move(method);
    c.argument = arg;
    return c;
  };
  button->onClick.persistentCalls.push_back(call(target, "ListenerProbe", "Ping", ListenerArgument::None));
  button->onClick.persistentCalls.push_back(call(target, "ListenerProbe", "Add", ListenerArgument::Int));
  button->onClick.persistentCalls.back().intArgument = 7;
  button->onClick.persistentCalls.push_back(call(target, "ListenerProbe", "Ratio", ListenerArgument::Float));
  button->onClick.persistentCalls.back().floatArgument = 0.25f;
  button->onClick.persistentCalls.push_back(call(target, "", "Say", ListenerArgument::String));  // every component
  button->onClick.persistentCalls.back().stringArgument = "你好";
  button->onClick.persistentCalls.push_back(call(target, "ListenerProbe", "Take", ListenerArgument::Object));
  button->onClick.persistentCalls.back().objectArgument = panel;
  // The named component may also be the game object itself. The bool argument is left at its
  // default, and the check that the panel ends up inactive depends on that default being false.
  button->onClick.persistentCalls.push_back(call(panel, "GameObject", "SetActive", ListenerArgument::Bool));
  button->onClick.AddListener([&] { probe->calls.push_back("runtime"); });

  Press({0, 0});
  Release({0, 0});
  // Persistent calls run in list order and the listener added from code after them. "Ratio 0.25"
  // and "Take Panel" show that each call got its own argument field.
  EXPECT_EQ(probe->calls,
            (std::vector<std::string>{"Ping", "Add 7", "Ratio 0.25", "Say 你好", "Take Panel", "runtime"}));
  EXPECT_FALSE(panel->activeSelf());

  // A gone target does nothing; an unknown method is logged once and skipped.
  Log::ResetOnce();
  // Collects log output from here on. The once-only record is cleared before it, or a message
  // already logged earlier in the process would not appear again.
  Log::Capture log;
  probe->calls.clear();
  button->onClick.persistentCalls.push_back(call(target, "ListenerProbe", "NoSuchMethod", ListenerArgument::None));
  // The panel is both the argument of Take and the target of SetActive. Afterwards Take still runs
  // with null, while the SetActive call has no target left and is skipped.
  Destroy(panel);
  Frame();
  button->Press();
  button->Press();
  EXPECT_TRUE(log.Contains("NoSuchMethod"));
  // Two presses with six entries each: Ping, Add, Ratio, Say, Take and the runtime listener.
  // Neither the call with the gone target nor the one with the unknown method adds anything or
  // stops the calls around it.
  ASSERT_EQ(probe->calls.size(), 12u);
  EXPECT_EQ(probe->calls[4], "Take null");

  button->onClick.RemoveAllListeners();
  probe->calls.clear();
  button->Press();
  EXPECT_TRUE(probe->calls.empty()) << "remove-all drops the scene's listeners too";
}

TEST_F(UITest, ListenersLoadFromContentAndFollowTheirTargetIntoCopies) {
  GameObject* root = MakeCanvas("Widget");
  auto* button = MakeImage("Button", root, {0, 0}, {200, 100})->gameObject()->AddComponent<Button>();
  GameObject* target = scene->CreateObject("Target", root);
  target->AddComponent<ListenerProbe>();

  LoadContext ctx("widget.json");
  // The content names its target as text. Only the ResolveReferences step below, given the root to
  // search under, connects it with the object, so the button must not be pressed between the two.
  FieldCodec<UIEvent<>>::Load(button->onClick,
                              Json::parse(R"([{"target": "Target", "component": "ListenerProbe", "method": "Add",
                                               "argument": "Int", "int": 3}])"),
                              ctx, "onClick");
  ctx.ResolveReferences({root});
  ASSERT_EQ(button->onClick.GetPersistentEventCount(), 1u);
  EXPECT_EQ(button->onClick.GetPersistentMethodName(0), "Add");

  GameObject* copy = Instantiate(root);
  copy->GetComponentInChildren<Button>()->Press();
  // Instantiate has redirected the reference to the matching child inside the copy. Had it kept
  // the old pointer, the call would have landed in the original's probe, which is checked to be
  // empty.
  EXPECT_EQ(copy->FindChild("Target")->GetComponent<ListenerProbe>()->calls, std::vector<std::string>{"Add 3"});
  EXPECT_TRUE(target->GetComponent<ListenerProbe>()->calls.empty()) << "the copy calls its own target";

  LoadContext bad("widget.json");
  // A listener list has to be an array. A lone object is refused with an error and not read as a
  // list of one.
  EXPECT_THROW(FieldCodec<UIEvent<>>::Load(button->onClick, Json::parse(R"({"method": "Add"})"), bad, "onClick"),
               ContentError);
}

TEST_F(UITest, AnEventTriggerRunsTheListenersOfTheMatchingEntry) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* pad = MakeImage("AttackButton", canvas, {0, 0}, {200, 200});
  auto* trigger = pad->gameObject()->AddComponent<EventTrigger>();
  auto* probe = canvas->AddComponent<ListenerProbe>();
  for (auto [type, method] :
       {std::pair{EventTriggerType::PointerDown, "Ping"}, std::pair{EventTriggerType::PointerUp, "Say"}}) {
    PersistentCall c;
    c.target = canvas;
    c.component = "ListenerProbe";
    c.method = method;
    // Both calls carry a string, though Ping takes no parameter; it still runs and just ignores
    // the argument. Say is the one that shows it, as "Say up".
    c.argument = ListenerArgument::String;
    c.stringArgument = "up";
    // Every event kind has its own entry and list of listeners, so a press runs only the first
    // call and leaves the second for the release.
    trigger->Entry(type).callback.persistentCalls.push_back(c);
  }
  Press({0, 0});
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Ping"});
  // 300 is off the 200-unit pad. The up event goes to the object that was pressed and not to
  // whatever lies under the pointer, so an attack button held and slid off still reports its
  // release.
  Release({300, 0});
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Ping", "Say up"}));
}

// ------------------------------------------------------------------ slider and toggle

TEST_F(UITest, ASliderClampsRoundsAndFollowsThePointer) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* bg = MakeImage("Slider", canvas, {0, 0}, {400, 40});
  auto* slider = bg->gameObject()->AddComponent<Slider>();
  RectTransform* fillArea = MakeRect("Fill Area", bg->gameObject());
  // Fill area and fill both stretch over their parents with no margin, so the fill's width is
  // simply the slider's value times 400 points.
  fillArea->SetAnchorMin({0, 0});
  fillArea->SetAnchorMax({1, 1});
  fillArea->SetSizeDelta({0, 0});
  RectTransform* fill = MakeImage("Fill", fillArea->gameObject())->rectTransform();
  fill->SetAnchorMin({0, 0});
  fill->SetAnchorMax({1, 1});
  fill->SetSizeDelta({0, 0});
  slider->fillRect = fill;
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

  struct Case {
    float min, max;
    bool whole;
    float set, expected;
  };
  // Out-of-range values go to the nearer end, whole numbers round to the nearest (3.6 to 4, 5.4 to
  // 5), and NaN, which no comparison would clamp, becomes the minimum.
  for (const Case& c : {Case{0, 1, false, 1.5f, 1}, Case{0, 1, false, -2, 0}, Case{0, 10, true, 3.6f, 4},
                        Case{-5, 5, false, NAN, -5}, Case{2, 8, true, 5.4f, 5}}) {
    // The range is set before the value because the value is clamped against the range in force at
    // that moment.
    slider->SetMinValue(c.min);
    slider->SetMaxValue(c.max);
    slider->SetWholeNumbers(c.whole);
    slider->SetValue(c.set);
    EXPECT_EQ(slider->value(), c.expected) << c.set;
  }
  slider->SetMinValue(0);
  slider->SetMaxValue(1);
  slider->SetWholeNumbers(false);
  // Puts the slider at a value other than the one the press will give, so that the press counts as
  // a change. Together with clearing the list, only calls caused by the pointer are counted below.
  slider->SetValueWithoutNotify(0.5f);
  seen.clear();
  Press({-100, 0});  // a quarter of the way along
  // The slider spans -200 to 200 around the centre, so -100 is (-100 + 200) / 400 = 0.25 of the
  // way. A press alone sets the value, with no drag needed.
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
  ExpectRectNear(WorldRect(fill), Rect::MinMax(760, 520, 860, 560), "fill at a quarter");
  Mouse({100, 0});
  Frame();
  Release({100, 0});
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
  // One call for the press and one for the move to 0.75. The release at the same point changes
  // nothing and so notifies nobody.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NEAR(seen[0], 0.25f, 1e-4f);
  EXPECT_NEAR(seen[1], 0.75f, 1e-4f);
}

TEST_F(UITest, ASliderPassesItsValueToADynamicListener) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* slider = MakeImage("Volume", canvas, {0, 0}, {400, 40})->gameObject()->AddComponent<Slider>();
  auto* probe = canvas->AddComponent<ListenerProbe>();
  PersistentCall c;
  c.target = canvas;
  c.component = "ListenerProbe";
  c.method = "Ratio";
  // Dynamic hands on the value the event itself was raised with, here the slider's new value,
  // instead of an argument stored in the call.
  c.argument = ListenerArgument::Dynamic;
  slider->onValueChanged.persistentCalls.push_back(c);
  slider->SetValue(0.4f);
  slider->SetValue(0.4f);  // no change, no call
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Ratio 0.40"});
}

TEST_F(UITest, AToggleFlipsOnClickAndShowsItsCheckMark) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* toggle = MakeImage("Toggle", canvas, {0, 0}, {60, 60})->gameObject()->AddComponent<Toggle>();
  Image* check = MakeImage("Checkmark", toggle->gameObject(), {0, 0}, {40, 40});
  toggle->graphic = check;
  // Sets the starting state without a callback. The expected list at the end, {false, true}, would
  // otherwise be easy to upset by one entry from the set-up.
  toggle->SetIsOnWithoutNotify(true);
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  // The 40-unit check mark covers the centre and is hit first. The press has to travel up to the
  // toggle on its parent.
  Press({0, 0});
  Release({0, 0});
  EXPECT_FALSE(toggle->isOn());
  // The check mark is hidden by drawing it fully transparent; its object stays active.
  EXPECT_EQ(check->drawColor().a, 0);
  Press({0, 0});
  Release({0, 0});
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(check->drawColor().a, 1);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

// ------------------------------------------------------------------ images

float Area(const std::vector<UIQuad>& quads) {
  // The signed parts of all quads are added up and the sign is dropped only at the end. That works
  // for either winding but needs all quads to share one, as opposite ones would cancel.
  float a = 0;
  for (const UIQuad& q : quads) {
    // Shoelace over the four corners (a triangle repeats its last one).
    for (int i = 0; i < 4; ++i) {
      // The last corner is joined back to the first. For a triangle that repeats its last corner,
      // the edge between the two equal points adds x * y - x * y = 0, so no special case is
      // needed.
      const Vec3 p = q.corners[i], n = q.corners[(i + 1) % 4];
      a += 0.5f * (p.x * n.y - n.x * p.y);
    }
  }
  return std::fabs(a);
}

Rect BoundsOf(const std::vector<UIQuad>& quads) {
  // The start values are inverted so that the first corner replaces them all. Without quads they
  // come back unchanged, as infinities with min above max, which callers must not compare with a
  // tolerance.
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const UIQuad& q : quads)
    for (const Vec3& c : q.corners) {
      x0 = std::min(x0, c.x);
      y0 = std::min(y0, c.y);
      x1 = std::max(x1, c.x);
      y1 = std::max(y1, c.y);
    }
  return Rect::MinMax(x0, y0, x1, y1);
}

TEST_F(UITest, ImageFillAmountStaysBetweenZeroAndOne) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* img = MakeImage("Bar", canvas);
  for (auto [set, expected] :
       {std::pair{1.5f, 1.0f}, std::pair{-0.25f, 0.0f}, std::pair{0.4f, 0.4f}, std::pair{NAN, 0.0f}}) {
    img->SetFillAmount(set);
    // Too large, negative and ordinary values, and NaN, which counts as empty. Exact comparison is
    // fine because clamped values are the limits themselves and 0.4f passes through unchanged.
    EXPECT_EQ(img->fillAmount(), expected) << set;
  }
  // A value loaded from content out of range is clamped where it is used.
  LoadContext ctx("bar.json");
  // Loading writes the field directly and does not pass through SetFillAmount, so a 3 can be
  // stored; the getter has to clamp it when it is read.
  LoadFields({&Image::StaticType().fields}, img, Json::parse(R"({"fillAmount": 3})"), ctx, "Image");
  EXPECT_EQ(img->fillAmount(), 1.0f);
}

struct FillCase {
  const char* what;
  FillMethod method;
  // What the number means depends on the method: for Horizontal 0 is left and 1 right, for
  // Radial360 0 is bottom and 2 top, for Radial90 0 is the bottom-left corner and 2 the top-right
  // one.
  int origin;
  bool clockwise;
  float amount;
  // Bounds alone cannot tell a triangle from the full square: half of a Radial90 fill touches all
  // four sides. The area beside it settles that.
  Rect covered;  // bounds of what is drawn, in a 0..100 square
  float area;
};

TEST_F(UITest, FillsCoverTheRightPartOfTheRect) {
  // The top-right corner case in numbers: a quarter of 90 degrees is 22.5, and 100 * tan(22.5) =
  // 41.42. Starting along the top edge, the triangle reaches down to 100 - 41.42 = 58.58 on the
  // left side and covers 100 * 41.42 / 2 = 2071.
  const FillCase cases[] = {
      {"horizontal from the left", FillMethod::Horizontal, 0, true, 0.25f, Rect::MinMax(0, 0, 25, 100), 2500},
      {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.25f, Rect::MinMax(75, 0, 100, 100), 2500},
      {"vertical from the top", FillMethod::Vertical, 1, true, 0.5f, Rect::MinMax(0, 50, 100, 100), 5000},
      {"radial 360 from the bottom, clockwise", FillMethod::Radial360, 0, true, 0.25f, Rect::MinMax(0, 0, 50, 50),
       2500},
      {"radial 360 from the bottom, counter-clockwise", FillMethod::Radial360, 0, false, 0.25f,
       Rect::MinMax(50, 0, 100, 50), 2500},
      {"radial 360 from the top, clockwise", FillMethod::Radial360, 2, true, 0.5f, Rect::MinMax(50, 0, 100, 100), 5000},
      {"radial 180 from the bottom, clockwise", FillMethod::Radial180, 0, true, 0.5f, Rect::MinMax(0, 0, 50, 100),
       5000},
      {"radial 180 from the left, counter-clockwise", FillMethod::Radial180, 1, false, 0.5f,
       Rect::MinMax(0, 0, 100, 50), 5000},
      {"radial 90 from the bottom-left, clockwise", FillMethod::Radial90, 0, true, 0.5f, Rect::MinMax(0, 0, 100, 100),
       5000},
      {"radial 90 from the top-right, counter-clockwise", FillMethod::Radial90, 2, false, 0.25f,
       Rect::MinMax(0, 58.57864f, 100, 100), 2071.068f},
      {"nothing", FillMethod::Radial360, 0, true, 0, Rect::MinMax(INFINITY, INFINITY, -INFINITY, -INFINITY), 0},
  };
  for (const FillCase& c : cases) {
    std::vector<UIQuad> quads;
    BuildFillMesh(quads, nullptr, {0, 0, 100, 100}, {0, 0, 1, 1}, Color::White(), c.method, c.origin, c.clockwise,
                  c.amount);
    // An empty fill has infinite bounds, and the difference of two equal infinities is NaN, which
    // would fail the comparison. For that case the area of 0 is the whole check.
    if (c.area > 0) ExpectRectNear(BoundsOf(quads), c.covered, c.what);
    EXPECT_NEAR(Area(quads), c.area, 0.05f) << c.what;
  }
  // Every origin and direction sweeps the same share: a 360 fill of a square covers k/8 of it at
  // k eighths of a turn; a 90 fill from a corner covers the triangle (or square minus triangle)
  // its edge cuts off.
  for (int origin = 0; origin < 4; ++origin) {
    for (bool cw : {true, false}) {
      // Includes both ends: 0 must draw nothing and 8 the whole square. Each eighth of a turn is a
      // triangle from the centre with base 50 and height 50, an area of 1250 wherever the sweep
      // starts.
      for (int k = 0; k <= 8; ++k) {
        std::vector<UIQuad> quads;
        BuildFillMesh(quads, nullptr, {0, 0, 100, 100}, {0, 0, 1, 1}, Color::White(), FillMethod::Radial360, origin, cw,
                      k / 8.0f);
        EXPECT_NEAR(Area(quads), 10000.0f * float(k) / 8, 0.05f)
            << "360, origin " << origin << " cw " << cw << " k " << k;
      }
      for (float amount : {0.2f, 0.5f, 0.8f}) {
        std::vector<UIQuad> quads;
        BuildFillMesh(quads, nullptr, {0, 0, 100, 100}, {0, 0, 1, 1}, Color::White(), FillMethod::Radial90, origin, cw,
                      amount);
        const float phi = 90 * amount * kDeg2Rad;
        // Up to 45 degrees the swept part is a triangle of 100 * 100 * tan(phi) / 2. Beyond that
        // it is the square minus the triangle still open. For 0.2 the angle is 18 degrees and the
        // area about 1625; for 0.8 it is 72 degrees and 10000 - 1625 = 8375.
        const float expected = amount <= 0.5f ? 5000 * std::tan(phi) : 10000 - 5000 * std::tan(kPi / 2 - phi);
        EXPECT_NEAR(Area(quads), expected, 0.1f) << "90, origin " << origin << " cw " << cw << " amount " << amount;
      }
    }
  }
  // uvs follow the part drawn.
  std::vector<UIQuad> part;
  // The fourth argument gives the uv range as its two corners, u from 0.5 to 1 and v from 0 to
  // 0.5. Half of the width ends at u = 0.75 while v keeps its full range; quad corners 1 and 2 are
  // the right-hand ones.
  BuildFillMesh(part, nullptr, {0, 0, 100, 100}, {0.5f, 0, 1, 0.5f}, Color::White(), FillMethod::Horizontal, 0, true,
                0.5f);
  ASSERT_EQ(part.size(), 1u);
  EXPECT_EQ(part[0].uv[1], (Vec2{0.75f, 0}));
  EXPECT_EQ(part[0].uv[2], (Vec2{0.75f, 0.5f}));
}

// ------------------------------------------------------------------ text

struct RichCase {
  const char* text;
  // One inner vector per line of text, holding that line's runs in order. An empty line is present
  // but has no runs.
  std::vector<std::vector<TextRun>> lines;
};

// The defaults stand for a run no tag has touched: no colour of its own, size 0 and not bold.
// Cases name only what a tag changes.
TextRun R(std::string t, std::optional<Color> c = std::nullopt, int size = 0, bool bold = false) {
  TextRun r;
  r.text = std::move(t);
  r.color = c;
  r.size = size;
  r.bold = bold;
  return r;
}

TEST_F(UITest, RichTextColourTagsSplitTheTextIntoColouredRuns) {
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  // Three rules that are easy to break: closing a nested colour returns to the outer one; an
  // unclosed tag holds to the end of the text; and a tag that cannot be read stays in the text as
  // typed, together with its closing tag. Eight hex digits carry alpha, so 80 gives 128 / 255.
  const RichCase cases[] = {
      {"plain", {{R("plain")}}},
      {"a<color=#ff0000>b</color>c", {{R("a"), R("b", red), R("c")}}},
      {"<color=#0000FF80>x</color>", {{R("x", Color{0, 0, 1, 128 / 255.0f})}}},
      {"<color=red>r<color=#0000ff>b</color>r</color>", {{R("r", red), R("b", blue), R("r", red)}}},
      {"<color=\"#ff0000\">q</color>", {{R("q", red)}}},
      {"<color=#ff0000>open to the end", {{R("open to the end", red)}}},
      {"<color=#zzzzzz>x</color>", {{R("<color=#zzzzzz>x</color>")}}},
      {"</color>x", {{R("</color>x")}}},
      {"1 < 2 > 0", {{R("1 < 2 > 0")}}},
      {"<size=40>大</size>字", {{R("大", std::nullopt, 40), R("字")}}},
      {"<b>粗</b>", {{R("粗", std::nullopt, 0, true)}}},
      {"第一行\r\n<color=red>第二</color>行", {{R("第一行")}, {R("第二", red), R("行")}}},
      {"a\n\nb", {{R("a")}, {}, {R("b")}}},
  };
  for (const RichCase& c : cases) {
    const std::vector<TextLine> lines = ParseRichText(c.text);
    // Must stop the test on a mismatch, since the loop below indexes the expected lines by the
    // parsed ones.
    ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].runs, c.lines[i]) << c.text << " line " << i;
  }
  // With rich text switched off, the tags are ordinary characters and the whole text is a single
  // run.
  EXPECT_EQ(ParseRichText("<color=red>x</color>", false)[0].runs, std::vector<TextRun>{R("<color=red>x</color>")});
  // Stripping removes the tags the parser knows and keeps their content and the line break. The
  // unknown <q> is text and stays.
  EXPECT_EQ(StripRichText("a<color=red>b</color>\n<b>c</b> <q>"), "ab\nc <q>");
}

TEST_F(UITest, ALabelDrawsChineseRunsInTheirColoursWhereItIsAligned) {
  if (Font::Path().empty()) GTEST_SKIP() << "no font installed";
  ASSERT_TRUE(Font::HasGlyphs("能量测试"));
  GameObject* canvas = MakeCanvas("Canvas");
  RectTransform* rt = MakeRect("Energy", canvas, {0, 0}, {600, 200});
  auto* label = rt->gameObject()->AddComponent<Text>();
  label->text = "能量<color=#ff0000>测试</color>";
  label->fontSize = 40;
  label->color = {1, 1, 1, 0.5f};
  label->alignment = TextAnchor::MiddleCenter;

  UIDrawList list;
  list.Build();
  auto quads = list.QuadsOf(label);
  // One quad for each run and not one per glyph: four characters in two colours give two quads.
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0]->color, (Color{1, 1, 1, 0.5f}));
  EXPECT_EQ(quads[1]->color, (Color{1, 0, 0, 0.5f})) << "the tag's colour, the label's fade";
  // The two runs sit side by side, centred in the rect.
  EXPECT_NEAR(quads[0]->corners[1].x, quads[1]->corners[0].x, 1e-3f);
  // The middle between the left run's left edge and the right run's right edge. It may be off by a
  // point because run widths come from rasterised glyphs.
  EXPECT_NEAR((quads[0]->corners[0].x + quads[1]->corners[1].x) / 2, 960, 1.0f);
  EXPECT_NEAR((quads[0]->corners[0].y + quads[0]->corners[3].y) / 2, 540, 1.0f);
  // The glyphs are really there.
  const Texture* tex = quads[1]->texture;
  ASSERT_NE(tex, nullptr);
  int inked = 0;
  // Starts at byte 3 and steps by 4 to look only at the alpha of each RGBA pixel. A blank texture
  // of the right size would pass every check above but not this one.
  for (size_t i = 3; i < tex->pixels().size(); i += 4) inked += tex->pixels()[i] > 128;
  EXPECT_GT(inked, 50);

  // On a half-size screen the runs rasterise at half the pixels and cover half the points.
  const float widthBefore = quads[1]->corners[1].x - quads[1]->corners[0].x;
  // Copied out before the list is built again: the quads are pointers into the list, so after
  // Build they have to be fetched anew.
  const int pixelsBefore = tex->height();
  Screen::SetSize(960, 540);
  list.Build();
  quads = list.QuadsOf(label);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_NEAR(quads[1]->corners[1].x - quads[1]->corners[0].x, widthBefore / 2, 2.0f);
  // Half the height is expected; 0.6 leaves room for rounding to whole pixels. Had the old texture
  // been reused and merely drawn smaller, its height would be unchanged.
  EXPECT_LT(quads[1]->texture->height(), pixelsBefore * 0.6f);
}

// ------------------------------------------------------------------ draw list

TEST_F(UITest, TheDrawListFollowsSortingGroupsAndMasks) {
  // The canvas with the higher order is created first, so batches in creation order would come out
  // the wrong way round in the checks below.
  GameObject* top = MakeCanvas("Top", 10);
  GameObject* bottom = MakeCanvas("Bottom", 0);
  Image* a = MakeImage("A", bottom, {0, 0}, {100, 100});
  Image* b = MakeImage("B", top, {0, 0}, {100, 100});
  MakeImage("Gone", bottom)->gameObject()->SetActive(false);
  auto* group = bottom->AddComponent<CanvasGroup>();
  // The group's alpha multiplies with the image's own: 0.5 * 0.5 = 0.25 on A. The canvas named Top
  // is outside the group.
  group->alpha = 0.5f;
  a->color = {1, 1, 1, 0.5f};

  RectTransform* viewport = MakeRect("Viewport", bottom, {300, 0}, {100, 100});
  viewport->gameObject()->AddComponent<RectMask2D>();
  Image* wide = MakeImage("Wide", viewport->gameObject(), {0, 0}, {300, 100});
  // Spans 350 to 450 from the viewport's centre while the mask ends at 50, so it must give no quad
  // at all, not an empty one.
  MakeImage("Outside", viewport->gameObject(), {400, 0}, {100, 100});

  UIDrawList list;
  list.Build();
  ASSERT_EQ(list.batches().size(), 2u);
  EXPECT_EQ(list.batches()[0].canvas.Get(), bottom->GetComponent<Canvas>());
  EXPECT_EQ(list.batches()[1].canvas.Get(), top->GetComponent<Canvas>());
  ASSERT_EQ(list.batches()[0].quads.size(), 2u) << "A and the clipped part of Wide";
  EXPECT_FLOAT_EQ(list.batches()[0].quads[0].color.a, 0.25f);
  ASSERT_EQ(list.QuadsOf(b).size(), 1u);

  // The wide image is cut at the mask's edges and its uvs with it.
  auto cut = list.QuadsOf(wide);
  ASSERT_EQ(cut.size(), 1u);
  // The image would run from 1110 to 1410, but the mask around x = 1260 shows only 1210 to 1310.
  // The cuts lie 100 and 200 units into 300, hence u = 1/3 and 2/3; without new uvs the picture
  // would be squeezed instead of cropped.
  EXPECT_NEAR(cut[0]->corners[0].x, 1210, 1e-3f);
  EXPECT_NEAR(cut[0]->corners[1].x, 1310, 1e-3f);
  EXPECT_NEAR(cut[0]->uv[0].x, 1 / 3.0f, 1e-5f);
  EXPECT_NEAR(cut[0]->uv[1].x, 2 / 3.0f, 1e-5f);
  EXPECT_NEAR(cut[0]->uv[2].y, 1, 1e-5f);
  // An upright quad is already cut to the mask in its geometry, so it needs no further clipping
  // when it is drawn.
  EXPECT_FALSE(cut[0]->clipped);
}

// ------------------------------------------------------------------ pointer positions

TEST_F(UITest, PointerPositionsFollowTheScreenSize) {
  // On a half-size screen the scaler halves the layout; the mouse is reported in the same points.
  Screen::SetSize(960, 540);
  GameObject* canvas = MakeCanvas("Canvas");
  RectTransform* corner = MakeRect("Corner", canvas, {-380, 170}, {100, 100});  // centred on (290, 355)
  corner->gameObject()->AddComponent<Image>();
  // The fixture's In() assumes a 1920 x 1080 screen, so the flip to y down is done here by hand
  // with the height of 540.
  Input::QueueMouseMove({290, 540 - 355});
  Frame();
  EXPECT_EQ(Input::mousePositionBottomUp(), Vec2(290, 355));
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(corner, Input::mousePositionBottomUp(), nullptr));
  // The event system is asked separately from the rect check above: both must read the mouse in
  // the same points, or hover and game code would disagree on a resized screen.
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject()) << "the UI's own reading of the same mouse";
}

// ------------------------------------------------------------------ pixels (needs a display)

constexpr Color kBack{0.1f, 0.2f, 0.3f, 1}, kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1},
    kMagenta{1, 0, 1, 1};

// Compares colour only and ignores alpha. The tolerance of 0.02 is about 5 of 255 steps, enough
// for rounding to bytes but not for blended edge pixels.
bool Near(Color a, Color b, float tol = 0.02f) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

// One read of a whole target, for looking at blocks of pixels (x, y from the bottom-left).
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // A null target reads the window itself. The size is stored for At and Count, which must not be
  // used when this returns false, since the buffer may then not hold w * h pixels.
  bool Read(const RenderTexture* target, int w, int h) {
    width = w;
    height = h;
    return Graphics::ReadPixels(target, 0, 0, w, h, rgba);
  }
  [[nodiscard]] Color At(int x, int y) const {
    // Rows are stored from the bottom up with 4 bytes to a pixel. There is no range check here;
    // Count clamps its block before it calls this, and direct callers have to stay inside the
    // image.
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }
  // Pixels of [x0, x1) x [y0, y1) that pass a test.
  template <class Fn>
  [[nodiscard]] int Count(int x0, int y0, int x1, int y1, Fn pass) const {
    int n = 0;
    // The block is cut to the image first, so callers may pass one that reaches past the edge. The
    // upper bounds are exclusive, which lets neighbouring blocks share a border without counting a
    // pixel twice.
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) n += pass(At(x, y));
    return n;
  }
  [[nodiscard]] int Count(int x0, int y0, int x1, int y1, Color c) const {
    return Count(x0, y0, x1, y1, [c](Color p) { return Near(p, c); });
  }
};

// The UI drawn into a real window (hidden) of 1280x720 pixels, while layout and input keep the
// 1920x1080 screen points: every point is 2/3 of a pixel.
class UIRender : public UITest {
 protected:
  void SetUp() override {
    // Checked before anything else is created. A skipped SetUp still gets its TearDown, which then
    // finds ready false and leaves the state alone.
    if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display: pixel tests run under Xvfb";
    UITest::SetUp();
    // Set before the window is opened, so that TearDown also cleans up when one of the assertions
    // below ends SetUp early.
    ready = true;
    ASSERT_EQ(testsupport::OpenHiddenWindow(backend, 1280, 720), "");
    ASSERT_EQ(Screen::pixelWidth(), 1280);
    ASSERT_EQ(Screen::pixelHeight(), 720);
    // The screen must still be 1920 points wide over 1280 pixels. If opening the window had
    // changed the points as well, every pixel position worked out in these tests would be wrong.
    ASSERT_EQ(Screen::width(), 1920);
  }
  void TearDown() override {
    if (!ready) return;
    UITest::TearDown();
    testsupport::CloseHiddenWindow(backend);
    // Opening the window made pixels and points differ. Setting them equal again keeps tests that
    // run later without a window from rasterising at two thirds.
    Screen::SetPixelSize(Screen::width(), Screen::height());
  }
  Camera* MakeCamera(const std::string& name, Vec3 at, float size) {
    GameObject* o = scene->CreateObject(name);
    o->transform()->SetPosition(at);
    auto* c = o->AddComponent<Camera>();
    c->orthographicSize = size;
    // The background is a colour none of the drawn shapes use, so leftover background can be
    // counted just like a shape.
    c->backgroundColor = kBack;
    return c;
  }
  // Wide limits, because glyph edges are blended with what lies behind them; mostly yellow pixels
  // still count.
  static bool Yellow(Color c) { return c.r > 0.7f && c.g > 0.7f && c.b < 0.3f; }

  platform::WindowBackend backend;
  bool ready = false;
};

TEST_F(UIRender, PixelsOfAnImageTextFillAndMaskLandWhereTheLayoutPutsThem) {
  MakeCamera("Main", {0, 0, -10}, 5);
  GameObject* canvas = MakeCanvas("HUD");
  // Centred on point (360, 840), 240 x 120 points: pixels [160, 320) x [520, 600).
  MakeImage("Red", canvas, {-600, 300}, {240, 120})->color = kRed;
  // Points [810, 1110) x [780, 900), half filled from the left: pixels [540, 640) x [520, 600).
  Image* fill = MakeImage("Fill", canvas, {0, 300}, {300, 120});
  fill->color = kGreen;
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillOrigin = 0;
  fill->SetFillAmount(0.5f);
  // A label in points [1320, 1800) x [720, 960): pixels [880, 1200) x [480, 640).
  auto* label = MakeRect("Label", canvas, {600, 300}, {480, 240})->gameObject()->AddComponent<Text>();
  label->text = "免疫";
  label->fontSize = 96;
  label->color = {1, 1, 0, 1};
  label->alignment = TextAnchor::MiddleCenter;
  // A mask over points [240, 480) x [180, 420): pixels [160, 320) x [120, 280). One bar inside it
  // is axis-aligned (cut on the CPU), the other turned (cut by the scissor).
  RectTransform* viewport = MakeRect("Viewport", canvas, {-600, -240}, {240, 240});
  viewport->gameObject()->AddComponent<RectMask2D>();
  MakeImage("Wide", viewport->gameObject(), {0, 60}, {600, 60})->color = kBlue;
  Image* tilted = MakeImage("Tilted", viewport->gameObject(), {0, -60}, {600, 40});
  tilted->color = kMagenta;
  // A turned quad cannot be cut to the mask by moving its corners, so this bar takes the other
  // clipping path and must end at the same edges.
  tilted->transform()->SetLocalEulerAngles({0, 0, 15});
  World::Get().RunFrames(2);

  Pixels px;
  ASSERT_TRUE(px.Read(nullptr, 1280, 720));
  struct Case {
    const char* what;
    int x0, y0, x1, y1;
    Color colour;
    int count;
  };
  // The first block is 10 pixels larger than the image on every side. Red must fill exactly 160 *
  // 80 pixels and background the remaining 5200, so an image that is shifted, grown or blurred at
  // its border fails one of the two.
  const Case cases[] = {
      {"the image covers exactly its rect", 150, 510, 330, 610, kRed, 160 * 80},
      {"the camera's background around it", 150, 510, 330, 610, kBack, 180 * 100 - 160 * 80},
      {"the fill covers the left half", 540, 520, 640, 600, kGreen, 100 * 80},
      {"and nothing of the right half", 640, 510, 750, 610, kGreen, 0},
      {"the axis-aligned bar stays inside the mask", 0, 0, 160, 720, kBlue, 0},
      {"on the right too", 320, 0, 1280, 720, kBlue, 0},
      {"the mask's full width of it", 160, 220, 320, 260, kBlue, 160 * 40},
      {"the turned bar stays left of the mask", 0, 0, 160, 720, kMagenta, 0},
      {"right of it", 320, 0, 1280, 720, kMagenta, 0},
      {"below it", 0, 0, 1280, 120, kMagenta, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(px.Count(c.x0, c.y0, c.x1, c.y1, c.colour), c.count) << c.what;
  // The turned bar is cut at the mask's edges, not missing: it reaches both.
  EXPECT_GT(px.Count(160, 120, 162, 280, kMagenta), 0);
  // A strip two pixels wide just inside the right edge of the mask. Together with the left strip
  // it shows that the bar crosses the whole mask.
  EXPECT_GT(px.Count(318, 120, 320, 280, kMagenta), 0);

  // The label's glyphs: inside its rect, centred in it, none elsewhere.
  const int inked = px.Count(880, 480, 1200, 640, Yellow);
  EXPECT_GT(inked, 800) << "two 64-pixel glyphs";
  // The count over the whole window equals the count inside the label's rect, so not one yellow
  // pixel lies outside it.
  EXPECT_EQ(px.Count(0, 0, 1280, 720, Yellow), inked);
  // Starts with the bounds inverted, so the first yellow pixel sets all four. The ink count above
  // has to be positive for the centres below to mean anything.
  int left = 1280, right = 0, bottom = 720, top = 0;
  for (int y = 480; y < 640; ++y)
    for (int x = 880; x < 1200; ++x)
      if (Yellow(px.At(x, y))) {
        left = std::min(left, x), right = std::max(right, x);
        bottom = std::min(bottom, y), top = std::max(top, y);
      }
  EXPECT_NEAR((left + right) / 2.0f, 1040, 6);
  // A looser limit than across, because the ink of a glyph does not sit exactly in the middle of
  // its line's height.
  EXPECT_NEAR((bottom + top) / 2.0f, 560, 12);
  EXPECT_GT(right - left, 100) << "two glyphs side by side at 64 pixels";
}

// White names over a white picture: without an effect nothing of them shows; an outline rims every
// glyph in dark pixels, and a shadow falls to the lower right of the glyphs it copies.
TEST_F(UIRender, AnOutlineRimsEveryGlyphAndAShadowFallsBelowAndRight) {
  MakeCamera("Main", {0, 0, -10}, 5);
  GameObject* canvas = MakeCanvas("HUD");
  auto whiteName = [&](const std::string& name, Vec2 centre) {
    // The white picture is created before the name, so as the earlier sibling it lies under the
    // text.
    MakeImage(name + "Portrait", canvas, centre, {900, 150})->color = {1, 1, 1, 1};
    auto* t = MakeRect(name, canvas, centre, {900, 150})->gameObject()->AddComponent<Text>();
    // The spaces keep the glyphs far enough apart that their outlines do not touch. The
    // character's frame has unbroken horizontal strokes, so the rim leaves dark pixels in every
    // column of a glyph and none between glyphs.
    t->text = "田    田    田";
    t->fontSize = 72;
    t->color = {1, 1, 1, 1};
    t->alignment = TextAnchor::MiddleCenter;
    return t;
  };
  // Points centred on (960, 900), (960, 600): pixels [340, 940) x [550, 650) and [350, 450).
  whiteName("Plain", {0, 360});
  auto* outline = whiteName("Outlined", {0, 60})->gameObject()->AddComponent<Outline>();
  outline->effectColor = {0, 0, 0, 1};
  // 3 points are 2 pixels in this window, which is enough for a solid dark rim that survives
  // blending.
  outline->effectDistance = {3, -3};
  // A yellow label with a shadow over the background: points centred on (960, 300).
  auto* lit = MakeRect("Lit", canvas, {0, -240}, {900, 150})->gameObject()->AddComponent<Text>();
  lit->text = "田";
  lit->fontSize = 96;
  lit->color = {1, 1, 0, 1};
  lit->alignment = TextAnchor::MiddleCenter;
  auto* shadow = lit->gameObject()->AddComponent<Shadow>();
  shadow->effectColor = {0, 0, 0, 1};
  shadow->effectDistance = {9, -9};  // 6 pixels
  World::Get().RunFrames(2);

  Pixels px;
  ASSERT_TRUE(px.Read(nullptr, 1280, 720));
  // The background's red is 0.1, above the limit of 0.05, so only the black of the effects passes.
  auto dark = [](Color c) { return c.r < 0.05f && c.g < 0.05f && c.b < 0.05f; };  // not the background
  EXPECT_EQ(px.Count(340, 550, 940, 650, dark), 0) << "a white name on white shows nothing";

  // Columns of the outlined label holding dark pixels fall into one group per glyph.
  std::vector<int> groups;  // first column of each group
  bool inGroup = false;
  for (int x = 340; x < 940; ++x) {
    const bool inked = px.Count(x, 350, x + 1, 450, dark) > 0;
    // A group starts at a dark column that follows one without dark pixels. Three glyphs give
    // three starts; a rim missing from one glyph, or drawn as a single box around the whole label,
    // gives another number.
    if (inked && !inGroup) groups.push_back(x);
    inGroup = inked;
  }
  ASSERT_EQ(groups.size(), 3u) << "every glyph is rimmed";
  for (size_t i = 1; i < groups.size(); ++i) {
    const int left = groups[i - 1];
    // Counts from the start of one glyph to the start of the next. The gap between them holds no
    // dark pixels, so the sum is that of the one glyph.
    EXPECT_GT(px.Count(left, 350, groups[i], 450, dark), 300) << "glyph " << i - 1 << " has a whole rim";
  }
  EXPECT_GT(px.Count(groups.back(), 350, 940, 450, dark), 300) << "the last glyph has a whole rim";

  // The shadow's dark pixels sit lower right of the yellow ones they copy.
  double yx = 0, yy = 0, dx = 0, dy = 0;
  int ny = 0, nd = 0;
  // The label's rect covers rows 150 to 250; the scan goes 30 rows further on both sides so that a
  // displaced shadow is not cut off.
  for (int y = 120; y < 280; ++y)
    for (int x = 340; x < 940; ++x) {
      const Color c = px.At(x, y);
      if (Yellow(c)) yx += x, yy += y, ++ny;
      else if (dark(c)) dx += x, dy += y, ++nd;
    }
  // Both counts are divided by below, so they have to be checked first and must end the test when
  // they are too small.
  ASSERT_GT(ny, 500);
  ASSERT_GT(nd, 200);
  // Compares the average positions of shadow and glyph pixels. The shadow is moved by 6 pixels,
  // but part of it is hidden under the glyph, so only a clear shift of more than 2 is asked for.
  // Rows count upwards, hence smaller y for below.
  EXPECT_GT(dx / nd, yx / ny + 2) << "to the right";
  EXPECT_LT(dy / nd, yy / ny - 2) << "and below";
}

TEST_F(UIRender, PixelsOfAWorldCanvasFollowItsCameraAndCullingMask) {
  // 16 pixels per unit in a 160x90 target, the view centred on the origin.
  Camera* cam = MakeCamera("World", {0, 0, -10}, 45.0f / 16);
  auto target = RenderTexture::Create(160, 90, 24, RenderTextureFormat::RGBA8, "world-ui");
  // From here on the camera draws into the small target and no longer into the window, so the
  // pixels are read from the target.
  cam->SetTargetTexture(target);
  // A green sprite behind the bar: the canvas draws over the camera's sprites.
  std::vector<uint8_t> white(16 * 16 * 4, 255);
  GameObject* back = scene->CreateObject("Back");
  back->transform()->SetPosition({2, 1, 0});
  // A 16-pixel sprite at 16 pixels per unit is one unit, scaled here to 3 x 3. Centred at pixel
  // (112, 61) it covers 88 to 136 across, so it shows on both sides of the bar from 96 to 128.
  back->transform()->SetLocalScale({3, 3, 1});
  auto* sprite = back->AddComponent<SpriteRenderer>();
  sprite->SetSprite(Sprite::Create(Texture::FromRgba(16, 16, std::move(white), "white"), 0, 0, 16, 16, {0.5f, 0.5f}, 16));
  sprite->color = kGreen;
  // A 2 x 1 unit bar at (2, 1): pixels [96, 128) x [53, 69).
  GameObject* bar = MakeCanvas("Bar", 0, false);
  bar->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  bar->GetComponent<RectTransform>()->SetSizeDelta({200, 100});
  bar->transform()->SetPosition({2, 1, 0});
  bar->transform()->SetLocalScale({0.01f, 0.01f, 1});
  MakeImage("Fill", bar, {0, 0}, {200, 100})->color = kRed;
  // A 1 x 1 unit mask at (-3, 0) with a turned bar: pixels [24, 40) x [37, 53).
  GameObject* panel = MakeCanvas("Panel", 0, false);
  panel->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  panel->GetComponent<RectTransform>()->SetSizeDelta({100, 100});
  panel->transform()->SetPosition({-3, 0, 0});
  panel->transform()->SetLocalScale({0.01f, 0.01f, 1});
  RectTransform* window = MakeRect("Window", panel, {0, 0}, {100, 100});
  window->gameObject()->AddComponent<RectMask2D>();
  // 3 units long in a 1-unit window and turned by 30 degrees, so it would stick out on the left
  // and right if the mask did not cut it.
  Image* tilted = MakeImage("Tilted", window->gameObject(), {0, 0}, {300, 20});
  tilted->color = kBlue;
  tilted->transform()->SetLocalEulerAngles({0, 0, 30});
  World::Get().RunFrames(1);

  Pixels px;
  ASSERT_TRUE(px.Read(target.get(), 160, 90));
  EXPECT_EQ(px.Count(0, 0, 160, 90, kRed), 32 * 16);
  // The same number as for the whole target: all red pixels lie in this block and fill it, so the
  // sprite behind the bar shows nowhere through it.
  EXPECT_EQ(px.Count(96, 53, 128, 69, kRed), 32 * 16) << "exactly where the camera shows (2, 1)";
  EXPECT_GT(px.Count(80, 40, 96, 80, kGreen), 0) << "the sprite shows around the bar";
  EXPECT_EQ(px.Count(0, 0, 24, 90, kBlue) + px.Count(40, 0, 160, 90, kBlue), 0) << "cut at the mask's sides";
  EXPECT_EQ(px.Count(24, 0, 40, 37, kBlue) + px.Count(24, 53, 40, 90, kBlue), 0);
  EXPECT_GT(px.Count(24, 37, 26, 53, kBlue), 0) << "and reaching them";
  EXPECT_GT(px.Count(38, 37, 40, 53, kBlue), 0);
  // A baseline: magenta is used for the changed bar below, so none of it may be there yet.
  EXPECT_EQ(px.Count(0, 0, 160, 90, kMagenta), 0);

  // A camera that does not see the canvas's layer draws none of it; a render request then shows
  // the UI as it is at that moment.
  bar->SetLayer(9);
  // Clears bit 9 alone, so the other layers, among them the Panel's, stay visible to this camera.
  cam->cullingMask.value &= ~(1 << 9);
  bar->GetComponentInChildren<Image>()->color = kMagenta;
  ASSERT_TRUE(cam->Render());
  ASSERT_TRUE(px.Read(target.get(), 160, 90));
  // Both colours are counted, because the bar was recoloured before this render: neither its old
  // nor its new look may appear.
  EXPECT_EQ(px.Count(0, 0, 160, 90, kRed) + px.Count(0, 0, 160, 90, kMagenta), 0);
  EXPECT_GT(px.Count(24, 37, 40, 53, kBlue), 0) << "the other canvas's layer is still seen";
  cam->cullingMask.value |= 1 << 9;
  ASSERT_TRUE(cam->Render());
  ASSERT_TRUE(px.Read(target.get(), 160, 90));
  // The colour was changed after the last frame and no new frame has run. A full magenta bar shows
  // that Render builds the UI from its present state and does not reuse what the frame drew.
  EXPECT_EQ(px.Count(96, 53, 128, 69, kMagenta), 32 * 16);
}

// A world canvas sorts among the camera's sprites like a renderer: by sorting order, then by
// distance along the view (farther first).
TEST_F(UIRender, AWorldCanvasDrawsAmongTheSpritesInTheirSortingOrder) {
  Camera* cam = MakeCamera("World", {0, 0, -10}, 45.0f / 16);  // 16 pixels per unit, 160 x 90
  auto target = RenderTexture::Create(160, 90, 24, RenderTextureFormat::RGBA8, "world-sort");
  cam->SetTargetTexture(target);
  std::vector<uint8_t> white(16 * 16 * 4, 255);
  // One sprite shared by all four squares. At 16 pixels per unit it is one unit wide, and each
  // object scales it to 2.4.
  auto square = Sprite::Create(Texture::FromRgba(16, 16, std::move(white), "white"), 0, 0, 16, 16, {0.5f, 0.5f}, 16);
  // Each case: a 2.4-unit green square with a 2 x 1 unit red bar over it at (x, 0), so the bar
  // covers pixels [80 + 16x - 16, 80 + 16x + 16) x [37, 53).
  struct Case {
    const char* what;
    // The cases stand side by side, 2.5 units or 40 pixels apart. A square is 38.4 pixels wide, so
    // neighbours do not overlap and one picture can hold all four.
    float x;
    int spriteOrder, canvasOrder;
    // The camera looks along +z from -10, so a z of -1 is nearer to it than 0. In the first two
    // cases both are 0 and the sorting order alone decides.
    float spriteZ, canvasZ;
    bool canvasOnTop;
  } cases[] = {{"a higher sprite order covers the bar", -3.75f, 5, 0, 0, 0, false},
               {"a higher canvas order covers the sprite", -1.25f, 0, 5, 0, 0, true},
               {"the nearer sprite on equal orders", 1.25f, 0, 0, -1, 0, false},
               {"the nearer canvas on equal orders", 3.75f, 0, 0, 0, -1, true}};
  for (const Case& c : cases) {
    GameObject* back = scene->CreateObject(std::string("Sprite ") + c.what);
    back->transform()->SetPosition({c.x, 0, c.spriteZ});
    back->transform()->SetLocalScale({2.4f, 2.4f, 1});
    auto* sprite = back->AddComponent<SpriteRenderer>();
    sprite->SetSprite(square);
    sprite->color = kGreen;
    sprite->sortingOrder = c.spriteOrder;
    GameObject* bar = MakeCanvas(std::string("Bar ") + c.what, c.canvasOrder, false);
    bar->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    bar->GetComponent<RectTransform>()->SetSizeDelta({200, 100});
    bar->transform()->SetPosition({c.x, 0, c.canvasZ});
    bar->transform()->SetLocalScale({0.01f, 0.01f, 1});
    MakeImage("Fill", bar, {0, 0}, {200, 100})->color = kRed;
  }
  World::Get().RunFrames(1);
  Pixels px;
  ASSERT_TRUE(px.Read(target.get(), 160, 90));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The left edge of the bar in pixels: x = -3.75 gives 80 - 60 - 16 = 4 and x = 3.75 gives 124.
    const int x0 = int(std::lround(80 + 16 * c.x - 16));
    // The whole area of the bar must have the winner's colour. The square is larger than the bar
    // on every side, so either one can fill all 32 * 16 pixels, and a partly hidden bar fails in
    // both directions.
    EXPECT_EQ(px.Count(x0, 37, x0 + 32, 53, c.canvasOnTop ? kRed : kGreen), 32 * 16);
  }
}

}  // namespace
