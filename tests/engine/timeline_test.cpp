// Timelines and the director: the order of clip callbacks over a play-through (a clip jumped over in
// one frame included), seeks, hold, speed 0, pause and resume, loop, stop from inside a callback,
// markers, bindings, the built-in tracks and content errors. Frames are a quarter second, so the
// times in the logs are exact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/playable_director.h"
#include "engine/anim/timeline_tracks.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

// Plays whole timelines through the world's frame loop and compares what they do with exact text.
// The recording behaviour and the marker probe append lines to this one global log, and the
// recording track lets timeline JSON create such clips. The fixture hangs a timeline on a director
// and steps frames; Take returns the lines added since its last call, so a test calls it first to
// drop what it does not want to compare. The last test needs no world and feeds JSON straight to
// the loader.
std::vector<std::string> gLog;

// %g keeps six significant digits and drops trailing zeros, so 1.0 prints as "1" and the rounding
// noise of 3.1 - 3.05 still prints as "0.05". Abc also writes its duration into the JSON with it.
std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// Writes every callback with the clip's label and its local time.
class RecordingBehaviour final : public PlayableBehaviourOf<RecordingBehaviour> {
 public:
  std::string label;
  bool stopDirectorOnPlay = false;
  void OnPlayableCreate(Playable& p) override {
    gLog.push_back(label + " create" + (p.GetGraph().GetResolver() ? "" : " (no director)"));
  }
  void OnBehaviourPlay(Playable& p, const FrameData& f) override {
    gLog.push_back(label + " play " + Num(p.GetTime()));
    if (stopDirectorOnPlay) p.GetGraph().GetResolver()->Stop();
  }
  // A null bound leaves out the " on ..." part. A weight of 0 adds a suffix that no expected log
  // has, so a clip processed without weight fails the test.
  void ProcessFrame(Playable& p, const FrameData& f, GameObject* bound) override {
    gLog.push_back(label + " frame " + Num(p.GetTime()) + (bound ? " on " + bound->name() : "") +
                   (f.weight > 0 ? "" : " (no weight)"));
  }
  void OnBehaviourPause(Playable& p, const FrameData&) override { gLog.push_back(label + " pause " + Num(p.GetTime())); }
  void OnGraphStop(Playable&) override { gLog.push_back(label + " stop"); }
};

class RecordingClip final : public PlayableAssetOf<RecordingBehaviour> {
 public:
  // Takes the clip's own keys and fails on others with the key's full path. start and duration are
  // not accepted here although Abc's clips have them, so the track loader must keep them out of j.
  void Load(const Json& j, LoadContext& ctx, const std::string& path) override {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "label") templateBehaviour.label = it->get<std::string>();
      else if (it.key() == "stopDirectorOnPlay") templateBehaviour.stopDirectorOnPlay = it->get<bool>();
      else ctx.Fail(path + "." + it.key(), "label");
    }
  }
};

class RecordingTrack final : public TrackAsset {
 public:
  std::shared_ptr<PlayableAsset> CreateClipAsset() override { return std::make_shared<RecordingClip>(); }
};
// Registration lets "type": "RecordingTrack" in the JSON find this class; a name nobody registered
// fails to load, as NoSuchTrack does in the last test.
VEL_TIMELINE_TRACK(RecordingTrack);

// Receives markers by name.
class MarkerProbe : public Component {
  VEL_COMPONENT(MarkerProbe, Component)
 public:
  void Ring(std::string what) { gLog.push_back("marker " + what + " at " + name()); }
  static void Reflect(TypeBuilder<MarkerProbe>& t) { t.Method("Ring", &MarkerProbe::Ring); }
};
VEL_REGISTER_COMPONENT(MarkerProbe);

class TimelineTest : public ::testing::Test {
 protected:
  // A power of two, so adding frames up makes no rounding error and the playhead lands exactly on
  // edges such as 1 and 2.5.
  static constexpr float kFrame = 0.25f;
  void SetUp() override {
    World::Get().Reset();
    scene = World::Get().CreateScene("timeline-test");
    // Cleared after the reset, so lines written while an old world goes away are dropped too.
    // taken_ starts at 0 with each test's fixture, and the log has to start empty with it.
    gLog.clear();
  }
  void TearDown() override { World::Get().Reset(); }

