#include "game/world/textsign.h"

#include <algorithm>
#include <cmath>

#include "engine/core/utf8.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/services/hud.h"
#include "heroes/input/playerkeybindings.h"

VEL_REGISTER_COMPONENT(TextSign);

void TextSign::Reflect(engine::TypeBuilder<TextSign>& t) {
  t.Field("Target", &TextSign::Target)
      .Field("Camera", &TextSign::Camera)
      .Field("Image", &TextSign::Image)
      .Field("_transform", &TextSign::_transform)
      .Field("offset", &TextSign::offset)
      .Field("text", &TextSign::text)
      .Field("charInterval", &TextSign::charInterval)
      .Field("fullLine", &TextSign::fullLine)
      .Field("namePlate", &TextSign::namePlate)
      .Field("nameText", &TextSign::nameText)
      .Field("maxWidth", &TextSign::maxWidth);
}

void TextSign::Awake() {
  if (instance && instance.Get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  _transform = GetComponent<engine::RectTransform>();
  if (engine::GameObject* image = Image.Get()) image->SetActive(false);
  if (engine::Text* label = text.Get()) label->gameObject()->SetActive(false);
  if (engine::GameObject* plate = namePlate.Get()) plate->SetActive(false);
}

void TextSign::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void TextSign::Update() {
  engine::GameObject* target = Target.Get();
  if (!target) return;
  Camera = engine::FindWithTag("Camera");
  const engine::Vec3 at = target->transform()->position();
  transform()->SetPosition({XInsideView(at.x), at.y + HeightAboveTarget, 0});
  if (engine::GameObject* image = Image.Get()) image->SetActive(true);
  if (engine::Text* label = text.Get()) label->gameObject()->SetActive(true);
  KeepClearOfHud();
}

// A speaker near the top left of the view would have the HUD's band (its skill row and parry meter)
// over the bubble's corner and the name plate: the bubble slides right, still over the speaker's
// side, until its left edge clears the band.
void TextSign::KeepClearOfHud() {
  const WorldHud* hud = WorldHud::Current();
  const engine::Camera* camera = engine::Camera::main();
  engine::Rect band;
  if (!hud || !camera || !hud->TopBand(band)) return;
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (engine::GameObject* part : {Image.Get(), namePlate.Get()}) {
    const auto* r = part && part->activeInHierarchy() ? part->GetComponent<engine::RectTransform>() : nullptr;
    if (!r) continue;
    for (const engine::Vec3& c : r->GetWorldCorners()) {
      const engine::Vec3 s = camera->WorldToScreenPoint(c);
      if (!any) x0 = x1 = s.x, y0 = y1 = s.y;
      x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
      any = true;
    }
  }
  const bool under = any && x0 < band.xMax() && band.xMin() < x1 && y0 < band.yMax() && band.yMin() < y1;
  if (!under) return;
  // Screen points to world units along x, as the camera draws them now.
  const engine::Vec3 here = transform()->position();
  const float unitsPerPoint = 1.0f / (camera->WorldToScreenPoint({here.x + 1, here.y, here.z}).x -
                                      camera->WorldToScreenPoint(here).x);
  if (!(unitsPerPoint > 0)) return;
  transform()->SetPosition({here.x + (band.xMax() + kHudClearance - x0) * unitsPerPoint, here.y, here.z});
}

// A door or sign near the edge of the camera's bounds would leave part of its bubble off the screen:
// the bubble slides along, just enough to show whole, while it still fits in the view.
float TextSign::XInsideView(float x) const {
  const engine::Camera* view = engine::Camera::main();
  const engine::RectTransform* bubble = _transform.Get();
  if (!view || !view->orthographic || !bubble) return x;
  constexpr float kMargin = 0.25f;  // world units kept clear of the screen's edge
  const float halfView = view->orthographicSize * view->aspect();
  const float halfBubble = bubble->rect().size().x * std::fabs(transform()->lossyScale().x) * 0.5f;
  const float room = halfView - halfBubble - kMargin;
  if (room <= 0) return x;
  const float centre = view->transform()->position().x;
  return std::clamp(x, centre - room, centre + room);
}

void TextSign::SetDialogue(std::string t, int s, const std::string& speaker) {
  StopRoutine(typing);
  typing = {};
  fullLine = std::move(t);
  if (engine::Text* label = text.Get()) {
    if (s > 0) label->fontSize = s;
    FitTo(fullLine);
    label->SetText({});
  }
  ShowSpeaker(speaker);
  typing = StartRoutine(TypeLine());
}

void TextSign::ShowSpeaker(const std::string& speaker) {
  if (engine::Text* name = nameText.Get()) name->SetText(speaker);
  if (engine::GameObject* plate = namePlate.Get()) plate->SetActive(!speaker.empty());
}

// The padding around the label is what content gave (the bubble's size less the label's), kept
// as the bubble grows: the label stretches with the bubble.
void TextSign::FitTo(const std::string& line) {
  engine::RectTransform* bubble = _transform.Get();
  engine::Text* label = text.Get();
  auto* labelRect = label ? label->GetComponent<engine::RectTransform>() : nullptr;
  if (!bubble || !labelRect) return;
  if (!sized_) {
    baseSize_ = bubble->sizeDelta();
    sized_ = true;
  }
  const engine::Vec2 padding = bubble->rect().size() - labelRect->rect().size();
  bubble->SetSizeDelta(baseSize_);
  label->SetText(line);
  const engine::Vec2 one = label->PreferredSize();  // the text on one line per line feed
  const float widest = std::max(baseSize_.x, maxWidth);
  float width = std::clamp(one.x + padding.x, baseSize_.x, widest);
  bubble->SetSizeDelta({width, baseSize_.y});
  size_t feeds = 1;
  for (char c : line) feeds += c == '\n';
  size_t lines = std::max(feeds, label->LaidOutLines().size());
  if (lines > feeds) {
    // A wrapped line: as narrow as still gives that many lines (narrower than a one-line bubble,
    // if need be), so they come out even rather than a full line over a few lone characters; a
    // character's width of slack for where the breaks fall.
    const float even = one.x / static_cast<float>(lines) + static_cast<float>(label->fontSize) + padding.x;
    bubble->SetSizeDelta({std::min(even, widest), baseSize_.y});
    if (label->LaidOutLines().size() > lines) bubble->SetSizeDelta({width, baseSize_.y});
    width = bubble->sizeDelta().x;
    lines = std::max(feeds, label->LaidOutLines().size());
  }
  const float lineHeight = one.y / static_cast<float>(feeds);
  bubble->SetSizeDelta({width, std::max(baseSize_.y, lineHeight * static_cast<float>(lines) + padding.y)});
}

// Routines resume after the frame's steps: the Interact press that a dialogue turns into its next
// line has already restarted this typewriter before the check below could see it.
engine::Routine TextSign::TypeLine() {
  const std::vector<std::string> characters = engine::utf8::CodePoints(fullLine);
  for (size_t i = 0; i < characters.size(); ++i) {
    if (engine::Text* label = text.Get()) label->SetText(label->text + characters[i]);
    co_await engine::WaitSeconds(charInterval);
    if (PlayerKeyBindings::GetKeyDown(PlayerKeyBindings::Action::Interact) ||
        PlayerKeyBindings::GetKeyDown(PlayerKeyBindings::Action::Jump)) {
      if (engine::Text* label = text.Get()) label->SetText(fullLine);
      break;
    }
  }
  typing = {};
}
