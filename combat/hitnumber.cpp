/*
 * Moves one pooled number through a short hop: FixedUpdate swells and then shrinks it, slows its
 * rise with a constant downward pull and hands it back once its age passes the limit. Summon
 * resets age, speed and scale for each use, whereas the sideways speed drawn in Start stays for
 * later uses.
 */
#include "combat/hitnumber.h"

#include "combat/numberpool.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/text_renderer.h"

VEL_REGISTER_COMPONENT(受击特效);

void 受击特效::Reflect(engine::TypeBuilder<受击特效>& t) {
  t.Field("Key", &受击特效::Key)
      .Field("pivotadjust", &受击特效::pivotadjust)
      .Field("speed", &受击特效::speed)
      .Field("lifetime", &受击特效::lifetime)
      .Field("size", &受击特效::size)
      .Field("xveloctiy", &受击特效::xveloctiy);
  t.Method("ReturnToPoor", &受击特效::ReturnToPoor);
}

void 受击特效::TakeBaseSize() {
  if (sized_) return;
  size = transform()->localScale();
  if (auto* text = GetComponent<engine::TextRenderer>()) baseOrder_ = text->sortingOrder;
  sized_ = true;
}

void 受击特效::DrawOverEarlierNumbers() {
  auto* text = GetComponent<engine::TextRenderer>();
  if (!text) return;
  NumberPool* pool = NumberPool::instance.Get();
  // With a base order of 10, layer 3 gives 16 and leaves 15 for the shadow. Without a pool the
  // base order is used.
  text->sortingOrder = baseOrder_ + 2 * (pool ? pool->NextDrawLayer() : 0);
}

void 受击特效::Start() {
  TakeBaseSize();
  xveloctiy = engine::Random::Range(-3.0f, 3.0f);
}

void 受击特效::Summon(float t) {
  TakeBaseSize();
  transform()->SetLocalScale(size);
  DrawOverEarlierNumbers();
  lifetime = t;
  speed = 5;
  Key = 0;
  const engine::Vec3 p = transform()->position();
  transform()->SetPosition(
      {p.x + engine::Random::Range(-0.5f, 0.5f), p.y + engine::Random::Range(0.5f, 2.0f), 0});
}

void 受击特效::FixedUpdate() {
  const float dt = engine::Time::fixedDeltaTime();
  engine::Vec3 s = transform()->localScale();
  // The scale changes by a fixed amount per physics step, not per second, so the step length
  // affects the peak size.
  if (Key < 0.1f) {
    s.x += 0.023f;
    s.y += 0.023f;
  } else if (Key > 0.1f && Key < 0.16f) {
    s.x -= 0.025f;
    s.y -= 0.025f;
  }
  transform()->SetLocalScale(s);
  // The default lifetime of 6 gives a limit of 0.7 s.
  if (Key > 0.1f + lifetime * 0.1f) ReturnToPoor();
  Key += dt;
  const engine::Vec3 p = transform()->position();
  transform()->SetPosition({p.x + xveloctiy * dt, p.y + speed * dt, p.z});
  // Starting from 5, the speed reaches 0 after about a third of a second, and from then on the
  // number falls.
  speed -= 15 * dt;
}

void 受击特效::ReturnToPoor() {
  if (NumberPool* pool = NumberPool::instance.Get()) {
    pool->ReturnPool(gameObject());
    return;
  }
  gameObject()->SetActive(false);  // no pool to go back to: at least stop showing
}
