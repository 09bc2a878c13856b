/*
 * Builds animator controllers from JSON and hands them out by name. LoadAsset goes through one
 * shared cache, whose loader reads the file and calls FromJson; that runs a parser writing
 * straight into the new controller. Names in the JSON are hashed and resolved to vector indices as
 * they are read, so the parser depends on order: parameters before layers, and a layer's states
 * before its transitions. The code after each Fail call relies on Fail not returning, since it
 * goes on to use the index or value just checked.
 */
#include "engine/anim/animator_controller.h"

#include "engine/anim/animation_clip.h"
#include "engine/anim/content_reader.h"
#include "engine/core/assets.h"

namespace engine {

using anim_detail::ContentReader;
using ParamType = AnimatorControllerParameterType;

namespace {

// The static lives inside the function, so the cache is built on first use and does not depend on
// the initialization order of globals in other source files.
AssetCache<AnimatorController>& Cache() {
  static AssetCache<AnimatorController> cache([](const std::string& name) -> std::shared_ptr<AnimatorController> {
    const std::string file = "animators/" + name + ".json";
    if (!Content::Exists(file)) return nullptr;
    return AnimatorController::FromJson(name, Content::ReadJson(file), Content::PathOf(file));
  });
  return cache;
}

// Parameters and states are looked up by this hash alone, never by comparing text, so two
// different names with the same hash count as the same name.
int32_t Hash(const std::string& s) { return mathf::NameHash(s.data(), s.size()); }

}  // namespace

// Reads one controller file; every method takes the JSON path of what it reads.
class ControllerParser {
 public:
  ControllerParser(AnimatorController& c, const std::string& file) : c_(c), r_(file) {}

  // Parameters come first because a state's "speedParameter" and a transition's conditions are
  // looked up in the list they fill.
  void Parse(const Json& j) {
    r_.RequireObject(j, "");
    r_.AllowOnly(j, "", {"parameters", "layers"});
    const Json& params = r_.Array(j, "", "parameters");
    for (size_t i = 0; i < params.size(); ++i) ReadParameter(params[i], ContentReader::Index("parameters", i));
    const Json& layers = r_.Array(j, "", "layers");
    if (layers.empty()) r_.Fail("layers", "at least one layer");
    for (size_t i = 0; i < layers.size(); ++i) ReadLayer(layers[i], ContentReader::Index("layers", i));
  }

 private:
  static constexpr const char* kTypeNames = "\"bool\", \"int\", \"float\" or \"trigger\"";

  void ReadParameter(const Json& j, const std::string& path) {
    r_.RequireObject(j, path);
    r_.AllowOnly(j, path, {"name", "type", "default"});
    AnimatorControllerParameter p;
    p.name = r_.RequiredString(j, path, "name");
    p.nameHash = Hash(p.name);
    // Runs before the push below, so the parameter cannot match itself.
    if (c_.FindParameter(p.nameHash) >= 0) r_.Fail(ContentReader::Key(path, "name"), "a parameter name used once");
    // The type picks which default field "default" is read into; the other two keep their zero
    // values. A trigger shares the bool field, so one with a default of true is stored as set.
    const std::string type = r_.RequiredString(j, path, "type");
    if (type == "bool") {
      p.type = ParamType::Bool;
      p.defaultBool = r_.Boolean(j, path, "default", false);
    } else if (type == "trigger") {
      p.type = ParamType::Trigger;
      p.defaultBool = r_.Boolean(j, path, "default", false);
    } else if (type == "int") {
      p.type = ParamType::Int;
      p.defaultInt = r_.Integer(j, path, "default", 0);
    } else if (type == "float") {
      p.type = ParamType::Float;
      p.defaultFloat = r_.Number(j, path, "default", 0);
    } else {
      r_.Fail(ContentReader::Key(path, "type"), kTypeNames);
    }
    // The position in this vector is the index that conditions and speedParameter store, so the
    // entries must keep their order.
    c_.parameters_.push_back(std::move(p));
  }

