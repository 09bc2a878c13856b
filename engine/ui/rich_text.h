// Rich-text markup of UI labels, split into lines of runs that share a style.
//
// Tags: <color=#rrggbb>, <color=#rrggbbaa> or <color=name> (red, green, blue, white, black, yellow,
// cyan, magenta, grey/gray, orange, purple, brown, lime, teal, navy, maroon, olive, silver; the value
// may be quoted) ... </color>; <size=N> ... </size>; <b> ... </b> and <i> ... </i>. Tags nest; an
// unclosed tag lasts to the end of the text. A tag that is not one of these, a malformed one, or a
// closing tag that does not close the innermost open tag stays in the text as written. Lines break
// at '\n' ('\r' is dropped).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextRun {
  std::string text;
  std::optional<Color> color;  // none: the label's colour
  int size = 0;                // 0: the label's font size
  bool bold = false;
  bool italic = false;
  bool operator==(const TextRun&) const = default;
};

struct TextLine {
  std::vector<TextRun> runs;  // may be empty (a blank line)
};

// Parses `text`; with `rich` false the tags are plain characters.
[[nodiscard]] std::vector<TextLine> ParseRichText(const std::string& text, bool rich = true);
// The text without its (recognised) tags.
[[nodiscard]] std::string StripRichText(const std::string& text);
// "#rrggbb", "#rrggbbaa" or a colour name as above; false when it is none of these.
bool ParseRichTextColor(const std::string& value, Color& out);

}  // namespace engine
