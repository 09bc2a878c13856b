// A small child spawner: it keeps the list of the children it made and still tracks, and makes
// children either on request (`SummonChild`, the shielded caster's summon) or by itself every
// `countmax` seconds (`Auto`), never more than `maxcount` alive at once. Every child is named
// "Grubkin" followed by a running number that starts at 1001 and is shared by both ways of spawning.
//
// Lifecycle: Awake sets the timer to 0 and the running number to 1000; each physics step prunes the
// children that are gone (their bodies destroy them when they die) and runs the automatic mode.
//
// A child called while its summoner's body is roused comes roused (its anger is the summoner's), so
// that it joins the fight it was called into rather than sleeping until struck.
//
// A child never lands inside a wall: a drawn offset that would put it past ground next to the
// summoner is dropped and the child appears over the summoner. A child made inside a roguelike level
// belongs to that level (it goes when the next level is built), as its summoner does. A child outlives
// its summoner: it is a creature of its own.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"

class Summor : public engine::Component {
  VEL_COMPONENT(Summor, engine::Component)

 public:
  static constexpr int kFirstNumber = 1000;
  static constexpr float kSpawnHeight = 1;  // above the summoner
  static constexpr const char* kChildPrefix = "Grubkin";

  // ---------------------------------------------------------------- fields, in declaration order
  engine::AssetRef<engine::Template> monster;  // the child template
  bool Auto = false;
  float count = 0;  // the automatic mode's timer
  int num = kFirstNumber;
  int maxcount = 0;
  float countmax = 0;
  std::vector<engine::Ref<engine::GameObject>> Summon;

  // Up to `number` children, each at the summoner's x plus a draw in [-xoffset, xoffset] (both ends
  // included), 1 above it, with the summoner's tag and its body's team (when it has a body).
  void SummonChild(int number, float xoffset);

  void Awake() override;
  void FixedUpdate() override;

  static void Reflect(engine::TypeBuilder<Summor>& t);

 private:
  // Makes one child; `copyTagAndTeam` for a requested child (an automatic one keeps its template's).
  engine::GameObject* MakeChild(float xoffset, bool copyTagAndTeam);
  // The x a child can stand at: the summoner's own x shifted by `offset`, or the summoner's x when
  // ground lies in between.
  [[nodiscard]] float ClearOfWalls(engine::Vec2 from, float offset) const;
};
