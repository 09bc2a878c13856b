// The sound services: the stored master volume (clamped on read, stored and flushed on request),
// the music manager's first-wins rule, one-shots at their own pitch, music on its own source, the
// body's sound records, and the voice count under a sound every frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "combat/audio/audiomanager.h"
#include "combat/body/mainbehavier.h"
#include "combat/audio/soundmanager.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/settings.h"

namespace {

namespace fs = std::filesystem;

// Builds a mono clip of constant level 0.2 at 1000 samples a second, so its length in samples
// follows directly from the seconds asked: 0.5 s gives 500 samples. The tests compare these
// lengths with frames run at 60 a second.
std::shared_ptr<engine::AudioClip> Tone(const std::string& name, float seconds) {
  return std::make_shared<engine::AudioClip>(name, 1000, 1, std::vector<float>(static_cast<size_t>(seconds * 1000), 0.2f));
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's settings;
    // wiping the folder first covers an id that has been used before.
    folder = fs::temp_directory_path() / ("vellorin-sound-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Comes before any manager is made, because a manager reads the stored volume as soon as it is
    // added.
    ASSERT_EQ(engine::Settings::ResetForTests(folder.string()), "");
    engine::World::Get().Reset();
    scene = engine::World::Get().CreateScene("SoundTest");
    // The tests count sound events exactly, so events left by an earlier test must not be among
    // them.
    engine::GameEvents::ClearRecent();
  }
  void TearDown() override {
    engine::World::Get().Reset();
    fs::remove_all(folder);
  }
  AudioManager* MakeManager(const std::string& name = "Music") {
    return scene->CreateObject(name)->AddComponent<AudioManager>();
  }
  SoundManager* MakeSounds() { return scene->CreateObject("Sounds")->AddComponent<SoundManager>(); }
  // Filters the recent game events down to the sounds, in the order they were recorded. An event
  // without an "event" key falls back to the default and is skipped instead of throwing.
  [[nodiscard]] std::vector<nlohmann::json> SoundEvents() const {
    std::vector<nlohmann::json> out;
    for (const auto& e : engine::GameEvents::Recent())
      if (e.value("event", "") == "sound") out.push_back(e);
    return out;
  }

  fs::path folder;
  engine::Scene* scene = nullptr;
};

TEST_F(SoundTest, TheStoredMasterVolumeReachesTheListenerClampedAsItIsRead) {
  struct Case {
    const char* what;
    bool stored;
    // The value is used only when stored is true, so the 0 of the first case never reaches the
    // settings: its expected 1 is the default volume.
    float value, expected;
  } cases[] = {{"nothing stored", false, 0, 1}, {"a normal value", true, 0.4f, 0.4f},
               {"too loud", true, 3, 1},        {"below silence", true, -2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::World::Get().Reset();
    scene = engine::World::Get().CreateScene("SoundTest");
    // Each case needs its manager to be the first one, so the static reference is cleared along
    // with the world.
    AudioManager::instance.Reset();
    engine::Settings::DeleteAll();
    if (c.stored) engine::Settings::SetFloat(AudioManager::MasterVolumePrefsKey, c.value);
    // No frame is run after this: adding the component is enough to read the setting and pass it
    // to the listener, which is why the value is stored beforehand.
    MakeManager();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), c.expected);
  }
}

TEST_F(SoundTest, SetMasterVolumeClampsStoresAndFlushesOnlyWhenAsked) {
  AudioManager::SetMasterVolume(1.7f, false);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
  // The fallback of -1 lies outside the clamped range, so a missing entry cannot pass for a stored
  // one. The key is spelled out here, so a change of the stored name shows up.
  EXPECT_FLOAT_EQ(engine::Settings::GetFloat("Settings.MasterVolume", -1), 1);
  EXPECT_FALSE(fs::exists(engine::Settings::FilePath())) << "not flushed";
  AudioManager::SetMasterVolume(0.25f, true);
  ASSERT_TRUE(fs::exists(engine::Settings::FilePath()));
  engine::Settings::ResetForTests(folder.string());  // forget memory: read the file again
  EXPECT_FLOAT_EQ(engine::Settings::GetFloat("Settings.MasterVolume", -1), 0.25f);
}

