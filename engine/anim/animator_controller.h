// An animator controller: the parameters, layers, states and transitions an Animator plays. It is a
// shared, read-only asset from content/animators/<name>.json, loaded once per run; every Animator
// that uses it keeps its own parameter values, playback and behaviour objects.
//
//   {"parameters": [{"name": "walk", "type": "bool", "default": false}, {"name": "attack", "type": "trigger"}],
//    "layers": [{"name": "Base Layer", "defaultState": "Idle",
//      "states": [{"name": "Idle", "clip": "hero_idle", "speed": 1,
//                  "behaviours": [{"type": "OnParameter", "parameter": "GetHit"}]}],
//      "anyStateTransitions": [{"to": "Hurt", "conditions": [{"parameter": "gethit", "mode": "if"}]}],
//      "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "walk", "mode": "if"}],
//                       "hasExitTime": false, "duration": 0.1}]}]}
//
// Condition modes: "if" / "ifNot" (bool, trigger), "greater" / "less" (int, float), "equals" /
// "notEqual" (int). A transition needs a condition or an exit time. "duration" is a fraction of the
// source state's length unless "fixedDuration" is true (seconds); "offset" is the normalized time the
// destination starts at. Any-state transitions only enter the state they are already in when
// "canTransitionToSelf" is true (false by default, so a trigger set every step does not restart it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/state_machine_behaviour.h"
#include "engine/core/reflect.h"

namespace engine {

class AnimationClip;

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
  std::string name;
  int32_t nameHash = 0;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = -1;  // index into the controller's parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

struct AnimatorStateTransition {
  int destination = -1;  // state index in the layer
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0;
  bool fixedDuration = false;
  float offset = 0;
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorState {
  std::string name;
  int32_t shortNameHash = 0;
  int32_t fullPathHash = 0;  // hash of "<layer name>.<state name>"
  std::shared_ptr<AnimationClip> clip;  // may be empty: the state then lasts 1 s per pass
  float speed = 1;
  int speedParameter = -1;  // a float parameter multiplying speed, or -1
  bool loop = false;        // the clip's loop flag unless the state overrides it
  std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;  // prototypes; animators clone them
  std::vector<AnimatorStateTransition> transitions;                // out of this state, in content order
};

struct AnimatorControllerLayer {
  std::string name;
  float defaultWeight = 1;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorStateTransition> anyStateTransitions;  // checked before the state's own

  [[nodiscard]] int FindState(int32_t hash) const;  // short-name or full-path hash; -1 when none
};

class AnimatorController {
 public:
  static constexpr const char* kAssetKind = "animator controller";
  // nullptr when content/animators/<name>.json does not exist; ContentError when it is broken.
  static std::shared_ptr<AnimatorController> LoadAsset(const std::string& name);
  static bool IsLoading(const std::string& name);
  // Builds a controller from JSON already read; `file` names it in errors.
  static std::shared_ptr<AnimatorController> FromJson(const std::string& name, const Json& j, const std::string& file);
  static void ClearCache();

  AnimatorController();
  ~AnimatorController();

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
  [[nodiscard]] const std::vector<AnimatorControllerLayer>& layers() const { return layers_; }
  [[nodiscard]] int FindParameter(int32_t nameHash) const;  // -1 when none

 private:
  friend class ControllerParser;
  std::string name_;
  std::vector<AnimatorControllerParameter> parameters_;
  std::vector<AnimatorControllerLayer> layers_;
};

}  // namespace engine
