// A generic melee behaviour beside an `Enemy` body: calm, it stands where it is; roused by a hit, it
// walks at its target until within 2 units and swings whenever the target is within its reach.
// With a `sight` it also wakes on its own: an opponent standing within `sight` units across (and
// kSightHeight up or down) with no ground between their eyes rouses it as a hit would, and keeps
// it roused for kSightMemory seconds after it was last seen. Without one (0) only hits rouse it. The
// swing only sets the animator ("attackcount" with the combo index, the trigger "attack") and closes
// the body's gates; the attack clip's events open the window ("ParryWarning"), land the blow
// ("StartAttacking") and reopen the gates ("StopAttacking"). The combo index cycles 1 ... AttackMaxNum,
// or is drawn at random.
//
// Lifecycle: Awake finds the body and clears its target; every physics step (after the body's own)
// reads the body's target and walk point and steers it. Animator parameters the controller must
// offer: "walk" (bool), "attack" (trigger), "attackcount" (int).
#pragma once

#include <vector>

#include "combat/body/enemy.h"

class Melee_AI : public engine::Component {
  VEL_COMPONENT(Melee_AI, engine::Component)

 public:
  engine::Ref<::Enemy> maincode;
  bool turnaroundable = false;  // the body's, copied each step
  engine::Vec2 tp;              // the body's walk point, copied each step
  int direction = 1;
  bool isflip = false;  // the artwork faces left
  int AttackMaxNum = 1;
  bool isAttackRandomly = false;
  int attackcount = 1;
  float range = 0;  // a swing starts within range + 2.5 units (horizontally)
  float sight = 0;  // how far across it sees an opponent; 0: it never wakes by itself

  static constexpr float kSightHeight = 3;
  static constexpr float kSightMemory = 3;

  // Raised by animation events: the body's walking force.
  void Move(float speed);
  void facetodirection();

  void Awake() override;
  void FixedUpdate() override;
  static void Reflect(engine::TypeBuilder<Melee_AI>& t);

 private:
  void Swing(::Enemy& body, float dx);
  void SetWalk(::Enemy& body, bool walking);
  [[nodiscard]] bool SeesOpponent(const ::Enemy& body);

  std::vector<engine::GameObject*> opponents_;  // reused each step
};
