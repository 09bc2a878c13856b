// A melee hit area: a component on a child object of a fighting body, with two trigger circles —
// the small one is the hit reach, the big one the pull reach — and usually a sprite. The body arms
// it with one hit record (`data`) and then either sweeps it once per swing (`attack`) or switches
// it to continuous mode (`attacking`), in which every opponent that touches the small circle is
// hit once until the swing restarts. Hits go through the target's virtual `gethit`; they are
// remembered per swing by the target object's name, so two objects of the same name share one hit.
//
// Lifecycle: Awake adopts the parent as `owner` when none is set and resets the record; each frame
// the area takes its facing from the owner's body (or from the parent's x scale); trigger enter and
// exit keep the lists of touching objects; trigger stay lands the continuous hits (after each
// physics step). The area lives as long as its body.
//
// The two circles are found on the area's own object by size when the template does not name them.
// "Touches" means the circle touches the target object's first collider in the contacts of the
// last physics step, so a target whose first collider is outside the area is not hit.
#pragma once

#include <string>
#include <vector>

#include "combat/body/mainbehavier.h"
#include "engine/physics/collider2d.h"

class attackarea : public engine::Component {
  VEL_COMPONENT(attackarea, engine::Component)

 public:
  // --- fields, in declaration order
  int touching = 0;  // colliders with the opponent tag inside the trigger; nothing reads it
  bool attacking = false;  // continuous mode
  float dirction = 0;
  float damage = 0;
  float strength = 0;
  std::vector<std::string> Enemyname;  // names of the objects already hit in this swing (shown only)
  std::vector<engine::Ref<engine::GameObject>> TouchinhEnemy;  // everything inside, in order of entry
  engine::Ref<engine::Collider2D> bigcircle;
  engine::Ref<engine::Collider2D> smallcircle;
  std::string enemytag;
  bool hitenemy = false;
  engine::Ref<engine::GameObject> owner;
  Attackdata data;
  Mainbehavier::Element Aelement = Mainbehavier::Element::无;

  // --- arming
  void setDamageData(float damage, float strength, float strengthy, Mainbehavier::Element element,
                     Mainbehavier::hitmode hm, Mainbehavier::AttackType at);
  void setDamageData(float damage, float strength, Mainbehavier::Element element);
  // Continuous mode: changes only damage and knockback; the rest keeps the last full arming.
  void setdata(float dam, float str);
  void clearid();

  // The instant sweep: true when at least one target was hit and remembered.
  bool attack();
  // Pulls touching opponents toward the area (the damage argument is not used).
  void gather(float damage, float strength);
  // Takes up the aura element of a touched opponent, once, until `Aelement` is reset to 无.
  void getelement();

  void Awake() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;
  void OnTriggerStay2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<attackarea>& t);

 private:
  void FindCircles();
  [[nodiscard]] Mainbehavier* OwnerBody() const;
  // The hero body's outgoing-damage hook applies here once hero bodies exist; others pass it on.
  [[nodiscard]] float OutgoingDamage(float dam) const;
  [[nodiscard]] bool AlreadyHit(const engine::GameObject* o) const;
  void Remember(engine::GameObject* o);

  std::vector<engine::Ref<engine::GameObject>> hitObjects_;  // who this swing has hit, by identity
  std::vector<engine::GameObject*> candidates_;  // reused by the sweeps, filled and read within one call
  bool SweepOne(engine::GameObject* candidate);
};
