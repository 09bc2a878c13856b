#include "combat/body/enemy.h"

#include <cmath>

#include "combat/melee/attackarea.h"
#include "combat/fx/fxmanager.h"
#include "combat/feedback/healthbar.h"
#include "combat/body/hit_helpers.h"
#include "combat/body/parryproperty.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody2d.h"
#include "combat/services/boss_bar.h"
#include "combat/services/parry_meter.h"
#include "combat/services/scene_service.h"

VEL_REGISTER_COMPONENT(Enemy);

void Enemy::Reflect(engine::TypeBuilder<Enemy>& t) {
  t.Field("enemyType", &Enemy::enemyType)
      .Field("Target", &Enemy::Target)
      .Field("home", &Enemy::home)
      .Field("peace", &Enemy::peace)
      .Field("tp", &Enemy::tp);
  t.Method("StartAttacking", static_cast<void (Enemy::*)()>(&Enemy::StartAttacking))
      .Method("KeeepAttacking", &Enemy::KeeepAttacking)
      .Method("StopAttacking", &Enemy::StopAttacking)
      .Method("ParryWarning", &Enemy::ParryWarning);
}

template <class F> void Enemy::ForEachArea(F&& f) {
  for (const auto& entry : attackarea)
    if (engine::GameObject* o = entry.Get())
      if (auto* area = o->GetComponent<::attackarea>()) f(*area);
}

void Enemy::Start() {
  Initialize();
  if (DisControlable) {
    ai = attackable = walkable = jumpable = turnaroundable = abilityable = false;
  }
  if (enemyType == EnemyType::Boss) {
    MaxHealth = health = MaxHealth * 20;
    if (SceneService* scenes = SceneService::Current()) scenes->ApplyDifficultyToBoss(this);
  }
  ShowHealthBar();
  if (speed == 0) speed = 1;
  peace = true;
  home = transform()->position().xy();
  tp = home;  // until the first physics step chooses: a behaviour reading it at once sees home
  if (CompareTag("Player")) Mainbehavier::Enemy = "enemy";
  else if (CompareTag("enemy")) Mainbehavier::Enemy = "Player";
  const std::string opponent = Mainbehavier::Enemy;
  ForEachArea([&](::attackarea& a) { a.enemytag = opponent; });
}

void Enemy::FixedUpdate() {
  Mainbehavier::FixedUpdate();
  // Burning ticks and healing change health outside a hit: a boss that has fed the HUD bar (awake or
  // hit) keeps it following them too.
  if (enemyType == EnemyType::Boss && !std::isnan(fedBossHealth_) && health != fedBossHealth_) FeedBossBar();
  if (engine::Rigidbody2D* body = rb.Get()) {
    const engine::Vec2 v = body->velocity();
    body->SetVelocity({Force + WalkForce + StickForce.x, v.y});
  }
  if (anger <= 0) {
    Target.Reset();
    peace = true;
  } else {
    ChooseTarget();
  }
  tp = Target ? Target->transform()->position().xy() : home;
}

// The nearest object carrying the opponent tag; the target stays when there is none. A boss shows
// its bar on the HUD the first step it is awake.
void Enemy::ChooseTarget() {
  hit_helpers::CollectTagged(Mainbehavier::Enemy, candidates_);
  if (!candidates_.empty()) Target = CompareDistance(candidates_).front();
  if (enemyType == EnemyType::Boss && peace) ShowBossBar();
  peace = false;
}

void Enemy::ShowBossBar() {
  if (BossBar* bar = BossBar::Current()) bar->ShowBossBar(gameObject());
  FeedBossBar();
}

// The HUD's boss bar shows this boss's health; a run's log records each update it made.
void Enemy::FeedBossBar() {
  fedBossHealth_ = health;
  BossBar* bar = BossBar::Current();
  if (bar) bar->setBossHealth(health, MaxHealth);
  if (!bar || !bar->HasBossBar()) return;
  engine::GameEvents::Emit("boss_bar", {{"boss", gameObject()->name()}, {"health", health}, {"max", MaxHealth}});
  if (health <= 0 && !respawn) ReportBossFell();  // the blow (or the burn) that felled it
}

// An empty bar left standing over a finished fight reads as a boss still to beat.
void Enemy::ReportBossFell() {
  if (BossBar* bar = BossBar::Current()) bar->BossFell(gameObject());
}

// A boss taken away without falling (a clone called back, a script's removal) gives the bar up too.
void Enemy::OnDestroy() {
  Mainbehavier::OnDestroy();
  if (enemyType == EnemyType::Boss && !std::isnan(fedBossHealth_)) ReportBossFell();
}

void Enemy::StartAttacking() {
  OnAttack.Raise(this);
  if (ParryProperty* w = ParryProperty::GetCurrentParryProperty(); w && w->t.Get() == transform())
    ParryProperty::ClearParryProperty();  // the strike has come
  const float dam = ATK * ATKpercent / 100;
  ForEachArea([&](::attackarea& a) {
    a.setDamageData(dam, strength, strengthy, currentElement, selfhitmode, AttackType::Normal);
    a.attack();
  });
}

void Enemy::KeeepAttacking() {
  const float dam = ATK * ATKpercent / 100;
  ForEachArea([&](::attackarea& a) {
    a.setdata(dam, 25);
    a.clearid();
    a.attacking = true;
  });
}

void Enemy::StopAttacking() {
  walkable = turnaroundable = attackable = abilityable = true;
  attacking = false;
  ForEachArea([](::attackarea& a) { a.attacking = false; });
}

void Enemy::gethit2(float dam, float direction, float strength, Element element, hitmode hm, float stry,
                    bool Elementattach, const Attackdata& from) {
  Mainbehavier::gethit2(dam, direction, strength, element, hm, stry, Elementattach, from);
  if (enemyType == EnemyType::Boss) FeedBossBar();
}

void Enemy::ParryWarning(float time) {
  const engine::Vec3 p = transform()->position();
  ParryProperty::CreateParryProperty({p.x + direction * 4, p.y}, {p.x, p.y}, 10, transform(), 0.4f);
  // Effect 6 tells the hero the parry meter can answer, 7 that it cannot. Without an input hub
  // there is no meter to read, and no warning to give.
  const ParryMeter* meter = ParryMeter::Current();
  if (!meter) return;
  const int effect = meter->CanParry() ? 6 : 7;
  FXManager* fx = FXManager::instance.Get();
  engine::Transform* firstChild = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
  if (!fx || !firstChild) return;
  // The warning shows over the body, at its first child; it is that child's to carry.
  if (engine::GameObject* warning = fx->PlayFX(effect, firstChild->position(), firstChild->gameObject()))
    engine::Destroy(warning, time != 0 ? time : 0.3f);
}
