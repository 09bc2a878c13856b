/*
 * Types a cutscene line into the dialogue box, driven by the timeline's clip callbacks.
 * OnBehaviourPlay resets the count, ProcessFrame claims the box once it is free and then grows
 * `length`, and OnBehaviourPause completes the line and either closes the box or pauses the
 * timeline. `isClipPlayed` marks that the clip has claimed the box, and `pauseScheduled` carries
 * the pause request from that claim to the clip's end. When the graph stops, the timeline's name
 * goes into the story data.
 */
#include "game/dialogue/dialoguetrack.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/utf8.h"
#include "game/dialogue/storydata.h"
#include "game/dialogue/uimanage.h"
#include "game/flow/gamemanager.h"
#include "game/world/worldhero.h"

VEL_TIMELINE_TRACK(DialogueTrack);

void DialogueBehavior::Reflect(engine::RecordBuilder<DialogueBehavior>& b) {
  b.Field("characterName", &DialogueBehavior::characterName)
      .Field("dialogueLine", &DialogueBehavior::dialogueLine)
      .Field("dialogueSize", &DialogueBehavior::dialogueSize)
      .Field("TextSpeed", &DialogueBehavior::TextSpeed)
      .Field("requirePause", &DialogueBehavior::requirePause)
      .Field("autoSpeed", &DialogueBehavior::autoSpeed);
}

engine::Playable DialogueClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
  return engine::ScriptPlayable<DialogueBehavior>::Create(graph, templateBehaviour);
}

void DialogueClip::Load(const engine::Json& clip, engine::LoadContext& ctx, const std::string& path) {
  engine::LoadFields({&engine::RecordFields<DialogueBehavior>()}, &templateBehaviour, clip, ctx, path);
}

void DialogueBehavior::OnPlayableCreate(engine::Playable& playable) {
  playableDirector = playable.GetGraph().GetResolver();
}

void DialogueBehavior::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
  length = 0;
  if (TextSpeed == 0) TextSpeed = DefaultTextSpeed;
  engine::PlayableDirector* director = playableDirector.Get();
  startTime = director ? static_cast<float>(director->time()) : 0;
  if (gamemanager* gm = gamemanager::instance.Get())
    gm->findTimePoint(director, static_cast<float>(playable.GetDuration()));
}

// Counts code points, not bytes, so a multi-byte character is never cut. For a line of 5
// characters, a length of 0 shows 1, 3 shows 4, and 4 or more shows all 5. The early return for an
// empty line keeps `total - 1` from wrapping around.
std::string DialogueBehavior::TypedText() const {
  const size_t total = engine::utf8::CodePointCount(dialogueLine);
  if (total == 0) return {};
  const float shown = std::clamp(length, 0.0f, static_cast<float>(total - 1));
  return engine::utf8::Prefix(dialogueLine, static_cast<size_t>(std::floor(shown)) + 1);
}

void DialogueBehavior::ProcessFrame(engine::Playable& playable, const engine::FrameData& info, engine::GameObject*) {
  engine::PlayableDirector* director = playableDirector.Get();
  UImanage* box = UImanage::instance.Get();
  if (!director || !box) return;
  if (!isClipPlayed) {
    // A frame without weight does not claim the box. While the clip waits, typing by speed has not
    // begun, but `autoSpeed` measures from `startTime`, so a late claim starts partway into the
    // line.
    if (!(info.weight > 0) || !box->isempty) return;
    box->SetupDialogue(characterName, "", dialogueSize);
    isClipPlayed = true;
    if (requirePause) pauseScheduled = true;
    world::LogDialogue(characterName, dialogueLine);
  }
  const double duration = playable.GetDuration();
  const size_t total = engine::utf8::CodePointCount(dialogueLine);
  // For 10 characters in a 4-second clip, 1 second in gives 1 * 2 * 10 / 4 = 5, and 2 seconds give
  // the full 10. Later values exceed the count and are clamped in TypedText.
  if (autoSpeed) {
    // A clip of no length has no time to type in: its line shows whole.
    length = duration > 0 ? std::floor(static_cast<float>((director->time() - startTime) * 2 * total / duration))
                          : static_cast<float>(total);
  } else {
    length += TextSpeed * engine::Time::fixedDeltaTime();
  }
  box->SetupText(TypedText());
}

void DialogueBehavior::OnBehaviourPause(engine::Playable&, const engine::FrameData&) {
  UImanage* box = UImanage::instance.Get();
  // Slow typing may not have reached the end, so the whole line is put up here. The claim is
  // checked so that a clip still waiting does not write over the text of another.
  if (box && isClipPlayed) box->SetupText(dialogueLine);
  isClipPlayed = false;
  // A clip that pauses the timeline skips the closing, which leaves its line on screen during the
  // pause.
  if (!pauseScheduled) {
    if (box) box->ToggleDialogueBox(false);
    return;
  }
  pauseScheduled = false;
  engine::PlayableDirector* director = playableDirector.Get();
  if (!director) return;
  if (gamemanager* gm = gamemanager::instance.Get()) gm->PauseTimeLine(director);
}

void DialogueBehavior::OnGraphStop(engine::Playable&) {
  gamemanager* gm = gamemanager::instance.Get();
  engine::PlayableDirector* director = playableDirector.Get();
  if (!gm || !director || !director->timeline()) return;
  if (auto* story = dynamic_cast<StoryData*>(gm->passstory.Get())) story->add(director->timeline()->name());
}
