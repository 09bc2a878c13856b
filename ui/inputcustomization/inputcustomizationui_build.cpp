// The editor's widgets: binding a ready-made editor by its child names, or building the three
// screens in code with the panel, text and button factories, and the pause menu's entry button.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/inputcustomization/inputcustomizationui.h"
#include "ui/inputcustomization/inputcustomizationstyle.h"

using engine::Button;
using engine::GameObject;
using engine::RectTransform;
using engine::Text;
using engine::Vec2;

namespace {

// Label sizes: legible at 1280 x 720 at the smallest UI size, like the pause menu's own labels.
constexpr int kButtonFont = 24;
// CreateButton gives this size to labels of buttons at least 60 high: the 80-high device buttons
// and the 62-high way back get 30, while the 46 to 52-high ones get kButtonFont's 24.
constexpr int kLargeButtonFont = 30;

// A direct child only: the ready-made editor's names are looked up one level down.
GameObject* DirectChild(const GameObject* parent, const std::string& name) {
  // A null parent gives null, so lookups can be chained: TryBindTemplateEditor asks for the three
  // screens under an editor root that may itself be missing and tests the results once at the end.
  if (!parent) return nullptr;
  // The first live match wins when two children share a name. Destroyed objects are passed over
  // because they can still be in the list of children.
  for (const auto& c : parent->children())
    if (c->name() == name && !c->destroyed()) return c.get();
  return nullptr;
}

// Gives null both when the child is missing and when it lacks the component. BindButton accepts
// null, so a binding line for an optional button needs no check of its own.
template <class T>
T* ChildComponent(const GameObject* parent, const std::string& name) {
  const GameObject* child = DirectChild(parent, name);
  return child ? child->GetComponent<T>() : nullptr;
}

// The parent must not be null; the factories test it before they call. The new object takes the
// parent's layer, so it belongs to the same layer as the menu around it.
GameObject* NewUIObject(const std::string& name, GameObject* parent) {
  GameObject* o = parent->scene()->CreateObject(name, parent);
  o->SetLayer(parent->layer());
  o->AddComponent<RectTransform>();
  return o;
}

// With both anchors on the parent's centre, the size delta is the real size and the position is
// the offset of the centre. The coordinates in the build functions count from the middle of the
// screen panel for this reason.
void PlaceCentred(RectTransform* rect, Vec2 position, Vec2 size) {
  rect->SetAnchorMin({0.5f, 0.5f});
  rect->SetAnchorMax({0.5f, 0.5f});
  rect->SetPivot({0.5f, 0.5f});
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
}

}  // namespace

// ------------------------------------------------------------------ factories

GameObject* InputCustomizationUI::CreateEmptyPanel(const std::string& name, GameObject* parent) {
  // A null parent gives a null panel, and the other factories do the same. The build functions
  // test their panel once and stop when it is missing.
  if (!parent) return nullptr;
  GameObject* o = NewUIObject(name, parent);
  auto* rect = o->GetComponent<RectTransform>();
  // The anchors go to the parent's corners and the offsets to zero, so the panel fills its parent
  // and follows its size. The anchors come first because the offsets are measured from them.
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetOffsetMin({0, 0});
  rect->SetOffsetMax({0, 0});
  return o;
}

GameObject* InputCustomizationUI::CreatePanel(const std::string& name, GameObject* parent, engine::Color color) {
  GameObject* o = CreateEmptyPanel(name, parent);
  if (o) o->AddComponent<engine::Image>()->color = color;
  return o;
}

// Position and size are those of the label's box, counted from the parent's centre, and the text
// is centred in that box. The returned label belongs to the new child object.
Text* InputCustomizationUI::CreateText(GameObject* parent, const std::string& value, Vec2 position, Vec2 size,
                                       int fontSize) {
  if (!parent) return nullptr;
  GameObject* o = NewUIObject("Text", parent);
  PlaceCentred(o->GetComponent<RectTransform>(), position, size);
  auto* label = o->AddComponent<Text>();
  label->SetText(value);
  label->fontStyle = font;
  label->fontSize = fontSize;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->color = engine::Color::White();
  label->raycastTarget = false;  // clicks pass through to the button under it
  return label;
}

