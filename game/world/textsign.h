// The one world speech bubble of a scene: a world-space canvas that floats 4 units above whatever
// object claimed it last (`Target`), slid sideways as far as it takes to show whole on the screen,
// and types a line into its label at one character (code point) per 0.03 s of game time. An
// Interact or Jump press seen as a character's wait ends shows the whole line at once. Whoever uses
// the bubble sets `Target` and shows its object first, then calls SetDialogue; a later claim simply
// takes the bubble over.
//
// The bubble fits its line before typing it: at least its content size, wider for a longer line up
// to `maxWidth` canvas units; past that the label wraps into even lines (the bubble as narrow as
// keeps their number) and the bubble grows upward (its pivot is its bottom edge, so it never covers
// the speaker) by as many lines as the text needs. A line with a
// speaker shows the speaker's name on the name plate at the bubble's top edge; a line without one
// (a sign, a prompt) hides the plate. Where the HUD's top-left band would lie over the bubble or its
// plate (a speaker near the top left of the view), the bubble slides right until it clears the band.
//
// Lifecycle: the first bubble is `instance`; a later one destroys its own object. At creation the
// background, the label and the name plate are hidden; the first two show while there is a target.
#pragma once

#include <string>

#include "engine/core/scene.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class TextSign : public engine::Component {
  VEL_COMPONENT(TextSign, engine::Component)

 public:
  static constexpr float HeightAboveTarget = 4;
  static constexpr float kHudClearance = 16;  // screen points between the HUD's band and a slid bubble
  static inline engine::Ref<TextSign> instance;

  engine::Ref<engine::GameObject> Target;
  engine::Ref<engine::GameObject> Camera;  // the object tagged "Camera", looked up while there is a target
  engine::Ref<engine::GameObject> Image;   // the bubble's background
  engine::Ref<engine::RectTransform> _transform;
  float offset = 0;  // not used: the bubble floats HeightAboveTarget above its target
  engine::Ref<engine::Text> text;
  float charInterval = 0.03f;
  engine::RoutineHandle typing;
  std::string fullLine;
  engine::Ref<engine::GameObject> namePlate;  // shown over a line that has a speaker
  engine::Ref<engine::Text> nameText;         // the speaker's name on it
  float maxWidth = 420;                       // canvas units the bubble may grow to before the line wraps

  // Types `t`; a size above 0 becomes the label's font size, 0 or less keeps the current one.
  // `speaker` is the name shown on the name plate ("" hides it).
  void SetDialogue(std::string t, int s, const std::string& speaker = "");
  // `x` moved just enough that the whole bubble shows in the main camera's view (unchanged without
  // a camera, or when the bubble is wider than the view).
  [[nodiscard]] float XInsideView(float x) const;
  engine::Routine TypeLine();

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<TextSign>& t);

 private:
  // Sizes the bubble for `line` at the label's current font size.
  void FitTo(const std::string& line);
  void ShowSpeaker(const std::string& speaker);
  void KeepClearOfHud();

  engine::Vec2 baseSize_{};  // the bubble's size in content: the smallest it gets
  bool sized_ = false;
};