  void ReadLayer(const Json& j, const std::string& path) {
    r_.RequireObject(j, path);
    r_.AllowOnly(j, path, {"name", "weight", "defaultState", "states", "anyStateTransitions", "transitions"});
    // The layer is added before it is filled. The reference stays valid because no other layer is
    // added until this call returns.
    AnimatorControllerLayer& layer = c_.layers_.emplace_back();
    // The size already counts this layer: an unnamed first layer sees 1 and becomes "Base Layer",
    // an unnamed second sees 2 and becomes "Layer 1". The name must be set before the states are
    // read, as it goes into their full-path hashes.
    layer.name = r_.String(j, path, "name", c_.layers_.size() == 1 ? "Base Layer" : "Layer " + std::to_string(c_.layers_.size() - 1));
    layer.defaultWeight = r_.Number(j, path, "weight", 1);
    const Json& states = r_.Array(j, path, "states");
    if (states.empty()) r_.Fail(ContentReader::Key(path, "states"), "at least one state");
    for (size_t i = 0; i < states.size(); ++i)
      ReadState(layer, states[i], ContentReader::Index(ContentReader::Key(path, "states"), i));
    // Without the key, defaultState stays 0, the first state listed. FindState takes either form,
    // so "Idle" and "Base Layer.Idle" both work here and in "from" and "to".
    if (j.contains("defaultState")) {
      layer.defaultState = layer.FindState(Hash(r_.RequiredString(j, path, "defaultState")));
      if (layer.defaultState < 0) r_.Fail(ContentReader::Key(path, "defaultState"), "the name of a state of this layer");
    }
    // Transitions wait until every state is in place, so they may name a state listed later.
    const std::string anyPath = ContentReader::Key(path, "anyStateTransitions");
    const Json& any = r_.Array(j, path, "anyStateTransitions");
    for (size_t i = 0; i < any.size(); ++i)
      layer.anyStateTransitions.push_back(ReadTransition(layer, any[i], ContentReader::Index(anyPath, i), nullptr));
    const std::string trPath = ContentReader::Key(path, "transitions");
    const Json& trs = r_.Array(j, path, "transitions");
    for (size_t i = 0; i < trs.size(); ++i) {
      // ReadTransition sets this to a valid state index or fails, which is why it indexes states
      // unchecked. States sharing a source keep their JSON order, and that order is priority: the
      // update starts the first transition that is ready.
      int from = -1;
      AnimatorStateTransition t = ReadTransition(layer, trs[i], ContentReader::Index(trPath, i), &from);
      layer.states[from].transitions.push_back(std::move(t));
    }
  }

  // The state is built as a local and moved into the layer at the end, so the duplicate check sees
  // only earlier states.
  void ReadState(AnimatorControllerLayer& layer, const Json& j, const std::string& path) {
    r_.RequireObject(j, path);
    r_.AllowOnly(j, path, {"name", "clip", "speed", "speedParameter", "loop", "behaviours"});
    AnimatorState s;
    s.name = r_.RequiredString(j, path, "name");
    s.shortNameHash = Hash(s.name);
    s.fullPathHash = Hash(layer.name + "." + s.name);
    // FindState also compares full-path hashes, so after "Idle" in "Base Layer", a state literally
    // named "Base Layer.Idle" is refused too.
    if (layer.FindState(s.shortNameHash) >= 0) r_.Fail(ContentReader::Key(path, "name"), "a state name used once in its layer");
    // Must come before "loop" is read, because it sets s.loop to the clip's flag, which then
    // serves as the fallback. With a looping clip, leaving "loop" out gives true and "loop": false
    // gives false.
    ReadClip(s, j, path);
    s.speed = r_.Number(j, path, "speed", 1);
    if (j.contains("speedParameter")) {
      const std::string p = r_.RequiredString(j, path, "speedParameter");
      s.speedParameter = c_.FindParameter(Hash(p));
      // The test for -1 has to come first, since it keeps the index out of parameters_ when the
      // name is unknown.
      if (s.speedParameter < 0 || c_.parameters_[s.speedParameter].type != ParamType::Float)
        r_.Fail(ContentReader::Key(path, "speedParameter"), "the name of a float parameter");
    }
    s.loop = r_.Boolean(j, path, "loop", s.loop);
    const Json& bs = r_.Array(j, path, "behaviours");
    for (size_t i = 0; i < bs.size(); ++i)
      s.behaviours.push_back(ReadBehaviour(bs[i], ContentReader::Index(ContentReader::Key(path, "behaviours"), i)));
    layer.states.push_back(std::move(s));
  }

