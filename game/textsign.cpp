/*
 * Runs the bubble in two separate strands: Update follows the target, while a routine types the
 * text. SetDialogue stops the running routine, empties the label and starts TypeLine, which
 * appends to that label until the line is complete.
 */
#include "game/textsign.h"

#include "engine/core/utf8.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "heroes/playerkeybindings.h"

VEL_REGISTER_COMPONENT(TextSign);

void TextSign::Reflect(engine::TypeBuilder<TextSign>& t) {
  t.Field("Target", &TextSign::Target)
      .Field("Camera", &TextSign::Camera)
      .Field("Image", &TextSign::Image)
      .Field("_transform", &TextSign::_transform)
      .Field("offset", &TextSign::offset)
      .Field("text", &TextSign::text)
      .Field("charInterval", &TextSign::charInterval)
      .Field("fullLine", &TextSign::fullLine);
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
}

void TextSign::OnDestroy() {
  // A duplicate destroyed by Awake must not clear the first bubble's claim.
  if (instance.Get() == this) instance.Reset();
}

void TextSign::Update() {
  engine::GameObject* target = Target.Get();
  // Clearing the target hides nothing here; Interaction and InteractiveEditor switch the bubble's
  // object off themselves.
  if (!target) return;
  Camera = engine::FindWithTag("Camera");
  const engine::Vec3 at = target->transform()->position();
  transform()->SetPosition({at.x, at.y + HeightAboveTarget, 0});
  if (engine::GameObject* image = Image.Get()) image->SetActive(true);
  if (engine::Text* label = text.Get()) label->gameObject()->SetActive(true);
}

void TextSign::SetDialogue(std::string t, int s) {
  // Two routines appending to one label would mix their lines, so the old one ends first.
  StopRoutine(typing);
  typing = {};
  fullLine = std::move(t);
  if (engine::Text* label = text.Get()) {
    label->SetText({});
    if (s > 0) label->fontSize = s;
  }
  typing = StartRoutine(TypeLine());
}

// Routines resume after the frame's steps: the Interact press that a dialogue turns into its next
// line has already restarted this typewriter before the check below could see it.
engine::Routine TextSign::TypeLine() {
  // Splitting by code point keeps multi-byte characters whole. With ten of them, the tenth appears
  // after nine waits, at least 0.27 s after the first.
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