  // Three clips: A [0, 1), B [1, 2.5), C [3.05, 3.15) which a quarter-second frame jumps over.
  static std::shared_ptr<TimelineAsset> Abc(double duration = 4) {
    // The duration is a parameter because tests need different ends: 4 leaves a gap after C, while
    // 3.25 puts the end in the very frame that jumps over C.
    return TimelineAsset::FromJson("abc", Json::parse(R"({"duration": )" + Num(duration) + R"(, "tracks": [
        {"type": "RecordingTrack", "name": "Story", "clips": [
          {"start": 0, "duration": 1, "label": "A"}, {"start": 1, "duration": 1.5, "label": "B"},
          {"start": 3.05, "duration": 0.1, "label": "C"}]},
        {"type": "SignalTrack", "name": "Bells", "markers": [
          {"time": 0, "method": "Ring", "argument": "start"}, {"time": 2, "method": "Ring", "argument": "two"}]}]})"),
                                   "test");
  }
  // The probe sits on the director's own object, which is where markers go when their track has no
  // binding. Playing begins in the first frame, so a test can still add bindings after this
  // returns.
  PlayableDirector* Director(std::shared_ptr<TimelineAsset> t, DirectorWrapMode wrap = DirectorWrapMode::None) {
    GameObject* o = scene->CreateObject("director");
    o->AddComponent<MarkerProbe>();
    auto* d = o->AddComponent<PlayableDirector>();
    d->extrapolationMode = wrap;
    d->SetTimeline(std::move(t));
    return d;
  }
  static void Frames(int n) { World::Get().RunFrames(n, kFrame); }
  // The log since the last call.
  std::vector<std::string> Take() {
    // Copies from the old mark to the end, then moves the mark. Clearing gLog in the middle of a
    // test would leave taken_ past its end.
    std::vector<std::string> out(gLog.begin() + static_cast<std::ptrdiff_t>(taken_), gLog.end());
    taken_ = gLog.size();
    return out;
  }
  using Log = std::vector<std::string>;
  Scene* scene = nullptr;

 private:
  size_t taken_ = 0;
};

TEST_F(TimelineTest, ClipsAreToldWhenThePlayheadEntersStaysAndLeavesThem) {
  PlayableDirector* d = Director(Abc());
  EXPECT_EQ(d->state(), PlayState::Stopped);
  // That first update does not advance the clock, so n frames from the start put the playhead at
  // (n - 1) * 0.25: Frames(3) gives 0.5, Frames(13) gives 3.
  Frames(1);  // Start plays; the first update evaluates at 0
  EXPECT_EQ(d->state(), PlayState::Playing);
  EXPECT_EQ(Take(), (Log{"A create", "B create", "C create", "A play 0", "A frame 0", "marker start at director"}));
  Frames(3);
  EXPECT_DOUBLE_EQ(d->time(), 0.75);
  EXPECT_EQ(Take(), (Log{"A frame 0.25", "A frame 0.5", "A frame 0.75"}));
  // Clips are half-open: at 1.0 A is already left and B entered, and the pause comes before the
  // play.
  Frames(1);  // 1.0: A ends exactly where B begins
  EXPECT_EQ(Take(), (Log{"A pause 1", "B play 0", "B frame 0"}));
  Frames(4);  // 2.0: the marker at 2 rings once
  EXPECT_EQ(Take(), (Log{"B frame 0.25", "B frame 0.5", "B frame 0.75", "B frame 1", "marker two at director"}));
  Frames(2);  // 2.5: B is over
  EXPECT_EQ(Take(), (Log{"B frame 1.25", "B pause 1.5"}));
  // 3.25 - 3.05 would be 0.2, past C's length, so its local time is cut to 0.1.
  Frames(3);  // 3.0 -> 3.25 jumps over C [3.05, 3.15): it still plays, runs once and stops
  EXPECT_EQ(Take(), (Log{"C play 0", "C frame 0.1", "C pause 0.1"}));
  Frames(3);  // the end (4) with wrap None: the graph stops and the time goes back
  EXPECT_EQ(Take(), (Log{"A stop", "B stop", "C stop"}));
  EXPECT_EQ(d->state(), PlayState::Stopped);
  EXPECT_DOUBLE_EQ(d->time(), 0);
  EXPECT_EQ(d->playableGraph(), nullptr);
}

