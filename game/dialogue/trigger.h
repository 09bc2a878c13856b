// The trigger area that starts a cutscene: when the hero first touches it, the timeline's two
// animation outputs ("Animation Track" and "Animation Track (1)") are bound to the team's first hero
// and its camera track to the camera rig (the object tagged "Camera"), the director plays, the game
// enters cutscene mode (GamePlay) and the trigger never fires again.
//
// A trigger is armed when it is created and fires on the first touch. (Marking it fired at creation
// instead would leave the contact start without any way to run.)
#pragma once

#include <map>
#include <string>

#include "engine/anim/playable_director.h"
#include "engine/core/scene.h"

class Trigger : public engine::Component {
  VEL_COMPONENT(Trigger, engine::Component)

 public:
  static constexpr const char* FirstAnimationOutput = "Animation Track";
  static constexpr const char* SecondAnimationOutput = "Animation Track (1)";

  engine::Ref<engine::PlayableDirector> playabledirector;
  engine::Ref<engine::GameObject> brain;
  std::map<std::string, engine::PlayableBinding> bindingDict;
  bool istriggered = false;
  float frame = 0;  // not used

  void SetTrackDynamic(const std::string& trackName, engine::GameObject* gameObject);

  void Awake() override;
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  static void Reflect(engine::TypeBuilder<Trigger>& t);
};
