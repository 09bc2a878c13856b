/*
 * Copies four control positions into a skirt shader's material: Awake takes the material from the
 * sprite renderer once, and Update writes through that pointer, so a material swapped in later has
 * to be handed to `mat`.
 */
#include "visuals/cloth/skirtdeformer.h"

VEL_REGISTER_COMPONENT(SkirtDeformer);

void SkirtDeformer::Reflect(engine::TypeBuilder<SkirtDeformer>& t) {
  t.Field("p0", &SkirtDeformer::p0).Field("p1", &SkirtDeformer::p1).Field("p2", &SkirtDeformer::p2).Field("p3", &SkirtDeformer::p3);
}

void SkirtDeformer::Awake() {
  engine::SpriteRenderer* r = GetComponent<engine::SpriteRenderer>();
  sr = r;
  if (r) mat = r->material();
}

void SkirtDeformer::Update() {
  if (!mat) return;
  static const char* const kNames[] = {"_P0", "_P1", "_P2", "_P3"};
  const engine::Ref<engine::Transform>* controls[] = {&p0, &p1, &p2, &p3};
  for (int i = 0; i < 4; ++i)
    if (engine::Transform* t = controls[i]->Get()) {
      const engine::Vec3 p = t->position();
      mat->SetVector(kNames[i], {p.x, p.y, p.z, 0});
    }
}
