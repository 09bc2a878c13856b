// Peloria, the archer: a Ranger_Controller that also throws a decoy (`Fuzzlet`, its skill clip's
// event) and looses an arrow rain over the nearest enemy ahead (its ultimate clip's event).
#pragma once

#include "roster/controllers/ranger_controller.h"

class Peloria : public Ranger_Controller {
  VEL_COMPONENT(Peloria, Ranger_Controller)

 public:
  // --- fields, in declaration order
  engine::AssetRef<engine::Template> fuzzlet;
  engine::AssetRef<engine::Template> ArrowsinAir;

  void ThrowFuzzlet();
  void ArrowCascade();

  static void Reflect(engine::TypeBuilder<Peloria>& t);
};
