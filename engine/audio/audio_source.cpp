/*
 * Turns a component's clip, volume, pitch, loop and mute settings into voices of the shared mixer,
 * keyed by the component's instance id. Play and StartOneShot copy the current settings into a
 * Mixer::Start, hand it over and then log the sound. The setters store a value for later voices
 * and push it to those already sounding. Whether a clip is playing, and how far it has got, is
 * asked of the mixer and not kept here.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"

namespace engine {

VEL_REGISTER_COMPONENT(AudioSource);

namespace {
// A NaN would pass through std::clamp unchanged, so non-finite values are caught first and become
// silence.
float ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
float ClampPitch(float p) {
  return std::isfinite(p) ? std::clamp(p, AudioSource::kMinPitch, AudioSource::kMaxPitch) : 1.0f;
}
}  // namespace

// The fields bind to the members and not to the setters, so loaded values stay unclamped until
// Awake runs.
void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("volume", &AudioSource::volume_)
      .Field("pitch", &AudioSource::pitch_)
      .Field("loop", &AudioSource::loop_)
      .Field("mute", &AudioSource::mute_);
  t.Method("Play", &AudioSource::Play).Method("Stop", &AudioSource::Stop);
}

void AudioSource::Awake() {
  EnsureAudioSystem();
  // Scene data may say anything; the source keeps its own ranges from the start.
  volume_ = ClampVolume(volume_);
  pitch_ = ClampPitch(pitch_);
}

void AudioSource::OnEnable() {
  if (playOnAwake && !awakePlayed_) {
    // Once set the flag stays set, so disabling and enabling the source again does not restart the
    // clip.
    awakePlayed_ = true;
    Play();
  }
}

void AudioSource::OnDisable() { TheMixer().StopSource(GetInstanceID(), false); }
void AudioSource::OnDestroy() { TheMixer().StopSource(GetInstanceID(), false); }

void AudioSource::SetVolume(float v) {
  volume_ = ClampVolume(v);
  TheMixer().SetSourceVolume(GetInstanceID(), volume_);
}

void AudioSource::SetPitch(float p) {
  pitch_ = ClampPitch(p);
  TheMixer().SetSourcePitch(GetInstanceID(), pitch_);
}

void AudioSource::SetLoop(bool l) {
  loop_ = l;
  TheMixer().SetSourceLoop(GetInstanceID(), l);
}

void AudioSource::SetMute(bool m) {
  mute_ = m;
  TheMixer().SetSourceMute(GetInstanceID(), m);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> c, const std::string& name) {
  // Worked out before the move below empties c. An explicit name wins over the clip's own.
  const std::string n = !name.empty() ? name : (c ? c->name() : std::string());
  clip = AssetRef<AudioClip>(std::move(c), n);
}

bool AudioSource::Playable() const { return isActiveAndEnabled() && gameObject() && !gameObject()->isTemplate(); }

// Needs a non-null gameObject(), which both callers have checked through Playable().
void AudioSource::Report(const AudioClip& c, std::string_view label) const {
  GameEvents::Emit("sound", {{"name", label.empty() ? c.name() : std::string(label)},
                             {"source", gameObject()->name()},
                             {"clip", c.name()}});
}

void AudioSource::Play() {
  std::shared_ptr<AudioClip> c = clip.Shared();
  if (!c || !Playable()) return;
  Mixer::Start s;
  s.source = GetInstanceID();
  s.clip = c;
  s.sourceVolume = volume_;
  s.pitch = pitch_;
  s.followsSourcePitch = true;
  s.loop = loop_;
  s.main = true;
  s.muted = mute_;
  TheMixer().Play(s);
  Report(*c, {});
}

// Passing true limits this to the main voice; one-shots already started ring out.
void AudioSource::Stop() { TheMixer().StopSource(GetInstanceID(), true); }

bool AudioSource::isPlaying() const { return TheMixer().IsMainPlaying(GetInstanceID()); }
float AudioSource::time() const { return TheMixer().MainTime(GetInstanceID()); }
int AudioSource::voiceCount() const { return TheMixer().VoicesOf(GetInstanceID()); }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale, std::string_view label) {
  StartOneShot(c, volumeScale, pitch_, label);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale, float voicePitch,
                              std::string_view label) {
  StartOneShot(c, volumeScale, ClampPitch(voicePitch), label);
}

// followsSourcePitch, loop and main keep their false defaults, so the voice holds its starting
// pitch, plays once and replaces no other. A source volume of 0.5 with a scale of 0.5 gives a gain
// of 0.25.
void AudioSource::StartOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale, float voicePitch,
                               std::string_view label) {
  if (!c || !Playable()) return;
  Mixer::Start s;
  s.source = GetInstanceID();
  s.clip = c;
  s.sourceVolume = volume_;
  s.volumeScale = ClampVolume(volumeScale);
  s.pitch = voicePitch;
  s.muted = mute_;
  TheMixer().Play(s);
  Report(*c, label);
}

float AudioListener::volume() { return TheMixer().masterVolume(); }
void AudioListener::SetVolume(float v) { TheMixer().SetMasterVolume(v); }

}  // namespace engine
