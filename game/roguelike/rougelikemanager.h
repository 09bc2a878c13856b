// The roguelike level generator of "RougelikeRoom". On request (NewRougelikeLevel: a scene event
// such as a timeline signal at scene start, or an interaction at the stair room) it puts the current
// hero at StartPoint, throws the last level away and builds a new one: a tree of rooms grown
// depth-first from the start door towards a goal far to the right (x 300, a height drawn per
// level). Each room's type steers back towards the goal height when the level strays more than 50
// cells from it; past the goal's x comes the boss room, and behind the boss room a stair room ends
// its branch (built even when the boss room used up the depth budget). Templates of the wanted type are drawn by weight among those with a door facing back;
// a placement that would overlap is tried again, up to 20 times per door. Finally the health of
// every spawned enemy is scaled by the level number. It also keeps the run's coins, which enemy
// deaths add, and shows them on the HUD every frame.
//
// Lifecycle: the first generator of a scene is `instance` (a later one destroys its own object); at
// creation it takes every active object tagged "Point" as a room template. Coins are not saved and
// survive a new level, not the scene.
#pragma once

#include <vector>

#include "combat/services/roguelike_run.h"
#include "engine/core/scene.h"
#include "game/roguelike/room.h"

// A falling enemy adds its coins to `Money` through RoguelikeRun.
class RougelikeManager : public engine::Component, public RoguelikeRun {
  VEL_COMPONENT(RougelikeManager, engine::Component)

 public:
  static constexpr float GoalX = 300;
  static constexpr int GoalHeights = 70;  // the goal's y is a whole number 0 ... 69
  static constexpr float SteerDistance = 50;
  static constexpr int TriesPerDoor = 20;
  static constexpr int FillWidth = 200, FillHeight = 200;

  engine::Ref<engine::Transform> RoomStartPoint;  // the start door; its cell anchors the filled area
  engine::Ref<engine::Transform> StartPoint;      // where the hero starts a level
  engine::Vec3 EndPoint;                          // the goal of the current level
  std::vector<engine::Ref<engine::GameObject>> allBuilding;  // the room templates
  static inline engine::Ref<RougelikeManager> instance;
  bool BossSet = false;  // the boss room of this level has been chosen
  float Money = 0;       // the run's coins
  int Level = 0;         // scales enemy health; 1 when scene data leaves it at 0
  int RoomNumber = 0;    // depth budget: the longest chain of rooms from the start door
  int RoadLong = 0;      // this level's copy of RoomNumber

  void NewRougelikeLevel();
  // Builds a level (the generator's own PrintMapData; MapManager's paints one room).
  void PrintMapData();
  void BuildMap(const DoorInfo& T, bool extradoor, Room::RoomType _roomtype, int _RoomNumber);
  // The room for level door D, or nullptr when no template of the wanted type faces it.
  [[nodiscard]] const Room* RandomBuilding(const DoorInfo& D, engine::Vec3 currentPosition, Room::RoomType lastRoom);
  [[nodiscard]] static DoorInfo::DoorDir ForTargetDoor(DoorInfo::DoorDir D);
  // Health of a spawned enemy at `level`: the worked examples 100 -> 51 (level 1), 102 (level 2).
  [[nodiscard]] static float ScaledEnemyHealth(float health, int level);

  // RoguelikeRun: a fallen enemy's coins.
  void AddMoney(float amount) override { Money += amount; }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<RougelikeManager>& t);

 private:
  [[nodiscard]] Room::RoomType WantedType(engine::Vec3 currentPosition, Room::RoomType lastRoom);
  void ScaleEnemies();
  void ShowCoins();
  float shownMoney_ = -1;  // the coins the label shows, so the text is only rebuilt on a change
};
