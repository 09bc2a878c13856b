// Rinsolde's set-up, its queue of follow-ups, the clip-end and facing helpers and its sounds.
#include "enemies/rinsolde/rinsolde.h"

#include <algorithm>
#include <cmath>

#include "combat/audio/soundmanager.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

VEL_REGISTER_COMPONENT(Rinsolde);

namespace {
constexpr float kSoundVolume = 0.7f;
constexpr int kWalkSounds[] = {0, 3};  // [first, end) of audioClips
constexpr int kSpinSounds[] = {3, 8};
}  // namespace

void Rinsolde::Reflect(engine::TypeBuilder<Rinsolde>& t) {
  t.Field("currentstate", &Rinsolde::currentstate)
      .Field("laststate", &Rinsolde::laststate)
      .Field("pendinganim", &Rinsolde::pendinganim)
      .Field("anim", &Rinsolde::anim)
      .Field("maincode", &Rinsolde::maincode)
      .Field("gethit", &Rinsolde::gethit)
      .Field("trigger", &Rinsolde::trigger)
      .Field("timer", &Rinsolde::timer)
      .Field("count", &Rinsolde::count)
      .Field("audioClips", &Rinsolde::audioClips)
      .Field("voiceClips", &Rinsolde::voiceClips);
  t.Method("PlaySound", &Rinsolde::PlaySound)
      .Method("PlayWalkSound", &Rinsolde::PlayWalkSound)
      .Method("PlaySpinSound", &Rinsolde::PlaySpinSound)
      .Method("PlayVoice", &Rinsolde::PlayVoice);
}

// ------------------------------------------------------------------ lifecycle

void Rinsolde::Awake() {
  ::Enemy* body = GetComponent<::Enemy>();
  maincode = body;
  anim = GetComponent<engine::Animator>();
  currentstate = laststate = State::Idle;
  if (!body) return;
  body->scale = transform()->localScale().x;
  hitToken_ = body->OnGetHit.Subscribe([this](Mainbehavier* e) { HandleEnemyHit(e); });
  attackToken_ = body->OnAttack.Subscribe([this](Mainbehavier* m) { Reflect(m); });
}

void Rinsolde::OnDestroy() {
  if (::Enemy* body = maincode.Get()) {
    body->OnGetHit.Unsubscribe(hitToken_);
    body->OnAttack.Unsubscribe(attackToken_);
  }
  hitToken_ = attackToken_ = 0;
}

// A fallen boss stops here: its gates are shut and its animator is off, but pushes and walking
// written by the states would still slide the body across the floor while it dissolves.
void Rinsolde::Update() {
  const ::Enemy* body = maincode.Get();
  if (body && body->TakesHits()) StateUpdate();
  gethit = false;
}

void Rinsolde::HandleEnemyHit(Mainbehavier*) { gethit = true; }

// ------------------------------------------------------------------ the queue

void Rinsolde::ChangeState(State newState) {
  if (newState == currentstate) return;
  laststate = currentstate;
  ExitState();
  if (currentstate != laststate) return;  // the exit chose another state
  currentstate = newState;
  LogState();
  EnterState();
}

// A run's log shows the fight's course: every state the boss enters, and the one it left.
void Rinsolde::LogState() const {
  const auto& names = engine::EnumNames<State>::Table();
  const std::string* to = names.NameOf(static_cast<int>(currentstate));
  const std::string* from = names.NameOf(static_cast<int>(laststate));
  engine::GameEvents::Emit("boss_state", {{"boss", gameObject()->name()},
                                          {"state", to ? *to : std::string()},
                                          {"from", from ? *from : std::string()}});
}

void Rinsolde::AddAnim(State name) { pendinganim.push_back(name); }

void Rinsolde::ClearAnim() { pendinganim.clear(); }

void Rinsolde::QueueAttack(State) {}

void Rinsolde::PlayNextAnimation() {
  if (pendinganim.empty()) return;
  const State next = pendinganim.front();
  if (next == currentstate) currentstate = State::Idle;  // so that the change enters it again
  ChangeState(next);
  // By value, after the change: an entry may have emptied or refilled the queue.
  if (auto it = std::find(pendinganim.begin(), pendinganim.end(), next); it != pendinganim.end())
    pendinganim.erase(it);
}

