/*
 * Sets up a marker for its role in Awake; afterwards only a gate has work to do. The player's
 * entry sets `active` and closes the gates, FixedUpdate then searches the box on each step, and
 * the first search that finds no enemy sets `triggered`, which ends both handlers for good.
 */
#include "game/roguelike/point.h"

#include "engine/physics/colliders2d.h"
#include "engine/physics/physics2d.h"

VEL_REGISTER_COMPONENT(Point);

void Point::Reflect(engine::TypeBuilder<Point>& t) {
  t.Field("_roomType", &Point::_roomType)
      .Field("TopLeft", &Point::TopLeft)
      .Field("DownRight", &Point::DownRight)
      .Field("Door", &Point::Door)
      .Field("doorDir", &Point::doorDir)
      .Field("isDoor", &Point::isDoor)
      .Field("hascell", &Point::hascell)
      .Field("BossRoomDetection", &Point::BossRoomDetection)
      .Field("doorInfo", &Point::doorInfo)
      .Field("Environment", &Point::Environment)
      .Field("EnemyPoint", &Point::EnemyPoint)
      .Field("BossRoom", &Point::BossRoom)
      .Field("weight", &Point::weight)
      .Field("active", &Point::active)
      .Field("triggered", &Point::triggered)
      .Field("Room", &Point::Room);
}

void Point::Awake() {
  if (BossRoomDetection) {
    Room = GetComponent<engine::BoxCollider2D>();
    SetGates(false);
  }
  // A gate passes through here too, since only door markers skip the child lists.
  if (!isDoor) {
    CollectChildren();
    return;
  }
  // The move must precede the recording: with the room marker at x 0, a right door at 9.5 is
  // stored as 10.5, so the next room's left door lands in column 10, not 9.
  if (doorDir == DoorInfo::DoorDir::right) transform()->Translate({1, 0, 0});
  doorInfo = DoorInfo(doorDir, transform()->localPosition());
}

// Environment is gathered afresh; the other two lists keep what scene data put there.
void Point::CollectChildren() {
  Environment.clear();
  for (const auto& child : gameObject()->children()) {
    engine::GameObject* c = child.get();
    // The tests are independent, so a child gate also tagged "Environment" enters two lists and
    // painting clones it twice.
    if (c->CompareTag("Environment") || c->CompareTag("enemy")) Environment.emplace_back(c);
    if (c->CompareTag("EnemyPoint")) EnemyPoint.emplace_back(c);
    if (const Point* p = c->GetComponent<Point>(); p && p->BossRoomDetection) BossRoom.emplace_back(c);
  }
}

void Point::SetGates(bool closed) {
  for (const auto& gate : Door)
    if (engine::Transform* t = gate.Get()) t->gameObject()->SetActive(closed);
}

void Point::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!BossRoomDetection || triggered || !other || !other->CompareTag("Player")) return;
  active = true;
  SetGates(true);
}

void Point::FixedUpdate() {
  if (!BossRoomDetection || !active || triggered) return;
  engine::BoxCollider2D* box = Room.Get();
  if (!box) return;
  const engine::Bounds2D area = box->bounds();
  // Extents are half sizes, so they are doubled to cover the full box.
  for (engine::Collider2D* c : engine::Physics2D::OverlapBoxAll(area.center, area.extents() * 2, 0, engine::kAllLayers))
    if (c->CompareTag("enemy")) return;
  active = false;
  triggered = true;
  SetGates(false);
}
