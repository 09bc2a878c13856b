// A drop shadow for world text: the text of the parent's TextRenderer, drawn again in the shadow
// colour just below and behind it (its own TextRenderer, a child of the text), so pale floating
// numbers stay readable over bright sprites and bars. It follows the parent's text, alpha and
// sorting (one order below it, in its layer) after every frame's game code.
#pragma once

#include "engine/core/scene.h"

class TextShadow : public engine::Component {
  VEL_COMPONENT(TextShadow, engine::Component)

 public:
  engine::Color shadowColor{0.05f, 0.03f, 0.08f, 0.85f};

  void LateUpdate() override;
  static void Reflect(engine::TypeBuilder<TextShadow>& t);
};