TEST_F(TimelineTest, ASeekMovesThePlayheadWithoutFiringWhatLiesBetween) {
  PlayableDirector* d = Director(Abc());
  Frames(2);
  Take();
  // The next frame evaluates at 3.1 itself and does not add its quarter second, otherwise the
  // playhead would be at 3.35 and past C. A pauses with its last local time, 0.25, and C enters at
  // 3.1 - 3.05 = 0.05.
  d->SetTime(3.1);  // over the rest of A, all of B and the marker at 2
  EXPECT_DOUBLE_EQ(d->time(), 3.1);
  Frames(1);
  EXPECT_EQ(Take(), (Log{"A pause 0.25", "C play 0.05", "C frame 0.05"}));
  d->SetTime(0.5);  // and back
  Frames(1);
  EXPECT_EQ(Take(), (Log{"C pause 0.05", "A play 0.5", "A frame 0.5"}));
  Frames(1);
  EXPECT_EQ(Take(), (Log{"A frame 0.75"})) << "after a seek the clock runs on from the new time";
}

TEST_F(TimelineTest, HoldKeepsPlayingAtTheEndAndSpeedZeroHoldsTheTimeWhileFramesGoOn) {
  PlayableDirector* d = Director(Abc(3.5), DirectorWrapMode::Hold);
  Frames(3);  // 0.5
  PlayableGraph* graph = d->playableGraph();
  ASSERT_NE(graph, nullptr);
  graph->GetRootPlayable().SetSpeed(0);
  Take();
  Frames(4);
  EXPECT_DOUBLE_EQ(d->time(), 0.5);
  EXPECT_EQ(Take(), (Log{"A frame 0.5", "A frame 0.5", "A frame 0.5", "A frame 0.5"}));
  graph->GetRootPlayable().SetSpeed(2);  // twice as fast
  Frames(1);
  EXPECT_DOUBLE_EQ(d->time(), 1.0);
  // Twenty frames at double speed are 10 seconds, far past the end at 3.5, so the time has to be
  // cut there.
  Frames(20);
  EXPECT_EQ(d->state(), PlayState::Playing);
  EXPECT_DOUBLE_EQ(d->time(), 3.5) << "held at the end";
  Take();
  Frames(3);
  EXPECT_TRUE(Take().empty()) << "no clip is inside the held end";
  d->Stop();
  EXPECT_EQ(Take(), (Log{"A stop", "B stop", "C stop"}));
}

TEST_F(TimelineTest, ATimelineHeldAtSpeedZeroOnItsLastFrameDoesNotRunIntoItsEnd) {
  PlayableDirector* d = Director(Abc(), DirectorWrapMode::None);
  Frames(1);
  d->SetTime(4);  // the very end
  // The time now sits on the end without moving, and wrap None must not take that as having run
  // out.
  d->playableGraph()->GetRootPlayable().SetSpeed(0);
  Frames(5);
  EXPECT_EQ(d->state(), PlayState::Playing) << "held where it is";
  d->playableGraph()->GetRootPlayable().SetSpeed(1);
  Frames(1);
  EXPECT_EQ(d->state(), PlayState::Stopped) << "and at its end once it moves again";
}

TEST_F(TimelineTest, PauseStopsTheClockAndTellsNoClipResumeGoesOn) {
  PlayableDirector* d = Director(Abc());
  Frames(2);
  d->Pause();
  EXPECT_EQ(d->state(), PlayState::Paused);
  Take();
  Frames(5);
  EXPECT_DOUBLE_EQ(d->time(), 0.25);
  EXPECT_TRUE(Take().empty());
  d->Play();  // Play on a paused director resumes it
  EXPECT_EQ(d->state(), PlayState::Playing);
  Frames(1);
  EXPECT_EQ(Take(), (Log{"A frame 0.5"}));
  // No Take stands between these calls and the frame, so the single line expected below also shows
  // that Pause and Resume themselves tell the clips nothing.
  d->Pause();
  d->Resume();
  Frames(1);
  EXPECT_EQ(Take(), (Log{"A frame 0.75"}));
}