Button* InputCustomizationUI::CreateButton(GameObject* parent, const std::string& label, Vec2 position, Vec2 size,
                                           std::function<void()> action) {
  // The button's colours and label are set first and StyleButton runs last, on the finished parts.
  // The object is named after its label, so a caller that looks it up later by another name must
  // rename it, as CreateMobilePreviewItems does.
  if (!parent) return nullptr;
  GameObject* o = NewUIObject(label + "Button", parent);
  PlaceCentred(o->GetComponent<RectTransform>(), position, size);
  auto* image = o->AddComponent<engine::Image>();
  image->color = {0.08f, 0.08f, 0.1f, 0.96f};
  auto* button = o->AddComponent<Button>();
  button->colors.highlightedColor = {0.24f, 0.24f, 0.3f, 1};
  button->colors.pressedColor = {0.4f, 0.4f, 0.48f, 1};
  // An empty function adds no listener, so a button can be made first and bound later.
  if (action) button->onClick.AddListener(std::move(action));
  // The label's box has the button's full size, but it does not follow later size changes. A
  // caller that resizes the button has to stretch the label itself.
  Text* text = CreateText(o, label, {0, 0}, size, size.y >= 60 ? kLargeButtonFont : kButtonFont);
  input_customization_style::StyleButton(pausePanel.Get(), image, button, text);
  return button;
}

void InputCustomizationUI::SetButtonText(Button* button, const std::string& value) {
  // A missing button or a button without a label is left alone, so callers need not know how a
  // ready-made button is put together.
  if (!button) return;
  if (Text* label = button->gameObject()->GetComponentInChildren<Text>(true)) label->SetText(value);
}

// Scene-data listeners go too: the button does exactly what the editor says.
void InputCustomizationUI::BindButton(Button* button, std::function<void()> action) {
  if (!button) return;
  // Clearing first also makes a second binding harmless: the old handler is replaced, so one click
  // never runs the action twice. With an empty action the button ends up doing nothing.
  button->onClick.RemoveAllListeners();
  if (action) button->onClick.AddListener(std::move(action));
}

// ------------------------------------------------------------------ the ready-made editor

GameObject* InputCustomizationUI::FindTemplateContainer() const {
  // The component's own object is preferred: when it carries the container's name, the pause panel
  // is not searched at all.
  if (gameObject()->name() == TemplateContainerName) return gameObject();
  return DirectChild(pausePanel.Get(), TemplateContainerName);
}

// Binds the ready-made editor and returns true, or returns false with no field changed and no
// button bound, so that the caller can still build the screens in code. That holds because every
// required part is looked up and tested before the first assignment.
bool InputCustomizationUI::TryBindTemplateEditor() {
  GameObject* container = FindTemplateContainer();
  if (!container) return false;
  GameObject* editorRoot = DirectChild(container, "InputCustomization");
  GameObject* modes = DirectChild(editorRoot, "DeviceSelection");
  GameObject* keys = DirectChild(editorRoot, "ComputerKeyEditor");
  GameObject* layout = DirectChild(editorRoot, "MobileLayoutEditor");
  auto* entry = ChildComponent<Button>(container, "InputCustomizationButton");
  // The three screens, the entry button and the preview area below are required. The other buttons
  // and labels are optional, and a missing one just leaves its function out of the editor.
  if (!editorRoot || !modes || !keys || !layout || !entry) return false;
  auto* previewArea = ChildComponent<RectTransform>(layout, "MobileScreenPreview");
  if (!previewArea) return false;

  // IsInitialized and IsOpen go by root, so it is set only once the editor is known to be
  // complete.
  root = editorRoot;
  modePanel = modes;
  computerPanel = keys;
  mobilePanel = layout;
  BindButton(entry, Call(&InputCustomizationUI::Open));
  BindButton(ChildComponent<Button>(modes, "ComputerButton"), Call(&InputCustomizationUI::ShowComputerEditor));
  BindButton(ChildComponent<Button>(modes, "MobileButton"), Call(&InputCustomizationUI::ShowMobileEditor));
  BindButton(ChildComponent<Button>(modes, "BackButton"), Call(&InputCustomizationUI::Close));
  BindTemplateKeyButtons();
  // CreateMobilePreviewItems looks for its proxies under this area and returns without any when it
  // is not set, so the assignment has to come before that call.
  mobilePreviewArea = previewArea;
  BindTemplateMobileButtons();
  CreateMobilePreviewItems();
  RefreshKeyTexts();
  // Selecting the first control marks its proxy and fills the status line, so both the proxies and
  // the label must already be bound. Without controls the label keeps its text.
  if (!mobileControls.empty()) SelectMobileControl(0);
  return true;
}

