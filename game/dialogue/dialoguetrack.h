// The cutscene dialogue track of a timeline. Each clip shows a speaker's name in the dialogue box
// (UImanage) and types one line into it: by speed (`TextSpeed` characters per physics-step length
// of every processed frame, 3 when 0), or spread over the clip so that the line is whole halfway
// through it (`autoSpeed`). A clip with `requirePause` holds the timeline at its end, through the
// game manager's PauseTimeLine, until the player continues; otherwise the box closes when the clip
// ends. A clip that starts while the box is still open waits for the box to close first.
//
// Timeline content: {"type": "DialogueTrack", "clips": [{"start": 0.5, "duration": 3,
//   "characterName": "...", "dialogueLine": "...", "dialogueSize": 30, "TextSpeed": 0,
//   "requirePause": true, "autoSpeed": false}]}
#pragma once

#include <string>

#include "engine/anim/playable_director.h"
#include "engine/anim/timeline.h"

class DialogueBehavior : public engine::PlayableBehaviourOf<DialogueBehavior> {
 public:
  static constexpr float DefaultTextSpeed = 3;

  engine::Ref<engine::PlayableDirector> playableDirector;
  std::string characterName;
  std::string dialogueLine;
  int dialogueSize = 0;
  float TextSpeed = 0;
  bool requirePause = false;
  bool autoSpeed = false;
  float startTime = 0;
  float length = 0;  // characters typed so far
  bool isClipPlayed = false;
  bool pauseScheduled = false;

  void OnPlayableCreate(engine::Playable& playable) override;
  void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
  void ProcessFrame(engine::Playable& playable, const engine::FrameData& info, engine::GameObject* playerData) override;
  void OnBehaviourPause(engine::Playable& playable, const engine::FrameData& info) override;
  void OnGraphStop(engine::Playable& playable) override;

  // The part of the line shown after `length` characters (a whole character more than typed).
  [[nodiscard]] std::string TypedText() const;

  static void Reflect(engine::RecordBuilder<DialogueBehavior>& b);
};

class DialogueClip final : public engine::PlayableAsset {
 public:
  DialogueBehavior templateBehaviour;  // each played clip gets a copy of it
  engine::Playable CreatePlayable(engine::PlayableGraph& graph, engine::GameObject* owner) override;
  void Load(const engine::Json& clip, engine::LoadContext& ctx, const std::string& path) override;
};

class DialogueTrack final : public engine::TrackAsset {
 public:
  std::shared_ptr<engine::PlayableAsset> CreateClipAsset() override { return std::make_shared<DialogueClip>(); }
};
