// The Animator's update: pending enters and exits, advancing time, clip events, transitions, state
// behaviours and the sprite. Any callback (a clip event, a behaviour) may call back into the animator:
// after each one the update checks that the layer was not changed from outside (its generation) and
// that the animator is still enabled, and stops working on the layer if either happened. What the
// callback asked for then takes effect in the next update.
#include <algorithm>
#include <cmath>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

namespace {
// A state raises at most this many clip events per update. A short clip at a huge speed (or an
// absurd frame rate) crosses thousands of passes in one frame; each event may spawn hits and
// numbers, so only the events of its last passes are raised, up to this many.
constexpr int kMaxEventsPerUpdate = 64;
// OnStateEnter/OnStateExit callbacks that keep switching states get this many rounds per update.
constexpr int kMaxPendingRounds = 8;
}  // namespace

void Animator::AnimateFromSystem() {
  if (!isActiveAndEnabled()) return;
  const float dt = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  RunUpdate(Step{dt * speed, true, true});
}

void Animator::Evaluate(float dt, bool fireEvents) { RunUpdate(Step{dt, fireEvents, false}); }

void Animator::RunUpdate(const Step& step) {
  EnsureRuntime();
  if (!built_ || inUpdate_) return;  // an Evaluate from inside a callback is ignored
  inUpdate_ = true;
  for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
    UpdateLayer(i, step);
    if (step.requireEnabled && !isActiveAndEnabled()) break;
  }
  inUpdate_ = false;
  ApplySprite();
  ApplyCurves();
  EnsureRuntime();  // a controller assigned by a callback takes effect now
}

bool Animator::Live(const Layer& l, const Step& step) const {
  return l.generation == stepGeneration_ && (!step.requireEnabled || isActiveAndEnabled());
}

void Animator::UpdateLayer(int index, const Step& step) {
  Layer& l = layers_[index];
  if (!RunPending(index, step)) return;
  const float prev = l.current.time;
  const bool fresh = l.current.fresh;
  if (!Advance(index, l.current, step)) return;
  if (l.inTransition) {
    if (!Advance(index, l.next, step)) return;
    l.transitionElapsed += std::fabs(step.dt);
    if (l.transitionElapsed >= l.transitionDuration && !CompleteTransition(index, step)) return;
  } else if (!EvaluateTransitions(index, prev, fresh, step)) {
    return;
  }
  (void)UpdateBehaviours(index, step);
}

// States left by Play / CrossFade / Rebind get their exits, then the states now playing their enters.
bool Animator::RunPending(int index, const Step& step) {
  Layer& l = layers_[index];
  for (int round = 0; round < kMaxPendingRounds; ++round) {
    stepGeneration_ = l.generation;
    if (!l.leaving.empty()) {
      const Playback p = l.leaving.front();
      l.leaving.erase(l.leaving.begin());
      (void)Exit(index, p, step);
    } else if (!l.current.entered) {
      (void)Enter(index, l.current, step);
    } else if (l.inTransition && !l.next.entered) {
      (void)Enter(index, l.next, step);
    } else {
      return !step.requireEnabled || isActiveAndEnabled();
    }
    if (step.requireEnabled && !isActiveAndEnabled()) return false;
  }
  return false;
}

bool Animator::Enter(int index, Playback& p, const Step& step) {
  p.entered = true;
  p.fresh = true;
  const Playback copy = p;  // `p` may be replaced by a callback
  const AnimatorStateInfo info = InfoOf(index, copy);
  for (const auto& b : layers_[index].behaviours[copy.state]) {
    b->OnStateEnter(this, info, index);
    if (!Live(layers_[index], step)) return false;
  }
  return FireEvents(index, copy, copy.time, copy.time, true, step);
}

bool Animator::Exit(int index, const Playback& p, const Step& step) {
  if (!p.entered || p.state < 0) return Live(layers_[index], step);
  const AnimatorStateInfo info = InfoOf(index, p);
  for (const auto& b : layers_[index].behaviours[p.state]) {
    b->OnStateExit(this, info, index);
    if (!Live(layers_[index], step)) return false;
  }
  return true;
}

bool Animator::Advance(int index, Playback& p, const Step& step) {
  const float prev = p.time;
  p.time += step.dt * EffectiveSpeed(index, p.state) / TimingLength(index, p.state);
  if (!std::isfinite(p.time)) p.time = prev;  // a broken speed parameter stops the state, not the game
  p.fresh = false;
  const Playback copy = p;
  return FireEvents(index, copy, prev, copy.time, false, step);
}

