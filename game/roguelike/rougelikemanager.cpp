#include "game/roguelike/rougelikemanager.h"

#include <charconv>
#include <cmath>

#include "combat/body/mainbehavier.h"
#include "engine/core/random.h"
#include "engine/ui/text.h"
#include "game/flow/gamemanager.h"
#include "game/roguelike/mapmanager.h"
#include "game/roguelike/point.h"
#include "game/save/gamecurrencydisplay.h"
#include "game/services/hud.h"

VEL_REGISTER_COMPONENT(RougelikeManager);
VEL_INSTALL_SERVICE(RoguelikeRun, []() -> RoguelikeRun* { return RougelikeManager::instance.Get(); });

void RougelikeManager::Reflect(engine::TypeBuilder<RougelikeManager>& t) {
  t.Field("RoomStartPoint", &RougelikeManager::RoomStartPoint)
      .Field("StartPoint", &RougelikeManager::StartPoint)
      .Field("EndPoint", &RougelikeManager::EndPoint)
      .Field("allBuilding", &RougelikeManager::allBuilding)
      .Field("BossSet", &RougelikeManager::BossSet)
      .Field("Money", &RougelikeManager::Money)
      .Field("Level", &RougelikeManager::Level)
      .Field("RoomNumber", &RougelikeManager::RoomNumber)
      .Field("RoadLong", &RougelikeManager::RoadLong);
  t.Method("NewRougelikeLevel", &RougelikeManager::NewRougelikeLevel).Method("PrintMapData", &RougelikeManager::PrintMapData);
}

