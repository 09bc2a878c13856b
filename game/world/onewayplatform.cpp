#include "game/world/onewayplatform.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/platform_effector2d.h"
#include "engine/render/sprite_renderer.h"

VEL_REGISTER_COMPONENT(OneWayPlatform);

void OneWayPlatform::Reflect(engine::TypeBuilder<OneWayPlatform>& t) {
  t.Field("layerI", &OneWayPlatform::layerI)
      .Field("layerAfter", &OneWayPlatform::layerAfter)
      .Field("player", &OneWayPlatform::player)
      .Field("platform", &OneWayPlatform::platform)
      .Field("count", &OneWayPlatform::count);
  t.Method("through", &OneWayPlatform::through).Method("resetcoll", &OneWayPlatform::resetcoll);
}

engine::PlatformEffector2D* OneWayPlatform::Effector() const { return GetComponent<engine::PlatformEffector2D>(); }

void OneWayPlatform::SetOrder(int order) const {
  engine::GameObject* p = platform.Get();
  if (auto* sr = p ? p->GetComponent<engine::SpriteRenderer>() : nullptr) sr->sortingOrder = order;
}

void OneWayPlatform::Update() {
  if (player) {
    SetOrder(kFrontOrder);
    count = 0;
    return;
  }
  count += engine::Time::deltaTime();
  if (count >= kBehindAfter) SetOrder(kBehindOrder);
}

// The first request of a drop is logged with the hero riding the platform; the requests that a held
// drop input repeats every frame are not.
void OneWayPlatform::through() {
  if (pendingDrops_ == 0)
    if (engine::GameObject* rider = player.Get())
      engine::GameEvents::Emit("drop_through", {{"platform", gameObject()->name()}, {"hero", rider->name()}});
  StartRoutine(Disable());
}

engine::Routine OneWayPlatform::Disable() {
  ++pendingDrops_;
  if (engine::PlatformEffector2D* e = Effector()) e->colliderMask = layerAfter;
  player = nullptr;
  SetOrder(kBehindOrder);
  co_await engine::WaitSeconds(kDropTime);
  if (pendingDrops_ > 0) --pendingDrops_;
  if (pendingDrops_ > 0) co_return;  // a later request still lets bodies through
  if (engine::PlatformEffector2D* e = Effector()) e->colliderMask = layerI;
}

void OneWayPlatform::resetcoll() {
  if (engine::PlatformEffector2D* e = Effector()) e->colliderMask = layerI;
}

// Deactivating the object stops the running requests without their ends: the platform holds again.
// (A component switched off alone keeps its routines, which end as usual.)
void OneWayPlatform::OnDisable() {
  if (pendingDrops_ == 0 || gameObject()->activeInHierarchy()) return;
  pendingDrops_ = 0;
  resetcoll();
}
