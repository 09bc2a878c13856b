/*
 * Maps animation and parameter enumerators to names and animator hashes, and keeps a lock and a
 * current animation per animator layer plus a table of boolean parameters. _Initialize must run
 * first: it sizes these tables, and until then the layer and parameter accessors log an error and
 * return a fallback. OnParameter connects this to the animator's states: it finds the Clipwright
 * on state entry, then compares one parameter with its target on each update, and on a match
 * unlocks the layer and plays the next animation.
 */
#include "combat/body/clipwright.h"

#include <array>

#include "engine/anim/animator.h"
#include "engine/core/log.h"

namespace Kelm::Clipwright {

VEL_REGISTER_COMPONENT_AS(Clipwright, "Kelm.Clipwright.Clipwright");
VEL_REGISTER_STATE_BEHAVIOUR(OnParameter);

namespace {

// The position of a name is its enumerator's value, since AnimationName casts the enumerator to an
// index. Names and enumerators must be reordered together; index 5, for example, yields
// "OriselleIDLE".
const std::array<std::string, kAnimationCount> kAnimationNames = {
    "OriselleATTACK1", "OriselleATTACK2", "OriselleATTACK3", "OriselleATTACK4", "OriselleATTACK5",
    "OriselleIDLE",    "OriselleWALK",    "OriselleJUMP",    "OriselleDASH",    "OriselleAbility",
    "OriselleAbility2", "OriselleULT",    "OriselleSAttack1", "OriselleStamina", "OriselleJA1",
    "OriselleHurt",    "RESET"};
const std::array<std::string, kParameterCount> kParameterNames = {"GROUNDED", "FALLING", "GetHit", "Stunk"};
// The name lookups return references, so the empty result for an out-of-range value needs an
// object that outlives the call.
const std::string kNoName;

const char* const kCannotRetrieve =
    "cannot retrieve the current animation. Initialise the component when it starts, and keep the layer "
    "within the animator's layers.";
const char* const kInitialiseFirst = "the parameter table does not exist. Initialise the component when it starts.";

}  // namespace

const std::string& AnimationName(Animations a) {
  const int i = static_cast<int>(a);
  return i >= 0 && i < kAnimationCount ? kAnimationNames[static_cast<size_t>(i)] : kNoName;
}

const std::string& ParameterName(Parameters p) {
  const int i = static_cast<int>(p);
  return i >= 0 && i < kParameterCount ? kParameterNames[static_cast<size_t>(i)] : kNoName;
}

void AnimationData::Reflect(engine::RecordBuilder<AnimationData>& b) {
  b.Field("animation", &AnimationData::animation)
      .Field("lockLayer", &AnimationData::lockLayer)
      .Field("crossfade", &AnimationData::crossfade);
}

void ParameterDisplay::Reflect(engine::RecordBuilder<ParameterDisplay>& b) {
  b.Field("name", &ParameterDisplay::name).Field("value", &ParameterDisplay::value);
}

// ------------------------------------------------------------------ AnimatorValues

void AnimatorValues::_Initialize() {
  if (initialized) return;
  initialized = true;
  animations.clear();
  // Hashes are pushed in name order, so an index into this table is also an enumerator value.
  // GetHash and the layer matching in Clipwright::_Initialize both rely on that.
  for (const std::string& n : kAnimationNames) animations.push_back(engine::Animator::StringToHash(n));
}

int AnimatorValues::GetHash(Kelm::Clipwright::Animations animation) {
  _Initialize();
  const int i = static_cast<int>(animation);
  return i >= 0 && i < static_cast<int>(animations.size()) ? animations[static_cast<size_t>(i)] : 0;
}

// ------------------------------------------------------------------ Clipwright

void Clipwright::Reflect(engine::TypeBuilder<Clipwright>& t) {
  // Nothing of the base comes from scene data: its tables are made by _Initialize.
  (void)t;
}

// Can be called again: every per-layer table is rebuilt and all parameters return to false, while
// the hash table is built only once. Without an animator there are 0 layers, so each layer query
// is refused, yet the parameters still work.
void Clipwright::_Initialize(engine::Animator* givenAnimator) {
  AnimatorValues::_Initialize();
  animator = givenAnimator ? givenAnimator : GetComponent<engine::Animator>();
  engine::Animator* a = animator.Get();
  const int layers = a ? a->layerCount() : 0;
  currentRoutine.assign(static_cast<size_t>(layers), engine::RoutineHandle{});
  layerLocked.assign(static_cast<size_t>(layers), false);
  // This value stays for a layer whose current state matches none of the known names.
  currentAnimation.assign(static_cast<size_t>(layers), Kelm::Clipwright::Animations::OriselleATTACK1);
  for (int layer = 0; layer < layers; ++layer) {
    const int hash = a->GetCurrentAnimatorStateInfo(layer).shortNameHash;
    const auto& table = AnimatorValues::animations;
    for (size_t i = 0; i < table.size(); ++i) {
      // The state reports only a hash, so it is turned back into an enumerator by searching the
      // table; a match at index 6 means "OriselleWALK".
      if (table[i] == hash) {
        currentAnimation[static_cast<size_t>(layer)] = static_cast<Kelm::Clipwright::Animations>(i);
        break;
      }
    }
  }
  parameters.clear();
  for (const std::string& n : kParameterNames) parameters.push_back({n, false});
}

bool Clipwright::Play(const AnimationData& data, int layer) {
  (void)layer;  // every request plays on the base layer
  if (engine::Animator* a = animator.Get()) a->Play(AnimationName(data.animation), 0, 0.0f);
  // The result is true even when there is no animator to play on.
  return true;
}

// Before _Initialize both tables are empty, so even layer 0 is refused.
bool Clipwright::LayerUsable(int layer) const {
  return layer >= 0 && layer < static_cast<int>(currentAnimation.size()) &&
         layer < static_cast<int>(layerLocked.size());
}

Kelm::Clipwright::Animations Clipwright::GetCurrentAnimation(int layer) {
  if (!LayerUsable(layer)) {
    LogError(kCannotRetrieve);
    return Kelm::Clipwright::Animations::RESET;
  }
  return currentAnimation[static_cast<size_t>(layer)];
}

void Clipwright::SetLocked(bool lockLayer, int layer) {
  if (!LayerUsable(layer)) {
    LogError(kCannotRetrieve);
    return;
  }
  layerLocked[static_cast<size_t>(layer)] = lockLayer;
}

bool Clipwright::IsLocked(int layer) {
  if (!LayerUsable(layer)) {
    LogError(kCannotRetrieve);
    return false;
  }
  return layerLocked[static_cast<size_t>(layer)];
}

void Clipwright::SetBool(Kelm::Clipwright::Parameters id, bool value) {
  const int i = static_cast<int>(id);
  if (i < 0 || i >= static_cast<int>(parameters.size())) {
    LogError(kInitialiseFirst);
    return;
  }
  parameters[static_cast<size_t>(i)].value = value;
}

bool Clipwright::GetBool(Kelm::Clipwright::Parameters id) {
  const int i = static_cast<int>(id);
  if (i < 0 || i >= static_cast<int>(parameters.size())) {
    LogError(kInitialiseFirst);
    return false;
  }
  return parameters[static_cast<size_t>(i)].value;
}

void Clipwright::LogError(const std::string& message) { engine::Log::Error("Clipwright Error: " + message); }

// ------------------------------------------------------------------ OnParameter

void OnParameter::Reflect(engine::RecordBuilder<OnParameter>& b) {
  b.Field("parameter", &OnParameter::parameter)
      .Field("target", &OnParameter::target)
      .Field("nextAnimations", &OnParameter::nextAnimations);
}

void OnParameter::OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo&, int) {
  // Without an animator or a Clipwright beside it the reference is empty, and OnStateUpdate then
  // does nothing.
  animatorBrain = animator ? animator->GetComponent<Clipwright>() : nullptr;
}

void OnParameter::OnStateUpdate(engine::Animator*, const engine::AnimatorStateInfo&, int layerIndex) {
  Clipwright* brain = animatorBrain.Get();
  if (!brain || brain->GetBool(parameter) != target) return;
  // The unlock comes before the empty test, so a behaviour without next animations can serve just
  // to release the layer.
  brain->SetLocked(false, layerIndex);
  if (nextAnimations.empty()) return;
  // Each request leads to the one after it; the last keeps whatever it already leads to.
  chain_.clear();
  // The links are set on copies, which leaves the configured nextAnimations unchanged for later
  // updates.
  for (const AnimationData& d : nextAnimations) chain_.push_back(std::make_shared<AnimationData>(d));
  // For requests A, B and C this links A to B and B to C. Writing the bound as i + 1 avoids the
  // unsigned wrap that size() - 1 would have on an empty list.
  for (size_t i = 0; i + 1 < chain_.size(); ++i) chain_[i]->nextAnimation = chain_[i + 1];
  brain->Play(*chain_.front(), layerIndex);
}

}  // namespace Kelm::Clipwright