void InputCustomizationUI::BindTemplateKeyButtons() {
  GameObject* keys = computerPanel.Get();
  // Labels from an earlier binding are dropped, so the map holds only labels of the present
  // screen.
  keyTexts.clear();
  for (Action action : PlayerKeyBindings::EditableActions) {
    // The child's name is made from the enum's registered name, so an action registered as "Dash"
    // is looked for as "Key_Dash". Renaming an enum value therefore unbinds its button in the
    // scene data.
    const std::string* name = engine::EnumNames<Action>::Table().NameOf(static_cast<int>(action));
    GameObject* holder = name ? DirectChild(keys, "Key_" + *name) : nullptr;
    auto* button = holder ? holder->GetComponent<Button>() : nullptr;
    if (!button) continue;  // that action cannot be rebound here
    // The handler holds a Ref and not a bare pointer because the button can outlive this
    // component; a click after that finds null and does nothing. The action is captured by value,
    // one for each button.
    auto self = engine::Ref<InputCustomizationUI>(this);
    BindButton(button, [self, action] {
      if (InputCustomizationUI* editor = self.Get()) editor->BeginCapture(action);
    });
    if (Text* label = holder->GetComponentInChildren<Text>(true)) keyTexts[action] = label;
  }
  BindButton(ChildComponent<Button>(keys, "ResetButton"), Call(&InputCustomizationUI::ResetKeyboard));
  BindButton(ChildComponent<Button>(keys, "BackButton"), Call(&InputCustomizationUI::ShowModeSelection));
}

void InputCustomizationUI::BindTemplateMobileButtons() {
  GameObject* layout = mobilePanel.Get();
  // Without a status label the screen still works: RefreshMobileSelectionText returns when the
  // label is null.
  if (GameObject* status = DirectChild(layout, "SelectionText")) mobileSelectionText = status->GetComponent<Text>();
  auto self = engine::Ref<InputCustomizationUI>(this);
  // Makes a click handler for one scale step. The amount is copied into the handler, so the two
  // buttons share this code and differ only in sign.
  auto scale = [self](float amount) {
    return [self, amount] {
      if (InputCustomizationUI* editor = self.Get()) editor->ScaleSelected(amount);
    };
  };
  BindButton(ChildComponent<Button>(layout, "SmallerButton"), scale(-0.1f));
  BindButton(ChildComponent<Button>(layout, "LargerButton"), scale(+0.1f));
  BindButton(ChildComponent<Button>(layout, "ResetCurrentButton"), Call(&InputCustomizationUI::ResetSelectedMobile));
  BindButton(ChildComponent<Button>(layout, "ResetAllButton"), Call(&InputCustomizationUI::ResetAllMobile));
  BindButton(ChildComponent<Button>(layout, "BackButton"), Call(&InputCustomizationUI::ShowModeSelection));
}

// ------------------------------------------------------------------ the built editor

void InputCustomizationUI::CreateEntryButton() {
  GameObject* panel = pausePanel.Get();
  GameObject* resume = DirectChild(panel, "Resume");
  if (!resume || !resume->GetComponent<Button>()) return;  // no model for the entry button
  engine::InstantiateParams p;
  p.parent = panel;
  p.worldPositionStays = true;
  p.name = "InputCustomizationButton";
  GameObject* copy = engine::Instantiate(resume, p);
  auto* button = copy ? copy->GetComponent<Button>() : nullptr;
  if (!button) return;
  // The clone starts with a fresh event. Handlers taken over from "Resume" would otherwise run
  // along with Open on the same click.
  button->onClick = {};
  button->onClick.AddListener(Call(&InputCustomizationUI::Open));
  SetButtonText(button, TitleText);
  LayOutPauseRow(copy);
}

