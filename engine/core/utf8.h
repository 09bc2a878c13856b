// UTF-8 text taken apart by code point, so typed and scrambled texts never split a Chinese
// character. A malformed byte counts as one code point of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

// The length in bytes of the code point that starts with `lead`.
[[nodiscard]] inline size_t SequenceLength(unsigned char lead) {
  return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
}

[[nodiscard]] inline size_t CodePointCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += SequenceLength(static_cast<unsigned char>(s[i]))) ++n;
  return n;
}

// The first `count` code points of `s` (all of it when it has fewer).
[[nodiscard]] inline std::string Prefix(std::string_view s, size_t count) {
  size_t i = 0;
  for (size_t k = 0; k < count && i < s.size(); ++k) i += SequenceLength(static_cast<unsigned char>(s[i]));
  return std::string(s.substr(0, std::min(i, s.size())));
}

// The longest beginning of `s` of at most `maxBytes` bytes that ends on a code point's boundary:
// a text cut to fit never ends in half a character.
[[nodiscard]] inline std::string PrefixBytes(std::string_view s, size_t maxBytes) {
  size_t i = 0;
  while (i < s.size()) {
    const size_t next = i + std::min(SequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
    if (next > maxBytes) break;
    i = next;
  }
  return std::string(s.substr(0, i));
}

// One string per code point.
[[nodiscard]] inline std::vector<std::string> CodePoints(std::string_view s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const size_t n = std::min(SequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
    out.emplace_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// The fewest code points to insert, delete or replace to turn `a` into `b` (Levenshtein's
// distance, by code point, so a mistyped Chinese character counts once).
[[nodiscard]] inline size_t EditDistance(std::string_view a, std::string_view b) {
  const std::vector<std::string> from = CodePoints(a), to = CodePoints(b);
  std::vector<size_t> row(to.size() + 1);  // distances from a prefix of `from` to each prefix of `to`
  for (size_t j = 0; j <= to.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= from.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= to.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (from[i - 1] == to[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[to.size()];
}

}  // namespace engine::utf8