void Rinsolde::NextOrIdle() {
  if (!pendinganim.empty()) PlayNextAnimation();
  else ChangeState(State::Idle);
}

void Rinsolde::HandleAttack() {
  if (ClipEnded()) NextOrIdle();
}

void Rinsolde::isStopable() {
  const ::Enemy* body = maincode.Get();
  if (!body || body->stiffness < kStaggered) return;
  ChangeState(State::GetHurt);
  ClearAnim();
}

// ------------------------------------------------------------------ helpers

bool Rinsolde::ClipEnded() const {
  const engine::Animator* a = anim.Get();
  return a && a->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1 && !a->IsInTransition(0);
}

float Rinsolde::Distance() const {
  const ::Enemy* body = maincode.Get();
  if (!body) return 0;
  return std::fabs(body->tp.x - transform()->position().x);
}

void Rinsolde::FaceToTarget(float sign) {
  ::Enemy* body = maincode.Get();
  if (!body || !body->turnaroundable) return;
  body->direction = body->tp.x > transform()->position().x ? 1.0f : -1.0f;
  const engine::Vec3 s = transform()->localScale();
  transform()->SetLocalScale({-(body->direction * sign) * std::fabs(s.y), s.y, s.z});
}

void Rinsolde::PlayClip(const char* state, float normalizedTime) {
  if (engine::Animator* a = anim.Get()) a->Play(state, 0, normalizedTime);
}

void Rinsolde::PlayClip(const char* state) {
  if (engine::Animator* a = anim.Get()) a->Play(state);
}

void Rinsolde::SetInvincible(bool on) {
  if (::Enemy* body = maincode.Get()) body->isInvincible = on;
}

// The body counts the poise damage it has taken, up to `toughnessmax`, where it staggers: full
// poise (the most blows before a stagger) is a count of 0, and broken poise the top of the count.
void Rinsolde::FullPoise() {
  if (::Enemy* body = maincode.Get()) body->toughness = 0;
}

void Rinsolde::BreakPoise() {
  if (::Enemy* body = maincode.Get()) body->toughness = body->toughnessmax;
}

void Rinsolde::Push(float speed) {
  if (::Enemy* body = maincode.Get()) body->moveforword(speed);
}

void Rinsolde::Warn() {
  if (::Enemy* body = maincode.Get()) body->ParryWarning(kWarning);
}

void Rinsolde::PlayEffect(int Effect) {
  if (::Enemy* body = maincode.Get()) body->PlayEffect(Effect);
}

bool Rinsolde::Chance() { return engine::Random::Range(0, 2) == 0; }

// ------------------------------------------------------------------ sounds

// Content may give fewer clips than the events name: a missing one is skipped.
void Rinsolde::PlayAt(const engine::AssetRef<engine::AudioClip>& clip, float volume) {
  SoundManager* sfx = SoundManager::Instance.Get();
  if (!sfx || !clip) return;
  sfx->PlaySFX(clip.Shared(), volume, 1);
}

void Rinsolde::PlaySound(int i) {
  if (i >= 0 && i < static_cast<int>(audioClips.size())) PlayAt(audioClips[static_cast<size_t>(i)], kSoundVolume);
}

void Rinsolde::PlayWalkSound() {
  const int end = std::min(kWalkSounds[1], static_cast<int>(audioClips.size()));
  if (end > kWalkSounds[0]) PlaySound(engine::Random::Range(kWalkSounds[0], end));
}

void Rinsolde::PlaySpinSound() {
  const int end = std::min(kSpinSounds[1], static_cast<int>(audioClips.size()));
  if (end > kSpinSounds[0]) PlaySound(engine::Random::Range(kSpinSounds[0], end));
}

void Rinsolde::PlayVoice(int i) {
  if (i < 0 || i >= static_cast<int>(voiceClips.size())) return;
  const float volume = i == 4 ? 0.2f : i == 3 ? 0.3f : 1.0f;
  PlayAt(voiceClips[static_cast<size_t>(i)], volume);
}