TEST_F(TimelineTest, LoopStartsAgainAndStopFromACallbackWaitsForTheUpdateToEnd) {
  PlayableDirector* d = Director(Abc(3.25), DirectorWrapMode::Loop);
  Frames(13);  // 0 .. 3.0
  Take();
  // The tail is finished before the jump, so C still gets its three calls, and the same frame then
  // evaluates 0. No create lines appear: the loop goes on with the same graph.
  Frames(1);  // 3.25 is the end: C, then back to 0
  EXPECT_EQ(Take(), (Log{"C play 0", "C frame 0.1", "C pause 0.1", "A play 0", "A frame 0", "marker start at director"}));
  EXPECT_DOUBLE_EQ(d->time(), 0);
  d->Stop();

  auto t = TimelineAsset::FromJson("stopper", Json::parse(R"({"tracks": [{"type": "RecordingTrack", "clips": [
      {"start": 0, "duration": 1, "label": "X", "stopDirectorOnPlay": true},
      {"start": 0, "duration": 2, "label": "Y"}]}]})"), "test");
  Take();
  PlayableDirector* e = Director(t);
  Frames(1);
  // X asks for the stop in its play, yet Y still enters and runs. Both are then active and so get
  // a pause at 0 before the stop lines.
  EXPECT_EQ(Take(), (Log{"X create", "Y create", "X play 0", "X frame 0", "Y play 0", "Y frame 0", "X pause 0",
                         "Y pause 0", "X stop", "Y stop"}))
      << "the update finishes, then the stop tells the clips";
  EXPECT_EQ(e->state(), PlayState::Stopped);
}

TEST_F(TimelineTest, TracksReachTheObjectsTheyAreBoundTo) {
  auto t = Abc();
  PlayableDirector* d = Director(t);
  GameObject* hero = scene->CreateObject("hero");
  GameObject* other = scene->CreateObject("other");
  GameObject* bells = scene->CreateObject("bells");
  bells->AddComponent<MarkerProbe>();
  d->bindings.push_back({"Story", hero});
  d->SetGenericBinding(t->FindTrack("Bells"), bells);
  Frames(1);
  EXPECT_EQ(Take(), (Log{"A create", "B create", "C create", "A play 0", "A frame 0 on hero", "marker start at bells"}));
  d->SetGenericBinding(t->FindTrack("Story"), other);  // a binding set in code wins over scene data
  Frames(1);
  EXPECT_EQ(Take(), (Log{"A frame 0.25 on other"}));
  std::vector<std::string> names;
  for (const PlayableBinding& b : t->outputs()) names.push_back(b.streamName);
  EXPECT_EQ(names, (std::vector<std::string>{"Story", "Bells"}));
}

TEST_F(TimelineTest, DisablingTheDirectorStopsItsGraph) {
  PlayableDirector* d = Director(Abc());
  Frames(2);
  Take();
  // A is active and gets its pause first; B and C just get the stop. All of it happens inside this
  // call, before another frame.
  d->SetEnabled(false);
  EXPECT_EQ(Take(), (Log{"A pause 0.25", "A stop", "B stop", "C stop"}));
  Frames(2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(TimelineTest, BuiltInTracksWalkActivateAndFrame) {
  auto t = TimelineAsset::FromJson("built-in", Json::parse(R"({"tracks": [
      {"type": "AnimationTrack", "name": "Animation Track", "clips": [{"start": 0, "duration": 1, "move": [4, 0]}]},
      {"type": "ActivationTrack", "name": "Sign", "clips": [{"start": 0.5, "duration": 0.5}]},
      {"type": "CameraTrack", "name": "Camera Track", "clips": [{"start": 0, "duration": 1, "position": [10, 2], "size": 3}]}]})"),
                                  "test");
  EXPECT_EQ(std::string(CameraTrack::kDefaultName), "Camera Track");
  PlayableDirector* d = Director(t);
  GameObject* hero = scene->CreateObject("hero");
  hero->transform()->SetPosition({1, 0, 0});
  GameObject* sign = scene->CreateObject("sign");
  sign->SetActive(false);
  GameObject* cam = scene->CreateObject("cam");
  cam->transform()->SetPosition({0, 0, -10});
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographicSize = 5;
  d->bindings = {{"Animation Track", hero}, {"Sign", sign}, {"Camera Track", cam}};
  Frames(3);  // 0.5
  // move is an offset from where the hero stood: 1 + 4 * 0.5 = 3 here, and 5 at the end.
  EXPECT_FLOAT_EQ(hero->transform()->position().x, 3) << "halfway through the walk";
  EXPECT_TRUE(sign->activeSelf());
  // position is a place to reach, not an offset. It has no third number, and the camera keeps its
  // z of -10.
  EXPECT_FLOAT_EQ(cam->transform()->position().x, 5) << "eased: halfway at half time";
  EXPECT_FLOAT_EQ(cam->transform()->position().z, -10);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 4);
  Frames(2);  // 1.0: every clip is over
  EXPECT_FALSE(sign->activeSelf());
  EXPECT_FLOAT_EQ(hero->transform()->position().x, 5);
  EXPECT_FLOAT_EQ(cam->transform()->position().x, 10) << "the shot ends where it aims";
}