// The pause menu's bottom row takes the entry button: "End", "Pause" and "Resume" (those present)
// and then the entry button, side by side 210 apart and centred, at the row's own height; the four
// of them at -315, -105, 105 and 315. A button wider than its place is narrowed to it, so that
// none covers its neighbour, and the row's labels shrink together until each fits inside its
// button's frame ("自定义按键" is the longest).
void InputCustomizationUI::LayOutPauseRow(GameObject* entry) const {
  constexpr float kSpacing = 210;
  constexpr float kWidest = 200;
  GameObject* panel = pausePanel.Get();
  // Buttons that are missing are left out and the rest close up: with three in the row the places
  // are -210, 0 and 210.
  std::vector<RectTransform*> row;
  for (const char* name : {"End", "Pause", "Resume"})
    if (auto* rect = ChildComponent<RectTransform>(panel, name)) row.push_back(rect);
  if (auto* rect = entry->GetComponent<RectTransform>()) row.push_back(rect);
  auto* resume = ChildComponent<RectTransform>(panel, "Resume");
  // The height is read before the loop moves anything. Without "Resume" the row lies at 0.
  const float y = resume ? resume->anchoredPosition().y : 0;
  for (size_t i = 0; i < row.size(); ++i) {
    // The middle index is subtracted to centre the row. For four buttons it is 1.5, so the first
    // gets (0 - 1.5) * 210 = -315.
    const float x = (static_cast<float>(i) - static_cast<float>(row.size() - 1) / 2) * kSpacing;
    row[i]->SetAnchoredPosition({x, y});
    const Vec2 size = row[i]->sizeDelta();
    // A width of 200 at a spacing of 210 leaves 10 between neighbours. The labels are fitted after
    // the loop because the room they have depends on these narrowed widths.
    if (size.x > kWidest) row[i]->SetSizeDelta({kWidest, size.y});
  }
  FitRowLabels(row);
}

// Finds the largest font size at which every label fits and gives it to the whole row. The size
// delta stands for the width here, which holds only for buttons whose anchors are not stretched.
void InputCustomizationUI::FitRowLabels(const std::vector<RectTransform*>& row) {
  constexpr float kInside = 0.8f;  // of a button's width, inside the frame its picture draws
  std::vector<Text*> labels;
  int fitted = std::numeric_limits<int>::max();
  bool shrunk = false;
  for (RectTransform* button : row) {
    Text* label = button->gameObject()->GetComponentInChildren<Text>(true);
    if (!label) continue;
    labels.push_back(label);
    const float width = label->PreferredSize().x;
    const float room = button->sizeDelta().x * kInside;
    int size = label->fontSize;
    if (width > room) {
      // Text width is taken as proportional to font size. A label 200 wide at size 30 in a button
      // 200 wide has room for 160, so it gets floor(30 * 160 / 200) = 24. Rounding down keeps it
      // from coming out too wide, and the size never falls below 1.
      size = std::max(1, static_cast<int>(std::floor(static_cast<float>(size) * room / width)));
      shrunk = true;
    }
    // Labels that fit count with their own size too, so one already at 18 brings the row to 18
    // once another label has to shrink.
    fitted = std::min(fitted, size);
  }
  // When everything fits, the sizes are left as they are, even if they differ. This also covers a
  // row without labels, where fitted still holds its starting maximum.
  if (!shrunk) return;
  for (Text* label : labels) label->fontSize = std::min(label->fontSize, fitted);
}

// Builds the root first, then the three screens as its children, with the title on the root so
// that it stays in view on each of them. CollectMobileControls must have run before, because the
// layout screen makes its proxies from the controls found.
void InputCustomizationUI::BuildEditor() {
  root = CreatePanel("InputCustomization", pausePanel.Get(), {0.035f, 0.035f, 0.05f, 0.98f});
  GameObject* r = root.Get();
  // CreatePanel gives null when there is no pause panel. Nothing can be built then, and the editor
  // stays uninitialized.
  if (!r) return;
  input_customization_style::AddCard(pausePanel.Get(), r);
  input_customization_style::StyleTitle(pausePanel.Get(), CreateText(r, TitleText, {0, 255}, {600, 55}, 44));

  modePanel = CreateEmptyPanel("DeviceSelection", r);
  CreateText(modePanel.Get(), "选择要编辑的操作方式", {0, 120}, {600, 50}, 30);
  CreateButton(modePanel.Get(), "电脑", {-170, 20}, {260, 80}, Call(&InputCustomizationUI::ShowComputerEditor));
  CreateButton(modePanel.Get(), "手机", {170, 20}, {260, 80}, Call(&InputCustomizationUI::ShowMobileEditor));
  CreateButton(modePanel.Get(), "返回", {0, -125}, {220, 62}, Call(&InputCustomizationUI::Close));

  BuildComputerEditor();
  BuildMobileEditor();
  // An active root means an open editor, so it is switched off once everything is built.
  r->SetActive(false);
}

