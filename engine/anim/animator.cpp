// The Animator's public face: controller set-up, Play / CrossFade, parameters and state queries.
// The per-frame update is in animator_update.cpp.
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/anim/anim_system.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/log.h"

namespace engine {

using ParamType = AnimatorControllerParameterType;

VEL_REGISTER_COMPONENT(Animator);

// Only the settings are reflected. The runtime follows from them: a controller written through
// reflection is picked up by the next call that reaches EnsureRuntime.
void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controller);
  t.Field("speed", &Animator::speed);
  t.Field("updateMode", &Animator::updateMode);
}

// Passes the length explicitly, so the view need not end in a null character.
int32_t Animator::StringToHash(std::string_view name) { return mathf::NameHash(name.data(), name.size()); }

bool AnimatorStateInfo::IsName(std::string_view name) const {
  const int32_t h = Animator::StringToHash(name);
  // A zero short hash marks the default-constructed info returned for a bad layer or a missing
  // state, and such an info should match no name.
  return shortNameHash != 0 && (h == shortNameHash || h == fullPathHash);
}

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Awake() {
  EnsureAnimSystem();
  EnsureRuntime();
}

// The system is given a raw pointer, which is why both OnDisable and OnDestroy take it back.
void Animator::OnEnable() {
  EnsureAnimSystem().Register(this);
}

void Animator::OnDisable() {
  // Looks the system up instead of calling EnsureAnimSystem, so disabling an animator does not
  // create a system just to leave it.
  if (AnimSystem* s = World::Get().GetSystem<AnimSystem>()) s->Unregister(this);
}

void Animator::OnDestroy() { OnDisable(); }

// --------------------------------------------------------------------------- runtime

// Building the runtime lazily changes nothing a caller can observe, so const queries may do it.
void Animator::EnsureRuntime() const {
  auto* self = const_cast<Animator*>(this);
  // Comparing pointers detects a changed controller however the public field was written. During
  // an update the rebuild waits, because Build clears layers_ and params_, which the update is
  // working on; until then the old controller keeps playing.
  if (controller.Get() != built_.get() && !inUpdate_) self->Build();
}

// Makes the per-animator state from the shared controller. Clearing layers_ also drops the old
// behaviour objects and any exits still owed to them, so states of the replaced controller get no
// OnStateExit from here.
void Animator::Build() {
  // Shared ownership keeps the definitions alive while the runtime refers to them by index, even
  // if the public field changes meanwhile.
  built_ = controller.Shared();
  params_.clear();
  layers_.clear();
  if (!built_) return;
  for (const auto& p : built_->parameters()) params_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
  layers_.resize(built_->layers().size());
  for (size_t li = 0; li < layers_.size(); ++li) {
    Layer& l = layers_[li];
    // Room for a few switches between two updates without allocating; it is not a limit.
    l.leaving.reserve(4);
    for (const AnimatorState& s : built_->layers()[li].states) {
      // Each state gets a list, even an empty one, so that the behaviours stay indexed by state
      // number.
      auto& own = l.behaviours.emplace_back();
      // The controller's behaviours are prototypes shared by its users; cloning them gives this
      // animator its own fields to change.
      for (const auto& proto : s.behaviours) own.push_back(proto->Clone());
    }
    ResetLayer(static_cast<int>(li));
  }
}

// Overwrites current and next without recording exits, so a caller that owes OnStateExit must call
// LeaveLater first, as Rebind does. The leaving list is deliberately untouched for that reason.
void Animator::ResetLayer(int index) {
  Layer& l = layers_[index];
  const AnimatorControllerLayer& def = built_->layers()[index];
  // The state is not entered yet; with entered false, its OnStateEnter is still to come.
  l.current = Playback{def.defaultState, 0, false, false};
  l.next = Playback{};
  l.inTransition = false;
  l.transitionElapsed = l.transitionDuration = 0;
  l.weight = index == 0 ? 1 : def.defaultWeight;
  ++l.generation;
}