  // A missing or null "clip" is valid: the state has no clip and its loop flag stays false unless
  // the JSON sets it.
  void ReadClip(AnimatorState& s, const Json& j, const std::string& path) {
    auto it = j.find("clip");
    if (it == j.end() || it->is_null()) return;
    const std::string name = r_.RequiredString(j, path, "clip");
    s.clip = AnimationClip::LoadAsset(name);  // a broken clip throws naming its own file
    if (!s.clip) r_.Fail(ContentReader::Key(path, "clip"), "the name of an existing animation clip (clips/" + name + ".json)");
    s.loop = s.clip->loop();
  }

  // Looks the type up by name, creates an object and fills its fields from the same JSON object.
  // The keys differ by type, so they are left to LoadFields with the type's field list instead of
  // a fixed AllowOnly.
  std::unique_ptr<StateMachineBehaviour> ReadBehaviour(const Json& j, const std::string& path) {
    r_.RequireObject(j, path);
    const std::string typeName = r_.RequiredString(j, path, "type");
    const BehaviourType* type = BehaviourType::Find(typeName);
    if (!type) r_.Fail(ContentReader::Key(path, "type"), "the name of a registered state behaviour");
    std::unique_ptr<StateMachineBehaviour> b = type->create();
    // The cast to void* yields the address of the whole derived object, which can differ from the
    // base pointer under multiple inheritance. LoadFields gets an untyped pointer, so it needs
    // that exact address.
    LoadFields({type->fields}, dynamic_cast<void*>(b.get()), j, r_.Context(), path, {"type"});
    return b;
  }

  int ReadStateName(const AnimatorControllerLayer& layer, const Json& j, const std::string& path, const char* key) {
    const int s = layer.FindState(Hash(r_.RequiredString(j, path, key)));
    if (s < 0) r_.Fail(ContentReader::Key(path, key), "the name of a state of this layer");
    return s;
  }

  // `from` is null for an any-state transition, which has no "from".
  AnimatorStateTransition ReadTransition(const AnimatorControllerLayer& layer, const Json& j, const std::string& path,
                                         int* from) {
    r_.RequireObject(j, path);
    // "canTransitionToSelf" is accepted only without a source, so an ordinary transition that
    // carries it is rejected.
    if (from) {
      r_.AllowOnly(j, path, {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "fixedDuration", "offset"});
      *from = ReadStateName(layer, j, path, "from");
    } else {
      r_.AllowOnly(j, path, {"to", "conditions", "hasExitTime", "exitTime", "duration", "fixedDuration", "offset",
                             "canTransitionToSelf"});
    }
    AnimatorStateTransition t;
    t.destination = ReadStateName(layer, j, path, "to");
    const Json& conds = r_.Array(j, path, "conditions");
    for (size_t i = 0; i < conds.size(); ++i)
      t.conditions.push_back(ReadCondition(conds[i], ContentReader::Index(ContentReader::Key(path, "conditions"), i)));
    t.hasExitTime = r_.Boolean(j, path, "hasExitTime", false);
    // Counted in passes of the state, so values above 1 are allowed: 2.5 is first reached halfway
    // through the third pass of a looping state. Without "hasExitTime" the value is stored but not
    // consulted.
    t.exitTime = r_.Number(j, path, "exitTime", 1);
    if (t.exitTime < 0) r_.Fail(ContentReader::Key(path, "exitTime"), "an exit time of 0 or more");
    // Zero makes the switch instant, with no blend. On a state lasting 2 s, 0.1 blends for 0.2 s,
    // or for 0.1 s with "fixedDuration".
    t.duration = r_.Number(j, path, "duration", 0);
    if (t.duration < 0) r_.Fail(ContentReader::Key(path, "duration"), "a duration of 0 or more");
    t.fixedDuration = r_.Boolean(j, path, "fixedDuration", false);
    t.offset = r_.Number(j, path, "offset", 0);
    t.canTransitionToSelf = r_.Boolean(j, path, "canTransitionToSelf", false);
    // An empty condition list counts as holding, so an exit time is the only thing that can delay
    // such a transition.
    if (t.conditions.empty() && !t.hasExitTime)
      r_.Fail(path, "at least one condition or \"hasExitTime\": true (it would fire on every update)");
    return t;
  }

