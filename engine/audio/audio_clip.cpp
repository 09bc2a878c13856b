/*
 * Decodes WAV files into clips of interleaved float samples and serves them by name through a
 * shared cache. On a load, the cache's loader reads the file and FromWav walks its chunks, checks
 * the format and converts each sample. FromWav reports bad data as plain runtime errors, which the
 * loader turns into a ContentError naming the file.
 */
#include "engine/audio/audio_clip.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "engine/core/assets.h"

namespace engine {

namespace {

AssetCache<AudioClip>& Cache() {
  static AssetCache<AudioClip> cache([](const std::string& name) -> std::shared_ptr<AudioClip> {
    const std::string relative = "sounds/" + name + ".wav";
    // A missing sound gives nullptr; one that exists but can't be decoded throws.
    if (!Content::Exists(relative)) return nullptr;
    const std::string bytes = Content::ReadText(relative);  // a bounded read of a regular file
    try {
      return AudioClip::FromWav(name, bytes);
    } catch (const std::exception& e) {
      throw ContentError(relative, "$", std::string("a PCM or float WAV file (") + e.what() + ")");
    }
  });
  return cache;
}

// Little-endian: bytes 44 AC 00 00 give 44100. The casts to uint8_t matter because a signed char
// of 0x80 or more would set the upper bits. The caller must make sure four bytes are there.
uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}
uint16_t U16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

float DecodeSample(const std::string& b, size_t at, int bits, bool isFloat) {
  if (isFloat) {
    const uint32_t raw = U32(b, at);
    float f;
    // Copies the bit pattern; a pointer cast would break the aliasing rules.
    std::memcpy(&f, &raw, sizeof f);
    return f;
  }
  switch (bits) {
    // 8-bit samples are unsigned with silence at 128, unlike the wider signed ones.
    case 8: return (static_cast<float>(static_cast<uint8_t>(b[at])) - 128.0f) / 128.0f;
    case 16: return static_cast<float>(static_cast<int16_t>(U16(b, at))) / 32768.0f;
    case 24: {
      int32_t v = static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8) |
                  (static_cast<uint8_t>(b[at + 2]) << 16);
      // Extends the sign by hand: 0xFFFFFF is 16777215, and less 16777216 that is -1.
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    default: return 0;
  }
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadAsset(const std::string& name) { return Cache().Load(name); }
bool AudioClip::IsLoading(const std::string& name) { return Cache().IsLoading(name); }

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& name, const std::string& b) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
    throw std::runtime_error("no RIFF/WAVE header");
  int format = 0, channels = 0, rate = 0, bits = 0;
  size_t dataAt = 0, dataSize = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const size_t size = U32(b, at + 4);
    const size_t body = at + 8;
    // Compared by subtraction, which can't wrap because the loop condition keeps body within the
    // file.
    if (size > b.size() - body) throw std::runtime_error("chunk \"" + id + "\" runs past the end of the file");
    if (id == "fmt ") {
      if (size < 16) throw std::runtime_error("a short fmt chunk");
      format = U16(b, body);
      channels = U16(b, body + 2);
      rate = static_cast<int>(U32(b, body + 4));
      bits = U16(b, body + 14);
      if (format == 0xFFFE && size >= 26) format = U16(b, body + 24);  // extensible: the sub-format
    } else if (id == "data") {
      dataAt = body;
      dataSize = size;
    }
    // Chunks start at even offsets, so a body of 5 bytes takes up 6. Without the pad byte the next
    // id would be read one byte early.
    at = body + size + (size & 1);
  }
  if (!format) throw std::runtime_error("no fmt chunk");
  // Chunk bodies begin at offset 20 or later, so 0 can stand for none found.
  if (!dataAt) throw std::runtime_error("no data chunk");
  const bool isFloat = format == 3;
  if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24)) && !(isFloat && bits == 32))
    throw std::runtime_error("sample format " + std::to_string(format) + " with " + std::to_string(bits) +
                             " bits is not PCM 8/16/24 or float 32");
  if (channels < 1 || channels > 2) throw std::runtime_error(std::to_string(channels) + " channels (1 or 2 expected)");
  // Also rejects rates too large for int, which turn negative in the cast.
  if (rate < 1000 || rate > 192000) throw std::runtime_error("sample rate " + std::to_string(rate));
  const size_t bytesPerSample = static_cast<size_t>(bits / 8);
  // Drops an incomplete last frame: 10 bytes of 16-bit stereo hold 5 samples, of which 4 are kept.
  // The checks above rule out a zero divisor.
  const size_t count = dataSize / bytesPerSample / static_cast<size_t>(channels) * static_cast<size_t>(channels);
  std::vector<float> samples(count);
  for (size_t i = 0; i < count; ++i) samples[i] = DecodeSample(b, dataAt + i * bytesPerSample, bits, isFloat);
  return std::make_shared<AudioClip>(name, rate, channels, std::move(samples));
}

// Falls back to 44100 Hz and mono on unusable values, so length() has no zero rate to divide by.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 44100), channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples)) {}

float AudioClip::length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }

// Reading past the end gives silence. In stereo, frame 3 of channel 1 is sample 7; a mono clip
// returns its one channel whichever is asked for.
float AudioClip::Sample(size_t frame, int channel) const {
  if (frame >= frames()) return 0;
  const size_t c = channels_ == 2 ? static_cast<size_t>(channel & 1) : 0;
  return samples_[frame * static_cast<size_t>(channels_) + c];
}

}  // namespace engine
