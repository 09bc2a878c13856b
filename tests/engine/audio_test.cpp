// Audio: WAV reading, the mixer's voices (lifetime, pitch, the voice bound, volumes), sources in a
// scene driven by the frame loop, and what a headless run reports of what would have played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

// A WAV file as bytes: `frames` frames of `channels` channels at `bits` bits (3 = float 32).
std::string Wav(int channels, int bits, int rate, const std::vector<double>& samples, bool isFloat = false) {
  // Samples are taken as interleaved, so a stereo file of {0.5, -0.5, 0.25, 0} holds two frames.
  // Inputs are expected within -1..1, because the integer casts below do not clamp.
  std::string data;
  for (double s : samples) {
    if (isFloat) {
      float f = static_cast<float>(s);
      data.append(reinterpret_cast<const char*>(&f), 4);
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128, so 0.5 becomes 191 (191.5 truncated).
      data.push_back(static_cast<char>(static_cast<uint8_t>(128 + s * 127)));
    } else if (bits == 16) {
      const int16_t v = static_cast<int16_t>(s * 32767);
      data.append(reinterpret_cast<const char*>(&v), 2);
    } else {
      // 24-bit samples have no C++ type, so the value is scaled into an int32 and its three low
      // bytes are appended. Those are the first three in memory only on a little-endian host,
      // which the other raw copies here also rely on to match WAV byte order.
      const int32_t v = static_cast<int32_t>(s * 8388607);
      data.append(reinterpret_cast<const char*>(&v), 3);
    }
  }
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  // Float data is written as 4 bytes whatever `bits` says, so the header must say 32 too.
  const int bps = isFloat ? 32 : bits;
  // Format tag 3 is IEEE float and 1 is integer PCM. The fields add up to 16 bytes; mono 16-bit at
  // 8000 Hz gives a byte rate of 16000 and a block size of 2.
  std::string fmt = u16(isFloat ? 3 : 1) + u16(static_cast<uint16_t>(channels)) + u32(static_cast<uint32_t>(rate)) +
                    u32(static_cast<uint32_t>(rate * channels * bps / 8)) + u16(static_cast<uint16_t>(channels * bps / 8)) +
                    u16(static_cast<uint16_t>(bps));
  std::string body = "WAVE" + std::string("fmt ") + u32(static_cast<uint32_t>(fmt.size())) + fmt + "data" +
                     u32(static_cast<uint32_t>(data.size())) + data;
  return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// Every sample has the same level, so the expected mix can be worked out by hand at whatever
// position is read. At the default rate one frame lasts a millisecond: 0.05 s is 50 frames.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds, float level = 0.5f, int rate = 1000) {
  return std::make_shared<AudioClip>(name, rate, 1, std::vector<float>(static_cast<size_t>(seconds * rate), level));
}

// Tests that go through the world, the shared mixer and the event log use this fixture and start
// from a reset world. The MixerTest cases build their own Mixer and need none of it.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    World::Get().CreateScene("AudioTest");
    EnsureAudioSystem();
    // The headless test expects an exact number of sound events, so events left by an earlier test
    // would break it.
    GameEvents::ClearRecent();
  }
  void TearDown() override { World::Get().Reset(); }

  // Needs the active scene that SetUp creates. The object's name is what a sound event reports as
  // its "source".
  AudioSource* MakeSource(const std::string& name = "Speaker") {
    GameObject* o = SceneManager::GetActiveScene()->CreateObject(name);
    return o->AddComponent<AudioSource>();
  }
};

TEST(AudioClipTest, ReadsEverySupportedSampleFormat) {
  struct Case {
    const char* what;
    int channels, bits;
    bool isFloat;
  } cases[] = {{"8-bit mono", 1, 8, false}, {"16-bit mono", 1, 16, false}, {"16-bit stereo", 2, 16, false},
               {"24-bit mono", 1, 24, false}, {"float stereo", 2, 32, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<double> samples{0.5, -0.5, 0.25, 0};
    auto clip = AudioClip::FromWav("t", Wav(c.channels, c.bits, 8000, samples, c.isFloat));
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->frames(), 4u / static_cast<size_t>(c.channels));
    // The tolerance covers 8-bit rounding: 0.5 is stored 63 steps above the centre, about 0.49 of
    // full scale.
    EXPECT_NEAR(clip->Sample(0, 0), 0.5f, 0.01f);
    EXPECT_NEAR(clip->Sample(0, 1), c.channels == 2 ? -0.5f : 0.5f, 0.01f);  // mono answers both channels
    // Frame 99 lies far past the end of these clips; reading there must give silence.
    EXPECT_FLOAT_EQ(clip->Sample(99, 0), 0);
  }
}

