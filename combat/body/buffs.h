// A buff record a body can carry (`Mainbehavier::selfBuff`): a name, whether it is the body's own,
// and its duration. Bodies carry them; no rule of the game reads or writes them yet.
#pragma once

#include <string>

#include "engine/core/reflect.h"

class Buffs {
 public:
  std::string BuffNames;
  bool isprivate = false;
  float duration = 0;

  static void Reflect(engine::RecordBuilder<Buffs>& b) {
    b.Field("BuffNames", &Buffs::BuffNames).Field("isprivate", &Buffs::isprivate).Field("duration", &Buffs::duration);
  }
};