TEST_F(SoundTest, ASecondMusicManagerGoesButAppliesTheStoredVolumeFirst) {
  AudioManager* first = MakeManager("First");
  // Stored after the first manager has already read its volume, so 0.5 can reach the listener only
  // through the second.
  engine::Settings::SetFloat(AudioManager::MasterVolumePrefsKey, 0.5f);
  // Held by a Ref because the component is destroyed within the next frame: the Ref then tests
  // false, where a raw pointer would dangle.
  engine::Ref<AudioManager> second = MakeManager("Second");
  engine::World::Get().RunFrames(1);
  EXPECT_EQ(AudioManager::instance.Get(), first);
  EXPECT_FALSE(second);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.5f);
}

TEST_F(SoundTest, PlayMusicPlaysAnEntryOnceOnTheManagersSource) {
  AudioManager* m = MakeManager();
  Audio theme;
  theme.name = "boss";
  theme.clip = engine::AssetRef<engine::AudioClip>(Tone("boss_theme", 1), "boss_theme");
  theme.volume = 0.6f;
  theme.pitch = 1;
  m->sounds = {theme};
  m->PlayMusic(0);
  m->PlayMusic(5);  // no such entry
  auto* source = m->GetComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_FLOAT_EQ(source->volume(), 0.6f);
  EXPECT_EQ(source->voiceCount(), 1);
  // A single event also shows that the request for entry 5 left no record.
  ASSERT_EQ(SoundEvents().size(), 1u);
  EXPECT_EQ(SoundEvents()[0]["name"], "boss");
  // 70 frames are about 1.17 s, past the end of the 1 s clip.
  engine::World::Get().RunFrames(70);
  EXPECT_EQ(source->voiceCount(), 0) << "played once, not looped";
}

TEST_F(SoundTest, AOneShotAtAPitchSoundsAtItWhileTheEffectSourceKeepsItsOwn) {
  SoundManager* s = MakeSounds();
  ASSERT_TRUE(s->sfxSource) << "an effect source is added when the scene gives none";
  s->sfxSource->SetPitch(1);
  s->PlaySFX(Tone("blade", 1), 0.5f, 2);
  EXPECT_FLOAT_EQ(s->sfxSource->pitch(), 1);
  engine::World::Get().RunFrames(33);  // 0.55 s: a 1 s clip at pitch 2 has ended
  EXPECT_EQ(s->sfxSource->voiceCount(), 0);
  // Without a pitch argument the clip runs at the source's pitch of 1, so 33 frames later it still
  // has 0.45 s to go.
  s->PlaySFX(Tone("blade", 1));
  s->PlaySFX(nullptr);
  s->PlaySFX(nullptr, 1, 1);
  engine::World::Get().RunFrames(33);
  EXPECT_EQ(s->sfxSource->voiceCount(), 1) << "at the source's own pitch it still sounds";
  // Four requests, two events: a null clip is dropped by both forms of the call.
  EXPECT_EQ(SoundEvents().size(), 2u);
  s->SetSFXVolume(4);
  EXPECT_FLOAT_EQ(s->sfxSource->volume(), 1);
}

