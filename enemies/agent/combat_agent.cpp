/*
 * Connects a hero body to a reinforcement-learning trainer. Initialize stores the home point, and
 * each OnEpisodeBegin uses it to place the hero and a new opponent. In between,
 * CollectObservations reads the hero, the opponent and the nearest projectile into a fixed-order
 * vector, and OnActionReceived writes the chosen actions into the hero's input fields. Rewards
 * from actions and from the fight all go through GiveReward, and Dead closes the episode.
 */
#include "enemies/agent/combat_agent.h"

#include <cmath>

#include "combat/projectiles/physicsprojectile.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody2d.h"
#include "heroes/statebody/player.h"
#include "heroes/statebody/playerattackstate.h"

VEL_REGISTER_COMPONENT(CombatAgent);

namespace {

constexpr float kMovePenalty = -0.1f;
constexpr float kAttackPenalty = -0.01f;

// An observed point relative to the hero, scaled by the radius when it lies inside it; outside
// (or missing) it reads as (0, radius).
engine::Vec2 Relative(const engine::Transform* observed, engine::Vec2 hero, float radius) {
  // The radius check also protects the divisions below from zero.
  if (!observed || radius <= 0) return {0, radius};
  const engine::Vec2 d = observed->position().xy() - hero;
  if (d.Length() >= radius) return {0, radius};
  // With radius 20, an offset of (5, -10) is about 11.2 long and reads as (0.25, -0.5), while an
  // offset of (25, 0) lies outside and reads as (0, 20).
  return {d.x / radius, d.y / radius};
}

// A maximum of zero or less yields 0 instead of a division by zero.
float Ratio(float value, float of) { return of > 0 ? value / of : 0.0f; }

}  // namespace

CombatAgent::CombatAgent() {
  BehaviorName = "CombatAgent";
  // Must equal the number of values CollectObservations adds: two points of two floats each plus
  // nine single values make 13. Adding or removing an observation means changing the constant too.
  ObservationSize = kObservationCount;
  BranchSizes = {kMovementBranch, kButtonBranch};
}

void CombatAgent::Reflect(engine::TypeBuilder<CombatAgent>& t) {
  t.Field("distance", &CombatAgent::distance)
      .Field("OpponentTemplate", &CombatAgent::OpponentTemplate)
      .Field("spawnedOpponent", &CombatAgent::spawnedOpponent)
      .Field("CurrentEpisode", &CombatAgent::CurrentEpisode)
      .Field("CumulativeReward", &CombatAgent::CumulativeReward)
      .Field("p", &CombatAgent::p);
  t.Method("GoalReached", &CombatAgent::GoalReached)
      .Method("Reward", &CombatAgent::Reward)
      .Method("GetHit", &CombatAgent::GetHit)
      .Method("Dead", &CombatAgent::Dead)
      .Method("ChangeReward", &CombatAgent::ChangeReward);
}

void CombatAgent::Awake() {
  // The base set-up is kept by calling it explicitly, because this override replaces it.
  Agent::Awake();
  player = GetComponent<Player>();
}

// ------------------------------------------------------------------ episodes

void CombatAgent::Initialize() {
  CurrentEpisode = 0;
  CumulativeReward = 0;
  // Taken once, so spawns do not drift with wherever the hero ended the last episode.
  p = transform()->position().xy();
}

// Both spawns stand at the home point's height (see the final report: the height is not doubled).
engine::Vec3 CombatAgent::SpawnPoint() const { return {p.x + engine::Random::Range(kSpawnMin, kSpawnMax), p.y, 0}; }

void CombatAgent::OnEpisodeBegin() {
  ++CurrentEpisode;
  CumulativeReward = 0;
  if (Player* hero = player.Get()) hero->health = hero->MaxHealth;
  // SpawnPoint draws a new x on each call, so hero and opponent land apart at random. A home x of
  // 10 gives a range from -10 to 13.
  const engine::Vec3 at = SpawnPoint();
  transform()->SetLocalPosition(at);
  if (auto* body = GetComponent<engine::Rigidbody2D>()) {
    // The physics body is moved along with the transform, and its velocity is cleared so that
    // motion from the last episode does not carry over.
    body->SetPosition(transform()->position().xy());
    body->SetVelocity({0, 0});
  }
  // Out of the fight at once: a destroyed object stays until the end of the step, and the next
  // observation must not pick the old opponent as the closest one.
  if (engine::GameObject* old = spawnedOpponent.Get()) {
    old->SetActive(false);
    engine::Destroy(old);
  }
  spawnedOpponent = nullptr;
  // Cleared here because CollectObservations replaces the target only when its search finds
  // something; without a template the episode starts with no opponent.
  target = nullptr;
  if (!OpponentTemplate) return;
  engine::InstantiateParams params;
  params.position = SpawnPoint();
  if (engine::GameObject* opponent = engine::Instantiate(OpponentTemplate, params)) {
    spawnedOpponent = opponent;
    target = opponent->transform();
  }
}

// ------------------------------------------------------------------ observations

engine::Transform* CombatAgent::FindNearestByScript() const {
  engine::Transform* nearest = nullptr;
  // Starting at infinity lets the first projectile win; on equal distances the earlier one is
  // kept.
  float best = INFINITY;
  const engine::Vec3 at = transform()->position();
  for (射弹移动轨迹* projectile : engine::FindObjectsOfType<射弹移动轨迹>()) {
    const float d = engine::Vec3::Distance(projectile->transform()->position(), at);
    if (d < best) {
      best = d;
      nearest = projectile->transform();
    }
  }
  return nearest;
}

