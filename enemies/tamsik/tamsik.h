// The patrolling shooter: an `Enemy` that wanders in short walks (at most 3 s) between the x of two
// markers, pausing 1 s between walks, and that, while roused and pausing, fires bursts of one or
// two energy balls of a random element at its target, one ball per shooting clip, a second apart.
//
// Lifecycle: Start runs the enemy's start, reads the two markers' x and destroys the markers (a
// missing marker stands for the Tamsik's own x); each physics step runs the enemy's step first and
// stops while a shot is under way (`walkable` false until the clip's "ability1" fires the ball).
//
// Content: the animator offers the bool "Walking", the trigger "Attacking" and the int "AN" (1);
// the shooting clip raises "ability1".
//
// The ball is aimed at the middle of the target's body: our creatures stand on their positions, so
// their position and its pivot adjustment lie at (or under) their feet, where a ball fired from
// half a unit up would run into the floor before it reached them.
#pragma once

#include "combat/body/enemy.h"

class Tamsik : public ::Enemy {
  VEL_COMPONENT(Tamsik, ::Enemy)

 public:
  static constexpr float kWalkEnd = 2.5f;    // distance to the destination that ends a walk
  static constexpr float kLongestWalk = 3;   // seconds
  static constexpr float kPause = 1;         // seconds between walks
  static constexpr float kBurstPause = 1;    // seconds between bursts
  static constexpr float kBallSpeed = 7;
  static constexpr float kBallHeight = 0.5f;  // above the Tamsik

  // ---------------------------------------------------------------- fields, in declaration order
  engine::Ref<engine::GameObject> pointleft;
  engine::Ref<engine::GameObject> pointright;
  float leftx = 0;
  float leftx2 = 0;
  engine::AssetRef<engine::Template> energyball;
  float attackcd = 0;  // the body's `attackcount` counts the balls left in the burst
  float walkcd = 0;
  float Count = 0;     // seconds into the current walk
  bool walking = false;
  engine::Vec2 destination;

  void Start() override;
  void FixedUpdate() override;
  // Faces the point `v` (while it may turn).
  void setdirection(engine::Vec2 v);
  // Raised by the shooting clip: the ball.
  void ability1();

  static void Reflect(engine::TypeBuilder<Tamsik>& t);

 private:
  void WalkStep(float step);
  void PauseStep(float step);
};
