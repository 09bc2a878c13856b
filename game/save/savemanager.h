// A save component that scenes may carry; it does nothing: the save file belongs to
// PlayerDataManager.
#pragma once

#include "engine/core/component.h"

class SaveManager : public engine::Component {
  VEL_COMPONENT(SaveManager, engine::Component)

 public:
  static void Reflect(engine::TypeBuilder<SaveManager>&) {}
};
