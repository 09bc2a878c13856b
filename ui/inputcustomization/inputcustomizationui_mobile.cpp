// The touch layout: the on-screen controls the editor finds at initialization, their stored layout
// ("MobileLayout." + path + ".x" / ".y" / ".scale"), the preview proxies and the moves, scale
// changes and resets made through them. Every change is stored and flushed at once.
//
// Wherever a control's layout comes from (a drag, a scale change, the store), the control is kept
// wholly inside the layout area, so it can always be reached with a finger; the stored values stay
// the player's, and are applied again (and kept inside again) when the layout area changes size.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/store/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/text.h"
#include "heroes/input/joystick.h"
#include "heroes/input/mobileactionbutton.h"
#include "heroes/input/playerinput.h"
#include "ui/inputcustomization/inputcustomizationui.h"
#include "ui/inputcustomization/mobilelayoutpreviewitem.h"

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Settings;
using engine::Vec2;
using engine::Vec3;

namespace {

// These names are shown to the player and also serve as keys while the controls are collected. A
// button recorded under a name that is not spelled exactly as in kButtonOrder never gets into the
// list.
constexpr const char* kStick = "移动摇杆";
// Named separately because Record treats this control differently when several are found.
constexpr const char* kDash = "闪避";
// The order in which the buttons follow the move stick into the list.
constexpr const char* kButtonOrder[] = {"普通攻击", "E技能", "终结技", "闪避", "跳跃", "切换角色", "交互"};
// The entries that make up one stored layout. Checking, setting aside and deleting all loop over
// this list, while SaveMobileLayout and ReadStoredLayout spell the suffixes out, so a new entry
// has to be added there too.
constexpr const char* kSuffixes[] = {".x", ".y", ".scale"};
constexpr int kProxyFont = 16;  // legible on the smallest proxies at 1280 x 720
constexpr engine::Color kProxyColor{0.16f, 0.17f, 0.24f, 1};

// The input hub's handler names, by the control they stand for.
struct HandlerName {
  // Part of a handler's method name, with case counting: a method "OnDashButtonDown" contains
  // "DashButton" and stands for "闪避".
  const char* fragment;
  const char* control;
};
constexpr HandlerName kHandlerNames[] = {{"AttackButton", "普通攻击"}, {"AbilityButton", "E技能"},
                                         {"UltButton", "终结技"},      {"DashButton", "闪避"},
                                         {"SwitchButton", "切换角色"}, {"interactButton", "交互"}};

bool Contains(const std::string& s, const char* fragment) { return s.find(fragment) != std::string::npos; }

// The control's pivot in world space, its layout brought up to date first.
Vec3 PivotInWorld(RectTransform* r) {
  // Position and corners are only right after the layout has been worked out, and a control that
  // was just moved or scaled, or is inactive, may not have been yet.
  r->ForceUpdateRectTransform();
  return r->transform()->position();
}

// Puts the control's pivot at a world point by its anchored position (which works whether or not
// the control has been laid out yet, active or not).
void MovePivotTo(RectTransform* r, Vec3 world) {
  // The anchored position is shifted by the difference of the two points, so the control's anchors
  // need not be known. Taking the difference in the parent's space allows for its scale: under a
  // parent scaled by 2, a world step of 100 is an anchored step of 50.
  const Vec3 now = PivotInWorld(r);
  const engine::Transform* parent = r->transform()->parent();
  const Vec3 delta = parent ? parent->InverseTransformPoint(world) - parent->InverseTransformPoint(now) : world - now;
  r->SetAnchoredPosition(r->anchoredPosition() + delta.xy());
}

bool StoredAsNumber(const std::string& key) {
  // NaN is the fallback that no ordinary stored number equals, so getting it back means the entry
  // cannot be read as a number. A missing key gives the same answer, which is why ReadStoredLayout
  // asks HasKey first.
  return !std::isnan(Settings::GetFloat(key, std::numeric_limits<float>::quiet_NaN()));
}

// Moves one stored entry to "<key>.corrupt-<n>" (the first free n), keeping its value and kind.
std::string KeepEntryAside(const std::string& key) {
  // Earlier copies are never overwritten: if "<key>.corrupt-1" is taken, the entry goes to
  // "<key>.corrupt-2".
  std::string aside;
  for (int n = 1;; ++n) {
    aside = key + ".corrupt-" + std::to_string(n);
    if (!Settings::HasKey(aside)) break;
  }
  // The entry's kind is found by what its readers return. Text that differs from the fallback is a
  // string. If two different integer fallbacks give the same result, the value came from the store
  // and is an integer. What remains is copied as a float.
  const std::string text = Settings::GetString(key, "\x01");
  if (text != "\x01") Settings::SetString(aside, text);
  else if (Settings::GetInt(key, 0) == Settings::GetInt(key, 1)) Settings::SetInt(aside, Settings::GetInt(key));
  else Settings::SetFloat(aside, Settings::GetFloat(key));
  // The original goes only after its copy has been written. The caller saves, so that several
  // entries are flushed together.
  Settings::DeleteKey(key);
  return aside;
}

// Formats with no decimals when decimals is 0 and with one decimal otherwise. Halves round away
// from zero, so 1.25 gives "1.3", and -0.3 without decimals gives "0" and not "-0".
std::string Rounded(float v, int decimals) {
  const float step = decimals == 0 ? 1.0f : 10.0f;
  const float r = std::round(v * step) / step + 0.0f;  // + 0 turns -0 into 0
  char buf[32];
  std::snprintf(buf, sizeof buf, decimals == 0 ? "%.0f" : "%.1f", static_cast<double>(r));
  return buf;
}

}  // namespace