void RougelikeManager::Awake() {
  if (instance && instance.Get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  if (Level == 0) Level = 1;
  allBuilding.clear();
  for (engine::GameObject* o : engine::FindGameObjectsWithTag("Point")) allBuilding.emplace_back(o);
}

void RougelikeManager::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

// ------------------------------------------------------------------ a level

void RougelikeManager::NewRougelikeLevel() {
  if (gamemanager* gm = gamemanager::instance.Get())
    if (engine::Transform* start = StartPoint.Get()) gm->setPlayerPosition(start->position());
  PrintMapData();
}

void RougelikeManager::PrintMapData() {
  EndPoint = {GoalX, static_cast<float>(engine::Random::Range(0, GoalHeights)), 0};
  RoadLong = RoomNumber;
  MapManager* map = MapManager::instance.Get();
  if (!map) return;
  map->ClearMapData();
  map->FillTilemap(FillWidth, FillHeight);
  map->DownloudData();
  BossSet = false;
  if (engine::Transform* start = RoomStartPoint.Get())
    if (const Point* door = start->GetComponent<Point>()) BuildMap(door->doorInfo, false, Room::RoomType::normal, RoadLong);
  ScaleEnemies();
}

float RougelikeManager::ScaledEnemyHealth(float health, int level) { return (1 + 0.5f * health) * static_cast<float>(level); }

// The health formula is the one the worked examples give; the maximum follows it, so a spawned
// enemy starts with a full bar and the body's own set-up (which refills health from a set maximum)
// keeps the scaled value.
void RougelikeManager::ScaleEnemies() {
  MapManager* map = MapManager::instance.Get();
  if (!map) return;
  for (const auto& o : map->NowEnvironment) {
    engine::GameObject* g = o.Get();
    if (!g || !g->CompareTag("enemy")) continue;
    if (auto* body = g->GetComponent<Mainbehavier>()) {
      body->health = ScaledEnemyHealth(body->health, Level);
      body->MaxHealth = body->health;
    }
  }
}

void RougelikeManager::BuildMap(const DoorInfo& T, bool extradoor, Room::RoomType _roomtype, int _RoomNumber) {
  if (_roomtype == Room::RoomType::StairRoom) return;
  // The stair room behind a boss room is built even when the boss room took the last of the budget:
  // without it the level has no way on. It ends its branch, so the budget is overrun by one room.
  if (_RoomNumber <= 0 && _roomtype != Room::RoomType::BoosRoom) return;
  MapManager* map = MapManager::instance.Get();
  if (!map) return;
  const DoorInfo::DoorDir target = ForTargetDoor(T.doorDirection);
  const Room* r = nullptr;
  size_t joined = 0;
  bool placed = false;
  for (int attempt = 0; attempt < TriesPerDoor && !placed; ++attempt) {
    r = RandomBuilding(T, T.offsetPosition, _roomtype);
    // No room, or a room without doors, fails the try before its doors are read.
    if (!r || r->Door.empty()) continue;
    std::vector<size_t> facing;
    for (size_t i = 0; i < r->Door.size(); ++i)
      if (r->Door[i].doorDirection == target) facing.push_back(i);
    joined = facing.empty() ? 0 : facing[static_cast<size_t>(engine::Random::Range(1, static_cast<int>(facing.size()) + 1) - 1)];
    // A template with exactly one door is never placed.
    placed = !map->TestifIsMapExist(T, r->Door[joined], *r) && r->Door.size() != 1;
  }
  if (!placed) return;
  const Room& room = *r;  // AllStorage does not change while a level grows
  const DoorInfo d = room.Door[joined];
  map->PrintMapData(T, d, room);
  for (size_t i = 0; i < room.Door.size(); ++i) {
    if (i == joined) continue;
    const DoorInfo& e = room.Door[i];
    const DoorInfo next(e.doorDirection, T.offsetPosition - d.offsetPosition + e.offsetPosition);
    BuildMap(next, extradoor, room.roomType, _RoomNumber - 1);
  }
}

Room::RoomType RougelikeManager::WantedType(engine::Vec3 currentPosition, Room::RoomType lastRoom) {
  Room::RoomType wanted = Room::RoomType::normal;
  if (!BossSet) {
    if (std::fabs(currentPosition.y - EndPoint.y) > SteerDistance) {
      wanted = EndPoint.y < currentPosition.y ? Room::RoomType::Down : Room::RoomType::Up;
    } else {
      const int draw = engine::Random::Range(0, 3);
      wanted = draw == 0 ? Room::RoomType::normal : draw == 1 ? Room::RoomType::Down : Room::RoomType::Up;
    }
    if (currentPosition.x > EndPoint.x) {
      BossSet = true;
      wanted = Room::RoomType::BoosRoom;
    }
  }
  if (lastRoom == Room::RoomType::BoosRoom) wanted = Room::RoomType::StairRoom;
  return wanted;
}

const Room* RougelikeManager::RandomBuilding(const DoorInfo& D, engine::Vec3 currentPosition, Room::RoomType lastRoom) {
  MapManager* map = MapManager::instance.Get();
  if (!map) return nullptr;
  const Room::RoomType wanted = WantedType(currentPosition, lastRoom);
  const DoorInfo::DoorDir facing = ForTargetDoor(D.doorDirection);
  int total = 0;
  std::vector<const Room*> candidates;
  for (const Room& room : map->AllStorage) {
    if (room.roomType != wanted) continue;
    total += room.weight;  // every room of the type counts, whether it fits or not
    for (const DoorInfo& door : room.Door)
      if (door.doorDirection == facing) {
        candidates.push_back(&room);
        break;
      }
  }
  if (candidates.empty()) return nullptr;
  // Weights that add up to nothing cannot be drawn from: the first candidate is taken.
  if (total <= 0) return candidates.front();
  int r = engine::Random::Range(1, total + 1);
  for (const Room* c : candidates) {
    r -= c->weight;
    if (r <= 0) return c;
  }
  return candidates.front();
}

DoorInfo::DoorDir RougelikeManager::ForTargetDoor(DoorInfo::DoorDir D) {
  const int d = static_cast<int>(D);
  if (d >= 0 && d <= 3) return static_cast<DoorInfo::DoorDir>(3 - d);
  return DoorInfo::DoorDir::up;
}

// ------------------------------------------------------------------ coins on the HUD

void RougelikeManager::Update() { ShowCoins(); }

void RougelikeManager::ShowCoins() {
  gamemanager* gm = gamemanager::instance.Get();
  engine::GameObject* hudObject = gm ? gm->GetUI(4) : nullptr;
  const WorldHud* hud = hudObject ? hudObject->GetComponent<WorldHud>() : nullptr;
  engine::GameObject* entry = hud ? hud->UIListEntry(1) : nullptr;
  auto* label = entry ? entry->GetComponent<engine::Text>() : nullptr;
  if (!label || (shownMoney_ == Money && label->text.size() > 0)) return;
  shownMoney_ = Money;
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, Money).ptr;
  label->SetText(GameCurrencyDisplay::Label(std::string_view(buf, static_cast<size_t>(end - buf))));
}
