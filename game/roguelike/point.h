// A marker of the roguelike scene. Its flags give it one of three roles:
// - room template (neither isDoor nor BossRoomDetection): tagged "Point"; its corner markers TopLeft
//   and DownRight bound its tiles in the template maps, its Door entries are its door markers, and
//   its direct children travel with the room (tag "Environment" or "enemy": cloned; "EnemyPoint":
//   enemy spawn markers; a child gate: cloned);
// - door marker (isDoor): a child of a room template (or the level's start door), facing doorDir;
// - boss-room gate (BossRoomDetection): a trigger box over the boss room whose Door entries are the
//   gate objects; the gates close when the hero enters and open for good once no "enemy" collider
//   is left inside the box.
//
// At creation a gate opens its gates; a door marker of direction right moves one unit to the right
// and records its door (direction, position relative to its parent after the move), so a right door
// and the left door of the next room end up one cell apart; a template or gate collects its
// children. Place markers at cell centres and corner markers whole units from their room marker,
// so painted tiles and cloned objects line up.
#pragma once

#include <vector>

#include "engine/core/scene.h"
#include "game/roguelike/room.h"

namespace engine {
class BoxCollider2D;
class Collider2D;
}  // namespace engine

class Point : public engine::Component {
  VEL_COMPONENT(Point, engine::Component)

 public:
  ::Room::RoomType _roomType = ::Room::RoomType::normal;
  engine::Ref<engine::Transform> TopLeft;
  engine::Ref<engine::Transform> DownRight;
  // A template's door markers; a gate's gate objects.
  std::vector<engine::Ref<engine::Transform>> Door;
  DoorInfo::DoorDir doorDir = DoorInfo::DoorDir::left;
  bool isDoor = false;
  bool hascell = false;
  bool BossRoomDetection = false;
  DoorInfo doorInfo;
  std::vector<engine::Ref<engine::GameObject>> Environment;
  std::vector<engine::Ref<engine::GameObject>> EnemyPoint;
  std::vector<engine::Ref<engine::GameObject>> BossRoom;
  int weight = 0;
  bool active = false;     // the gates are closed: the hero is in the boss room
  bool triggered = false;  // the boss room is cleared; its gates stay open
  engine::Ref<engine::BoxCollider2D> Room;  // a gate's box: the area of the boss room

  void Awake() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void FixedUpdate() override;

  static void Reflect(engine::TypeBuilder<Point>& t);

 private:
  void CollectChildren();
  void SetGates(bool closed);
};
