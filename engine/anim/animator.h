// The Animator component: plays an AnimatorController on its object. It keeps, per layer, the current
// state and its normalized time, and the state a cross-fade is heading for; its parameter values; and
// its own state behaviour objects. Once per frame, in the animation phase, the "anim" system advances
// every enabled animator on an active object, in creation order:
//   1. what game code asked since the last update takes effect for behaviours and events: states left
//      by Play/CrossFade get OnStateExit, the new ones OnStateEnter and their events at the start time;
//   2. the current state (and the cross-fade target) advance by Time::deltaTime() x speed x state
//      speed, firing every clip event crossed on the way, in clip-time order, loops included;
//   3. one transition evaluation: a running cross-fade progresses and, at its end, the target becomes
//      current; otherwise any-state transitions, then the current state's, are tested in content order
//      and the first whose conditions (and exit time) hold starts, consuming its triggers;
//   4. OnStateUpdate of the playing states; the sprite renderer shows the displayed clip frame.
//
// Decisions game code can rely on:
// - Play/CrossFade change what the state queries report at once (the new state at its start time);
//   the callbacks and events of the change run in the next update, inside the animation phase.
// - Play(name) with the default time keeps playing a state that is already current (or jumps to the
//   end of a cross-fade heading for it); with an explicit time it re-enters the state at that time.
// - Normalized time is unbounded: 2.5 is halfway through the third pass, for looping and non-looping
//   states alike (a finished non-looping state holds its last frame while the time keeps growing).
// - A running transition is not interrupted by other transitions; Play and CrossFade end it.
// - An instant switch (Play, a zero-duration transition) runs the old state's OnStateExit before the
//   new one's OnStateEnter; a cross-fade enters the target when it starts and exits the source when
//   it ends, updating both in between.
// - During a cross-fade both states advance and both raise their clip events (source first). The
//   sprite shows the source until the fade is half done, then the target.
// - A disabled animator, or one on an inactive object, does not advance and raises nothing; enabling
//   it again resumes where it stopped.
// - A trigger stays set until a transition that tests it starts (or ResetTrigger / Rebind).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/state_machine_behaviour.h"
#include "engine/core/component.h"

namespace engine {

class AnimationClip;
class SpriteRenderer;

struct AnimatorStateInfo {
  int32_t fullPathHash = 0;   // hash of "<layer name>.<state name>"
  int32_t shortNameHash = 0;  // hash of the state name
  int32_t nameHash = 0;       // same as fullPathHash
  float normalizedTime = 0;   // unbounded, see the header comment
  float length = 0;           // seconds of one pass: clip length / |speed x speedMultiplier|
  float speed = 0;            // the state's speed
  float speedMultiplier = 1;  // the state's speed parameter, 1 when it has none
  bool loop = false;
  // True when `name` is the state's name or its "<layer>.<state>" path.
  [[nodiscard]] bool IsName(std::string_view name) const;
};

struct AnimatorTransitionInfo {
  float normalizedTime = 0;  // 0..1 through the cross-fade
  float duration = 0;        // seconds
  bool anyState = false;     // started by an any-state transition
  int32_t sourceHash = 0, destinationHash = 0;  // short-name hashes of both states
};

struct AnimatorClipInfo {
  const AnimationClip* clip = nullptr;
  float weight = 0;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };
}  // namespace engine
VEL_ENUM(engine::AnimatorUpdateMode, {"Normal", 0}, {"UnscaledTime", 1});
namespace engine {

class Animator : public Component {
  VEL_COMPONENT(Animator, Component)

 public:
  // The default start time of Play/CrossFade: "keep playing if already there, else from 0".
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  // Reflected fields.
  AssetRef<AnimatorController> controller;
  float speed = 1;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;  // UnscaledTime animates while paused
  static void Reflect(TypeBuilder<Animator>& t);

  // The name hash shared by states, parameters and game tables (mathf::NameHash).
  [[nodiscard]] static int32_t StringToHash(std::string_view name);

  Animator();
  ~Animator() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // --- controller
  // Replaces the controller: every layer goes to its default state, parameters to their defaults.
  void SetController(const AssetRef<AnimatorController>& c);
  void SetController(std::shared_ptr<AnimatorController> c);
  [[nodiscard]] const AnimatorController* runtimeController() const;

