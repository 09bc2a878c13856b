/*
 * Resolves a move name by scanning the list front to back, so an earlier duplicate hides a later
 * one and reordering entries can change the fallback.
 */
#include "heroes/statebody/playeranimationenum.h"

VEL_REGISTER_COMPONENT(PlayerAnimationEnum);

void PlayerAnimationEnum::Reflect(engine::TypeBuilder<PlayerAnimationEnum>& t) {
  t.Field("animationlist", &PlayerAnimationEnum::animationlist);
}

Kelm::Clipwright::Animations PlayerAnimationEnum::GetAnimation(const std::string& n) const {
  for (const NewDictItem& item : animationlist)
    if (item.getAnimation(n)) return item.animations;
  return animationlist.empty() ? Kelm::Clipwright::Animations::RESET : animationlist.front().animations;
}
