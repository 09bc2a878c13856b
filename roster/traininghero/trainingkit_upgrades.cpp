// The training heroes' bought upgrade levels.
#include <algorithm>

#include "combat/feedback/healthbar.h"
#include "heroes/kit/controlable.h"
#include "roster/traininghero/trainingkit.h"

float TrainingKit::DamageFactorForLevel(int level) {
  return level >= 5 ? 1.5f : level >= 3 ? 1.25f : level >= 1 ? 1.1f : 1.0f;
}

float TrainingKit::HealthFactorForLevel(int level) { return level >= 4 ? 1.5f : level >= 2 ? 1.2f : 1.0f; }

void TrainingKit::Awake() {
  角色基础代码::Awake();
  Controlable* body = maincode.Get();
  if (!body) return;
  // Asked per blow and per parry, so a level bought mid-fight counts from the next one.
  body->OutgoingMeleeDamageModifier = [this](float damage) {
    const Controlable* b = maincode.Get();
    return b ? damage * DamageFactorForLevel(b->UpgradeLevel()) : damage;
  };
  body->ShouldConsumeParryCharge = [this] {
    const Controlable* b = maincode.Get();
    return !(b && b->HasUpgrade(6));
  };
}

// The body's `Level` holds its bought level from its start on (and the shop raises it), so a plain
// compare each frame is enough to follow it.
void TrainingKit::FollowUpgradeHealth() {
  Controlable* body = maincode.Get();
  if (!body || body->Level == healthLevel_ || body->MaxHealth <= 0 || body->isdead) return;
  healthLevel_ = body->Level;
  const float factor = HealthFactorForLevel(std::max(body->Level, 0));
  if (factor == healthFactor_) return;
  const float scale = factor / healthFactor_;
  healthFactor_ = factor;
  body->MaxHealth *= scale;
  body->health = std::min(body->health * scale, body->MaxHealth);
  if (HealthBar* bar = body->healthbar.Get()) {
    bar->setMaxHealth(body->MaxHealth);
    bar->setHealth(body->health);
  }
  body->ReportTeamHealth();
}
