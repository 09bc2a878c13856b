// The text entry field through the real frame loop: a click starts an edit, keys type (validated
// by the content type, cut at the limit), Backspace, Return and a click elsewhere end it, the
// placeholder and the caret follow; and the viewport mask that hides its own graphic.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_draw_list.h"

using namespace engine;

namespace {

// Builds a text field by hand, queues mouse and key events and steps the world so that the field
// sees them as it would in play. Events have to be queued before the frame that is to take them,
// and presses and releases go into separate frames. Three listeners collect the values the field
// reports, which the tests compare with its text, its label and its focus. The last test switches
// the field off and reads clipped quads from a draw list instead.
class InputFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    EnsureInputSystem();
    Screen::SetSize(1920, 1080);
    Input::SetPlatform(PlatformKind::Desktop);
    scene = World::Get().CreateScene("input-field");
    canvas = scene->CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<GraphicRaycaster>();
    // The field at the screen's centre, 400 x 80, with its text and placeholder inside.
    GameObject* f = scene->CreateObject("Field", canvas);
    f->AddComponent<RectTransform>()->SetSizeDelta({400, 80});
    f->AddComponent<Image>();
    field = f->AddComponent<InputField>();
    GameObject* t = scene->CreateObject("Text", f);
    t->AddComponent<RectTransform>()->SetSizeDelta({380, 60});
    label = t->AddComponent<Text>();
    // The label and the hint lie over the field's centre, where the tests click; as raycast
    // targets they could take the click meant for the field.
    label->raycastTarget = false;
    label->alignment = TextAnchor::MiddleCenter;
    GameObject* p = scene->CreateObject("Placeholder", f);
    p->AddComponent<RectTransform>()->SetSizeDelta({380, 60});
    auto* hint = p->AddComponent<Text>();
    hint->text = "请输入血量";
    hint->raycastTarget = false;
    field->textComponent = label;
    field->placeholder = hint;
    field->onValueChanged.AddListener([this](std::string v) { changes.push_back(std::move(v)); });
    field->onEndEdit.AddListener([this](std::string v) { ends.push_back(std::move(v)); });
    field->onSubmit.AddListener([this](std::string v) { submits.push_back(std::move(v)); });
    // One frame before any input, after the parts are linked and the listeners added.
    Frame();
  }
  void TearDown() override { World::Get().Reset(); }

  static void Frame() { World::Get().Frame(1.0f / 60.0f); }
  // A click at a screen point given from the screen's centre (y up).
  static void Click(Vec2 fromCentre) {
    // Pointer positions run from the top left with y down, so half the screen is added and y is
    // flipped: {700, 400} becomes (1660, 140).
    Input::QueueMouseMove({960 + fromCentre.x, 540 - fromCentre.y});
    Input::QueueMouseButton(0, true);
    Frame();
    Input::QueueMouseButton(0, false);
    Frame();
  }
  static void Type(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) {
      // Held for one frame and released for one, so the same key twice in a row counts as two
      // presses.
      Input::QueueKey(k, true);
      Frame();
      Input::QueueKey(k, false);
      Frame();
    }
  }
  [[nodiscard]] bool CaretShown() const {
    // The caret is looked up by name below the label; a caret that does not exist counts as not
    // shown.
    const Transform* c = label->transform()->Find("Caret");
    return c && c->gameObject()->activeSelf();
  }

  Scene* scene = nullptr;
  GameObject* canvas = nullptr;
  InputField* field = nullptr;
  Text* label = nullptr;
  std::vector<std::string> changes, ends, submits;
};

TEST_F(InputFieldTest, AClickStartsAnEditKeysTypeAndReturnEndsIt) {
  EXPECT_TRUE(field->placeholder->gameObject()->activeSelf()) << "an empty field shows its placeholder";
  Type({KeyCode::Alpha1});
  EXPECT_EQ(field->text(), "") << "keys do nothing before the field is clicked";

  Click({0, 0});
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(CaretShown());
  // The keypad's 5 types like the digit row's. Backspace takes the 9 away again and is reported as
  // a change of its own, hence six entries in changes.
  Type({KeyCode::Alpha2, KeyCode::Keypad5, KeyCode::Alpha0, KeyCode::Alpha9, KeyCode::Backspace, KeyCode::Alpha0});
  EXPECT_EQ(field->text(), "2500");
  EXPECT_EQ(label->text, "2500");
  EXPECT_FALSE(field->placeholder->gameObject()->activeSelf());
  EXPECT_EQ(changes, (std::vector<std::string>{"2", "25", "250", "2509", "250", "2500"}));
  EXPECT_GT(label->EndOfText().x, 0) << "the caret stands right of the centred text's middle";

  Type({KeyCode::Return});
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(CaretShown());
  EXPECT_EQ(ends, std::vector<std::string>{"2500"});
  EXPECT_EQ(submits, std::vector<std::string>{"2500"});
  Type({KeyCode::Alpha7});
  EXPECT_EQ(field->text(), "2500");

  // A click elsewhere ends the next edit without a submit.
  Click({0, 0});
  // A new edit goes on at the end of the old text, so 2500 becomes 25007.
  Type({KeyCode::Alpha7});
  // On the screen, which reaches 960 and 540 from its centre, but outside the field's 200 and 40.
  // The edit is kept and reported as ended, and submits stays at one entry.
  Click({700, 400});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"2500", "25007"}));
  EXPECT_EQ(submits.size(), 1u);
}