  // --- playback. layer -1 means the first layer that has the state. An unknown state is logged once.
  void Play(const std::string& stateName, int layer = -1, float normalizedTime = kKeepTime);
  void Play(int32_t stateHash, int layer = -1, float normalizedTime = kKeepTime);
  // Fades from the current state into `stateName` over `normalizedDuration` of the current state's
  // length; the target starts at `normalizedTime` (0 by default). A zero duration switches at once.
  void CrossFade(const std::string& stateName, float normalizedDuration, int layer = -1,
                 float normalizedTime = kKeepTime);
  void CrossFade(int32_t stateHash, float normalizedDuration, int layer = -1, float normalizedTime = kKeepTime);
  // The same with a duration and a start offset in seconds.
  void CrossFadeInFixedTime(const std::string& stateName, float seconds, int layer = -1, float fixedTimeOffset = 0);
  void CrossFadeInFixedTime(int32_t stateHash, float seconds, int layer = -1, float fixedTimeOffset = 0);
  // Back to every layer's default state at time 0 and every parameter's default value. The states
  // left get OnStateExit in the next update.
  void Rebind();
  // Runs one update of `dt` seconds now, whether or not the animator is enabled (posing a copy).
  void Evaluate(float dt, bool fireEvents = true);

  // --- parameters. A missing parameter or a type mismatch is logged once and ignored (reads 0).
  void SetBool(const std::string& name, bool v) { SetBool(StringToHash(name), v); }
  void SetBool(int32_t id, bool v);
  void SetInteger(const std::string& name, int v) { SetInteger(StringToHash(name), v); }
  void SetInteger(int32_t id, int v);
  void SetFloat(const std::string& name, float v) { SetFloat(StringToHash(name), v); }
  void SetFloat(int32_t id, float v);
  void SetTrigger(const std::string& name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int32_t id);
  void ResetTrigger(const std::string& name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int32_t id);
  [[nodiscard]] bool GetBool(const std::string& name) const { return GetBool(StringToHash(name)); }
  [[nodiscard]] bool GetBool(int32_t id) const;  // also reads a trigger
  [[nodiscard]] int GetInteger(const std::string& name) const { return GetInteger(StringToHash(name)); }
  [[nodiscard]] int GetInteger(int32_t id) const;
  [[nodiscard]] float GetFloat(const std::string& name) const { return GetFloat(StringToHash(name)); }
  [[nodiscard]] float GetFloat(int32_t id) const;
  [[nodiscard]] bool HasParameter(const std::string& name, AnimatorControllerParameterType type) const;
  [[nodiscard]] const std::vector<AnimatorControllerParameter>& parameters() const;
  [[nodiscard]] int parameterCount() const { return static_cast<int>(parameters().size()); }

  // --- queries
  [[nodiscard]] AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // Zeroed (hashes 0) when the layer is not in a transition.
  [[nodiscard]] AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  [[nodiscard]] bool IsInTransition(int layer) const;
  [[nodiscard]] AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
  [[nodiscard]] AnimatorClipInfo GetCurrentAnimatorClipInfo(int layer) const;
  [[nodiscard]] AnimatorClipInfo GetNextAnimatorClipInfo(int layer) const;
  [[nodiscard]] const std::string& GetCurrentStateName(int layer) const;  // "" when none
  [[nodiscard]] int layerCount() const;
  [[nodiscard]] const std::string& GetLayerName(int layer) const;
  [[nodiscard]] int GetLayerIndex(const std::string& name) const;  // -1 when none
  [[nodiscard]] float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);  // the first layer always weighs 1

  // The first behaviour of type T on any state (this animator's own object), or nullptr.
  template <class T> [[nodiscard]] T* GetBehaviour() const {
    for (const auto& layer : layers_)
      for (const auto& state : layer.behaviours)
        for (const auto& b : state)
          if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }
  // Every behaviour of type T, by layer, state and content order.
  template <class T> [[nodiscard]] std::vector<T*> GetBehaviours() const {
    std::vector<T*> out;
    for (const auto& layer : layers_)
      for (const auto& state : layer.behaviours)
        for (const auto& b : state)
          if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
    return out;
  }