TEST_F(TimelineTest, ACameraShotTakesAVirtualCameraFromItsFramingBodyForTheClip) {
  auto t = TimelineAsset::FromJson("shot", Json::parse(R"({"tracks": [
      {"type": "CameraTrack", "clips": [{"start": 0, "duration": 1, "position": [8, 0], "size": 6}]}]})"), "test");
  PlayableDirector* d = Director(t);
  GameObject* target = scene->CreateObject("target");
  GameObject* rig = scene->CreateObject("rig");
  rig->transform()->SetPosition({0, 0, -10});
  auto* vcam = rig->AddComponent<VirtualCamera>();
  vcam->follow = target->transform();
  vcam->lens.orthographicSize = 10;
  auto* body = rig->AddComponent<FramingBody>();
  // The track has no name in the JSON and is bound by its type name.
  d->bindings = {{"CameraTrack", rig}};
  Frames(3);  // 0.5
  EXPECT_FALSE(body->enabled()) << "the body rests while the shot runs";
  EXPECT_FLOAT_EQ(rig->transform()->position().x, 4);
  EXPECT_FLOAT_EQ(vcam->lens.orthographicSize, 8);
  Frames(2);
  EXPECT_TRUE(body->enabled()) << "and follows its target again after it";
  EXPECT_FLOAT_EQ(vcam->lens.orthographicSize, 10) << "with the lens it had";
}

TEST(TimelineContent, BrokenTimelinesNameTheFileAndTheKey) {
  struct Case {
    const char* json;
    const char* where;
  };
  // Each entry breaks one rule, and where is the path expected in the error. A missing key is
  // named as if it were there, unknown keys are errors, and a markers list on an animation track
  // fails even when empty.
  const Case cases[] = {
      {R"({"tracks": [{"type": "NoSuchTrack"}]})", "tracks[0].type"},
      {R"({"tracks": [{"type": "RecordingTrack", "clips": [{"start": 0}]}]})", "tracks[0].clips[0].duration"},
      {R"({"tracks": [{"type": "RecordingTrack", "clips": [{"start": -1, "duration": 1}]}]})", "tracks[0].clips[0].start"},
      {R"({"tracks": [{"type": "AnimationTrack", "clips": [{"duration": 1, "speed": 2}]}]})", "tracks[0].clips[0].speed"},
      {R"({"tracks": [{"type": "SignalTrack", "clips": [{"duration": 1}]}]})", "tracks[0].clips[0]"},
      {R"({"tracks": [{"type": "AnimationTrack", "markers": []}]})", "tracks[0].markers"},
      {R"({"tracks": [{"type": "SignalTrack", "markers": [{"time": 1}]}]})", "tracks[0].markers[0].method"},
      {R"({"length": 3})", "length"},
  };
  for (const Case& c : cases) {
    try {
      (void)TimelineAsset::FromJson("broken", Json::parse(c.json), "broken.json");
      ADD_FAILURE() << c.json << " loaded";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.jsonPath, c.where) << e.what();
      EXPECT_EQ(e.file, "broken.json");
    }
  }
  // With no duration given the length is fitted: the clip ends at 2 + 1.5 = 3.5, the marker stands
  // at 4, and the later one counts.
  auto fitted = TimelineAsset::FromJson("fit", Json::parse(R"({"tracks": [{"type": "RecordingTrack", "clips": [
      {"start": 2, "duration": 1.5}]}, {"type": "SignalTrack", "markers": [{"time": 4, "method": "Ring"}]}]})"),
                                        "fit.json");
  EXPECT_DOUBLE_EQ(fitted->duration(), 4) << "the end of the last clip or marker";
}

}  // namespace
}  // namespace engine