TEST_F(InputFieldTest, TypedKeysPassTheValidationOfTheContentTypeAndTheLimit) {
  struct Case {
    const char* what;
    InputContentType type;
    int limit;
    std::vector<KeyCode> keys;
    bool shift;
    const char* want;
  };
  using K = KeyCode;
  // A limit of 0 means no limit. In the integer case the second minus, the point and the letter
  // are dropped one by one while the edit goes on, leaving -12. The second point of the decimal
  // case comes from the keypad and is refused all the same. Eleven keys against a limit of 9 keep
  // the first nine.
  const std::vector<Case> cases = {
      {"integer: a leading minus only", InputContentType::IntegerNumber, 0,
       {K::Minus, K::Alpha1, K::Minus, K::Period, K::A, K::Alpha2}, false, "-12"},
      {"decimal: one point", InputContentType::DecimalNumber, 0,
       {K::Alpha1, K::Period, K::Alpha5, K::KeypadPeriod, K::Alpha2}, false, "1.52"},
      {"alphanumeric: no space", InputContentType::Alphanumeric, 0, {K::A, K::Space, K::Alpha3}, false, "a3"},
      {"standard: anything, upper case with shift", InputContentType::Standard, 0, {K::H, K::I, K::Space, K::Minus},
       true, "HI -"},
      {"the limit counts characters", InputContentType::IntegerNumber, 9,
       {K::Alpha1, K::Alpha2, K::Alpha3, K::Alpha4, K::Alpha5, K::Alpha6, K::Alpha7, K::Alpha8, K::Alpha9, K::Alpha0,
        K::Alpha1},
       false, "123456789"},
  };
  for (const Case& c : cases) {
    field->SetText("");
    field->contentType = c.type;
    field->characterLimit = c.limit;
    Click({0, 0});
    // Queued without a frame of its own: the first key's frame takes it, and shift then stays down
    // until the release after the loop.
    if (c.shift) Input::QueueKey(KeyCode::LeftShift, true);
    for (KeyCode k : c.keys) Type({k});
    if (c.shift) Input::QueueKey(KeyCode::LeftShift, false);
    EXPECT_EQ(field->text(), c.want) << c.what;
    // Ends the edit, so the next case starts unfocused and its click opens a new one.
    Type({KeyCode::Return});
  }
  // Text set by code passes the same rules; text from content is taken as written.
  field->contentType = InputContentType::IntegerNumber;
  field->characterLimit = 4;
  // Refused characters do not count towards the limit: the point and the e go first and 2510 just
  // fits into 4. Cutting to four characters first would leave 2.5e and so 25.
  field->SetText("2.5e10");
  EXPECT_EQ(field->text(), "2510");
}

TEST_F(InputFieldTest, ANonInteractableFieldTakesNoEditAndLosingItEndsOne) {
  Click({0, 0});
  ASSERT_TRUE(field->isFocused());
  // The edit is open at this point; the frame after the call is what takes the focus away.
  field->SetInteractable(false);
  Frame();
  EXPECT_FALSE(field->isFocused());
  Click({0, 0});
  EXPECT_FALSE(field->isFocused());
  Type({KeyCode::Alpha1});
  EXPECT_EQ(field->text(), "");
}

TEST_F(InputFieldTest, AMaskClipsWhatIsBelowAndMayHideItsOwnGraphic) {
  GameObject* view = scene->CreateObject("Viewport", canvas);
  view->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
  auto* viewImage = view->AddComponent<Image>();
  auto* mask = view->AddComponent<Mask>();
  GameObject* big = scene->CreateObject("Content", view);
  big->AddComponent<RectTransform>()->SetSizeDelta({600, 300});
  auto* content = big->AddComponent<Image>();
  field->gameObject()->SetActive(false);

  for (bool show : {true, false}) {
    mask->showMaskGraphic = show;
    UIDrawList list;
    list.Build();
    // Hiding the mask's graphic removes its own quad, while the content below must be clipped in
    // both rounds.
    EXPECT_EQ(list.QuadsOf(viewImage).size(), show ? 1u : 0u) << "show " << show;
    const auto quads = list.QuadsOf(content);
    ASSERT_EQ(quads.size(), 1u);
    // The content is 600 wide and would reach from 660 to 1260; the 200 wide mask cuts it to 860
    // and 1060. Its height of 300 is cut to 100 in the same way, which puts the far corner at y
    // 590.
    EXPECT_NEAR(quads[0]->corners[0].x, 960 - 100, 1e-3f) << "clipped to the mask's rect";
    EXPECT_NEAR(quads[0]->corners[2].x, 960 + 100, 1e-3f);
    EXPECT_NEAR(quads[0]->corners[2].y, 540 + 50, 1e-3f);
  }
}

}  // namespace
