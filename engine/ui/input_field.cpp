/*
 * Turns key presses into validated text and shows that text through linked components. Update runs
 * the loop: while focused_ is set, TypeKeys edits a copy of text_, passes each character through
 * Accepts, then ShowText refreshes the display and onValueChanged fires. SetText applies the same
 * filter to a whole string. Edits start from ActivateInputField or OnSelect, and each ending goes
 * through EndEdit, which clears focused_ before it raises events. UpdateCaret creates the caret on
 * first focus, and afterwards only shows, hides and moves it.
 */
#include "engine/ui/input_field.h"

#include <cmath>
#include <utility>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/font.h"
#include "engine/ui/event_system.h"

namespace engine {

VEL_REGISTER_COMPONENT(InputField);

// focused_, caretTime_ and caret_ are run-time state, so they stay out of the registered fields.
void InputField::Reflect(TypeBuilder<InputField>& t) {
  t.Field("text", &InputField::text_)
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("textViewport", &InputField::textViewport)
      .Field("contentType", &InputField::contentType)
      .Field("characterValidation", &InputField::characterValidation)
      .Field("lineType", &InputField::lineType)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("caretColor", &InputField::caretColor)
      .Field("caretBlinkRate", &InputField::caretBlinkRate)
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit)
      .Field("onSubmit", &InputField::onSubmit)
      .Method("SetText", &InputField::SetText)
      .Method("ActivateInputField", &InputField::ActivateInputField)
      .Method("DeactivateInputField", &InputField::DeactivateInputField);
}

