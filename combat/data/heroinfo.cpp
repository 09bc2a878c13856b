/*
 * Resolves a hero's texts and levels with fallbacks, and mends loaded content. Blank checks decode
 * UTF-8 one code point at a time; ShownName falls back to HeroId, which falls back to the asset's
 * name. Validated runs after the fields are read and changes the asset in place.
 */
#include "combat/data/heroinfo.h"

#include <algorithm>

#include "engine/core/log.h"

namespace {

// The white-space code points of Unicode (the ones a text field may carry between words).
bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The next code point of UTF-8 text at `i` (advanced past it); a malformed byte reads as itself, which
// is not white space.
char32_t NextCodePoint(const std::string& s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the number of continuation bytes; 4 marks a byte that cannot
  // lead.
  const size_t extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 4;
  if (extra == 0 || extra == 4 || i + extra >= s.size()) {
    ++i;
    return extra == 0 ? b : 0xFFFD;
  }
  // Keeps the lead byte's payload bits. For E3 80 80, extra is 2 and the mask 0x0F, leaving 3; two
  // shifts by 6 give 0x3000, the ideographic space.
  char32_t c = b & (0x3F >> extra);
  for (size_t k = 1; k <= extra; ++k) {
    const auto cont = static_cast<unsigned char>(s[i + k]);
    if ((cont >> 6) != 0x2) {
      // Steps over the lead byte only, so the byte that broke the sequence is read afresh.
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (cont & 0x3F);
  }
  i += extra + 1;
  return c;
}

}  // namespace

std::string HeroLevelEffect::ShownDescription() const {
  return HeroInfo::IsBlank(description) ? kPlaceholderDescription : description;
}

bool HeroInfo::IsBlank(const std::string& s) {
  for (size_t i = 0; i < s.size();)
    if (!IsWhiteSpace(NextCodePoint(s, i))) return false;
  return true;
}

std::string HeroInfo::HeroId() const { return IsBlank(Id) ? name : Id; }

std::string HeroInfo::ShownName() const { return IsBlank(Name) ? HeroId() : Name; }

HeroLevelEffect HeroInfo::GetLevelEffect(int level) const {
  // With duplicate levels the earliest entry wins; empty slots are skipped.
  for (const auto& e : levelEffects)
    if (e && e->level == level) return *e;
  return HeroLevelEffect{level, 1, HeroLevelEffect::kPlaceholderDescription};
}

void HeroInfo::Validated(const engine::LoadContext& ctx) {
  const auto outOfRange = [](const std::optional<HeroLevelEffect>& e) {
    // An empty slot is not out of range, so it survives the erase.
    return e && (e->level < kMinLevel || e->level > kMaxLevel);
  };
  // Warns before erasing, so the index in the message still matches the content file.
  for (size_t i = 0; i < levelEffects.size(); ++i)
    if (outOfRange(levelEffects[i]))
      engine::Log::Warning(ctx.File() + ": levelEffects[" + std::to_string(i) + "] is for level " +
                           std::to_string(levelEffects[i]->level) + ", outside 1 to 6; left out");
  levelEffects.erase(std::remove_if(levelEffects.begin(), levelEffects.end(), outOfRange), levelEffects.end());
  if (energyBarSpriteIndex < 0) {
    engine::Log::Warning(ctx.File() + ": energyBarSpriteIndex " + std::to_string(energyBarSpriteIndex) +
                         " is below 0; the first energy bar is used");
    energyBarSpriteIndex = 0;
  }
}
