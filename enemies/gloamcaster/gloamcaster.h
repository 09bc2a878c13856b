// The shielded caster: a component beside an `Enemy` body that keeps a strong elemental shield and
// its own element as an aura on the body, and, while shielded and roused, either shoots an aimed
// magic bullet of its element or calls up to three small fighters through its `Summor`. When the
// shield breaks the body falls (gravity 2), drops its poise and resistance and stays helpless for
// 10 s; then a fresh shield rises. Damage is dealt only by the bullets and the summoned children.
//
// Lifecycle: Start (after the body's own start: put the `Enemy` before this component on the
// object) runs the body's one-time set-up, raises the first shield and puts the aura on. Each
// physics step, after the body's step has chosen its `Target` and its walk point `tp`, runs the
// behaviour step: the shield's hit flash, the shield (aura kept alive) or the weak phase, the
// cooldown, facing, walking and the choice of an attack. The attack clips end through the body's
// "StopAttacking"; they raise "ShootBullet" and "SummonGrubkin" (and may raise "Move").
//
// Content: on the body's animator the bools "walk" and "isweak", the trigger "attack" and the int
// "attackcount" (1 the shot, 2 the summon); the `Shield` child has its own animator with the trigger
// "gethit", a sprite and a material with "_Color".
//
// A shield record the body has dropped (its duration ran out) counts as broken: the caster goes weak
// and shields again rather than standing behind a shield that no longer takes a blow.
//
// Warning: the field `Shield` (the shield object) hides the record class: write `::Shield`.
#pragma once

#include <memory>

#include "combat/body/enemy.h"

namespace engine {
class Animator;
class Rigidbody2D;
class Sprite;
}  // namespace engine

class Summor;

class Gloamcaster : public engine::Component {
  VEL_COMPONENT(Gloamcaster, engine::Component)

 public:
  using Element = Mainbehavier::Element;

  static constexpr float kShieldAmount = 6000;
  static constexpr float kShieldDuration = 200;  // seconds
  static constexpr float kShieldedRestriction = 100;
  static constexpr float kShieldedToughness = 10;
  static constexpr float kWeakTime = 10;
  static constexpr float kWeakGravity = 2;
  static constexpr float kWeakStiffness = 10;
  static constexpr float kRecoveredGravity = 0.5f;
  static constexpr float kAuraTime = 10;
  static constexpr float kWalkDistance = 2;
  static constexpr float kAttackRange = 10;
  static constexpr int kSummonCount = 3;
  static constexpr float kSummonSpread = 1;
  static constexpr float kBulletSpeed = 10;
  static constexpr float kBulletKnockback = 5;
  static constexpr int kShot = 1;
  static constexpr int kSummon = 2;

  // ---------------------------------------------------------------- fields, in declaration order
  engine::Ref<::Enemy> maincode;
  bool turnaroundable = false;
  bool hasshield = false;
  bool gethit = false;  // the shield's hit flash fired in the previous step
  engine::Ref<engine::Rigidbody2D> rb;
  engine::Ref<engine::Animator> anim;
  engine::Vec2 tp;
  int direction = 1;
  bool isflip = false;  // the artwork faces left
  int attackCDMax = 0;  // seconds
  float attackCD = 0;
  engine::AssetRef<engine::Template> bullet;
  engine::Ref<engine::GameObject> Shield;
  float Weaktime = 0;
  engine::AssetRef<engine::Sprite> BulletTexture;
  std::shared_ptr<::Shield> SelfShield;  // shared with the body's list, which may drop it
  Element selfElement = Element::无;
  engine::Ref<Summor> SummorCode;
  engine::AssetRef<engine::Template> SummonMonster;
  // How strong each shield is: kShieldAmount as the caster is designed; a stage whose heroes hit
  // softer may give a lighter one.
  float shieldStrength = kShieldAmount;

  void StartsAttacking();
  // Raised by the shot clip's event.
  void ShootBullet();
  // Raised by the summon clip's event.
  void SummonGrubkin();
  // Raised by animation events: the body's walking force.
  void Move(float speed);
  void facetodirection();

  void Start() override;
  void FixedUpdate() override;

  static void Reflect(engine::TypeBuilder<Gloamcaster>& t);

 private:
  // --- the behaviour step, in its order
  void ShieldHitReaction(::Enemy& body, float step);
  [[nodiscard]] bool ShieldHolds(const ::Enemy& body) const;
  void KeepAuraUp(::Enemy& body);
  void BreakShield(::Enemy& body);
  void RunWeakPhase(::Enemy& body, float step);
  void Recover(::Enemy& body);
  void Walk(::Enemy& body, float dx);
  void ChooseAttack(::Enemy& body, float dx);
  // --- helpers
  void RaiseShield(::Enemy& body);
  void ColourShield();
  void SetWalk(bool walking);
  void SetGravity(float scale);
};
