/*
 * Turns label markup into lines of same-style runs in one left-to-right pass. Parser walks the
 * string, ReadTag recognises a tag, Open applies it to a copy of the current style, and a stack of
 * saved styles lets a closing tag bring back what was in force before. When any of these steps
 * refuses a tag, its '<' is appended as an ordinary character and scanning goes on with the next
 * one. StripRichText runs the same parse and joins the text of the runs, so both agree on what
 * counts as a tag.
 */
#include "engine/ui/rich_text.h"

#include <cstdlib>
#include <utility>

namespace engine {

namespace {

struct NamedColor {
  const char* name;
  Color color;
};

// Matched by exact comparison, so names are case-sensitive: "Red" is not found.
constexpr NamedColor kNamedColors[] = {
    {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"orange", {1, 0.647f, 0, 1}},
    {"purple", {0.5f, 0, 0.5f, 1}},
    {"brown", {0.647f, 0.165f, 0.165f, 1}},
    {"lime", {0, 1, 0, 1}},
    {"teal", {0, 0.5f, 0.5f, 1}},
    {"navy", {0, 0, 0.5f, 1}},
    {"maroon", {0.5f, 0, 0, 1}},
    {"olive", {0.5f, 0.5f, 0, 1}},
    {"silver", {0.753f, 0.753f, 0.753f, 1}},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads two characters from `at` without a bounds check, so the caller must have checked the
// length first. "80" gives 8 * 16 + 0 = 128, stored as 128 / 255, about 0.502. A bad digit leaves
// `out` untouched.
bool ParseHexByte(const std::string& s, size_t at, float& out) {
  const int hi = HexDigit(s[at]), lo = HexDigit(s[at + 1]);
  if (hi < 0 || lo < 0) return false;
  out = float(hi * 16 + lo) / 255.0f;
  return true;
}

std::string Unquote(const std::string& v) {
  // The size check keeps a lone quote from counting as both the opening and the closing one. Only
  // one matching pair is removed; mismatched quotes stay in the value.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

enum class TagKind { Color, Size, Bold, Italic };

// One open tag and the style it replaced.
struct OpenTag {
  TagKind kind;
  // The whole style, not just the property the tag changes, so closing needs no logic per kind.
  TextRun saved;
};

// A tag at `text[at]` ('<'); false when it is not one we understand (it then stays literal).
struct Tag {
  TagKind kind;
  bool closing = false;
  std::string value;
  size_t length = 0;
};

// When this returns false, `tag` may already be partly filled in, so its contents count only on
// success.
bool ReadTag(const std::string& text, size_t at, Tag& tag) {
  // The first '>' ends the tag, even one inside a quoted value.
  const size_t end = text.find('>', at);
  if (end == std::string::npos) return false;
  std::string body = text.substr(at + 1, end - at - 1);
  // Counts both brackets: "<b>" at 0 has its '>' at 2, giving 3.
  tag.length = end - at + 1;
  tag.closing = !body.empty() && body.front() == '/';
  if (tag.closing) body.erase(0, 1);
  const size_t eq = body.find('=');
  std::string name = eq == std::string::npos ? body : body.substr(0, eq);
  tag.value = eq == std::string::npos ? std::string() : Unquote(body.substr(eq + 1));
  // A closing tag carries no value, so "</color=red>" stays literal.
  if (tag.closing && eq != std::string::npos) return false;
  if (name == "color")
    tag.kind = TagKind::Color;
  else if (name == "size")
    tag.kind = TagKind::Size;
  else if (name == "b")
    tag.kind = TagKind::Bold;
  else if (name == "i")
    tag.kind = TagKind::Italic;
  else
    return false;
  if (tag.closing) return true;
  const bool needsValue = tag.kind == TagKind::Color || tag.kind == TagKind::Size;
  // Cuts both ways: "<color>" lacks its value and "<b=1>" has one too many, and both are refused.
  // "<color=>" passes here and is refused later by Open, as an empty string is no colour.
  return needsValue == (eq != std::string::npos);
}

// Applies an opening tag to the style; false for a bad value.
bool Open(const Tag& tag, TextRun& style) {
  switch (tag.kind) {
    case TagKind::Color: {
      Color c;
      if (!ParseRichTextColor(tag.value, c)) return false;
      style.color = c;
      return true;
    }
    case TagKind::Size: {
      char* end = nullptr;
      const long n = std::strtol(tag.value.c_str(), &end, 10);
      // The number must run to the end of the value, so "12px" is refused. The range 1 to 4096 is
      // tested while `n` is still a long, which also catches the saturated result strtol gives on
      // overflow and keeps the cast to int exact.
      if (tag.value.empty() || *end != '\0' || n <= 0 || n > 4096) return false;
      style.size = int(n);
      return true;
    }
    case TagKind::Bold:
      style.bold = true;
      return true;
    case TagKind::Italic:
      style.italic = true;
      return true;
  }
  return false;
}

class Parser {
 public:
  // Starting with one line means empty text yields a single blank line, and Append can rely on
  // lines_.back().
  explicit Parser(bool rich) : rich_(rich) { lines_.emplace_back(); }

  std::vector<TextLine> Run(const std::string& text) {
    // The loop has no step of its own: each branch advances `i`, TakeTag doing so only on success.
    // In "<<b>x" the tag read at 0 has the unknown name "<b", so the first '<' becomes text and
    // "<b>" is then recognised at 1.
    for (size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (c == '\n') {
        // Neither the style nor the open tags are reset, so a tag can span lines. Text ending in
        // '\n' gets a final blank line.
        lines_.emplace_back();
        ++i;
      } else if (c == '\r') {
        ++i;
      } else if (c == '<' && rich_ && TakeTag(text, i)) {
        // consumed
      } else {
        Append(c);
        ++i;
      }
    }
    // Moves the result out of the member, so a Parser is good for one Run.
    return std::move(lines_);
  }

 private:
  bool TakeTag(const std::string& text, size_t& i) {
    Tag tag;
    if (!ReadTag(text, i, tag)) return false;
    if (tag.closing) {
      // Only the innermost tag can be closed. In "<b><i>x</b>" the "</b>" becomes text and both
      // tags stay open.
      if (open_.empty() || open_.back().kind != tag.kind) return false;
      style_ = open_.back().saved;
      open_.pop_back();
    } else {
      // Works on a copy so that a refused value leaves the current style as it was. The old style
      // must go on the stack before `next` replaces it.
      TextRun next = style_;
      if (!Open(tag, next)) return false;
      open_.push_back({tag.kind, style_});
      style_ = next;
    }
    i += tag.length;
    return true;
  }

  void Append(char c) {
    auto& runs = lines_.back().runs;
    // Compares the style fields but not the text, which differs between runs. A run is created
    // only when a character arrives, so "a<b></b>c" ends up as the single run "ac".
    const bool sameStyle = !runs.empty() && runs.back().color == style_.color && runs.back().size == style_.size &&
                           runs.back().bold == style_.bold && runs.back().italic == style_.italic;
    if (!sameStyle) {
      runs.push_back(style_);
      runs.back().text.clear();
    }
    runs.back().text.push_back(c);
  }

  bool rich_;
  std::vector<TextLine> lines_;
  TextRun style_;
  std::vector<OpenTag> open_;
};

}  // namespace

bool ParseRichTextColor(const std::string& value, Color& out) {
  if (!value.empty() && value.front() == '#') {
    // Besides fixing the two accepted forms, the length test guarantees that the digits
    // ParseHexByte reads exist.
    if (value.size() != 7 && value.size() != 9) return false;
    // Filled separately so `out` keeps its value when a later digit is bad. Alpha stays 1 for the
    // short form: "#ff8000" gives 1, 0.502, 0, 1.
    Color c{0, 0, 0, 1};
    if (!ParseHexByte(value, 1, c.r) || !ParseHexByte(value, 3, c.g) || !ParseHexByte(value, 5, c.b)) return false;
    if (value.size() == 9 && !ParseHexByte(value, 7, c.a)) return false;
    out = c;
    return true;
  }
  for (const NamedColor& n : kNamedColors)
    if (value == n.name) {
      out = n.color;
      return true;
    }
  return false;
}

std::vector<TextLine> ParseRichText(const std::string& text, bool rich) { return Parser(rich).Run(text); }

std::string StripRichText(const std::string& text) {
  std::string out;
  const std::vector<TextLine> lines = ParseRichText(text, true);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Puts back the breaks that parsing removed, between lines only. Since '\r' was dropped,
    // "a\r\nb" comes back as "a\nb".
    if (i > 0) out.push_back('\n');
    for (const TextRun& r : lines[i].runs) out += r.text;
  }
  return out;
}

}  // namespace engine