// Fires the events of `p`'s clip whose place in normalized time lies in (from, to] ([from, to] when
// `inclusive`), or in [to, from) backwards for a negative speed. A looping clip's events recur at
// every whole pass.
bool Animator::FireEvents(int index, const Playback& p, float from, float to, bool inclusive, const Step& step) {
  const AnimatorState* s = StateDef(index, p.state);
  if (!step.events || !s || !s->clip || s->clip->events().empty()) return true;
  const std::vector<AnimationEvent>& events = s->clip->events();
  const float length = s->clip->length();
  if (!std::isfinite(from) || !std::isfinite(to)) return true;
  const bool forward = to >= from;
  float first = s->loop ? std::floor(from) : 0;
  const float last = s->loop ? std::floor(to) : 0;
  const int n = static_cast<int>(events.size());
  const int maxPasses = std::max(1, kMaxEventsPerUpdate / n);
  if (std::fabs(last - first) >= static_cast<float>(maxPasses)) {
    Log::Once(LogLevel::Warning, "anim-passes:" + s->name,
              "state \"" + s->name + "\" loops too fast; only the clip events of its last passes in a frame are raised");
    first = forward ? last - static_cast<float>(maxPasses - 1) : last + static_cast<float>(maxPasses - 1);
  }
  const int passes = static_cast<int>(std::fabs(last - first)) + 1;
  const Layer& l = layers_[index];
  int fired = 0;
  auto crossed = [&](float pos) {
    if (forward) return (inclusive ? pos >= from : pos > from) && pos <= to;
    return (inclusive ? pos <= from : pos < from) && pos >= to;
  };
  for (int i = 0; i < passes; ++i) {
    const float pass = forward ? first + static_cast<float>(i) : first - static_cast<float>(i);
    for (int k = 0; k < n; ++k) {
      const AnimationEvent& e = events[forward ? k : n - 1 - k];
      if (!crossed(pass + e.time / length)) continue;
      if (++fired > kMaxEventsPerUpdate) {
        Log::Once(LogLevel::Warning, "anim-events:" + s->name,
                  "state \"" + s->name + "\" crossed more than " + std::to_string(kMaxEventsPerUpdate) +
                      " clip events in one frame; the rest are skipped");
        return true;
      }
      gameObject()->SendMessage(e.function, e.argument, true, /*onlyEnabled=*/true);
      if (!Live(l, step)) return false;
    }
  }
  return true;
}

bool Animator::EvaluateTransitions(int index, float prevTime, bool fresh, const Step& step) {
  const AnimatorControllerLayer& def = built_->layers()[index];
  for (const AnimatorStateTransition& t : def.anyStateTransitions)
    if (TransitionReady(index, t, prevTime, fresh, true)) return StartTransition(index, t, true, step);
  for (const AnimatorStateTransition& t : def.states[layers_[index].current.state].transitions)
    if (TransitionReady(index, t, prevTime, fresh, false)) return StartTransition(index, t, false, step);
  return true;
}

bool Animator::TransitionReady(int index, const AnimatorStateTransition& t, float prevTime, bool fresh,
                               bool anyState) const {
  const Playback& cur = layers_[index].current;
  if (anyState && t.destination == cur.state && !t.canTransitionToSelf) return false;
  if (!ConditionsHold(t.conditions)) return false;
  if (!t.hasExitTime) return true;
  const float now = cur.time, e = t.exitTime;
  if (now < e) return false;
  if (!StateDef(index, cur.state)->loop) return true;
  // A looping state reaches its exit time once per pass: at e, e + 1, e + 2...
  const float k = std::max(0.0f, fresh ? std::ceil(prevTime - e) : std::floor(prevTime - e) + 1);
  return e + k <= now;
}

bool Animator::ConditionsHold(const std::vector<AnimatorCondition>& conditions) const {
  for (const AnimatorCondition& c : conditions) {
    const ParamValue& v = params_[c.parameter];
    const AnimatorControllerParameterType type = built_->parameters()[c.parameter].type;
    const float number = type == AnimatorControllerParameterType::Int ? static_cast<float>(v.i) : v.f;
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: holds = v.b; break;
      case AnimatorConditionMode::IfNot: holds = !v.b; break;
      case AnimatorConditionMode::Greater: holds = number > c.threshold; break;
      case AnimatorConditionMode::Less: holds = number < c.threshold; break;
      case AnimatorConditionMode::Equals: holds = number == c.threshold; break;
      case AnimatorConditionMode::NotEqual: holds = number != c.threshold; break;
    }
    if (!holds) return false;
  }
  return true;
}

