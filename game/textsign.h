// The one world speech bubble of a scene: a world-space canvas that floats 4 units above whatever
// object claimed it last (`Target`) and types a line into its label at one character (code point)
// per 0.03 s of game time. An Interact or Jump press seen as a character's wait ends shows the
// whole line at once. Whoever uses the bubble sets `Target` and shows its object first, then calls
// SetDialogue; a later claim simply takes the bubble over.
//
// Lifecycle: the first bubble is `instance`; a later one destroys its own object. At creation the
// background and the label are hidden; they show while there is a target.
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

  // Types `t`; a size above 0 becomes the label's font size, 0 or less keeps the current one.
  void SetDialogue(std::string t, int s);
  engine::Routine TypeLine();

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<TextSign>& t);
};
