/*
 * Moves the layer's local x by speed times frame time and resets it at the destination, leaving y
 * and z as they were.
 */
#include "visuals/backgrounds/movebackground.h"

#include "engine/core/time.h"

VEL_REGISTER_COMPONENT(MoveBackground);

void MoveBackground::Reflect(engine::TypeBuilder<MoveBackground>& t) {
  t.Field("speed", &MoveBackground::speed)
      .Field("PontoDeDestino", &MoveBackground::PontoDeDestino)
      .Field("PontoOriginal", &MoveBackground::PontoOriginal);
}

void MoveBackground::Update() {
  engine::Vec3 p = transform()->localPosition();
  x = p.x + speed * engine::Time::deltaTime();
  // Any distance past the destination is dropped, so each pass starts exactly at PontoOriginal.
  if (x <= PontoDeDestino) x = PontoOriginal;
  p.x = x;
  transform()->SetLocalPosition(p);
}