  // Engine use: one update from the "anim" system.
  void AnimateFromSystem();

 private:
  struct Playback {
    int state = -1;
    float time = 0;       // normalized, unbounded
    bool entered = false;  // OnStateEnter ran; OnStateExit is owed
    bool fresh = false;    // entered and not advanced yet: its start time counts as crossed
  };
  struct Layer {
    Playback current, next;
    bool inTransition = false;
    bool transitionAnyState = false;
    float transitionElapsed = 0, transitionDuration = 0;
    float weight = 1;
    uint32_t generation = 0;        // bumped by every change from outside the update's own flow
    std::vector<Playback> leaving;  // states left by Play/Rebind whose OnStateExit is owed
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;  // per state
  };
  struct ParamValue {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Step {
    float dt = 0;
    bool events = true;
    bool requireEnabled = true;  // stop as soon as a callback disables the animator
  };

  // runtime (animator.cpp)
  void EnsureRuntime() const;
  void Build();
  void ResetLayer(int index);
  // `name` (may be null) only words the warning for a missing state.
  [[nodiscard]] bool FindState(int32_t hash, const std::string* name, int layer, int& layerOut, int& stateOut,
                               const char* what) const;
  [[nodiscard]] const AnimatorState* StateDef(int layer, int state) const;
  [[nodiscard]] float TimingLength(int layer, int state) const;  // seconds of one pass at speed 1
  [[nodiscard]] float EffectiveSpeed(int layer, int state) const;
  [[nodiscard]] float StateSeconds(int layer, int state) const;   // one pass at the state's speed
  [[nodiscard]] AnimatorStateInfo InfoOf(int layer, const Playback& p) const;
  [[nodiscard]] int ParamIndex(int32_t id, AnimatorControllerParameterType type, const char* op) const;  // -1: logged
  void LeaveLater(Layer& l, Playback& p);
  void SwitchTo(Layer& l, int state, float time);
  void FinishTransitionNow(Layer& l);
  void PlayImpl(int32_t hash, const std::string* name, int layer, float normalizedTime);
  void CrossFadeImpl(int32_t hash, const std::string* name, float duration, bool fixed, int layer, float offset,
                     bool offsetInSeconds);

  // update (animator_update.cpp)
  void RunUpdate(const Step& step);
  void UpdateLayer(int index, const Step& step);
  [[nodiscard]] bool Live(const Layer& l, const Step& step) const;
  [[nodiscard]] bool RunPending(int index, const Step& step);
  [[nodiscard]] bool Enter(int index, Playback& p, const Step& step);
  [[nodiscard]] bool Exit(int index, const Playback& p, const Step& step);
  [[nodiscard]] bool Advance(int index, Playback& p, const Step& step);
  [[nodiscard]] bool FireEvents(int index, const Playback& p, float from, float to, bool inclusive, const Step& step);
  [[nodiscard]] bool EvaluateTransitions(int index, float prevTime, bool fresh, const Step& step);
  [[nodiscard]] bool TransitionReady(int index, const AnimatorStateTransition& t, float prevTime, bool fresh,
                                     bool anyState) const;
  [[nodiscard]] bool ConditionsHold(const std::vector<AnimatorCondition>& conditions) const;
  void ConsumeTriggers(const std::vector<AnimatorCondition>& conditions);
  [[nodiscard]] bool StartTransition(int index, const AnimatorStateTransition& t, bool anyState, const Step& step);
  [[nodiscard]] bool CompleteTransition(int index, const Step& step);
  [[nodiscard]] bool UpdateBehaviours(int index, const Step& step);
  void ApplySprite();
  void ApplyCurves();

  std::shared_ptr<AnimatorController> built_;  // the controller the runtime below was made from
  std::vector<ParamValue> params_;
  std::vector<Layer> layers_;
  Ref<SpriteRenderer> renderer_;
  bool inUpdate_ = false;
  uint32_t stepGeneration_ = 0;  // the generation of the layer being updated, as the update left it
};

}  // namespace engine
