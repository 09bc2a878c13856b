// A sound clip: PCM samples kept as floats in [-1, 1], interleaved by channel (1 or 2 channels),
// at the clip's own sample rate. Clips are shared assets named as the game names them and loaded
// once per run from content/sounds/<name>.wav (PCM 8, 16 or 24 bit, or 32-bit float).
//
// Loading reads the file with our own reader, not the audio device, so headless runs and tests
// load the same clips a window plays and know their exact length.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  static constexpr const char* kAssetKind = "sound clip";
  // nullptr when content/sounds has no such file; a file that is not a readable WAV is a
  // ContentError naming it and what was wrong.
  static std::shared_ptr<AudioClip> LoadAsset(const std::string& name);
  static bool IsLoading(const std::string& name);
  // Parses WAV bytes; throws std::runtime_error saying what is wrong.
  static std::shared_ptr<AudioClip> FromWav(const std::string& name, const std::string& bytes);

  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] int frequency() const { return sampleRate_; }
  [[nodiscard]] int channels() const { return channels_; }
  [[nodiscard]] size_t frames() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
  // Length in seconds at pitch 1.
  [[nodiscard]] float length() const;
  // Sample of `channel` at whole frame `frame` (0 past the end); a mono clip answers for both channels.
  [[nodiscard]] float Sample(size_t frame, int channel) const;

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<float> samples_;
};

}  // namespace engine
