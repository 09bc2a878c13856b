// The state-machine hero's table of animation names: a short move name ("ATTACK1", "ULT", ...) to
// the animator state that plays it (`Kelm::Clipwright::Animations`). The hero's own component
// derives from it, so the table sits on the hero's object beside the body.
//
// The body looks up "ATTACK1" to "ATTACK5", "SA1", "SAStamina", "ULT", "JA1", "JUMP", "ABILITY1" and
// "ABILITY2"; content must hold them all, and the table must not be empty (a name that is missing
// gets the first entry's animation).
#pragma once

#include <string>
#include <vector>

#include "combat/body/clipwright.h"
#include "engine/core/component.h"

struct NewDictItem {
  std::string name;
  Kelm::Clipwright::Animations animations = Kelm::Clipwright::Animations::OriselleATTACK1;

  [[nodiscard]] bool getAnimation(const std::string& n) const { return name == n; }

  static void Reflect(engine::RecordBuilder<NewDictItem>& b) {
    b.Field("name", &NewDictItem::name).Field("animations", &NewDictItem::animations);
  }
};

class PlayerAnimationEnum : public engine::Component {
  VEL_COMPONENT(PlayerAnimationEnum, engine::Component)

 public:
  std::vector<NewDictItem> animationlist;

  // The animation of the first entry named `n`; the first entry's when none is (RESET for an
  // empty table, which is a content error).
  [[nodiscard]] Kelm::Clipwright::Animations GetAnimation(const std::string& n) const;

  static void Reflect(engine::TypeBuilder<PlayerAnimationEnum>& t);
};
