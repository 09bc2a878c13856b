/*
 * Plays a timeline once when a collider tagged "Player" enters, with its tracks bound to the
 * current hero and the camera object. Start indexes the timeline's outputs by name, and
 * OnTriggerEnter2D looks them up through SetTrackDynamic before playing.
 */
#include "game/dialogue/trigger.h"

#include "engine/anim/timeline_tracks.h"
#include "engine/physics/collider2d.h"
#include "game/flow/gamemanager.h"

VEL_REGISTER_COMPONENT(Trigger);

void Trigger::Reflect(engine::TypeBuilder<Trigger>& t) {
  t.Field("playabledirector", &Trigger::playabledirector)
      .Field("brain", &Trigger::brain)
      .Field("istriggered", &Trigger::istriggered)
      .Field("frame", &Trigger::frame);
}

void Trigger::Awake() {
  istriggered = false;
  brain = engine::FindWithTag("Camera");
}

void Trigger::Start() {
  engine::PlayableDirector* director = playabledirector.Get();
  engine::TimelineAsset* timeline = director ? director->timeline() : nullptr;
  if (!timeline) return;
  for (const engine::PlayableBinding& output : timeline->outputs())
    bindingDict.try_emplace(output.streamName, output);  // the first output of each name
}

void Trigger::SetTrackDynamic(const std::string& trackName, engine::GameObject* gameObject) {
  engine::PlayableDirector* director = playabledirector.Get();
  // A name the timeline lacks is skipped, so a cutscene need not have every track that is bound on
  // entry.
  auto found = bindingDict.find(trackName);
  if (!director || found == bindingDict.end()) return;
  director->SetGenericBinding(found->second.sourceObject, gameObject);
}

void Trigger::OnTriggerEnter2D(engine::Collider2D* other) {
  if (istriggered || !other || !other->CompareTag("Player")) return;
  gamemanager* gm = gamemanager::instance.Get();
  engine::PlayableDirector* director = playabledirector.Get();
  // Returns before `istriggered` is set, so a later entry can still start the cutscene.
  if (!gm || !director) return;
  engine::GameObject* hero = gm->Team.empty() ? nullptr : gm->Team.front().Get();
  // The bindings come before Play so that the timeline starts on these objects. The hero is the
  // first of the team, or null when the team is empty.
  SetTrackDynamic(FirstAnimationOutput, hero);
  SetTrackDynamic(SecondAnimationOutput, hero);
  SetTrackDynamic(engine::CameraTrack::kDefaultName, brain.Get());
  director->Play();
  gm->gameMode = gamemanager::GameMode::GamePlay;
  gm->EnterCG();
  istriggered = true;
}