  // Checks the mode against the parameter's type, because evaluation reads the bool value for "if"
  // and "ifNot" and the number for the other modes, without checking again.
  AnimatorCondition ReadCondition(const Json& j, const std::string& path) {
    r_.RequireObject(j, path);
    r_.AllowOnly(j, path, {"parameter", "mode", "threshold"});
    AnimatorCondition c;
    c.parameter = c_.FindParameter(Hash(r_.RequiredString(j, path, "parameter")));
    if (c.parameter < 0) r_.Fail(ContentReader::Key(path, "parameter"), "the name of a parameter of this controller");
    const ParamType type = c_.parameters_[c.parameter].type;
    const std::string mode = r_.RequiredString(j, path, "mode");
    const bool flag = type == ParamType::Bool || type == ParamType::Trigger;
    const std::string modePath = ContentReader::Key(path, "mode");
    if (mode == "if" || mode == "ifNot") {
      if (!flag) r_.Fail(modePath, "\"greater\", \"less\", \"equals\" or \"notEqual\" for a number parameter");
      c.mode = mode == "if" ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot;
    } else if (mode == "greater" || mode == "less") {
      if (flag) r_.Fail(modePath, "\"if\" or \"ifNot\" for a bool or trigger parameter");
      c.mode = mode == "greater" ? AnimatorConditionMode::Greater : AnimatorConditionMode::Less;
    } else if (mode == "equals" || mode == "notEqual") {
      if (type != ParamType::Int) r_.Fail(modePath, "\"equals\" and \"notEqual\" only on an int parameter");
      c.mode = mode == "equals" ? AnimatorConditionMode::Equals : AnimatorConditionMode::NotEqual;
    } else {
      r_.Fail(modePath, "one of \"if\", \"ifNot\", \"greater\", \"less\", \"equals\", \"notEqual\"");
    }
    // Left out, it is 0, so "greater" alone means above zero. For "if" and "ifNot" it is read but
    // plays no part in the test.
    c.threshold = r_.Number(j, path, "threshold", 0);
    return c;
  }

  AnimatorController& c_;
  ContentReader r_;
};

std::shared_ptr<AnimatorController> AnimatorController::LoadAsset(const std::string& name) { return Cache().Load(name); }
bool AnimatorController::IsLoading(const std::string& name) { return Cache().IsLoading(name); }
void AnimatorController::ClearCache() { Cache().Clear(); }

AnimatorController::AnimatorController() = default;
AnimatorController::~AnimatorController() = default;

// Does not touch the cache, so each call builds a separate controller. If parsing throws, the
// half-filled object is released and the caller never sees it.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& name, const Json& j,
                                                                 const std::string& file) {
  auto c = std::make_shared<AnimatorController>();
  c->name_ = name;
  ControllerParser(*c, file).Parse(j);
  return c;
}

// A linear search returning the first match; the parser's duplicate check keeps that match unique.
int AnimatorController::FindParameter(int32_t nameHash) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

// Each state is tested against both hashes before the next one, so a caller need not say which
// kind it passes.
int AnimatorControllerLayer::FindState(int32_t hash) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].shortNameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