// ------------------------------------------------------------------ finding the controls

GameObject* InputCustomizationUI::SearchRoot() const {
  // The search starts at the pause panel's parent, which takes in the controls beside the panel.
  // Without a panel or a parent it falls back to the component's own object.
  GameObject* panel = pausePanel.Get();
  return panel && panel->parent() ? panel->parent() : gameObject();
}

// Leaves out everything under the pause panel, and with it the editor's own buttons and proxies,
// which must not be offered as touch controls to move.
bool InputCustomizationUI::IsEditorPart(const GameObject* o) const {
  const GameObject* panel = pausePanel.Get();
  return panel && o->IsChildOf(panel);
}

// Keeps one control for each name. The first one found stays, except for the dash, where a control
// lower on the canvas replaces it; with candidates at heights -100 and -300 the one at -300 is
// kept, whichever was found first.
void InputCustomizationUI::Record(std::map<std::string, engine::Ref<RectTransform>>& recorded, RectTransform* rect,
                                  const std::string& name) const {
  RectTransform* candidate = ResolveMobileLayoutRoot(rect, name);
  if (!candidate) return;
  engine::Ref<RectTransform>& slot = recorded[name];
  if (!slot || (name == kDash && IsLowerOnCanvas(candidate, slot.Get()))) slot = candidate;
}

// Event triggers are read before the action buttons, and the first find stays in Record, so a
// trigger's control takes precedence over an action button of the same name, apart from the dash
// rule.
void InputCustomizationUI::CollectFrom(GameObject* searchRoot, std::map<std::string, engine::Ref<RectTransform>>& recorded) {
  for (engine::EventTrigger* trigger : searchRoot->GetComponentsInChildren<engine::EventTrigger>(true)) {
    if (IsEditorPart(trigger->gameObject())) continue;
    // A trigger whose calls match no known handler gives no name and is passed over, so other
    // triggers in the tree do no harm.
    const std::optional<std::string> name = GetEventTriggerActionName(trigger);
    if (auto* rect = trigger->GetComponent<RectTransform>(); rect && name) Record(recorded, rect, *name);
  }
  for (MobileActionButton* button : searchRoot->GetComponentsInChildren<MobileActionButton>(true)) {
    if (IsEditorPart(button->gameObject())) continue;
    const Action a = button->action;
    // Dash and SwitchNext get fixed names so that they match the trigger names and kButtonOrder.
    // The other actions use their general display name.
    const std::string name = a == Action::Dash         ? kDash
                             : a == Action::SwitchNext ? "切换角色"
                                                       : PlayerKeyBindings::GetActionName(a);
    if (auto* rect = button->GetComponent<RectTransform>()) Record(recorded, rect, name);
  }
}

