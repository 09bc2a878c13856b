// An audio source: plays its clip (Play, Stop, looping or not) and any number of overlapping
// one-shots, at its volume (always kept in 0..1) and pitch, through the run's mixer. What starts
// playing is the same with or without a sound device: headless runs count every voice and write a
// "sound" event (name, source, clip) to the game's event log for each.
//
// One-shots: PlayOneShot(clip, scale) starts at the source's pitch of that moment;
// PlayOneShot(clip, scale, pitch) at its own pitch, leaving the source's unchanged. Later pitch
// changes reach only the main voice; volume and mute changes reach every voice of the source.
//
// Lifecycle: playOnAwake starts the clip when the source is first enabled on an active object;
// disabling the source or its object, or destroying it, stops all of its voices. Sources can be
// added at run time (AddComponent<AudioSource>()).
#pragma once

#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource final : public Component {
  VEL_COMPONENT(AudioSource, Component)

 public:
  AssetRef<AudioClip> clip;
  bool playOnAwake = false;

  [[nodiscard]] float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to 0..1
  [[nodiscard]] float pitch() const { return pitch_; }
  void SetPitch(float p);  // kept within kMinPitch..kMaxPitch
  [[nodiscard]] bool loop() const { return loop_; }
  void SetLoop(bool l);
  [[nodiscard]] bool mute() const { return mute_; }
  void SetMute(bool m);
  void SetClip(std::shared_ptr<AudioClip> c, const std::string& name = {});

  // Plays `clip` from its start (replacing what Play started before); nothing without a clip.
  void Play();
  void Stop();
  // True while the clip started by Play is sounding.
  [[nodiscard]] bool isPlaying() const;
  [[nodiscard]] float time() const;

  // An overlapping voice of `c` at `volumeScale` (0..1 kept) times the source's volume. `label`
  // names the sound in the event log (the clip's name when empty). Nothing for a null clip or an
  // inactive source.
  void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1, std::string_view label = {});
  void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale, float voicePitch, std::string_view label = {});
  // Voices of this source now sounding (main and one-shots).
  [[nodiscard]] int voiceCount() const;

  static constexpr float kMinPitch = 0.05f;
  static constexpr float kMaxPitch = 4.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  static void Reflect(TypeBuilder<AudioSource>& t);

 private:
  bool Playable() const;
  void StartOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale, float voicePitch, std::string_view label);
  void Report(const AudioClip& c, std::string_view label) const;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool awakePlayed_ = false;
};

// The listener: the run's master volume over every source (0..1, 1 at start).
class AudioListener {
 public:
  [[nodiscard]] static float volume();
  static void SetVolume(float v);
};

}  // namespace engine
