// The small data-asset types that need a translation unit of their own.
#include "combat/body/mainbehavier.h"
#include "game/data/characteratbase.h"
#include "game/data/collectableenums.h"

VEL_REGISTER_COMPONENT(CollectableEnums);

void CharacterATBase::Initialize(engine::GameObject* gm, Mainbehavier* mainbehavier) {
  MainCode = mainbehavier;
  gameObject = gm;
  transform = gm ? gm->transform() : nullptr;
}