TEST(AudioClipTest, RejectsWhatItCannotPlayWithTheReason) {
  // The header takes 44 bytes and the two samples 4. Cutting 3 bytes leaves a data chunk that
  // declares 4 bytes but has 1; keeping 36 stops right after the format chunk, before "data". Both
  // cuts leave the old RIFF size in place, yet the error must name the chunk problem.
  const std::string good = Wav(1, 16, 8000, {0.1, 0.2});
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"not a wav", "hello world, not a sound", "RIFF"},
      {"three channels", Wav(3, 16, 8000, {0, 0, 0}), "channels"},
      {"a chunk past the end", good.substr(0, good.size() - 3), "past the end"},
      {"no data chunk", good.substr(0, 36), "no data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      AudioClip::FromWav("t", c.bytes);
      // Reached only if FromWav returned without throwing.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(MixerTest, VoicesEndWithTheirClipAtTheirOwnPitch) {
  struct Case {
    float pitch;
    double endsAfter;  // seconds of a 1 s clip
  } cases[] = {{1, 1.0}, {2, 0.5}, {0.5, 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    Mixer m;
    Mixer::Start s;
    s.clip = Tone("t", 1);
    s.pitch = c.pitch;
    m.Play(s);
    // A voice lasts the clip length divided by its pitch. The two steps stop 0.01 s before and
    // 0.01 s after that end: at pitch 2, 0.49 s and then 0.51 s.
    m.Advance(c.endsAfter - 0.01);
    EXPECT_EQ(m.activeVoices(), 1);
    m.Advance(0.02);
    EXPECT_EQ(m.activeVoices(), 0);
  }
}

TEST(MixerTest, RenderMixesVoicesAtSourceVolumeScaleAndMaster) {
  Mixer m;
  m.SetMasterVolume(0.5f);
  Mixer::Start s;
  s.clip = Tone("dc", 1, 0.5f, 1000);
  s.sourceVolume = 0.5f;
  s.volumeScale = 0.8f;
  m.Play(s);
  // The same Start played twice gives two voices that add up, hence the factor of 2 in the
  // expected 0.2.
  m.Play(s);
  // Output is interleaved stereo, so 10 frames need 20 floats.
  std::vector<float> out(2 * 10);
  m.Render(out.data(), 10, 1000);
  EXPECT_NEAR(out[0], 2 * 0.5f * 0.5f * 0.8f * 0.5f, 1e-5f);
  EXPECT_NEAR(out[1], out[0], 1e-6f);  // mono reaches both ears
  // Neither voice set a source, and muting source 0 silences both, so 0 is the default id. The
  // mute reaches voices that are already playing.
  m.SetSourceMute(0, true);
  m.Render(out.data(), 10, 1000);
  EXPECT_FLOAT_EQ(out[5], 0);
}

// Eight loud blows at once, over the music, mixed the way the sound device asks for them (48 kHz,
// buffers of 1,024 frames): no sample reaches full scale, the mix stays loud, and once the blows
// are over a quiet voice plays at its own level again.
TEST(MixerTest, OverlappingLoudVoicesNeverClip) {
  constexpr int kRate = 48000, kChunk = 1024;
  // The clips are made at 22050 Hz and rendered at 48 kHz, so this mix also goes through rate
  // conversion.
  auto sine = [](const std::string& name, float hz, float level, float seconds, float phase) {
    std::vector<float> samples(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = level * std::sin(phase + 6.2831853f * hz * static_cast<float>(i) / 22050.0f);
    return std::make_shared<AudioClip>(name, 22050, 1, std::move(samples));
  };
  Mixer m;
  Mixer::Start music;
  music.clip = sine("music", 110, 0.5f, 4, 0);
  music.main = true;
  m.Play(music);
  for (int i = 0; i < 8; ++i) {
    Mixer::Start blow;
    blow.source = 100 + i;
    // Spread frequencies and phases keep the blows from being copies of one wave. Peaks could add
    // up to 0.5 + 8 * 0.9 = 7.7 without limiting.
    blow.clip = sine("hit", 300 + 37.0f * static_cast<float>(i), 0.9f, 0.3f, 0.7f * static_cast<float>(i));
    m.Play(blow);
  }
  std::vector<float> out(2 * kChunk);
  int clipped = 0;
  float loudest = 0;
  // Evaluated left to right, this is 14400 / 1024 = 14 buffers, or 14336 frames, which ends just
  // inside the blows' 0.3 s. Writing 3 / 10 first would give zero buffers.
  for (int chunk = 0; chunk < kRate * 3 / 10 / kChunk; ++chunk) {
    m.Render(out.data(), kChunk, kRate);
    for (float v : out) {
      clipped += std::fabs(v) >= 1.0f;
      loudest = std::max(loudest, std::fabs(v));
    }
  }
  EXPECT_EQ(clipped, 0);
  EXPECT_LE(loudest, Mixer::kLimiterCeiling + 1e-5f);
  EXPECT_GT(loudest, 0.8f) << "turned down to fit, not to a whisper";

  // The blows are over; after a second of the music alone it comes through at its own level.
  for (int chunk = 0; chunk < kRate / kChunk; ++chunk) m.Render(out.data(), kChunk, kRate);
  // The 46 buffers just rendered last about 0.98 s and give the limiter time to recover. Four more
  // cover about 85 ms, some nine cycles of the 110 Hz tone, enough to meet its peak, and the 4 s
  // clip is still playing.
  float musicPeak = 0;
  for (int chunk = 0; chunk < 4; ++chunk) {
    m.Render(out.data(), kChunk, kRate);
    for (float v : out) musicPeak = std::max(musicPeak, std::fabs(v));
  }
  EXPECT_NEAR(musicPeak, 0.5f, 0.01f);
}

TEST(MixerTest, TheVoiceLimitTakesTheOldestOneShotFirst) {
  Mixer m;
  m.SetMaxVoices(3);
  Mixer::Start music;
  music.clip = Tone("music", 10);
  music.main = true;
  music.loop = true;
  m.Play(music);
  Mixer::Start shot;
  shot.clip = Tone("shot", 5);
  // Time does not advance here, so no voice ends by itself. The first two shots fill the limit of
  // 3 and the other eight each displace one. The music is the oldest voice of all, so a plain
  // oldest-first rule would have dropped it.
  for (int i = 0; i < 10; ++i) m.Play(shot);
  EXPECT_EQ(m.activeVoices(), 3);
  EXPECT_EQ(m.voicesStolen(), 8u);
  EXPECT_TRUE(m.IsMainPlaying(0));  // the looping music survives the one-shots
}

TEST(MixerTest, MasterVolumeStaysInRange) {
  Mixer m;
  for (auto [in, out] : std::vector<std::pair<float, float>>{{1.7f, 1}, {-1, 0}, {0.3f, 0.3f}}) {
    m.SetMasterVolume(in);
    EXPECT_FLOAT_EQ(m.masterVolume(), out) << in;
  }
}

TEST_F(AudioTest, SourceVolumeIsKeptBetweenZeroAndOne) {
  AudioSource* src = MakeSource();
  for (auto [in, out] : std::vector<std::pair<float, float>>{{2, 1}, {-0.5f, 0}, {0.4f, 0.4f}}) {
    src->SetVolume(in);
    EXPECT_FLOAT_EQ(src->volume(), out) << in;
  }
}

TEST_F(AudioTest, AOneShotAtItsOwnPitchLeavesTheSourcePitchAlone) {
  AudioSource* src = MakeSource();
  src->SetPitch(1);
  src->PlayOneShot(Tone("hit", 1), 1, 2.0f);
  EXPECT_FLOAT_EQ(src->pitch(), 1);
  World::Get().RunFrames(33);  // 0.55 s: a 1 s clip at pitch 2 is over
  EXPECT_EQ(src->voiceCount(), 0);
  // Without a pitch argument the shot follows the source's pitch of 1, so 0.55 s is about half of
  // the clip.
  src->PlayOneShot(Tone("hit", 1), 1);
  World::Get().RunFrames(33);
  EXPECT_EQ(src->voiceCount(), 1);  // at the source's pitch it still sounds
}

TEST_F(AudioTest, ASoundEveryFrameNeverGrowsTheVoicesPastTheLimit) {
  AudioSource* src = MakeSource();
  // At 60 frames a second a 3 s clip spans 180 frames, so one start per frame would pile up far
  // more voices than a small limit allows.
  auto clip = Tone("long", 3);
  int most = 0;
  for (int frame = 0; frame < 300; ++frame) {
    src->PlayOneShot(clip, 1);
    World::Get().RunFrames(1);
    most = std::max(most, TheMixer().activeVoices());
  }
  EXPECT_EQ(most, TheMixer().maxVoices());
  // Voices that were displaced still count as started.
  EXPECT_EQ(TheMixer().voicesStarted(), 300u);
  // A short clip ends before the limit matters: the voices come and go.
  auto blip = Tone("blip", 0.05f);
  // 200 frames are about 3.3 s, long enough for the last 3 s clip to finish before the short ones
  // begin.
  World::Get().RunFrames(200);
  for (int frame = 0; frame < 100; ++frame) {
    src->PlayOneShot(blip, 1);
    World::Get().RunFrames(1);
  }
  // A 0.05 s clip lasts three frames, so about three overlap; the bound leaves room for one more.
  EXPECT_LE(TheMixer().activeVoices(), 4);
}

TEST_F(AudioTest, PlayLoopsUntilStoppedAndDisablingSilencesEverything) {
  AudioSource* src = MakeSource();
  src->SetClip(Tone("loop", 0.2f));
  src->SetLoop(true);
  src->Play();
  src->PlayOneShot(Tone("shot", 5), 1);
  // One second is five passes of the 0.2 s clip, so still playing proves the loop.
  World::Get().RunFrames(60);
  EXPECT_TRUE(src->isPlaying());
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->voiceCount(), 1);  // Stop ends the clip, not the one-shots
  // Restarted so that both the looping clip and the one-shot are sounding when the object is
  // disabled.
  src->Play();
  src->gameObject()->SetActive(false);
  EXPECT_EQ(src->voiceCount(), 0);
}

TEST_F(AudioTest, AHeadlessRunLogsWhatWouldPlayAndNothingFromAnInactiveSource) {
  AudioSource* src = MakeSource("SfxSpeaker");
  // The label differs from the clip name to show that the event's "name" and "clip" are separate.
  // Play below passes no label, and its event takes the clip's name.
  src->PlayOneShot(Tone("swing", 0.1f), 1, "挥砍");
  src->SetClip(Tone("theme", 1));
  src->Play();
  src->gameObject()->SetActive(false);
  // The source is inactive by now, so this call must add no third event.
  src->PlayOneShot(Tone("swing", 0.1f), 1);
  std::vector<nlohmann::json> sounds;
  for (const auto& e : GameEvents::Recent())
    if (e.value("event", "") == "sound") sounds.push_back(e);
  // An ASSERT, because the indexing below needs both entries. No frame has run, so the events are
  // recorded by the play calls themselves.
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0]["name"], "挥砍");
  EXPECT_EQ(sounds[0]["clip"], "swing");
  EXPECT_EQ(sounds[0]["source"], "SfxSpeaker");
  EXPECT_EQ(sounds[1]["name"], "theme");
}

TEST_F(AudioTest, PlayOnAwakeStartsTheClipOnce) {
  GameObject* o = SceneManager::GetActiveScene()->CreateObject("Music");
  // Kept inactive during setup so that the flag and the clip are in place when the object first
  // becomes active.
  o->SetActive(false);
  auto* src = o->AddComponent<AudioSource>();
  src->playOnAwake = true;
  src->SetClip(Tone("theme", 10));
  o->SetActive(true);
  EXPECT_TRUE(src->isPlaying());
  src->Stop();
  // Switching the object off and on again must not restart the clip: playOnAwake acts on the first
  // activation, not on later ones.
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, ListenerVolumeIsTheMixersMasterVolume) {
  AudioListener::SetVolume(0.25f);
  EXPECT_FLOAT_EQ(TheMixer().masterVolume(), 0.25f);
  // The master volume outlives a single source, so without this reset the 0.25 would carry over
  // into the next run.
  World::Get().Reset();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1);  // a new run starts at full volume
}

}  // namespace