// The HUD's own controls, and those on the input hub's canvas when that canvas is a tree of its own
// (the fight scenes give the touch controls their own canvas beside the HUD).
void InputCustomizationUI::CollectMobileControls() {
  GameObject* searchRoot = SearchRoot();
  // Places are measured in this rect, also for controls on another canvas. That works because they
  // are converted through world space.
  mobileCanvasRect = searchRoot->GetComponent<RectTransform>();
  std::vector<GameObject*> roots{searchRoot};
  // The hub's tree is added only when neither tree contains the other; otherwise the shared part
  // would be searched twice.
  if (PlayerInput* hub = PlayerInput::instance.Get())
    if (GameObject* touchRoot = hub->gameObject()->root(); !touchRoot->IsChildOf(searchRoot) && !searchRoot->IsChildOf(touchRoot))
      roots.push_back(touchRoot);

  // One map serves both roots and the HUD is searched first, so its control is kept when the other
  // canvas has one of the same name.
  std::map<std::string, engine::Ref<RectTransform>> recorded;
  for (GameObject* r : roots) CollectFrom(r, recorded);

  mobileControls.clear();
  mobileControlNames.clear();
  mobileDefaults.clear();
  // Two names can lead to the same rect, since a group stands for the buttons inside it. It is
  // then listed once, under the name that came first, so that a single control never gets two
  // proxies.
  auto add = [this](RectTransform* rect, const std::string& name) {
    if (!rect) return;
    for (const auto& c : mobileControls)
      if (c.Get() == rect) return;
    mobileControls.push_back(rect);
    mobileControlNames[rect->GetInstanceID()] = name;
  };
  for (GameObject* r : roots)
    if (auto* stick = r->GetComponentInChildren<Joystick>(true); stick && stick->joystickBG) {
      // Only the first stick that has a background is taken, and it is the background that gets
      // moved and scaled, not the object with the Joystick component.
      mobileJoystickRect = stick->joystickBG;
      add(stick->joystickBG.Get(), kStick);
      break;
    }
  for (const char* name : kButtonOrder)
    if (auto it = recorded.find(name); it != recorded.end()) add(it->second.Get(), name);
  // The defaults must be read before ApplySavedMobileLayout moves anything. Read later, they would
  // hold the player's layout, and a reset would have nothing to go back to.
  for (const auto& c : mobileControls)
    mobileDefaults[c->GetInstanceID()] = {c->anchoredPosition(), c->transform()->localScale()};
}

// Looks through the trigger's persistent calls for a known handler name and returns the control
// for the first match. Listeners added in code are not looked at, so a trigger wired only that way
// is not recognized.
std::optional<std::string> InputCustomizationUI::GetEventTriggerActionName(const engine::EventTrigger* trigger) {
  if (!trigger) return std::nullopt;
  for (const auto& entry : trigger->triggers)
    for (const engine::PersistentCall& call : entry.callback.persistentCalls)
      for (const HandlerName& h : kHandlerNames)
        if (Contains(call.method, h.fragment)) return std::string(h.control);
  return std::nullopt;
}

// A button inside a group ("E", "大招", "Switch") is laid out as the whole group.
RectTransform* InputCustomizationUI::ResolveMobileLayoutRoot(RectTransform* rect, const std::string& actionName) const {
  if (!rect) return nullptr;
  // Names other than these three have no group, and the button's own rect is used.
  const char* group = actionName == "E技能" ? "E" : actionName == "终结技" ? "大招" : actionName == "切换角色" ? "Switch" : nullptr;
  if (!group) return rect;
  // Climbs from the button itself to the nearest object with the group's name, stopping before
  // this component's object. An icon inside "E" thus gives the rect of "E", and moving it takes
  // the whole group along. With no such group the button is moved alone.
  for (GameObject* o = rect->gameObject(); o && o != gameObject(); o = o->parent())
    if (o->name() == group)
      if (auto* groupRect = o->GetComponent<RectTransform>()) return groupRect;
  return rect;
}

