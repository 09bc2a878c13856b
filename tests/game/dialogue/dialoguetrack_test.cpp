// Cutscene dialogue on a timeline: lines typed by speed (3 x the physics step per processed frame
// when no speed is set) and over half the clip, the hold at a clip's end that waits for the player
// (Space or F continues), a clip waiting for a box still open, the clips that cannot type (no
// length, no line), the skip to a line's end, the cutscene trigger and the names of finished
// timelines.
#include "engine/anim/playable_director.h"
#include "game/dialogue/dialoguetrack.h"
#include "game/dialogue/storydata.h"
#include "game/dialogue/trigger.h"
#include "tests/game/world_fixture.h"

namespace world_test {
namespace {

class DialogueTrackTest : public TownSquare {
 protected:
  // A director with one dialogue track, `clips` in the content form.
  engine::PlayableDirector* Cutscene(const std::string& clips, bool play = true) {
    auto t = engine::TimelineAsset::FromJson(
        "Greeting", engine::Json::parse(R"({"tracks": [{"type": "DialogueTrack", "clips": )" + clips + "}]}"), "test");
    GameObject* o = scene->CreateObject("Director");
    auto* d = o->AddComponent<engine::PlayableDirector>();
    d->playOnAwake = false;
    d->SetTimeline(t);
    if (play) d->Play();
    return d;
  }
  std::string Line() const { return box->DialogueLineText->text; }
};

TEST_F(DialogueTrackTest, ALineIsTypedAtThreeTimesThePhysicsStepEveryFrameWhenNoSpeedIsSet) {
  Cutscene(R"([{"start": 0, "duration": 10, "characterName": "Guard", "dialogueLine": "Halt! Who goes there?",
                "dialogueSize": 28}])");
  Frame();  // the director's first update: the clip opens the box
  EXPECT_TRUE(box->dialogueBox->activeSelf());
  EXPECT_FALSE(box->isempty);
  EXPECT_EQ(box->characterNameText->text, "Guard");
  EXPECT_EQ(box->DialogueLineText->fontSize, 28);
  // length grows by 3 x 0.02 = 0.06 a frame: floor(length) + 1 characters show.
  struct Case {
    int frames;  // processed frames so far
    size_t shown;
  };
  EXPECT_EQ(Line(), "H");
  int done = 1;
  for (const Case& c : {Case{17, 2}, Case{34, 3}, Case{101, 7}, Case{400, 21}}) {
    Frames(c.frames - done);
    done = c.frames;
    EXPECT_EQ(Line().size(), c.shown) << "after " << c.frames << " frames";
  }
  const auto said = Events("dialogue");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0]["speaker"], "Guard");
  EXPECT_EQ(said[0]["line"], "Halt! Who goes there?");
}

TEST_F(DialogueTrackTest, SpreadOverTheClipTheLineIsWholeFromHalfwayOn) {
  // 4 s and 20 characters: floor(t x 10) characters typed, all 20 showing from 1.9 s on.
  engine::PlayableDirector* d = Cutscene(R"([{"start": 0, "duration": 4, "characterName": "Vintner",
      "dialogueLine": "ABCDEFGHIJKLMNOPQRST", "autoSpeed": true}])");
  box->DialogueLineText->fontSize = 31;
  Frame();
  EXPECT_EQ(box->DialogueLineText->fontSize, 31) << "a clip without a size keeps the box's own";
  while (d->time() < 1.85) Frame();
  EXPECT_LT(Line().size(), 20u);
  while (d->time() < 1.9 - 1e-6) Frame();
  EXPECT_EQ(Line(), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(DialogueTrackTest, AHoldingClipWaitsAtItsEndUntilThePlayerContinues) {
  engine::PlayableDirector* d = Cutscene(R"([
      {"start": 0, "duration": 1, "characterName": "Guard", "dialogueLine": "Stay.", "requirePause": true},
      {"start": 1.5, "duration": 1, "characterName": "Guard", "dialogueLine": "Go.", "dialogueSize": 20}])");
  gm->gameMode = gamemanager::GameMode::GamePlay;
  Frames(65);  // past the first clip's end
  EXPECT_EQ(gm->gameMode, gamemanager::GameMode::DialogueMoment);
  EXPECT_DOUBLE_EQ(d->playableGraph()->GetRootPlayable().GetSpeed(), 0);
  EXPECT_TRUE(box->spacebar->activeSelf()) << "the space-bar hint";
  EXPECT_TRUE(box->dialogueBox->activeSelf()) << "the line stays up";
  EXPECT_EQ(Line(), "Stay.");
  const double held = d->time();
  Frames(30);
  EXPECT_DOUBLE_EQ(d->time(), held);

  Press(KeyCode::Space);
  EXPECT_EQ(gm->gameMode, gamemanager::GameMode::GamePlay);
  EXPECT_FALSE(box->spacebar->activeSelf());
  Frames(30);
  EXPECT_GT(d->time(), held);
  Frames(70);  // the second clip opens and, not holding, closes at its end; the timeline is over
  EXPECT_EQ(d->state(), engine::PlayState::Stopped);
  EXPECT_EQ(Line(), "Go.");
  EXPECT_FALSE(box->dialogueBox->activeSelf());
  EXPECT_TRUE(box->isempty);
}