// Passing the controller that is already built changes nothing, since EnsureRuntime sees the same
// pointer; use Rebind to start it over. Called from inside an update, the switch takes effect
// after it.
void Animator::SetController(const AssetRef<AnimatorController>& c) {
  controller = c;
  EnsureRuntime();
}

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
  // The name is copied out before c is moved from on the next line.
  const std::string name = c ? c->name() : std::string();
  SetController(AssetRef<AnimatorController>(std::move(c), name));
}

// Reports the controller actually playing, which can differ from the public field when that was
// changed during an update.
const AnimatorController* Animator::runtimeController() const {
  EnsureRuntime();
  return built_.get();
}

// Searches one layer, or all of them in order when layer is negative. With 2 layers, -1 searches 0
// to 1 and the first match wins. On failure the outputs are left alone, so callers must test the
// result before using them.
bool Animator::FindState(int32_t hash, const std::string* name, int layer, int& layerOut, int& stateOut,
                         const char* what) const {
  EnsureRuntime();
  const int first = layer < 0 ? 0 : layer, last = layer < 0 ? layerCount() - 1 : layer;
  // Keeps a layer beyond the last one from indexing the list; it falls through to the warning like
  // an unknown state.
  if (layer < layerCount())
    for (int li = first; li <= last; ++li)
      if (int s = built_->layers()[li].FindState(hash); s >= 0) {
        layerOut = li;
        stateOut = s;
        return true;
      }
  const std::string owner = gameObject() ? gameObject()->name() : std::string("?");
  const std::string state = name ? "\"" + *name + "\"" : "with hash " + std::to_string(hash);
  // The key holds owner, hash and layer but not the operation, so Play and CrossFade on the same
  // missing state share one key.
  Log::Once(LogLevel::Warning, "anim-state:" + owner + ":" + std::to_string(hash) + ":" + std::to_string(layer),
            std::string("Animator.") + what + " on \"" + owner + "\": no state " + state +
                (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()) + "; ignored");
  return false;
}

// The layer is not checked here, so callers pass one already known to exist. A negative state
// gives nullptr.
const AnimatorState* Animator::StateDef(int layer, int state) const {
  if (!built_ || state < 0) return nullptr;
  return &built_->layers()[layer].states[state];
}

// A state without a clip counts as one second long, so its normalized time can still advance and
// its fades have a length to refer to.
float Animator::TimingLength(int layer, int state) const {
  const AnimatorState* s = StateDef(layer, state);
  return s && s->clip && s->clip->length() > 0 ? s->clip->length() : 1.0f;
}

// The result may be negative or zero, and StateSeconds has to allow for both. The animator's own
// speed is not part of it.
float Animator::EffectiveSpeed(int layer, int state) const {
  const AnimatorState* s = StateDef(layer, state);
  if (!s) return 0;
  return s->speedParameter >= 0 ? s->speed * params_[s->speedParameter].f : s->speed;
}

// A 2 s clip at speed -0.5 takes 4 s per pass. At speed 0 the unscaled length is used, which
// avoids a division by zero in fades measured against this state.
float Animator::StateSeconds(int layer, int state) const {
  const float v = std::fabs(EffectiveSpeed(layer, state));
  return v > 0 ? TimingLength(layer, state) / v : TimingLength(layer, state);
}

// Speed and multiplier are reported separately, while length already includes both. An unset state
// gives the zeroed info.
AnimatorStateInfo Animator::InfoOf(int layer, const Playback& p) const {
  AnimatorStateInfo info;
  const AnimatorState* s = StateDef(layer, p.state);
  if (!s) return info;
  info.fullPathHash = info.nameHash = s->fullPathHash;
  info.shortNameHash = s->shortNameHash;
  info.normalizedTime = p.time;
  info.length = StateSeconds(layer, p.state);
  info.speed = s->speed;
  info.speedMultiplier = s->speedParameter >= 0 ? params_[s->speedParameter].f : 1.0f;
  info.loop = s->loop;
  return info;
}

// --------------------------------------------------------------------------- play and cross-fade