bool InputCustomizationUI::IsLowerOnCanvas(const RectTransform* candidate, const RectTransform* current) const {
  if (!candidate || !current) return false;
  // Both heights are taken in this component's own space, because candidates under different
  // parents have anchored positions that cannot be compared. Without a rect of its own it has to
  // fall back to those.
  if (const auto* own = GetComponent<RectTransform>()) {
    const engine::Transform* t = own->transform();
    return t->InverseTransformPoint(candidate->transform()->position()).y <
           t->InverseTransformPoint(current->transform()->position()).y;
  }
  return candidate->anchoredPosition().y < current->anchoredPosition().y;
}

std::string InputCustomizationUI::GetMobileControlName(const RectTransform* rect) const {
  if (!rect) return "";
  // The name given at collection comes first. The tests below only serve rects that were not
  // collected, and go by the object's name.
  if (auto it = mobileControlNames.find(rect->GetInstanceID()); it != mobileControlNames.end()) return it->second;
  const std::string& name = rect->gameObject()->name();
  if (rect == mobileJoystickRect.Get() || rect->GetComponent<Joystick>() || Contains(name, "PlayerController")) return kStick;
  if (name == "Attack") return "普通攻击";
  if (name == "E") return "E技能";
  if (Contains(name, "大招")) return "终结技";
  if (Contains(name, "Switch")) return "切换角色";
  if (Contains(name, "Interact")) return "交互";
  return name;
}

// ------------------------------------------------------------------ stored layouts

std::string InputCustomizationUI::GetMobilePrefsKey(const RectTransform* rect) const {
  // Builds the key from the object names between this component's object and the control, so "E"
  // inside "Buttons" gives "MobileLayout.Buttons/E". For a control on another canvas the path
  // starts at that tree's root. Renaming or moving an object in the scene changes its key, and the
  // layout stored under the old one is no longer found.
  if (!rect) return MobilePrefsPrefix;
  std::string path;
  for (const GameObject* o = rect->gameObject(); o && o != gameObject(); o = o->parent())
    path = path.empty() ? o->name() : o->name() + "/" + path;
  return MobilePrefsPrefix + path;
}

// Fills out and returns true only for a usable stored layout; on false, out is left as it was. It
// changes neither position nor scale of the control, which is ApplyLayout's part.
bool InputCustomizationUI::ReadStoredLayout(RectTransform* control, MobileLayout& out) {
  const std::string key = GetMobilePrefsKey(control);
  // The ".x" entry decides whether a layout is stored at all. A missing ".y" reads as 0 and a
  // missing ".scale" as the control's present scale.
  if (!Settings::HasKey(key + ".x")) return false;
  bool numbers = true;
  for (const char* suffix : kSuffixes)
    if (Settings::HasKey(key + suffix) && !StoredAsNumber(key + suffix)) numbers = false;
  // One bad entry discards the whole layout, as a mix of stored and default values would put the
  // control where nobody placed it. The good entries are set aside with the bad one, and with ".x"
  // gone the next read finds no layout and logs nothing again.
  if (!numbers) {
    std::string aside;
    for (const char* suffix : kSuffixes)
      if (Settings::HasKey(key + suffix)) aside += (aside.empty() ? "" : ", ") + KeepEntryAside(key + suffix);
    Settings::Save();
    engine::Log::Error("touch layout: the stored layout of \"" + GetMobileControlName(control) + "\" (" + key +
                       ") is not numbers; kept as " + aside + ", the control keeps its default layout");
    return false;
  }
  const float s = Settings::GetFloat(key + ".scale", control->transform()->localScale().x);
  out.position = {Settings::GetFloat(key + ".x"), Settings::GetFloat(key + ".y", 0)};
  // A stored scale outside the limits is brought to the nearest one, so 3 becomes 2. The one
  // number is used for all three axes.
  const float clamped = std::clamp(s, MinMobileScale, MaxMobileScale);
  out.scale = {clamped, clamped, clamped};
  return true;
}

