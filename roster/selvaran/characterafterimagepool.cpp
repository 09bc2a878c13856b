/*
 * Moves a fixed stock of copies between two lists: idle ones wait in one, shown ones sit in the
 * other in the order they were stamped. Configuring comes first, because stamping does nothing
 * until a source, its animator and a template are set. After that the frame step runs a countdown,
 * and each stamp takes an entry, places it, dresses it, poses it, tints it and files it as shown
 * until its time runs out. An entry whose object has been destroyed is dropped when it is met and
 * never goes back to the idle list.
 */
#include "roster/selvaran/characterafterimagepool.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_renderer.h"

VEL_REGISTER_COMPONENT(CharacterAfterimagePool);

namespace {

constexpr const char* kUntagged = "Untagged";

// Works channel by channel, alpha included, with no clamping: an opaque base under a tint alpha of
// 0.55 gives 0.55.
engine::Color Multiply(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// What keeps a copy drawing: its transforms, renderers, animator and sprite library. Physics and
// audio components are switched off by their own rules; every other component is game behaviour.
bool DrawsTheFigure(const engine::Component* c) {
  return dynamic_cast<const engine::Transform*>(c) || dynamic_cast<const engine::Renderer*>(c) ||
         dynamic_cast<const engine::Animator*>(c) || dynamic_cast<const engine::SpriteLibrary*>(c) ||
         dynamic_cast<const engine::Collider2D*>(c) || dynamic_cast<const engine::Rigidbody2D*>(c) ||
         dynamic_cast<const engine::AudioSource*>(c);
}

// Recurses through the children, since layer, tag and component switches belong to each object and
// are not inherited from the root.
void SanitizeObject(engine::GameObject* o) {
  o->SetLayer(CharacterAfterimagePool::kInertLayer);
  o->SetTag(kUntagged);
  for (const auto& owned : o->components()) {
    engine::Component* c = owned.get();
    if (auto* collider = dynamic_cast<engine::Collider2D*>(c)) collider->SetEnabled(false);
    else if (auto* body = dynamic_cast<engine::Rigidbody2D*>(c)) body->SetSimulated(false);
    else if (auto* audio = dynamic_cast<engine::AudioSource*>(c)) audio->SetEnabled(false);
    // A separate test rather than a further else, so a particle system is emptied here and still
    // reaches the general rule below.
    if (auto* particles = dynamic_cast<engine::ParticleSystem*>(c)) {
      particles->playOnAwake = false;  // a copy shown later must not start its particles
      particles->Stop();
      particles->Clear();
    }
    // Colliders, bodies and audio sources count as exempt here because the chain above has already
    // dealt with them.
    if (!DrawsTheFigure(c)) c->SetEnabled(false);
  }
  for (const auto& child : o->children()) SanitizeObject(child.get());
}

}  // namespace

// The idle and shown lists are not registered; they hold run-time entries that configuring and
// stamping build.
void CharacterAfterimagePool::Reflect(engine::TypeBuilder<CharacterAfterimagePool>& t) {
  using P = CharacterAfterimagePool;
  t.Field("sourceRoot", &P::sourceRoot)
      .Field("cloneTemplate", &P::cloneTemplate)
      .Field("sourceAnimator", &P::sourceAnimator)
      .Field("sourceSpriteLibrary", &P::sourceSpriteLibrary)
      .Field("poolRoot", &P::poolRoot)
      .Field("stagingRoot", &P::stagingRoot)
      .Field("maximumPoolSize", &P::maximumPoolSize)
      .Field("emitInterval", &P::emitInterval)
      .Field("ghostLifetime", &P::ghostLifetime)
      .Field("tint", &P::tint)
      .Field("emitTimer", &P::emitTimer)
      .Field("emitting", &P::emitting);
}

void CharacterAfterimagePool::SanitizeClone(engine::GameObject* clone) {
  if (clone) SanitizeObject(clone);
}

// ------------------------------------------------------------------ configuring and the pool

void CharacterAfterimagePool::Configure(engine::Transform* source, const engine::AssetRef<engine::Template>& copyTemplate,
                                        int poolSize, float interval, float lifetime, engine::Color color) {
  // With no source given, the component's own object is the one copied.
  sourceRoot = source ? source : transform();
  cloneTemplate = copyTemplate;
  engine::GameObject* src = sourceRoot.Get()->gameObject();
  sourceAnimator = src->GetComponent<engine::Animator>();
  sourceSpriteLibrary = src->GetComponent<engine::SpriteLibrary>();
  tint = color;
  // The floors keep the later arithmetic sound: a lifetime of 0 becomes 0.02, a size of 0 becomes
  // 1, and the interval stays positive so that adding it always moves the countdown forward.
  ghostLifetime = std::max(0.02f, lifetime);
  maximumPoolSize = std::max(1, poolSize);
  emitInterval = std::max(0.01f, interval);
  EnsurePoolRoot();
  std::erase_if(available, [](const AfterimageEntry& e) { return !Alive(e); });
  // Shown copies count towards the size as well, and the loop only adds: configuring again from 18
  // down to 10 removes nothing.
  while (cloneTemplate && static_cast<int>(available.size() + active.size()) < maximumPoolSize) {
    AfterimageEntry entry;
    if (!CreateEntry(entry)) break;  // a template that cannot be copied would loop for ever
    available.push_back(std::move(entry));
  }
}

void CharacterAfterimagePool::EnsurePoolRoot() {
  if (poolRoot.Get() && stagingRoot.Get()) return;
  // Prefers the component's own scene and falls back to the active one; with neither, the holders
  // stay unset and creating a copy fails.
  engine::Scene* scene = gameObject()->scene() ? gameObject()->scene() : engine::World::Get().activeScene();
  if (!scene) return;
  engine::GameObject* pool = scene->CreateObject(gameObject()->name() + " Afterimage Pool");
  engine::GameObject* staging = scene->CreateObject(gameObject()->name() + " Afterimage Staging");
  pool->SetLayer(kInertLayer);
  staging->SetLayer(kInertLayer);
  // Only the staging holder is switched off. The pool holder stays active, so a copy's own active
  // flag decides whether it shows.
  staging->SetActive(false);
  poolRoot = pool->transform();
  stagingRoot = staging->transform();
}

// A copy made under the inactive staging holder: none of its components wakes before it is inert.
bool CharacterAfterimagePool::CreateEntry(AfterimageEntry& out) {
  EnsurePoolRoot();
  engine::Transform* staging = stagingRoot.Get();
  engine::Transform* pool = poolRoot.Get();
  if (!staging || !pool || !cloneTemplate) return false;
  engine::InstantiateParams params;
  params.parent = staging->gameObject();
  params.name = kCopyName;
  engine::GameObject* copy = engine::Instantiate(cloneTemplate, params);
  if (!copy) return false;
  // Must come before the move below: the pool holder is active, so a copy still switched on would
  // wake as soon as it got there.
  copy->SetActive(false);
  SanitizeClone(copy);
  copy->SetParent(pool->gameObject(), false);
  out = {};
  out.root = copy;
  out.animator = copy->GetComponent<engine::Animator>();
  out.spriteLibrary = copy->GetComponent<engine::SpriteLibrary>();
  // The three lists run in parallel by index. Colours are recorded before any tint, so restamping
  // starts from the original; tinting the tinted colour would take alpha from 0.55 to about 0.30.
  for (engine::SpriteRenderer* r : copy->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    out.renderers.emplace_back(r);
    out.baseColors.push_back(r->color);
    out.baseSortingOrders.push_back(r->sortingOrder);
  }
  return true;
}

// An idle copy; a new one only when the pool holds none at all; else the oldest shown copy.
bool CharacterAfterimagePool::Acquire(AfterimageEntry& out) {
  std::erase_if(available, [](const AfterimageEntry& e) { return !Alive(e); });
  std::erase_if(active, [](const AfterimageEntry& e) { return !Alive(e); });
  if (!available.empty()) {
    out = std::move(available.front());
    available.pop_front();
    return true;
  }
  if (active.empty()) return CreateEntry(out);
  // The recycled copy is still switched on and skips the release step; the stamp that asked for it
  // overwrites its place, pose and time.
  out = std::move(active.front());
  active.erase(active.begin());
  return true;
}

// Erasing in place keeps the remaining copies oldest first, which recycling relies on. An entry
// whose object is gone leaves both lists.
void CharacterAfterimagePool::ReleaseAt(size_t index) {
  if (index >= active.size()) return;
  AfterimageEntry entry = std::move(active[index]);
  active.erase(active.begin() + static_cast<std::ptrdiff_t>(index));
  if (engine::Animator* a = entry.animator.Get()) {
    a->speed = 0;
    a->SetEnabled(false);
  }
  if (engine::GameObject* root = entry.root.Get()) {
    root->SetActive(false);
    available.push_back(std::move(entry));
  }
}

// ------------------------------------------------------------------ stamping

void CharacterAfterimagePool::StartEmitting() {
  emitting = true;
  // The first copy appears at once and the countdown starts full, so the second follows one whole
  // interval later.
  emitTimer = emitInterval;
  EmitNow();
}

void CharacterAfterimagePool::StopEmitting(bool clearActive) {
  emitting = false;
  if (!clearActive) return;
  // Walks backwards because each release erases an element; going forwards would skip the one that
  // slides into its place.
  for (size_t i = active.size(); i-- > 0;) ReleaseAt(i);
}

void CharacterAfterimagePool::EmitNow() {
  engine::Transform* source = sourceRoot.Get();
  if (!source || !cloneTemplate || !sourceAnimator.Get()) return;
  AfterimageEntry entry;
  if (!Acquire(entry)) return;
  entry.remaining = ghostLifetime;
  engine::GameObject* copy = entry.root.Get();
  copy->transform()->SetPosition(source->position());
  copy->transform()->SetRotation(source->rotation());
  // The pool holder sits at the top level, so the source's world scale can serve as the copy's
  // local scale.
  copy->transform()->SetLocalScale(source->lossyScale());
  // A copy that cannot be posed goes back to the idle list hidden; it may have been a shown one
  // just recycled, hence the explicit switch-off.
  if (!entry.animator.Get()) {
    copy->SetActive(false);
    available.push_back(std::move(entry));
    return;
  }
  copy->SetActive(true);
  // The costume goes on after the copy is awake, so nothing of the copy's own start-up undoes it.
  if (engine::SpriteLibrary* library = entry.spriteLibrary.Get())
    if (engine::SpriteLibrary* from = sourceSpriteLibrary.Get()) library->SetLibrary(from->spriteLibraryAsset);
  Pose(entry);
  for (size_t i = 0; i < entry.renderers.size(); ++i)
    if (engine::SpriteRenderer* r = entry.renderers[i].Get()) {
      r->color = Multiply(entry.baseColors[i], tint);
      // One below its recorded order, 5 becoming 4, so a copy built like the character sorts
      // behind it.
      r->sortingOrder = entry.baseSortingOrders[i] - 1;
    }
  active.push_back(std::move(entry));
}

// The source's state on layer 0 at its normalized time (a loop's fraction, a finished clip's end),
// evaluated once and frozen.
void CharacterAfterimagePool::Pose(AfterimageEntry& entry) {
  engine::Animator* a = entry.animator.Get();
  const engine::Animator* from = sourceAnimator.Get();
  a->SetEnabled(true);
  a->speed = 1;
  // The controller goes in before Play, because the state is named in terms of the source's
  // controller.
  a->SetController(from->controller);
  const engine::AnimatorStateInfo info = from->GetCurrentAnimatorStateInfo(0);
  float t = info.normalizedTime;
  // A loop at 2.3 has played twice and is 0.3 into the third pass, so 0.3 is used; a finished clip
  // at 1.4 is clamped to 1.
  if (info.loop) t -= std::floor(t);
  t = std::clamp(t, 0.0f, 1.0f);
  const std::string& state = from->GetCurrentStateName(0);
  if (!state.empty()) a->Play(state, 0, t);
  // A step of zero applies the pose without moving it on in time.
  a->Evaluate(0, false);
  a->speed = 0;
  a->SetEnabled(false);
}

// ------------------------------------------------------------------ the frame step and the end

void CharacterAfterimagePool::Update() {
  const float dt = engine::Time::deltaTime();
  if (emitting) {
    emitTimer -= dt;
    if (emitTimer <= 0) {
      // Adding the interval keeps the debt: at 0.045 with a 0.1 second frame the timer goes to
      // -0.055, then -0.01, so the next frame stamps again.
      emitTimer += emitInterval;  // at most one copy a frame: a long frame catches up over the next ones
      EmitNow();
    }
  }
  // A copy stamped in this same frame is aged too, so it loses the current frame's time straight
  // away.
  for (size_t i = active.size(); i-- > 0;) {
    active[i].remaining -= dt;
    if (active[i].remaining <= 0) ReleaseAt(i);
  }
}

void CharacterAfterimagePool::OnDisable() { StopEmitting(true); }

void CharacterAfterimagePool::OnDestroy() {
  if (engine::Transform* pool = poolRoot.Get()) engine::Destroy(pool->gameObject());
  if (engine::Transform* staging = stagingRoot.Get()) engine::Destroy(staging->gameObject());
  available.clear();
  active.clear();
}