void Animator::ConsumeTriggers(const std::vector<AnimatorCondition>& conditions) {
  for (const AnimatorCondition& c : conditions)
    if (built_->parameters()[c.parameter].type == AnimatorControllerParameterType::Trigger) params_[c.parameter].b = false;
}

bool Animator::StartTransition(int index, const AnimatorStateTransition& t, bool anyState, const Step& step) {
  Layer& l = layers_[index];
  ConsumeTriggers(t.conditions);
  const float seconds = t.fixedDuration ? t.duration : t.duration * StateSeconds(index, l.current.state);
  if (!(seconds > 0)) {
    // An instant switch is no blend: the old state exits before the new one enters.
    const Playback old = l.current;
    l.current = Playback{t.destination, t.offset, false, false};
    if (!Exit(index, old, step)) return false;
    return Enter(index, l.current, step);
  }
  l.next = Playback{t.destination, t.offset, false, false};
  l.inTransition = true;
  l.transitionAnyState = anyState;
  l.transitionElapsed = 0;
  l.transitionDuration = seconds;
  return Enter(index, l.next, step);
}

bool Animator::CompleteTransition(int index, const Step& step) {
  Layer& l = layers_[index];
  const Playback old = l.current;
  l.current = l.next;
  l.next = Playback{};
  l.inTransition = false;
  return Exit(index, old, step);
}

bool Animator::UpdateBehaviours(int index, const Step& step) {
  Layer& l = layers_[index];
  const Playback cur = l.current;
  const AnimatorStateInfo info = InfoOf(index, cur);
  for (const auto& b : l.behaviours[cur.state]) {
    b->OnStateUpdate(this, info, index);
    if (!Live(l, step)) return false;
  }
  if (!l.inTransition) return true;
  const Playback next = l.next;
  const AnimatorStateInfo nextInfo = InfoOf(index, next);
  for (const auto& b : l.behaviours[next.state]) {
    b->OnStateUpdate(this, nextInfo, index);
    if (!Live(l, step)) return false;
  }
  return true;
}

// The topmost layer that weighs at least half and plays a clip with frames decides the sprite; in a
// cross-fade the target shows from the fade's half-way point.
void Animator::ApplySprite() {
  if (!built_) return;
  SpriteRenderer* sr = renderer_.Get();
  if (!sr) {
    sr = GetComponent<SpriteRenderer>();
    renderer_ = sr;
  }
  for (int li = static_cast<int>(layers_.size()) - 1; li >= 0; --li) {
    const Layer& l = layers_[li];
    if (li > 0 && l.weight < 0.5f) continue;
    const bool showNext = l.inTransition && l.transitionElapsed * 2 >= l.transitionDuration;
    const Playback& p = showNext ? l.next : l.current;
    const AnimatorState* s = StateDef(li, p.state);
    if (!s || !s->clip || s->clip->frames().empty()) continue;
    const float pass = s->loop ? p.time - std::floor(p.time) : std::clamp(p.time, 0.0f, 1.0f);
    const std::shared_ptr<Sprite>& sprite = s->clip->SpriteOf(s->clip->FrameAt(pass * s->clip->length()));
    if (!sprite) return;
    if (sr) {
      if (sr->sprite() != sprite.get()) sr->SetSprite(sprite);
    } else {
      AnimatedProperties::ShowSprite(gameObject(), sprite);  // a UI image, for one
    }
    return;
  }
}

// Every layer that weighs at least half (the first always) writes its state's curves, lower layers
// first so a higher one wins on a property both animate; in a cross-fade the target writes from
// the fade's half-way point, as with sprites.
void Animator::ApplyCurves() {
  if (!built_) return;
  for (int li = 0; li < static_cast<int>(layers_.size()); ++li) {
    const Layer& l = layers_[li];
    if (li > 0 && l.weight < 0.5f) continue;
    const bool showNext = l.inTransition && l.transitionElapsed * 2 >= l.transitionDuration;
    const Playback& p = showNext ? l.next : l.current;
    const AnimatorState* s = StateDef(li, p.state);
    if (!s || !s->clip || s->clip->curves().empty()) continue;
    const float pass = s->loop ? p.time - std::floor(p.time) : std::clamp(p.time, 0.0f, 1.0f);
    const float t = pass * s->clip->length();
    for (const ClipCurve& c : s->clip->curves()) {
      GameObject* target = gameObject();
      if (!c.path.empty()) {
        Transform* found = transform()->Find(c.path);
        if (!found) continue;
        target = found->gameObject();
      }
      if (const AnimatedProperties::Setter* set = AnimatedProperties::Find(c.property)) (*set)(target, c.Evaluate(t));
    }
  }
}

}  // namespace engine