void InputCustomizationUI::ApplySavedMobileLayout() {
  // The layout area's size is read next, so the canvases must be laid out by then; a stale size
  // would put the controls inside the wrong bounds.
  engine::Canvas::ForceUpdateCanvases();
  // Remembers the size this pass is made for. FollowLayoutAreaSize compares against it and stays
  // idle until the area changes again.
  if (const RectTransform* area = mobileCanvasRect.Get()) layoutAreaSize_ = area->rect().size();
  for (const auto& ref : mobileControls) {
    RectTransform* control = ref.Get();
    MobileLayout stored;
    if (!control || !ReadStoredLayout(control, stored)) continue;
    // The layout goes on first because the permitted range depends on the control's scale.
    // KeepInsideLayout then corrects the place, and the corrected place is not saved, so a larger
    // screen can bring the stored one back.
    ApplyLayout(control, stored);
    KeepInsideLayout(control);
  }
}

// Cheap when nothing changed: it compares two sizes and returns. Otherwise the stored layouts are
// applied anew, starting from the stored values and not from the corrected places, so corrections
// do not add up over several size changes.
void InputCustomizationUI::FollowLayoutAreaSize() {
  const RectTransform* area = mobileCanvasRect.Get();
  if (!area || area->rect().size() == layoutAreaSize_) return;
  ApplySavedMobileLayout();
  // The proxies are refreshed only while the layout screen is showing.
  if (mobilePanel && mobilePanel->activeInHierarchy()) RefreshAllMobilePreviews();
}

// Stores the anchored position and the x scale alone, which is enough because ScaleSelected and
// the stored layouts scale all axes alike. Callers put the control inside the area first, so that
// the place on the screen is the one stored.
void InputCustomizationUI::SaveMobileLayout(RectTransform* rect) {
  if (!rect) return;
  const std::string key = GetMobilePrefsKey(rect);
  const Vec2 p = rect->anchoredPosition();
  Settings::SetFloat(key + ".x", p.x);
  Settings::SetFloat(key + ".y", p.y);
  Settings::SetFloat(key + ".scale", rect->transform()->localScale().x);
  Settings::Save();
}

// Deletes the entries without saving, so that ResetAllMobile can flush once for all controls. A
// caller has to follow it with Settings::Save.
void InputCustomizationUI::DeleteMobilePrefs(RectTransform* rect) {
  if (!rect) return;
  const std::string key = GetMobilePrefsKey(rect);
  for (const char* suffix : kSuffixes) Settings::DeleteKey(key + suffix);
}

// Sets the layout as given, without keeping it inside the area and without storing it; callers add
// what they need.
void InputCustomizationUI::ApplyLayout(RectTransform* rect, const MobileLayout& layout) {
  if (!rect) return;
  rect->SetAnchoredPosition(layout.position);
  rect->transform()->SetLocalScale(layout.scale);
}

// ------------------------------------------------------------------ keeping controls on the screen

