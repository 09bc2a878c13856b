// A text entry field: a click or touch on it puts it in edit mode (it becomes the selected object);
// while editing, key presses type into it and a caret blinks at the end of the text; Return (or
// the keypad's Enter) or a click elsewhere ends the edit. Its text shows in `textComponent`, and
// `placeholder` shows instead while the text is empty.
//
// Typing reads the frame's key presses (the engine has no text-composition input): letters (upper
// case with a Shift held), digits from the top row and the keypad, space, '-' and '.'; Backspace and
// Delete remove the last character. What a key would add passes the character validation first:
// Integer takes digits and one leading '-', Decimal also one '.', Alphanumeric letters and digits.
// The content type sets the validation: IntegerNumber is Integer, DecimalNumber is Decimal,
// Alphanumeric is Alphanumeric, Standard keeps `characterValidation` as set. characterLimit (0 for
// none) counts characters, not bytes.
//
// Events: onValueChanged after every change by typing or SetText, onEndEdit when an edit ends
// (with the text), onSubmit when it ends by Return. Text set by SetText is validated and cut to the
// limit like typed text; text loaded from content is taken as written.
#pragma once

#include <string>

#include "engine/core/reflect.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class InputContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };
enum class InputCharacterValidation { None, Integer, Decimal, Alphanumeric };
enum class InputLineType { SingleLine, MultiLineSubmit, MultiLineNewline };

class InputField final : public Selectable, public IPointerClickHandler {
  VEL_COMPONENT(InputField, Selectable)

 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  Ref<RectTransform> textViewport;
  InputContentType contentType = InputContentType::Standard;
  InputCharacterValidation characterValidation = InputCharacterValidation::None;
  InputLineType lineType = InputLineType::SingleLine;
  int characterLimit = 0;
  Color caretColor{1, 1, 1, 1};
  float caretBlinkRate = 0.85f;  // blinks per second; 0 keeps the caret on
  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;
  UIEvent<std::string> onSubmit;

  [[nodiscard]] const std::string& text() const { return text_; }
  // Validates against the content type and the limit, then shows and announces the result.
  void SetText(const std::string& value);
  [[nodiscard]] bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // The validation in force (from the content type, or `characterValidation` for Standard).
  [[nodiscard]] InputCharacterValidation EffectiveValidation() const;
  // Whether `ch` (one UTF-8 character) may follow `current`.
  [[nodiscard]] bool Accepts(const std::string& current, const std::string& ch) const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSelect(PointerEventData* e) override;
  void OnDeselect(PointerEventData* e) override;

  static void Reflect(TypeBuilder<InputField>& t);

 private:
  void ShowText();
  void TypeKeys();
  void EndEdit(bool submitted);
  void UpdateCaret();
  [[nodiscard]] int CharacterCount() const;

  std::string text_;
  bool focused_ = false;
  float caretTime_ = 0;
  Ref<Image> caret_;
};

}  // namespace engine

VEL_ENUM(engine::InputContentType, {"Standard", 0}, {"IntegerNumber", 1}, {"DecimalNumber", 2}, {"Alphanumeric", 3});
VEL_ENUM(engine::InputCharacterValidation, {"None", 0}, {"Integer", 1}, {"Decimal", 2}, {"Alphanumeric", 3});
VEL_ENUM(engine::InputLineType, {"SingleLine", 0}, {"MultiLineSubmit", 1}, {"MultiLineNewline", 2});
