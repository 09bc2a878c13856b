/*
 * Keeps the voices in one vector in start order and either mixes them into a stereo buffer
 * (Render) or only moves their positions on (Advance). Play appends a voice holding a copy of its
 * Start; the setters rewrite fields of that copy, which the next Render or Advance reads. Public
 * methods take the lock, which is not recursive, so MakeRoom, Step and Limit rely on their caller
 * holding it and must not call back into a public method.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"

namespace engine {

using Lock = std::lock_guard<std::mutex>;

uint64_t Mixer::Play(const Start& s) {
  Lock l(lock_);
  // The old main voice goes before MakeRoom counts, so replaying a main voice with 32 of 32 slots
  // in use steals nothing.
  if (s.main) std::erase_if(voices_, [&](const Voice& v) { return v.s.source == s.source && v.s.main; });
  MakeRoom();
  Voice v;
  v.id = nextId_++;
  v.s = s;
  voices_.push_back(std::move(v));
  ++started_;
  return voices_.back().id;
}

// Voices are kept in start order, so the first one-shot found is the oldest.
void Mixer::MakeRoom() {
  // Leaves one slot free for the caller's push_back. The floor of 1 ends the loop once the list is
  // empty, so begin() below is a real voice.
  while (static_cast<int>(voices_.size()) >= std::max(maxVoices_, 1)) {
    auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.s.main; });
    if (victim == voices_.end()) victim = voices_.begin();
    voices_.erase(victim);
    ++stolen_;
  }
}

void Mixer::StopSource(int64_t source, bool mainOnly) {
  Lock l(lock_);
  std::erase_if(voices_, [&](const Voice& v) { return v.s.source == source && (v.s.main || !mainOnly); });
}

void Mixer::StopAll() {
  Lock l(lock_);
  voices_.clear();
}

void Mixer::SetSourceVolume(int64_t source, float volume) {
  Lock l(lock_);
  for (Voice& v : voices_)
    if (v.s.source == source) v.s.sourceVolume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::SetSourcePitch(int64_t source, float pitch) {
  Lock l(lock_);
  for (Voice& v : voices_)
    if (v.s.source == source && v.s.followsSourcePitch) v.s.pitch = pitch;
}

void Mixer::SetSourceLoop(int64_t source, bool loop) {
  Lock l(lock_);
  for (Voice& v : voices_)
    if (v.s.source == source && v.s.main) v.s.loop = loop;
}

void Mixer::SetSourceMute(int64_t source, bool muted) {
  Lock l(lock_);
  for (Voice& v : voices_)
    if (v.s.source == source) v.s.muted = muted;
}

bool Mixer::IsMainPlaying(int64_t source) const {
  Lock l(lock_);
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.s.source == source && v.s.main; });
}

// Positions count clip frames, so this is time within the clip and not time since the start: at
// pitch 2, one second of playback moves it by 2.
float Mixer::MainTime(int64_t source) const {
  Lock l(lock_);
  for (const Voice& v : voices_)
    if (v.s.source == source && v.s.main) return static_cast<float>(v.position / v.s.clip->frequency());
  return 0;
}

int Mixer::VoicesOf(int64_t source) const {
  Lock l(lock_);
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.s.source == source; }));
}

bool Mixer::Step(Voice& v, double frames) const {
  const double length = static_cast<double>(v.s.clip->frames());
  v.position += frames;
  if (v.position < length) return true;
  // An empty clip ends even when looping, since fmod by zero gives NaN. Otherwise the overshoot
  // carries over: with length 100, position 103 continues at 3.
  if (!v.s.loop || length <= 0) return false;
  v.position = std::fmod(v.position, length);
  return true;
}

void Mixer::Advance(double seconds) {
  if (seconds <= 0) return;
  Lock l(lock_);
  std::erase_if(voices_, [&](Voice& v) { return !Step(v, seconds * v.s.clip->frequency() * v.s.pitch); });
}

void Mixer::Render(float* out, int frames, int rate) {
  // Cleared before the checks below, so a rate of 0 still leaves silence in the buffer.
  std::fill(out, out + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
  if (frames <= 0 || rate <= 0) return;
  Lock l(lock_);
  for (Voice& v : voices_) {
    const AudioClip& clip = *v.s.clip;
    // Clip frames per output frame: a 44100 Hz clip at pitch 1 rendered at 48000 Hz steps by
    // 0.91875.
    const double step = static_cast<double>(clip.frequency()) * v.s.pitch / rate;
    // A muted voice still walks through its clip, so unmuting picks it up where it would have
    // been.
    const float gain = v.s.muted ? 0.0f : v.s.sourceVolume * v.s.volumeScale;
    const double length = static_cast<double>(clip.frames());
    double pos = v.position;
    for (int i = 0; i < frames && pos < length; ++i) {
      const size_t f = static_cast<size_t>(pos);
      const float t = static_cast<float>(pos - static_cast<double>(f));
      for (int c = 0; c < 2; ++c) {
        // Blends the two neighbouring frames: position 10.25 takes 75% of frame 10 and 25% of
        // frame 11.
        const float a = clip.Sample(f, c), b = clip.Sample(f + 1, c);
        out[2 * i + c] += (a + (b - a) * t) * gain;
      }
      pos += step;
      if (pos >= length && v.s.loop && length > 0) pos = std::fmod(pos, length);
    }
    v.position = pos;
  }
  std::erase_if(voices_, [](const Voice& v) { return v.position >= static_cast<double>(v.s.clip->frames()); });
  Limit(out, frames, rate);
}

// Both channels take one gain, so a loud blow on one side does not pull the image sideways. The
// gain drops at once to what keeps the frame under the ceiling and creeps back with the release.
void Mixer::Limit(float* out, int frames, int rate) {
  // Share of the remaining gap to 1 regained per frame. At 48000 Hz it is about 0.00014, which
  // closes some 63% of the gap in 0.15 s.
  const float release = 1.0f - std::exp(-1.0f / (static_cast<float>(rate) * kLimiterReleaseSeconds));
  for (int i = 0; i < frames; ++i) {
    float& l = out[2 * i];
    float& r = out[2 * i + 1];
    l *= master_;
    r *= master_;
    const float peak = std::max(std::fabs(l), std::fabs(r));
    // A peak of 1.9 needs a gain of 0.5. Taking the minimum below keeps the gain from ever
    // exceeding this.
    const float needed = peak > kLimiterCeiling ? kLimiterCeiling / peak : 1.0f;
    limiterGain_ = std::min(needed, limiterGain_ + (1.0f - limiterGain_) * release);
    l *= limiterGain_;
    r *= limiterGain_;
  }
}

int Mixer::activeVoices() const {
  Lock l(lock_);
  return static_cast<int>(voices_.size());
}
uint64_t Mixer::voicesStarted() const {
  Lock l(lock_);
  return started_;
}
uint64_t Mixer::voicesStolen() const {
  Lock l(lock_);
  return stolen_;
}
int Mixer::maxVoices() const {
  Lock l(lock_);
  return maxVoices_;
}
void Mixer::SetMaxVoices(int n) {
  Lock l(lock_);
  maxVoices_ = std::max(n, 1);
  // Drops from the front, oldest first, main voices included.
  while (static_cast<int>(voices_.size()) > maxVoices_) {
    voices_.erase(voices_.begin());
    ++stolen_;
  }
}
float Mixer::masterVolume() const {
  Lock l(lock_);
  return master_;
}
void Mixer::SetMasterVolume(float v) {
  Lock l(lock_);
  master_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

// nextId_ is left alone, so ids handed out before a reset are not given out again.
void Mixer::Reset() {
  Lock l(lock_);
  voices_.clear();
  started_ = stolen_ = 0;
  maxVoices_ = kDefaultMaxVoices;
  master_ = 1;
  limiterGain_ = 1;
}

}  // namespace engine