// Two columns of six rows: the action's name, then the button that shows and captures its key.
void InputCustomizationUI::BuildComputerEditor() {
  computerPanel = CreateEmptyPanel("ComputerKeyEditor", root.Get());
  GameObject* keys = computerPanel.Get();
  if (!keys) return;
  keyTexts.clear();
  auto self = engine::Ref<InputCustomizationUI>(this);
  for (size_t i = 0; i < PlayerKeyBindings::EditableActions.size(); ++i) {
    const Action action = PlayerKeyBindings::EditableActions[i];
    // The first six actions go left and the rest right. Action 7 is row 1 of the right column, at
    // x 320 and y 150 - 58 = 92. Each row is 46 high, which leaves 12 between rows.
    const float x = i < 6 ? -320.0f : 320.0f;
    const float y = 150.0f - 58.0f * static_cast<float>(i % 6);
    // Name and button are each 190 wide and sit 105 either side of the column's centre, so 20
    // stays free between them.
    CreateText(keys, PlayerKeyBindings::GetActionName(action), {x - 105, y}, {190, 46}, kButtonFont);
    // The button starts with an empty label. RefreshKeyTexts can fill it only through keyTexts, so
    // the label is recorded there and the refresh waits until all buttons exist.
    Button* key = CreateButton(keys, "", {x + 105, y}, {190, 46}, [self, action] {
      if (InputCustomizationUI* editor = self.Get()) editor->BeginCapture(action);
    });
    if (Text* label = key ? key->gameObject()->GetComponentInChildren<Text>(true) : nullptr) keyTexts[action] = label;
  }
  CreateButton(keys, "恢复默认", {-125, -205}, {210, 52}, Call(&InputCustomizationUI::ResetKeyboard));
  CreateButton(keys, "返回", {125, -205}, {210, 52}, Call(&InputCustomizationUI::ShowModeSelection));
  RefreshKeyTexts();
}

void InputCustomizationUI::BuildMobileEditor() {
  mobilePanel = CreateEmptyPanel("MobileLayoutEditor", root.Get());
  GameObject* layout = mobilePanel.Get();
  if (!layout) return;
  CreateText(layout, "拖动预览中的按钮调整位置，点击按钮后可以修改大小", {0, 205}, {950, 38}, 22);
  // The status line's two lines sit between the hint and the preview, which is a little lower and
  // flatter than the hint's room would give it, so that neither covers the other.
  GameObject* preview = NewUIObject("MobileScreenPreview", layout);
  // The preview reaches from 123 down to -167, between the status line's lower edge at 129 and the
  // buttons' upper edge at -191. Its shape need not match the screen's, because places are carried
  // over as a share of each axis separately.
  PlaceCentred(preview->GetComponent<RectTransform>(), {0, -22}, {1080, 290});
  preview->AddComponent<engine::Image>()->color = {0.025f, 0.03f, 0.045f, 1};
  mobilePreviewArea = preview->GetComponent<RectTransform>();
  // This text stays when no touch control was found, since nothing is selected at the end in that
  // case.
  mobileSelectionText = CreateText(layout, NoMobileControlText, {0, 158}, {700, 58}, 20);
  CreateMobilePreviewItems();

  auto self = engine::Ref<InputCustomizationUI>(this);
  auto scale = [self](float amount) {
    return [self, amount] {
      if (InputCustomizationUI* editor = self.Get()) editor->ScaleSelected(amount);
    };
  };
  // The five buttons are placed by hand with gaps of 25 to 32.5, so widening one means moving its
  // neighbours as well.
  CreateButton(layout, "缩小", {-350, -215}, {150, 48}, scale(-0.1f));
  CreateButton(layout, "放大", {-175, -215}, {150, 48}, scale(+0.1f));
  CreateButton(layout, "重置当前", {20, -215}, {175, 48}, Call(&InputCustomizationUI::ResetSelectedMobile));
  CreateButton(layout, "全部重置", {220, -215}, {175, 48}, Call(&InputCustomizationUI::ResetAllMobile));
  CreateButton(layout, "返回", {415, -215}, {150, 48}, Call(&InputCustomizationUI::ShowModeSelection));
  if (!mobileControls.empty()) SelectMobileControl(0);
}