TEST_F(DialogueTrackTest, AClipWaitsForTheBoxToCloseAndClipsWithNothingToTypeShowWhatTheyHave) {
  box->SetupDialogue("Someone", "still talking", 20);  // the box is open
  engine::PlayableDirector* d = Cutscene(R"([{"start": 0, "duration": 5, "characterName": "Guard", "dialogueLine": "My turn."}])");
  Frames(10);
  EXPECT_EQ(box->characterNameText->text, "Someone");
  EXPECT_EQ(Line(), "still talking");
  box->ToggleDialogueBox(false);
  Frames(2);
  EXPECT_EQ(box->characterNameText->text, "Guard");
  EXPECT_EQ(Line(), "M");
  d->Stop();
  EXPECT_FALSE(box->dialogueBox->activeSelf());

  // A line with no characters opens the box on nothing; a clip with no length shows its whole line.
  d = Cutscene(R"([{"start": 0, "duration": 2, "characterName": "Nobody", "dialogueLine": ""}])");
  Frames(3);
  EXPECT_EQ(box->characterNameText->text, "Nobody");
  EXPECT_EQ(Line(), "");
  d->Stop();
  Cutscene(R"([{"start": 0, "duration": 0, "characterName": "Quick", "dialogueLine": "Instant.", "autoSpeed": true}])");
  Frame();
  EXPECT_EQ(box->characterNameText->text, "Quick");
  EXPECT_EQ(Line(), "Instant.");
}

TEST_F(DialogueTrackTest, ASkipJumpsToTheEndOfTheLineOnlyWhenShortOfIt) {
  engine::PlayableDirector* d = Cutscene(R"([{"start": 0, "duration": 3, "characterName": "Guard",
      "dialogueLine": "A long speech.", "requirePause": true}])");
  Frames(10);
  EXPECT_FLOAT_EQ(gm->ClipDuration, 3);
  EXPECT_EQ(gm->currentPlayable.Get(), d);
  gm->SkipTimeLine();
  Frames(2);
  EXPECT_EQ(gm->gameMode, gamemanager::GameMode::DialogueMoment) << "skipped to the end, where it holds";
  EXPECT_EQ(Line(), "A long speech.");
  const double at = d->time();
  gm->SkipTimeLine();
  EXPECT_DOUBLE_EQ(d->time(), at) << "a time past the end is left alone";
}

TEST_F(DialogueTrackTest, TheTriggerStartsItsCutsceneOnTheFirstTouchOnly) {
  GameObject* story = scene->CreateObject("Story");
  gm->passstory = story->AddComponent<StoryData>();
  auto t = engine::TimelineAsset::FromJson("Arrival", engine::Json::parse(R"({"tracks": [
      {"type": "AnimationTrack", "name": "Animation Track", "clips": [{"start": 0, "duration": 1, "move": [2, 0]}]},
      {"type": "DialogueTrack", "clips": [{"start": 0, "duration": 0.5, "characterName": "Guard", "dialogueLine": "Hi."},
                                          {"start": 0.5, "duration": 0.5, "characterName": "Guard", "dialogueLine": "Bye."}]}]})"),
                                           "test");
  GameObject* d = scene->CreateObject("Cutscene");
  auto* director = d->AddComponent<engine::PlayableDirector>();
  director->playOnAwake = false;
  director->SetTimeline(t);
  GameObject* zone = Zone("CutsceneZone", {10, 0, 0});
  zone->SetActive(false);
  zone->AddComponent<Trigger>()->playabledirector = director;
  zone->SetActive(true);
  Frame();
  auto* trigger = zone->GetComponent<Trigger>();
  EXPECT_FALSE(trigger->istriggered) << "armed until the hero first touches it";
  EXPECT_EQ(trigger->bindingDict.size(), 2u);

  PutHero({10, 0, 0});
  EXPECT_TRUE(trigger->istriggered);
  EXPECT_EQ(director->state(), engine::PlayState::Playing);
  EXPECT_EQ(director->GetGenericBinding(t->FindTrack("Animation Track")), hero) << "the team's first hero plays it";
  EXPECT_NE(gm->gameMode, gamemanager::GameMode::Normal);
  Frames(90);  // the timeline ends and stops
  EXPECT_EQ(director->state(), engine::PlayState::Stopped);
  EXPECT_NEAR(hero->transform()->position().x, 12, 0.05f) << "walked by the animation track";
  // Each dialogue clip writes the timeline's name as the graph stops.
  EXPECT_EQ(story->GetComponent<StoryData>()->_StoryName, (std::vector<std::string>{"Arrival", "Arrival"}));

  PutHero({30, 0, 0});
  PutHero({10, 0, 0});
  EXPECT_EQ(director->state(), engine::PlayState::Stopped) << "it never fires again";
}

}  // namespace
}  // namespace world_test
