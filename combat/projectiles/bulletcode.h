// The base of every projectile and blast: the hit record (`data`) that each of its hits lands, the
// opponent tag, the owner, the budget of hits left (`hitnum`) and the names of the objects already
// hit. Heirs move and time the projectile (射弹移动轨迹 and its WindHole, 飞剑射弹, NormalBullet,
// HomingBullet, Laser, the reaction blasts); this base offers the sweeps they hit with:
// - `attack`: every object carrying the opponent tag whose collider the small circle touches,
//   nearest first, each name once, while the budget lasts;
// - `AOEattack`: every collider within 30 units on the layer "Enemy", whatever its tag;
// - `attackTarget`: one hit (a 风 record lands twice), reported to an owner that is a hero body;
// - contact hits (template flag `attacking`), a pull (`gather`) and the facing-target search.
//
// Lifecycle: a spawner instantiates the projectile (Awake fills the record from the template's
// damage, knockback, direction and element), arms it at once with one of the `setattribute` forms
// and aims it; from then on it moves and hits by itself and is destroyed by its own timers, on its
// last hit, by the animation event `Destroy`, or by a hero kit calling `Destroy`. The base frame
// step copies `direction.x` and `strength` into the record; heirs that replace it keep the record
// as it was armed.
//
// A projectile component that is disabled (a display-only copy of a template) never hits: contact
// callbacks reach disabled components in this engine, so every hit path checks `enabled()`.
//
// Warning: the member `Enemy` (an unused string) hides the class `::Enemy` inside this class.
#pragma once

#include <string>
#include <vector>

#include "combat/body/mainbehavier.h"
#include "engine/physics/collider2d.h"

namespace engine {
class ParticleSystem;
}

class BulletCode : public engine::Component {
  VEL_COMPONENT(BulletCode, engine::Component)

 public:
  using Element = Mainbehavier::Element;
  ~BulletCode() override;  // hands the hit names' storage back
  static constexpr float kAreaRadius = 30;
  static constexpr const char* kAreaLayer = "Enemy";

  // ---------------------------------------------------------------- fields, in declaration order
  int hitnum = 10;
  std::string Enemy;  // not used by any code
  int touching = 0;   // colliders with the opponent tag inside the trigger; nothing reads it
  bool attacking = false;  // contact mode, switched on by template data only
  float damage = 0;
  float strength = 0;
  engine::Vec2 direction;
  std::vector<std::string> Enemyname;  // names of the objects already hit (and the shooter's own name)
  std::vector<engine::Ref<engine::GameObject>> TouchinhEnemy;  // everything inside, any tag
  engine::Ref<engine::Collider2D> bigcircle;    // the pull reach
  engine::Ref<engine::Collider2D> smallcircle;  // the hit reach of the sweeps
  std::string enemytag;
  Element e = Element::无;
  engine::Ref<engine::GameObject> owner;
  engine::Ref<engine::ParticleSystem> particle;  // played by `startparticle`; may be empty
  std::string tags;  // the kind string of a physics projectile
  Attackdata data;
  engine::LayerMask bulletGround;
  engine::Ref<engine::Collider2D> bulletCollider;

  // ---------------------------------------------------------------- arming
  void setattribute(float dam, const std::string& ename, const std::string& name, engine::GameObject* o);
  void setattribute(float dam, const std::string& ename, const std::string& name, engine::GameObject* o, float str,
                    Mainbehavier::hitmode hm);
  void setattribute(float dam, const std::string& ename, engine::GameObject* o);
  void setattribute(float dam, float str, Element element);
  void SetElement(Element E);
  void setdirection(engine::Vec2 direction2);
  // Forgets the targets hit so far and the names excluded at arming: a new round of hits.
  void ClearHits();

  // ---------------------------------------------------------------- hitting
  bool startattacking(float dam, float str, Element element);
  bool startattacking(float dam, float str);
  bool startattacking(float dam);
  bool startattacking();
  bool attack();
  bool AOEattack();
  void attackTarget(Mainbehavier* target);
  void NotifyOwnerHit(Mainbehavier* target);
  void gather(float damage, float strength);

  // ---------------------------------------------------------------- search and presentation
  // Selection sort by distance from the projectile; ties keep the earlier object.
  std::vector<engine::GameObject*>& CompareDistance(std::vector<engine::GameObject*>& x) const;
  [[nodiscard]] engine::GameObject* ReturnNearestFacingTarget(const std::vector<engine::GameObject*>& x,
                                                              float distance) const;
  void camerashake(int level);
  void camerashake();
  void changeelement(Element el);
  virtual void startparticle();
  void Destroy();

  // ---------------------------------------------------------------- engine hooks
  void Awake() override;
  void Update() override;  // the per-frame step
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;
  void OnTriggerStay2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<BulletCode>& t);

 protected:
  // The live, active objects carrying `tag`, in creation order, into `out` (cleared first).
  static void CollectTagged(const std::string& tag, std::vector<engine::GameObject*>& out);
  // The creature body on the object, else on its parent.
  [[nodiscard]] static Mainbehavier* BodyOrParentBody(engine::GameObject* o);
  // Already hit by this projectile (the object itself: spawns of one template share a name), or
  // carrying a name excluded at arming (the shooter's own).
  [[nodiscard]] bool AlreadyHit(const engine::GameObject* o) const;
  // Remembers a target hit: the object itself, and its name in Enemyname for the state dump.
  void Remember(engine::GameObject* o);
  // `circle` touches the first collider of `target` in the contacts of the last physics step.
  [[nodiscard]] static bool Touches(const engine::Ref<engine::Collider2D>& circle, engine::GameObject* target);
  [[nodiscard]] engine::Vec3 Position() const;
  // Plays an effect of the effect service by name where the projectile is, removed `lifetime` later.
  void PlayNamedEffect(const std::string& name, float lifetime) const;
  // Reused by the sweeps and searches, so that a steady flight allocates nothing. Filled and
  // read within one call.
  std::vector<engine::GameObject*> candidates_;

 private:
  void ContactHit(engine::Collider2D* other);
  std::vector<engine::Collider2D*> overlaps_;     // reused by the area sweep

 private:
  std::vector<engine::Ref<engine::GameObject>> hitObjects_;  // who this projectile has hit
  std::vector<std::string> excludedNames_;                  // names given at arming
};
