// The body of every enemy and boss: a creature body with a kind, a current target, a home point, a
// peaceful flag and a point to walk to. Each physics step it turns its forces into horizontal
// velocity, and while its `anger` runs (a damaging hit sets 20 s) it keeps the nearest opponent as
// its target. Enemy behaviours steer it through these fields, its gates and its animation events
// ("ParryWarning", "StartAttacking", "KeeepAttacking", "StopAttacking"); damage is left to its
// attack areas.
//
// Lifecycle: Start replaces the body's start hook (set-up, boss health ×20 then scaled by the
// selected difficulty, the bar, home, the opponent tag from its own tag, handed to every attack
// area). A boss brings the HUD's boss bar up on its first awake step and sends its health to it on
// every hit, and from then on also on every physics step in which its health changed outside a hit
// (logged as "boss_bar"); without the HUD's manager or its bar that is skipped. Its fall (and its
// object's end, for a boss removed without falling) tells the bar, which then goes away.
#pragma once

#include <limits>
#include <vector>

#include "combat/body/mainbehavier.h"

class Enemy : public Mainbehavier {
  VEL_COMPONENT(Enemy, Mainbehavier)

 public:
  enum class EnemyType { Normal = 0, Boss = 1 };

  EnemyType enemyType = EnemyType::Normal;
  engine::Ref<engine::GameObject> Target;
  engine::Vec2 home;
  bool peace = false;
  engine::Vec2 tp;

  using Mainbehavier::gethit;
  using Mainbehavier::StartAttacking;

  void Start() override;
  void StartAttacking() override;
  void gethit2(float dam, float direction, float strength, Element element, hitmode hm, float stry,
               bool Elementattach, const Attackdata& from) override;
  void FixedUpdate() override;
  void StopAttacking() override;
  void OnDestroy() override;
  // Opens the enemy-attack window and shows the warning for `time` seconds (0.3 s when 0).
  virtual void ParryWarning(float time);

  // Switches every attack area into continuous contact damage.
  void KeeepAttacking();

  static void Reflect(engine::TypeBuilder<Enemy>& t);

 private:
  template <class F> void ForEachArea(F&& f);
  void ChooseTarget();
  void ShowBossBar();
  void FeedBossBar();
  void ReportBossFell();

  // The opponents of this physics step, reused so that an awake enemy allocates nothing per step.
  std::vector<engine::GameObject*> candidates_;
  // The health this boss last gave the HUD's boss bar (NaN: it never fed the bar).
  float fedBossHealth_ = std::numeric_limits<float>::quiet_NaN();
};

VEL_ENUM(Enemy::EnemyType, {"Normal", 0}, {"Boss", 1});