void CombatAgent::CollectObservations(engine::agent::VectorSensor& vectorSensor) {
  Player* hero = player.Get();
  if (!hero) return;
  // When the search finds nothing, the previous target stays and is still observed, however far
  // away it is.
  if (engine::GameObject* found = hero->FindClosestTarget2(distance, distance)) target = found->transform();
  danger = FindNearestByScript();
  const engine::Transform* seen = target.Get();
  // Leaving before the first AddObservation means the vector is either complete or empty, never
  // partly filled.
  if (!seen) return;
  const engine::Vec2 at = hero->transform()->position().xy();
  // The order of these calls is the layout a trained model relies on, so reordering them changes
  // what each input means.
  vectorSensor.AddObservation(Relative(seen, at, distance));
  vectorSensor.AddObservation(Relative(danger.Get(), at, distance));
  const auto* body = seen->gameObject()->GetComponent<Mainbehavier>();
  // A target without a body still adds a 0, which keeps the later values in their places.
  vectorSensor.AddObservation(body ? Ratio(body->health, body->MaxHealth) : 0.0f);
  vectorSensor.AddObservation(hero->attacking);
  vectorSensor.AddObservation(hero->jumping);
  vectorSensor.AddObservation(hero->isInvincible);
  vectorSensor.AddObservation(hero->parrying);
  vectorSensor.AddObservation(hero->HM2);
  vectorSensor.AddObservation(Ratio(hero->energy, hero->required_energy));
  vectorSensor.AddObservation(hero->ult_energy / Player::kUltimateEnergyMax);
  vectorSensor.AddObservation(hero->AttackState ? hero->AttackState->attackcount / 10 : 0);
}

// ------------------------------------------------------------------ actions

void CombatAgent::OnActionReceived(const engine::agent::ActionBuffers& actions) {
  // The cost is spread over the step limit: with MaxStep 1000 each call takes 0.001, so 1000 calls
  // add up to -1. A limit of 0 has no such cost and would divide by zero.
  if (MaxStep != 0) GiveReward(-1.0f / static_cast<float>(MaxStep));
  Player* hero = player.Get();
  if (!hero) return;
  switch (actions.DiscreteActions[0]) {
    // Only this action clears both axes. Horizontal actions leave VM as it was and vertical ones
    // leave HM2, so a direction persists across decisions until it is overwritten.
    case 0: hero->HM2 = 0; hero->VM = 0; break;
    case 1: hero->HM2 = 1; break;
    case 2: hero->HM2 = -1; break;
    case 3: hero->VM = 1; GiveReward(kMovePenalty); break;
    case 4: hero->VM = -1; GiveReward(kMovePenalty); break;
    default: break;
  }
  // Copied after the switch so that HM matches the axis just chosen.
  hero->HM = hero->HM2;
  // Button flags hold their state: a press (1, 5 or 7) lasts until its release (2, 6 or 8)
  // arrives, and other values change nothing.
  switch (actions.DiscreteActions[1]) {
    case 1: hero->ml_leftclick = true; GiveReward(kAttackPenalty); break;
    case 2: hero->ml_leftclick = false; break;
    case 5: hero->ml_qclick = true; break;
    case 6: hero->ml_qclick = false; break;
    case 7: hero->ml_eclick = true; break;
    case 8: hero->ml_eclick = false; break;
    default: break;
  }
}

// Manual control: the keyboard and the mouse, read directly.
void CombatAgent::Heuristic(engine::agent::ActionBuffers& actionsOut) {
  using engine::Input;
  using engine::KeyCode;
  int move = 0;
  // The first key held wins, so D beats A, W and S.
  if (Input::GetKey(KeyCode::D)) move = 1;
  else if (Input::GetKey(KeyCode::A)) move = 2;
  else if (Input::GetKey(KeyCode::W)) move = 3;
  else if (Input::GetKey(KeyCode::S)) move = 4;
  int button = 6;
  // These checks are independent and the last match wins, so Space overrides both mouse buttons, Q
  // and E.
  if (Input::GetMouseButton(0)) button = 1;
  if (Input::GetMouseButton(1)) button = 2;
  if (Input::GetKey(KeyCode::Q)) button = 3;
  if (Input::GetKey(KeyCode::E)) button = 4;
  if (Input::GetKey(KeyCode::Space)) button = 5;
  actionsOut.DiscreteActions.Set(0, move);
  actionsOut.DiscreteActions.Set(1, button);
}

// ------------------------------------------------------------------ rewards

void CombatAgent::GiveReward(float r) {
  // Both sums are fed here; a direct AddReward elsewhere would leave CumulativeReward behind.
  AddReward(r);
  CumulativeReward += r;
}

void CombatAgent::GoalReached() { GiveReward(0.2f); }
void CombatAgent::Reward() { GiveReward(0.1f); }
void CombatAgent::GetHit() { GiveReward(-0.1f); }
void CombatAgent::ChangeReward(float i) { GiveReward(i); }

void CombatAgent::Dead() {
  // The penalty comes before EndEpisode so that it counts toward the episode that is ending.
  GiveReward(-1.0f);
  EndEpisode();
}
