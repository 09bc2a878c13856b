/*
 * Keeps the settings of an effect source and a music source and updates them as requests arrive.
 * Effect requests with a clip name only raise a counter, while music requests change the track
 * state that StopBGM later switches off.
 */
#include "combat/soundmanager.h"

#include <algorithm>

VEL_REGISTER_COMPONENT(SoundManager);

void SoundManager::Source::Reflect(engine::RecordBuilder<Source>& b) {
  b.Field("clip", &Source::clip)
      .Field("volume", &Source::volume)
      .Field("pitch", &Source::pitch)
      .Field("loop", &Source::loop)
      .Field("playing", &Source::playing);
}

void SoundManager::Reflect(engine::TypeBuilder<SoundManager>& t) {
  t.Field("sfxSource", &SoundManager::sfxSource)
      .Field("bgmSource", &SoundManager::bgmSource)
      .Field("oneShotsPlayed", &SoundManager::oneShotsPlayed);
}

void SoundManager::Awake() { Instance = this; }

void SoundManager::PlaySFX(const std::string& clip) {
  if (clip.empty()) return;
  ++oneShotsPlayed;
}

void SoundManager::PlaySFX(const std::string& clip, float volume, float pitch) {
  if (clip.empty()) return;
  const float remembered = sfxSource.pitch;
  // The pitch is borrowed for this one request and put back below, so later effects keep the
  // source's own.
  sfxSource.pitch = pitch;
  ++oneShotsPlayed;  // played at `volume` as its volume scale
  sfxSource.pitch = remembered;
}

// Out-of-range volumes are clamped: 1.5 becomes 1 and -0.2 becomes 0.
void SoundManager::SetSFXVolume(float volume) { sfxSource.volume = std::clamp(volume, 0.0f, 1.0f); }

void SoundManager::PlayBGM(const std::string& music, bool loop) {
  if (!hasBgmSource) {
    hasBgmSource = true;
    bgmSource.loop = true;
  }
  if (music.empty()) return;
  bgmSource.clip = music;
  bgmSource.loop = loop;
  bgmSource.playing = true;
}

void SoundManager::StopBGM() {
  // Clip and loop setting stay; only the playing flag drops.
  if (hasBgmSource) bgmSource.playing = false;
}