TEST_F(SoundTest, MusicHasItsOwnLoopingSourceAndANewTrackRestartsIt) {
  SoundManager* s = MakeSounds();
  s->PlayBGM(nullptr, true);
  ASSERT_TRUE(s->bgmSource) << "the music source is made even for no track";
  EXPECT_TRUE(s->bgmSource->loop());
  EXPECT_FALSE(s->bgmSource->isPlaying());
  s->PlayBGM(Tone("a", 0.5f), false);
  // 20 frames are about 0.33 s, so track "a" is still in the middle when "b" replaces it; a
  // playing position carried over would fail the check below.
  engine::World::Get().RunFrames(20);
  s->PlayBGM(Tone("b", 0.5f), false);
  EXPECT_EQ(s->bgmSource->clip.Name(), "b");
  EXPECT_LT(s->bgmSource->time(), 0.05f) << "from the start";
  engine::World::Get().RunFrames(40);
  EXPECT_FALSE(s->bgmSource->isPlaying()) << "played once";
  // A looping 5 s track would not end by itself here, so the silence afterwards comes from
  // StopBGM.
  s->PlayBGM(Tone("c", 5), true);
  s->StopBGM();
  EXPECT_FALSE(s->bgmSource->isPlaying());
}

// The reverse of the music manager's rule: Instance moves to the service added last, at once and
// without a frame being run.
TEST_F(SoundTest, ANewerServiceReplacesTheReferenceWithoutDestroyingTheOlder) {
  SoundManager* older = MakeSounds();
  SoundManager* newer = MakeSounds();
  EXPECT_EQ(SoundManager::Instance.Get(), newer);
  EXPECT_TRUE(engine::Ref<SoundManager>(older));
}

TEST_F(SoundTest, ABodyPlaysItsRecordsByNameOnItsOwnSource) {
  engine::GameObject* o = scene->CreateObject("Knight");
  // Kept inactive until its records are filled in, so that activation meets a complete body.
  o->SetActive(false);
  auto* source = o->AddComponent<engine::AudioSource>();
  auto* body = o->AddComponent<Mainbehavier>();
  Audio swing;
  swing.name = "挥砍";
  swing.clip = engine::AssetRef<engine::AudioClip>("swing");
  swing.volume = 0.7f;
  swing.pitch = 1.25f;
  swing.type = Audio::Type::attack;
  body->generalsounds = {swing};
  o->SetActive(true);
  body->audioSource = source;  // set-up finds it; a scene without a game manager stops before
  body->PlaySound("挥砍");
  // An unknown name is ignored: the source keeps the 0.7 and 1.25 of the record before it, and no
  // event is added.
  body->PlaySound("没有这个声音");
  EXPECT_FLOAT_EQ(source->volume(), 0.7f);
  EXPECT_FLOAT_EQ(source->pitch(), 1.25f);
  // Playing a bare clip sets volume and pitch afresh, so nothing of the previous record carries
  // over to it.
  body->PlaySound(Tone("thud", 0.2f));
  EXPECT_FLOAT_EQ(source->volume(), 1) << "volume 2 is as loud as a source goes";
  EXPECT_FLOAT_EQ(source->pitch(), 1);
  const auto events = SoundEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["name"], "挥砍");
  EXPECT_EQ(events[0]["clip"], "swing");
  EXPECT_EQ(events[0]["source"], "Knight");
  body->audioSource.Reset();
  body->PlaySound("挥砍");
  EXPECT_EQ(SoundEvents().size(), 2u) << "no source, no sound";
}

TEST_F(SoundTest, AnEffectEveryFrameKeepsTheMixerWithinItsVoices) {
  SoundManager* s = MakeSounds();
  auto clip = Tone("rain", 2);
  int most = 0;
  for (int frame = 0; frame < 240; ++frame) {
    // The pitch cycles from 1.00 to 1.09, so each 2 s clip lasts 110 to 120 frames. With a new one
    // every frame, that many would overlap if nothing bounded them.
    s->PlaySFX(clip, 1, 1 + 0.01f * static_cast<float>(frame % 10));
    engine::World::Get().RunFrames(1);
    // The peak is taken after every frame, since a look at the end alone would miss a brief
    // excess.
    most = std::max(most, engine::TheMixer().activeVoices());
  }
  EXPECT_LE(most, engine::TheMixer().maxVoices());
  // All 240 requests started a voice, so the bound is not kept by turning new sounds away.
  EXPECT_EQ(engine::TheMixer().voicesStarted(), 240u);
}

}  // namespace
