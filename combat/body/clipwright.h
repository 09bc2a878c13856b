// Animation by enumeration: the base of every creature body. It plays animator states named by the
// `Animations` enumeration, keeps per-layer lock flags and a script-side table of boolean
// `Parameters`, and comes with the state behaviour `OnParameter`, which plays a chain of requests
// once such a parameter reaches its target value.
//
// Lifecycle: every creature carries the fields, but only a body that calls `_Initialize` (the
// state-machine hero, when it is created) gets its tables; before that every table operation logs
// "Clipwright Error: ..." and returns its default. Nothing here throws to the caller.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/state_machine_behaviour.h"
#include "engine/core/component.h"

namespace engine {
class Animator;
}

namespace Kelm::Clipwright {

// The animator state names: a request plays the state named exactly like the value.
enum class Animations {
  OriselleATTACK1 = 0,
  OriselleATTACK2 = 1,
  OriselleATTACK3 = 2,
  OriselleATTACK4 = 3,
  OriselleATTACK5 = 4,
  OriselleIDLE = 5,
  OriselleWALK = 6,
  OriselleJUMP = 7,
  OriselleDASH = 8,
  OriselleAbility = 9,
  OriselleAbility2 = 10,
  OriselleULT = 11,
  OriselleSAttack1 = 12,
  OriselleStamina = 13,
  OriselleJA1 = 14,
  OriselleHurt = 15,
  RESET = 16,
};
inline constexpr int kAnimationCount = 17;

enum class Parameters { GROUNDED = 0, FALLING = 1, GetHit = 2, Stunk = 3 };
inline constexpr int kParameterCount = 4;

// The enumeration name of a value ("OriselleULT"); "" outside the enumeration.
[[nodiscard]] const std::string& AnimationName(Animations a);
[[nodiscard]] const std::string& ParameterName(Parameters p);

// One animation request. `Play` uses only `animation`; the rest travels with the request.
class AnimationData {
 public:
  AnimationData() = default;
  AnimationData(Animations animation, bool lockLayer, std::shared_ptr<AnimationData> nextAnimation,
                float crossfade)
      : animation(animation), lockLayer(lockLayer), nextAnimation(std::move(nextAnimation)), crossfade(crossfade) {}

  Animations animation = Animations::OriselleATTACK1;
  bool lockLayer = false;
  std::shared_ptr<AnimationData> nextAnimation;
  float crossfade = 0;

  static void Reflect(engine::RecordBuilder<AnimationData>& b);
};

struct ParameterDisplay {
  std::string name;
  bool value = false;
  static void Reflect(engine::RecordBuilder<ParameterDisplay>& b);
};

// The animator's name hash of every `Animations` name, filled once per run and shared.
class AnimatorValues {
 public:
  static void _Initialize();
  [[nodiscard]] static const std::vector<int>& Animations() { return animations; }
  [[nodiscard]] static int GetHash(Kelm::Clipwright::Animations animation);

  static inline std::vector<int> animations;
  static inline bool initialized = false;
};

class Clipwright : public engine::Component {
  VEL_COMPONENT(Clipwright, engine::Component)

 public:
  engine::Ref<engine::Animator> animator;
  std::vector<Kelm::Clipwright::Animations> currentAnimation;  // per layer, as found at set-up
  std::vector<bool> layerLocked;                               // per layer
  std::vector<ParameterDisplay> parameters;                    // one per Parameters value
  std::vector<engine::RoutineHandle> currentRoutine;           // per layer; allocated, never used

  // The first virtual operation of every creature body.
  virtual void DefaultAnimation(int layer) = 0;

  // Sets the tables up for `animator`, or for the animator on this object when none is given.
  void _Initialize(engine::Animator* animator = nullptr);
  // Plays data's state on layer 0 from its start; the layer, lock, chain and cross-fade are unused.
  bool Play(const AnimationData& data, int layer);
  [[nodiscard]] Kelm::Clipwright::Animations GetCurrentAnimation(int layer);
  void SetLocked(bool lockLayer, int layer);
  [[nodiscard]] bool IsLocked(int layer);
  void SetBool(Kelm::Clipwright::Parameters id, bool value);
  [[nodiscard]] bool GetBool(Kelm::Clipwright::Parameters id);
  void LogError(const std::string& message);

  static void Reflect(engine::TypeBuilder<Clipwright>& t);

 private:
  [[nodiscard]] bool LayerUsable(int layer) const;
};

// Attached to an animator state in content: while the state runs and the brain's script-side
// `parameter` equals `target`, unlocks the state's layer and plays the chain's first request.
class OnParameter final : public engine::StateMachineBehaviour {
  VEL_STATE_BEHAVIOUR(OnParameter)

 public:
  Kelm::Clipwright::Parameters parameter = Kelm::Clipwright::Parameters::GROUNDED;
  bool target = false;
  std::vector<AnimationData> nextAnimations;
  engine::Ref<Clipwright> animatorBrain;

  void OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layerIndex) override;
  void OnStateUpdate(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layerIndex) override;

  static void Reflect(engine::RecordBuilder<OnParameter>& b);

 private:
  // The requests linked into a chain, kept so that `nextAnimation` links stay valid.
  std::vector<std::shared_ptr<AnimationData>> chain_;
};

}  // namespace Kelm::Clipwright

VEL_ENUM(Kelm::Clipwright::Animations, {"OriselleATTACK1", 0}, {"OriselleATTACK2", 1}, {"OriselleATTACK3", 2},
         {"OriselleATTACK4", 3}, {"OriselleATTACK5", 4}, {"OriselleIDLE", 5}, {"OriselleWALK", 6},
         {"OriselleJUMP", 7}, {"OriselleDASH", 8}, {"OriselleAbility", 9}, {"OriselleAbility2", 10},
         {"OriselleULT", 11}, {"OriselleSAttack1", 12}, {"OriselleStamina", 13}, {"OriselleJA1", 14},
         {"OriselleHurt", 15}, {"RESET", 16});
VEL_ENUM(Kelm::Clipwright::Parameters, {"GROUNDED", 0}, {"FALLING", 1}, {"GetHit", 2}, {"Stunk", 3});
