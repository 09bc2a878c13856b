// The voice mixer under every audio source: a bounded set of voices, each a clip playing from a
// position at its own volume and pitch, mixed into stereo for the output device, or only advanced
// in time when there is no device (headless runs and tests keep exactly the same voices a window
// would, so what "would play" can be counted).
//
// Threads: the game calls in from the main thread; a device's callback renders from its own. Every
// call takes the mixer's lock, so the two never see a half-changed voice list.
//
// Voices: a source has at most one main voice (Play) and any number of one-shots. A one-shot keeps
// the pitch it started with (its own, or the source's at that moment); the main voice follows the
// source's pitch. Every voice of a source follows the source's volume and mute. When the voice
// limit is reached, a new voice takes the place of the oldest one-shot (else the oldest voice).
//
// Loudness: voices add up, then the master volume applies, then a limiter: while the sum stays
// under kLimiterCeiling it passes unchanged; a louder frame (two blows landing together, a burst of
// hits over the music) turns the whole mix down at once to the ceiling and the gain comes back over
// kLimiterReleaseSeconds. So overlapping voices never clip, and a quiet mix is never touched.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioClip;

class Mixer {
 public:
  static constexpr int kDefaultMaxVoices = 32;
  static constexpr float kLimiterCeiling = 0.95f;        // of full scale, about -0.4 dB
  static constexpr float kLimiterReleaseSeconds = 0.15f;  // the gain's way back up (time constant)

  struct Start {
    int64_t source = 0;  // the owning source's key (its instance id)
    std::shared_ptr<const AudioClip> clip;
    float sourceVolume = 1;  // 0..1, follows the source
    float volumeScale = 1;   // the one-shot's own scale
    float pitch = 1;
    bool followsSourcePitch = false;
    bool loop = false;
    bool main = false;
    bool muted = false;
  };

  // Starts a voice (a main voice replaces the source's current one). Returns its id (never 0).
  uint64_t Play(const Start& s);
  void StopSource(int64_t source, bool mainOnly);
  void StopAll();
  void SetSourceVolume(int64_t source, float volume);
  void SetSourcePitch(int64_t source, float pitch);
  void SetSourceLoop(int64_t source, bool loop);
  void SetSourceMute(int64_t source, bool muted);
  [[nodiscard]] bool IsMainPlaying(int64_t source) const;
  // Seconds into the main voice's clip (0 without one).
  [[nodiscard]] float MainTime(int64_t source) const;
  [[nodiscard]] int VoicesOf(int64_t source) const;

  // Moves every voice on by `seconds` of playback without producing sound (no device).
  void Advance(double seconds);
  // Mixes `frames` stereo frames at `rate` into `out` (2 × frames floats, overwritten, each within
  // ±kLimiterCeiling) and moves the voices on by as much. The limiter's gain carries over from one
  // call to the next, as the device asks for one buffer after another.
  void Render(float* out, int frames, int rate);

  [[nodiscard]] int activeVoices() const;
  [[nodiscard]] uint64_t voicesStarted() const;
  [[nodiscard]] uint64_t voicesStolen() const;
  [[nodiscard]] int maxVoices() const;
  void SetMaxVoices(int n);
  [[nodiscard]] float masterVolume() const;
  void SetMasterVolume(float v);  // clamped to 0..1
  // Back to a fresh run: no voices, counters 0, master volume 1, the default voice limit, the
  // limiter let go.
  void Reset();

 private:
  struct Voice {
    uint64_t id = 0;
    Start s;
    double position = 0;  // in clip frames
  };
  [[nodiscard]] bool Step(Voice& v, double frames) const;  // false when the voice has ended
  void MakeRoom();
  void Limit(float* out, int frames, int rate);  // master volume and limiter, in place
  mutable std::mutex lock_;
  std::vector<Voice> voices_;
  uint64_t nextId_ = 1;
  uint64_t started_ = 0;
  uint64_t stolen_ = 0;
  int maxVoices_ = kDefaultMaxVoices;
  float master_ = 1;
  float limiterGain_ = 1;
};

}  // namespace engine