namespace {

// Reads the byte count of a UTF-8 character from its lead byte: 0xC3 (binary 110 00011) gives 2. A
// stray continuation byte or invalid lead byte counts as 1, so the loops that step by this value
// always move forward.
size_t CharLength(unsigned char b) { return b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1; }

bool IsDigit(const std::string& ch) { return ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9'; }
bool IsLetter(const std::string& ch) {
  return ch.size() == 1 && ((ch[0] >= 'a' && ch[0] <= 'z') || (ch[0] >= 'A' && ch[0] <= 'Z'));
}

// The character a key types, "" for a key that types none.
std::string CharacterOf(KeyCode k, bool shifted) {
  const int c = static_cast<int>(k);
  // Letter codes are lower-case ASCII values, so 97 types 'a' and, with Shift, 97 - 32 = 65 types
  // 'A'. Shift has no effect on the other keys.
  if (k >= KeyCode::A && k <= KeyCode::Z) return std::string(1, static_cast<char>(shifted ? c - 32 : c));
  if (k >= KeyCode::Alpha0 && k <= KeyCode::Alpha9) return std::string(1, static_cast<char>(c));
  // Needs Keypad0 to be 256 with the other digits following in order: 259 gives '0' + 3, which is
  // '3'.
  if (k >= KeyCode::Keypad0 && k <= KeyCode::Keypad9) return std::string(1, static_cast<char>('0' + c - 256));
  if (k == KeyCode::Space) return " ";
  if (k == KeyCode::Minus || k == KeyCode::KeypadMinus) return "-";
  if (k == KeyCode::Period || k == KeyCode::KeypadPeriod) return ".";
  return "";
}

// Keys polled by TypeKeys besides the letters, which it covers with a loop from A to Z. A key
// added to CharacterOf types nothing until it is listed here too.
constexpr KeyCode kTypingKeys[] = {
    KeyCode::Space,   KeyCode::Minus,   KeyCode::Period,  KeyCode::Alpha0,  KeyCode::Alpha1,       KeyCode::Alpha2,
    KeyCode::Alpha3,  KeyCode::Alpha4,  KeyCode::Alpha5,  KeyCode::Alpha6,  KeyCode::Alpha7,       KeyCode::Alpha8,
    KeyCode::Alpha9,  KeyCode::Keypad0, KeyCode::Keypad1, KeyCode::Keypad2, KeyCode::Keypad3,      KeyCode::Keypad4,
    KeyCode::Keypad5, KeyCode::Keypad6, KeyCode::Keypad7, KeyCode::Keypad8, KeyCode::Keypad9,      KeyCode::KeypadPeriod,
    KeyCode::KeypadMinus};

}  // namespace

InputCharacterValidation InputField::EffectiveValidation() const {
  switch (contentType) {
    case InputContentType::IntegerNumber: return InputCharacterValidation::Integer;
    case InputContentType::DecimalNumber: return InputCharacterValidation::Decimal;
    case InputContentType::Alphanumeric: return InputCharacterValidation::Alphanumeric;
    default: return characterValidation;
  }
}

bool InputField::Accepts(const std::string& current, const std::string& ch) const {
  // Line breaks are settled before validation, so MultiLineNewline takes "\n" even under Integer.
  // "\r" is refused in each mode, which turns "\r\n" into a single "\n".
  if (ch.empty() || ch == "\n" || ch == "\r") return ch == "\n" && lineType == InputLineType::MultiLineNewline;
  switch (EffectiveValidation()) {
    case InputCharacterValidation::Integer:
      return IsDigit(ch) || (ch == "-" && current.empty());
    case InputCharacterValidation::Decimal:
      return IsDigit(ch) || (ch == "-" && current.empty()) || (ch == "." && current.find('.') == std::string::npos);
    case InputCharacterValidation::Alphanumeric:
      return IsDigit(ch) || IsLetter(ch);
    default:
      return true;
  }
}

int InputField::CharacterCount() const {
  int n = 0;
  // Steps from lead byte to lead byte. A sequence cut short at the end still counts as one
  // character, because the step past the end stops the loop.
  for (size_t i = 0; i < text_.size(); i += CharLength(static_cast<unsigned char>(text_[i]))) ++n;
  return n;
}

// Rebuilds the text one character at a time, testing each against what was accepted so far.
// Rejected characters are dropped without using up the limit: with Integer and a limit of 3,
// "1a2-34" becomes "123".
void InputField::SetText(const std::string& value) {
  std::string accepted;
  int count = 0;
  for (size_t i = 0; i < value.size();) {
    // Capped at the bytes left, so a truncated last character does not push i past the end.
    const size_t len = std::min(CharLength(static_cast<unsigned char>(value[i])), value.size() - i);
    const std::string ch = value.substr(i, len);
    i += len;
    if (characterLimit > 0 && count >= characterLimit) break;
    if (!Accepts(accepted, ch)) continue;
    accepted += ch;
    ++count;
  }
  // An unchanged result raises no event, so a listener that sets the same text again does not
  // loop.
  if (accepted == text_) return;
  text_ = std::move(accepted);
  ShowText();
  onValueChanged.Invoke(text_);
}

void InputField::Awake() {
  Selectable::Awake();
  ShowText();
}

// Shows the text again, overwriting what was written to the text component between Awake and
// Start.
void InputField::Start() { ShowText(); }

void InputField::ShowText() {
  if (Text* t = textComponent.Get()) t->text = text_;
  if (Graphic* p = placeholder.Get()) p->gameObject()->SetActive(text_.empty());
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  if (EventSystem::current()->currentSelectedGameObject() != gameObject())
    EventSystem::current()->SetSelectedGameObject(gameObject());
  // Set here as well as in OnSelect, so a field that is already the selected object still enters
  // edit mode.
  focused_ = true;
  caretTime_ = 0;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  EndEdit(false);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnSelect(PointerEventData* e) {
  Selectable::OnSelect(e);
  if (IsInteractable()) {
    focused_ = true;
    caretTime_ = 0;
  }
}

void InputField::OnDeselect(PointerEventData* e) {
  Selectable::OnDeselect(e);
  if (focused_) EndEdit(false);
}

void InputField::OnDisable() {
  if (focused_) EndEdit(false);
  Selectable::OnDisable();
  // focused_ is false by now, so this hides a caret that is still showing.
  UpdateCaret();
}

void InputField::EndEdit(bool submitted) {
  // Cleared first: if dropping the selection below leads back to OnDeselect, that call finds no
  // edit to end and the events fire once.
  focused_ = false;
  UpdateCaret();
  onEndEdit.Invoke(text_);
  if (submitted) onSubmit.Invoke(text_);
  // Drops the selection only while this field still holds it, so an object selected in the
  // meantime keeps it.
  if (EventSystem::current()->currentSelectedGameObject() == gameObject()) EventSystem::current()->SetSelectedGameObject(nullptr);
}

void InputField::Update() {
  // A field that stops being interactable during an edit closes before this frame's keys are read.
  if (focused_ && !IsInteractable()) EndEdit(false);
  if (focused_) TypeKeys();
  UpdateCaret();
}

void InputField::TypeKeys() {
  const bool shifted = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  // Edits go to a copy, so several keys in one frame raise one onValueChanged. Characters are
  // added in polling order, with letters last and alphabetical, not in the order pressed.
  std::string typed = text_;
  int count = CharacterCount();
  const auto add = [&](const std::string& ch) {
    if (characterLimit > 0 && count >= characterLimit) return;
    if (!Accepts(typed, ch)) return;
    typed += ch;
    ++count;
  };
  if (Input::GetKeyDown(KeyCode::Backspace) || Input::GetKeyDown(KeyCode::Delete)) {
    // Moves back over UTF-8 continuation bytes (10xxxxxx) to just after the lead byte, then cuts
    // that too. For a two-byte character alone, cut goes from 2 to 1 and the text is resized to 0.
    size_t cut = typed.size();
    while (cut > 0 && (static_cast<unsigned char>(typed[cut - 1]) & 0xC0) == 0x80) --cut;
    if (cut > 0) {
      typed.resize(cut - 1);
      --count;
    }
  }
  for (KeyCode k : kTypingKeys)
    if (Input::GetKeyDown(k)) add(CharacterOf(k, shifted));
  for (int c = static_cast<int>(KeyCode::A); c <= static_cast<int>(KeyCode::Z); ++c)
    if (Input::GetKeyDown(static_cast<KeyCode>(c))) add(CharacterOf(static_cast<KeyCode>(c), shifted));
  const bool enter = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter);
  if (enter && lineType == InputLineType::MultiLineNewline) add("\n");
  if (typed != text_) {
    text_ = std::move(typed);
    caretTime_ = 0;
    ShowText();
    onValueChanged.Invoke(text_);
  }
  // Comes after the change is stored and announced, so onEndEdit and onSubmit include characters
  // typed in the same frame as Return.
  if (enter && lineType != InputLineType::MultiLineNewline) EndEdit(true);
}

// The caret: a thin bar after the last character, drawn by an image the field adds beside its text.
void InputField::UpdateCaret() {
  Text* t = textComponent.Get();
  if (!t) return;
  Image* caret = caret_.Get();
  if (!caret && focused_) {
    GameObject* o = gameObject()->scene()->CreateObject("Caret", t->gameObject());
    o->SetLayer(t->gameObject()->layer());
    o->AddComponent<RectTransform>();
    caret = o->AddComponent<Image>();
    // Keeps the caret from taking pointer hits meant for the field.
    caret->raycastTarget = false;
    caret_ = caret;
  }
  if (!caret) return;
  caretTime_ += Time::unscaledDeltaTime();
  // The phase runs from 0 to 2 and the caret shows in its first half. At a rate of 0.85, it is on
  // for about 0.59 seconds, then off for as long. Resetting caretTime_ restarts the lit half.
  const bool blinkOn = caretBlinkRate <= 0 || std::fmod(caretTime_ * caretBlinkRate * 2, 2.0f) < 1;
  const bool show = focused_ && blinkOn && isActiveAndEnabled();
  if (caret->gameObject()->activeSelf() != show) caret->gameObject()->SetActive(show);
  if (!show) return;
  const float height = float(Font::LineHeight(std::max(1, t->fontSizeUsed())));
  RectTransform* rt = caret->rectTransform();
  // Centred anchors with a left-middle pivot make the anchored position the offset from the text
  // rect's centre to the caret's left edge, so EndOfText must be measured from that centre.
  rt->SetAnchorMin({0.5f, 0.5f});
  rt->SetAnchorMax({0.5f, 0.5f});
  rt->SetPivot({0, 0.5f});
  rt->SetSizeDelta({3, height > 0 ? height : float(t->fontSize)});
  rt->SetAnchoredPosition(t->EndOfText());
  caret->color = caretColor;
}

}  // namespace engine