void Animator::LeaveLater(Layer& l, Playback& p) {
  // Only a state whose OnStateEnter ran owes an exit. If Play(A) and Play(B) both come between two
  // updates, A was never entered and disappears without either callback.
  if (p.entered) l.leaving.push_back(p);
  p = Playback{};
}

// Ends whatever the layer was doing. During a fade both playing states are left, source first, and
// their exits queue in that order.
void Animator::SwitchTo(Layer& l, int state, float time) {
  LeaveLater(l, l.current);
  if (l.inTransition) LeaveLater(l, l.next);
  l.inTransition = false;
  l.current = Playback{state, time, false, false};
  // The new generation tells an update in progress, which compares it with stepGeneration_, that a
  // callback changed the layer under it.
  ++l.generation;
}

void Animator::FinishTransitionNow(Layer& l) {
  LeaveLater(l, l.current);
  // The target is copied whole, with its time and entered flag, so it plays on from where the fade
  // had brought it and is not entered a second time.
  l.current = l.next;
  l.next = Playback{};
  l.inTransition = false;
  ++l.generation;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  PlayImpl(StringToHash(stateName), &stateName, layer, normalizedTime);
}

void Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
  PlayImpl(stateHash, nullptr, layer, normalizedTime);
}

// Shared by both Play overloads; the name serves only the warning for a missing state.
void Animator::PlayImpl(int32_t stateHash, const std::string* name, int layer, float normalizedTime) {
  int li = 0, si = 0;
  if (!FindState(stateHash, name, layer, li, si, "Play")) return;
  Layer& l = layers_[li];
  // kKeepTime is negative infinity, which compares equal to itself, so an exact comparison is
  // enough.
  if (normalizedTime == kKeepTime) {
    // Tested before the current state, so in a fade from a state to itself the incoming copy is
    // kept.
    if (l.inTransition && l.next.state == si) return FinishTransitionNow(l);
    if (l.current.state == si) {
      // The state was fading out towards another one: the fade is cancelled, the target is left,
      // and this state continues at its present time.
      if (l.inTransition) {
        LeaveLater(l, l.next);
        l.inTransition = false;
        ++l.generation;
      }
      return;
    }
    normalizedTime = 0;
  }
  // Here the state is re-entered even if it is already current. NaN or positive infinity starts it
  // at 0.
  SwitchTo(l, si, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
}

void Animator::CrossFadeImpl(int32_t hash, const std::string* name, float duration, bool fixed, int layer, float offset,
                             bool offsetInSeconds) {
  int li = 0, si = 0;
  if (!FindState(hash, name, layer, li, si, "CrossFade")) return;
  Layer& l = layers_[li];
  // Also turns the kKeepTime default into 0: a cross-fade starts its target afresh even when that
  // state is already playing.
  if (!std::isfinite(offset)) offset = 0;
  // Playback time is counted in passes, so an offset of 0.5 s into a state with a 2 s pass becomes
  // 0.25.
  if (offsetInSeconds) offset /= StateSeconds(li, si);
  if (!std::isfinite(duration)) duration = 0;
  // Must come before the duration is worked out, since a relative duration refers to the state
  // that is current now. If A is fading to B and a fade to C with 0.25 is asked for, B becomes
  // current, and with a 2 s pass the new fade lasts 0.5 s.
  if (l.inTransition) FinishTransitionNow(l);
  const float seconds = fixed ? duration : duration * StateSeconds(li, l.current.state);
  // Zero and negative durations become an instant switch, so a fade started below has a positive
  // duration to divide by.
  if (!(seconds > 0)) return SwitchTo(l, si, offset);
  // The source stays current until the fade ends; the target waits in next, to be entered by the
  // update.
  l.next = Playback{si, offset, false, false};
  l.inTransition = true;
  l.transitionAnyState = false;
  l.transitionElapsed = 0;
  l.transitionDuration = seconds;
  ++l.generation;
}

void Animator::CrossFade(const std::string& stateName, float normalizedDuration, int layer, float normalizedTime) {
  CrossFadeImpl(StringToHash(stateName), &stateName, normalizedDuration, false, layer, normalizedTime, false);
}
void Animator::CrossFade(int32_t stateHash, float normalizedDuration, int layer, float normalizedTime) {
  CrossFadeImpl(stateHash, nullptr, normalizedDuration, false, layer, normalizedTime, false);
}
// Both numbers are in seconds here: the duration is used as it is, and the offset is converted to
// passes of the target.
void Animator::CrossFadeInFixedTime(const std::string& stateName, float seconds, int layer, float fixedTimeOffset) {
  CrossFadeImpl(StringToHash(stateName), &stateName, seconds, true, layer, fixedTimeOffset, true);
}
void Animator::CrossFadeInFixedTime(int32_t stateHash, float seconds, int layer, float fixedTimeOffset) {
  CrossFadeImpl(stateHash, nullptr, seconds, true, layer, fixedTimeOffset, true);
}

// Unlike Build, this keeps the behaviour objects and whatever their fields hold; only parameters,
// layer weights and playback go back to their defaults.
void Animator::Rebind() {
  EnsureRuntime();
  if (!built_) return;
  for (size_t i = 0; i < params_.size(); ++i) {
    const auto& p = built_->parameters()[i];
    params_[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
  }
  for (size_t li = 0; li < layers_.size(); ++li) {
    Layer& l = layers_[li];
    // Both calls must precede ResetLayer, which overwrites the two playbacks and with them the
    // record of owed exits.
    LeaveLater(l, l.current);
    LeaveLater(l, l.next);
    ResetLayer(static_cast<int>(li));
  }
}

// --------------------------------------------------------------------------- parameters

int Animator::ParamIndex(int32_t id, ParamType type, const char* op) const {
  // The index returned fits both params_ and the controller's parameter list, because Build fills
  // one from the other in order.
  EnsureRuntime();
  const int index = built_ ? built_->FindParameter(id) : -1;
  if (index >= 0) {
    const ParamType actual = built_->parameters()[index].type;
    // Triggers are stored as bools, so the Bool operations accept them: GetBool reads a trigger
    // and SetBool can set or clear one. The reverse is refused, so SetTrigger on a plain bool is
    // logged and ignored.
    if (actual == type || (type == ParamType::Bool && actual == ParamType::Trigger)) return index;
  }
  const std::string owner = gameObject() ? gameObject()->name() : std::string("?");
  // The operation is part of the key, so a wrong SetFloat and a wrong GetFloat on the same
  // parameter are logged separately.
  Log::Once(LogLevel::Warning, "anim-param:" + owner + ":" + std::to_string(id) + ":" + op,
            std::string("Animator.") + op + " on \"" + owner + "\": " +
                (index < 0 ? "no parameter with hash " + std::to_string(id)
                           : "parameter \"" + built_->parameters()[index].name + "\" has another type") +
                "; ignored");
  return -1;
}

void Animator::SetBool(int32_t id, bool v) {
  if (int i = ParamIndex(id, ParamType::Bool, "SetBool"); i >= 0) params_[i].b = v;
}
void Animator::SetInteger(int32_t id, int v) {
  if (int i = ParamIndex(id, ParamType::Int, "SetInteger"); i >= 0) params_[i].i = v;
}
void Animator::SetFloat(int32_t id, float v) {
  if (int i = ParamIndex(id, ParamType::Float, "SetFloat"); i >= 0) params_[i].f = v;
}
void Animator::SetTrigger(int32_t id) {
  if (int i = ParamIndex(id, ParamType::Trigger, "SetTrigger"); i >= 0) params_[i].b = true;
}
void Animator::ResetTrigger(int32_t id) {
  if (int i = ParamIndex(id, ParamType::Trigger, "ResetTrigger"); i >= 0) params_[i].b = false;
}
bool Animator::GetBool(int32_t id) const {
  const int i = ParamIndex(id, ParamType::Bool, "GetBool");
  return i >= 0 && params_[i].b;
}
int Animator::GetInteger(int32_t id) const {
  const int i = ParamIndex(id, ParamType::Int, "GetInteger");
  return i >= 0 ? params_[i].i : 0;
}
float Animator::GetFloat(int32_t id) const {
  const int i = ParamIndex(id, ParamType::Float, "GetFloat");
  return i >= 0 ? params_[i].f : 0.0f;
}

// Asks without logging and wants the exact type: a trigger is not reported as a Bool here,
// although GetBool would read it.
bool Animator::HasParameter(const std::string& name, ParamType type) const {
  EnsureRuntime();
  const int index = built_ ? built_->FindParameter(StringToHash(name)) : -1;
  return index >= 0 && built_->parameters()[index].type == type;
}

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
  static const std::vector<AnimatorControllerParameter> kNone;
  EnsureRuntime();
  return built_ ? built_->parameters() : kNone;
}

// --------------------------------------------------------------------------- queries

int Animator::layerCount() const {
  // The queries below test their layer against this count before touching layers_, and that test
  // is what builds the runtime for them. Without a controller the count is 0, so they return their
  // empty results without dereferencing built_.
  EnsureRuntime();
  return static_cast<int>(layers_.size());
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return InfoOf(layer, layers_[layer].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  // The order of the tests matters: layers_ may be indexed only after the range has been checked.
  if (layer < 0 || layer >= layerCount() || !layers_[layer].inTransition) return {};
  return InfoOf(layer, layers_[layer].next);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[layer].inTransition;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
  if (!IsInTransition(layer)) return {};
  const Layer& l = layers_[layer];
  AnimatorTransitionInfo info;
  info.duration = l.transitionDuration;
  // The elapsed time may overshoot the duration, hence the cap at 1. A zero duration counts as
  // complete.
  info.normalizedTime = l.transitionDuration > 0 ? std::min(1.0f, l.transitionElapsed / l.transitionDuration) : 1.0f;
  info.anyState = l.transitionAnyState;
  info.sourceHash = StateDef(layer, l.current.state)->shortNameHash;
  info.destinationHash = StateDef(layer, l.next.state)->shortNameHash;
  return info;
}

AnimatorClipInfo Animator::GetCurrentAnimatorClipInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  const AnimatorState* s = StateDef(layer, layers_[layer].current.state);
  // The two clip weights add up to 1 during a fade: a quarter of the way through, the current clip
  // has 0.75 and the next 0.25. The layer's weight is not included.
  const float w = IsInTransition(layer) ? 1.0f - GetAnimatorTransitionInfo(layer).normalizedTime : 1.0f;
  return {s && s->clip ? s->clip.get() : nullptr, w};
}

AnimatorClipInfo Animator::GetNextAnimatorClipInfo(int layer) const {
  if (!IsInTransition(layer)) return {};
  const AnimatorState* s = StateDef(layer, layers_[layer].next.state);
  return {s && s->clip ? s->clip.get() : nullptr, GetAnimatorTransitionInfo(layer).normalizedTime};
}

const std::string& Animator::GetCurrentStateName(int layer) const {
  static const std::string kNone;
  if (layer < 0 || layer >= layerCount()) return kNone;
  const AnimatorState* s = StateDef(layer, layers_[layer].current.state);
  // The reference points into the controller, so copy the name if it has to outlive a change of
  // controller.
  return s ? s->name : kNone;
}

const std::string& Animator::GetLayerName(int layer) const {
  static const std::string kNone;
  if (layer < 0 || layer >= layerCount()) return kNone;
  return built_->layers()[layer].name;
}

// With duplicate names the lowest index wins.
int Animator::GetLayerIndex(const std::string& name) const {
  for (int i = 0; i < layerCount(); ++i)
    if (built_->layers()[i].name == name) return i;
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  return layers_[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  // Layer 0 is refused because its weight is fixed at 1. For the others a value such as 1.5 is
  // stored as 1, and it lasts until ResetLayer restores the controller's default.
  if (layer <= 0 || layer >= layerCount()) return;
  layers_[layer].weight = mathf::Clamp01(weight);
}

}  // namespace engine