Rect InputCustomizationUI::PlacementRange(RectTransform* control) const {
  const RectTransform* area = mobileCanvasRect.Get();
  if (!area || !control) return {};
  const engine::Transform* space = area->transform();
  // PivotInWorld also brings the layout up to date, so it has to run before the corners are read.
  const Vec2 pivot = space->InverseTransformPoint(PivotInWorld(control)).xy();
  // Starting at the pivot keeps the four distances from going negative, even when the pivot lies
  // outside the control's rect.
  Vec2 lo = pivot, hi = pivot;
  // World corners include scale and rotation, so the box found here is the space the control
  // really takes up in the area.
  for (const Vec3& corner : control->GetWorldCorners()) {
    const Vec2 c = space->InverseTransformPoint(corner).xy();
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  const Rect bounds = area->rect();
  auto axis = [](float min, float max, float below, float above, float& from, float& to) {
    from = min + below;
    to = max - above;
    // Both ends collapse to one point. A control 2000 wide with a centred pivot, in an area from
    // -960 to 960, gives 40 and -40, and so 0. Having from no larger than to is also what
    // std::clamp in KeepInsideLayout requires.
    if (from > to) from = to = (from + to) / 2;  // larger than the area: centred
  };
  float x0, x1, y0, y1;
  axis(bounds.xMin(), bounds.xMax(), pivot.x - lo.x, hi.x - pivot.x, x0, x1);
  axis(bounds.yMin(), bounds.yMax(), pivot.y - lo.y, hi.y - pivot.y, y0, y1);
  return Rect::MinMax(x0, y0, x1, y1);
}

void InputCustomizationUI::KeepInsideLayout(RectTransform* control) const {
  const RectTransform* area = mobileCanvasRect.Get();
  if (!area || !control) return;
  const engine::Transform* space = area->transform();
  // Only x and y are limited. The depth in the area's space is carried through unchanged.
  const Vec3 local = space->InverseTransformPoint(PivotInWorld(control));
  const Rect range = PlacementRange(control);
  const Vec3 inside{std::clamp(local.x, range.xMin(), range.xMax()), std::clamp(local.y, range.yMin(), range.yMax()), local.z};
  // A control already inside is not touched, so its anchored position picks up no rounding error
  // from a trip through world space.
  if (inside.x != local.x || inside.y != local.y) MovePivotTo(control, space->TransformPoint(inside));
}

// Gives the control's place as 0 to 1 along its permitted range, the reverse of what
// MoveMobileFromPreview does. With a range from -910 to 910, a pivot at 455 gives (455 + 910) /
// 1820 = 0.75.
Vec2 InputCustomizationUI::NormalizedPlace(RectTransform* control) const {
  const RectTransform* area = mobileCanvasRect.Get();
  if (!area || !control) return {};
  const Vec2 p = area->transform()->InverseTransformPoint(PivotInWorld(control)).xy();
  const Rect range = PlacementRange(control);
  // A range of no length belongs to a control that fills or exceeds the area. It reads as the
  // middle, which also avoids dividing by zero.
  auto along = [](float v, float min, float size) { return size > 0 ? engine::mathf::Clamp01((v - min) / size) : 0.5f; };
  return {along(p.x, range.xMin(), range.width), along(p.y, range.yMin(), range.height)};
}

// ------------------------------------------------------------------ the preview

RectTransform* InputCustomizationUI::Control(int index) const {
  // An index outside the list gives null, as does a control that has since been destroyed, so
  // callers make one test for both.
  if (index < 0 || index >= static_cast<int>(mobileControls.size())) return nullptr;
  return mobileControls[index].Get();
}

// The pointer leads into mobileDefaults and must not be kept across CollectMobileControls, which
// clears that map.
const InputCustomizationUI::MobileLayout* InputCustomizationUI::DefaultOf(const RectTransform* control) const {
  if (!control) return nullptr;
  auto it = mobileDefaults.find(control->GetInstanceID());
  return it != mobileDefaults.end() ? &it->second : nullptr;
}

// Scales the control's unscaled size from the layout area to the preview; its own scale is passed
// on separately through SetPreviewScale. Without the needed rects the proxy is 72 by 72.
Vec2 InputCustomizationUI::GetPreviewBaseSize(const RectTransform* control) const {
  const RectTransform* area = mobileCanvasRect.Get();
  const RectTransform* preview = mobilePreviewArea.Get();
  if (!area || !preview || !control) return {72, 72};
  const Rect c = control->rect(), a = area->rect(), p = preview->rect();
  // A control 150 square in an area of 1920 by 1080 becomes 84 wide in a preview of 1080 by 290.
  // Its height would be about 40 and is raised to 42, so that the proxy stays large enough to
  // grab.
  return {std::clamp(c.width / std::max(a.width, 1.0f) * p.width, 42.0f, 150.0f),
          std::clamp(c.height / std::max(a.height, 1.0f) * p.height, 42.0f, 100.0f)};
}

// Makes one proxy for each listed control, up to MaxMobilePreviews. A child named "Preview_<i>"
// that has a button is reused and a missing one is created, so the function serves both the
// ready-made and the built screen.
void InputCustomizationUI::CreateMobilePreviewItems() {
  mobilePreviewItems.clear();
  GameObject* preview = mobilePreviewArea ? mobilePreviewArea->gameObject() : nullptr;
  if (!preview) return;
  const int n = std::min(static_cast<int>(mobileControls.size()), MaxMobilePreviews);
  auto self = engine::Ref<InputCustomizationUI>(this);
  for (int i = 0; i < n; ++i) {
    const std::string label = GetMobileControlName(Control(i));
    const std::string name = "Preview_" + std::to_string(i);
    // The proxy knows its control by index, so the order of mobileControls must not change while
    // these proxies are in use.
    auto select = [self, i] {
      if (InputCustomizationUI* editor = self.Get()) editor->SelectMobileControl(i);
    };
    engine::Button* button = nullptr;
    for (const auto& c : preview->children())
      if (c->name() == name && (button = c->GetComponent<engine::Button>())) break;
    if (button) {
      BindButton(button, select);
      SetButtonText(button, label);
    } else {
      button = CreateButton(preview, label, {0, 0}, {116, 48}, select);
      // CreateButton named the object after its label. The new name lets the search above find the
      // proxy if this function runs again, instead of making a second one.
      button->gameObject()->SetName(name);
      // A plain tile, not a menu button: its cyan outline shows the selection clearly.
      if (auto* image = button->GetComponent<engine::Image>()) {
        // Takes off the picture the menu style may have set, so that the plain colour shows.
        image->SetSprite(std::shared_ptr<engine::Sprite>());
        image->color = kProxyColor;
      }
      // The proxy is resized to its control: its label goes with it.
      if (auto* text = button->gameObject()->GetComponentInChildren<engine::Text>(true))
        if (auto* r = text->GetComponent<RectTransform>()) {
          r->SetAnchorMin({0, 0});
          r->SetAnchorMax({1, 1});
          r->SetOffsetMin({0, 0});
          r->SetOffsetMax({0, 0});
        }
    }
    GameObject* proxy = button->gameObject();
    if (auto* text = proxy->GetComponentInChildren<engine::Text>()) {
      text->fontSize = kProxyFont;
      text->alignment = engine::TextAnchor::LowerCenter;
    }
    // Outline and item are reused when present, since a second outline on a reused proxy would not
    // be the one the item is given.
    auto* outline = proxy->GetComponent<engine::Outline>();
    if (!outline) outline = proxy->AddComponent<engine::Outline>();
    outline->effectColor = {0.15f, 0.75f, 1, 1};
    outline->effectDistance = {3, -3};
    auto* item = proxy->GetComponent<MobileLayoutPreviewItem>();
    if (!item) item = proxy->AddComponent<MobileLayoutPreviewItem>();
    // The item gets this editor and its index, which is what a proxy needs to report a drag
    // through MoveMobileFromPreview.
    item->Initialize(this, i, mobilePreviewArea.Get(), outline, GetPreviewBaseSize(Control(i)));
    mobilePreviewItems.push_back(item);
  }
  RefreshAllMobilePreviews();
}

// Sets each proxy from its control, never the other way round, so it can be called after any
// change. Proxies whose control is gone are left as they are.
void InputCustomizationUI::RefreshAllMobilePreviews() {
  if (mobileCanvasRect && mobilePreviewArea)
    for (size_t i = 0; i < mobilePreviewItems.size(); ++i) {
      MobileLayoutPreviewItem* item = mobilePreviewItems[i].Get();
      RectTransform* control = Control(static_cast<int>(i));
      if (!item || !control) continue;
      item->SetPreviewScale(control->transform()->localScale().x);
      item->SetNormalizedPosition(NormalizedPlace(control));
    }
  RefreshPreviewSelection();
}

void InputCustomizationUI::RefreshPreviewSelection() {
  // Selection is worked out anew for every proxy, so the previously selected one loses its mark in
  // the same pass.
  for (size_t i = 0; i < mobilePreviewItems.size(); ++i)
    if (MobileLayoutPreviewItem* item = mobilePreviewItems[i].Get()) item->SetSelected(static_cast<int>(i) == selectedMobileIndex);
}

std::string InputCustomizationUI::MobileStatusLine(const std::string& name, Vec2 position, float scale) {
  return name + "\nX " + Rounded(position.x, 0) + "  Y " + Rounded(position.y, 0) + "  大小 " + Rounded(scale, 1);
}

void InputCustomizationUI::RefreshMobileSelectionText() {
  engine::Text* label = mobileSelectionText.Get();
  if (!label) return;
  const RectTransform* control = GetSelectedMobileControl();
  label->SetText(control ? MobileStatusLine(GetMobileControlName(control), control->anchoredPosition(),
                                            control->transform()->localScale().x)
                         : NoMobileControlText);
}

// ------------------------------------------------------------------ selecting, moving, scaling

void InputCustomizationUI::SelectMobileControl(int index) {
  if (mobileControls.empty()) return;
  // The index is clamped, so any value selects an existing entry. An empty list has returned
  // already, as the upper bound would be -1 there.
  selectedMobileIndex = std::clamp(index, 0, static_cast<int>(mobileControls.size()) - 1);
  RefreshPreviewSelection();
  RefreshMobileSelectionText();
}

RectTransform* InputCustomizationUI::GetSelectedMobileControl() const {
  if (mobileControls.empty()) return nullptr;
  // Clamped again because selectedMobileIndex is public and may have been set without
  // SelectMobileControl.
  return Control(std::clamp(selectedMobileIndex, 0, static_cast<int>(mobileControls.size()) - 1));
}

// The control moved also becomes the selected one, so the status line and the scale buttons follow
// the drag. The proxy itself is not repositioned here.
void InputCustomizationUI::MoveMobileFromPreview(int index, Vec2 normalizedPosition) {
  RectTransform* control = Control(index);
  const RectTransform* area = mobileCanvasRect.Get();
  if (!control || !area) return;
  SelectMobileControl(index);
  const Rect range = PlacementRange(control);
  // The share is laid across the permitted range and not the whole area, which keeps 0 and 1 fully
  // on the screen. With a range from -910 to 910, 0.75 gives 455.
  const Vec3 local{engine::mathf::Lerp(range.xMin(), range.xMax(), normalizedPosition.x),
                   engine::mathf::Lerp(range.yMin(), range.yMax(), normalizedPosition.y), 0};
  MovePivotTo(control, area->transform()->TransformPoint(local));
  SaveMobileLayout(control);
  RefreshMobileSelectionText();
}

void InputCustomizationUI::ScaleSelected(float amount) {
  RectTransform* control = GetSelectedMobileControl();
  if (!control) return;
  // Steps stop at the limits: 1.95 plus 0.1 gives 2, not 2.05. Further presses then leave the
  // scale unchanged.
  const float s = std::clamp(control->transform()->localScale().x + amount, MinMobileScale, MaxMobileScale);
  control->transform()->SetLocalScale({s, s, s});
  // This must come after the new scale, which the range depends on, and before saving, so that the
  // corrected place is stored with it.
  KeepInsideLayout(control);  // a control grown at an edge stays on the screen
  SaveMobileLayout(control);
  // A new scale changes the permitted range and perhaps the place, so the proxy needs both its
  // size and its position again.
  RefreshAllMobilePreviews();
  RefreshMobileSelectionText();
}

void InputCustomizationUI::ResetSelectedMobile() {
  RectTransform* control = GetSelectedMobileControl();
  // DefaultOf accepts null, so this one test covers both no selection and a control without a
  // recorded default.
  const MobileLayout* layout = DefaultOf(control);
  if (!layout) return;
  ApplyLayout(control, *layout);
  // The entries are removed and not overwritten with the defaults. The next start then finds
  // nothing stored and uses the scene's layout, even if that has changed meanwhile.
  DeleteMobilePrefs(control);
  Settings::Save();
  RefreshAllMobilePreviews();
  RefreshMobileSelectionText();
}

// Goes through the whole list, including controls beyond the number of proxies. The selection
// stays where it was.
void InputCustomizationUI::ResetAllMobile() {
  for (const auto& ref : mobileControls)
    if (RectTransform* control = ref.Get())
      if (const MobileLayout* layout = DefaultOf(control)) {
        ApplyLayout(control, *layout);
        DeleteMobilePrefs(control);
      }
  // One flush after the loop covers all deletions, because DeleteMobilePrefs does not save by
  // itself.
  Settings::Save();
  RefreshAllMobilePreviews();
  RefreshMobileSelectionText();
}
