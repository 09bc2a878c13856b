/*
 * Turns JSON descriptions of input into InputEvents ordered by frame. There are two ways in: Parse
 * takes a document already in memory, and Load reads a file and converts each array element as the
 * JSON parser completes it. Both give every element to its own EntryParser, which checks it
 * strictly and throws ContentError with the element's path at the first problem. Both then sort
 * the result by frame, which the playback in InputSystem::FrameBegin depends on.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <array>

#include "engine/core/json_file.h"

namespace engine {
namespace {

// The keys that name an action. Each needs its own branch in EntryParser::Parse, because the last
// branch there takes whatever is left as "focus".
constexpr std::array<const char*, 7> kActions = {"down", "up", "wheel", "mouse", "touch", "platform", "focus"};

// "[index]", the path of an entry in an error. Appended piece by piece: g++ 12 misreads a literal
// prefixed to a temporary string as an overlapping copy.
std::string EntryPath(size_t index) {
  std::string path = "[";
  path += std::to_string(index);
  path += ']';
  return path;
}

// Checks and converts one array element. It keeps references to the JSON value and the file name,
// so it is made as a temporary and used at once. The value is const, and looking up an absent key
// in a const object is not allowed by the JSON library, so each key is known to exist before it is
// indexed.
class EntryParser {
 public:
  EntryParser(const Json& j, const std::string& file, size_t index)
      : j_(j), file_(file), path_(EntryPath(index)) {}

  InputScript::Entry Parse() {
    // Comes first because the key lookups that follow make sense only on an object.
    if (!j_.is_object()) Fail("", "an object such as {\"frame\": 10, \"down\": 100}");
    InputScript::Entry e;
    e.frame = ParseFrame();
    std::string action = FindAction();
    if (action == "down" || action == "up") {
      e.event.kind = InputEvent::Kind::Key;
      e.event.key = ParseKey(action);
      e.event.down = action == "down";
    } else if (action == "wheel") {
      e.event.kind = InputEvent::Kind::Wheel;
      const Json& w = j_["wheel"];
      // A plain number is vertical scroll: "wheel": 1 becomes (0, 1).
      e.event.position = w.is_number() ? Vec2{0, Number(w, ".wheel")} : ParsePoint("wheel", "a number or [x, y]");
    } else if (action == "mouse") {
      e.event.kind = InputEvent::Kind::MouseMove;
      e.event.position = ParsePoint("mouse", "[x, y] in reference pixels");
    } else if (action == "touch") {
      ParseTouch(e.event);
    } else if (action == "platform") {
      e.event.kind = InputEvent::Kind::Platform;
      e.event.platform = ParsePlatform();
    } else {
      e.event.kind = InputEvent::Kind::Focus;
      if (!j_["focus"].is_boolean()) Fail(".focus", "true or false");
      // Focus events carry gained or lost in the same flag that keys use for pressed or released.
      e.event.down = j_["focus"].get<bool>();
    }
    // Runs after the action's values are parsed, so a bad value is reported ahead of a stray
    // field.
    CheckFields(action);
    return e;
  }

 private:
  // Being noreturn lets ParseKey and ParsePlatform end in a Fail without a return value. The field
  // brings its own dot: entry 3 with ".down" gives "[3].down", and an empty field names the whole
  // entry.
  [[noreturn]] void Fail(const std::string& field, const std::string& expected) const {
    throw ContentError(file_, path_ + field, expected);
  }

  int64_t ParseFrame() const {
    if (!j_.contains("frame")) Fail(".frame", "a \"frame\" number (the frame the event applies in)");
    const Json& f = j_["frame"];
    int64_t frame = -1;
    // The type is tested first, so 10.0 is refused although its value is whole. JsonNumberFits
    // also stores the converted number in frame.
    if (!f.is_number_integer() || !JsonNumberFits(f, frame) || frame < 0)
      Fail(".frame", "a frame number 0 or more (got " + detail::JsonValueText(f) + ")");
    return frame;
  }

  std::string FindAction() const {
    std::string found;
    // Goes through the whole list even after a match, to catch a second action: an entry with both
    // "down" and "up" is refused instead of losing one of them.
    for (const char* a : kActions) {
      if (!j_.contains(a)) continue;
      if (!found.empty()) Fail("", "one action per entry (has both \"" + found + "\" and \"" + a + "\")");
      found = a;
    }
    if (found.empty()) Fail("", "one of \"down\", \"up\", \"wheel\", \"mouse\", \"touch\", \"platform\", \"focus\"");
    return found;
  }

  void CheckFields(const std::string& action) const {
    for (const auto& [key, value] : j_.items()) {
      // Refusing unknown keys turns a misspelled field into an error, where it would otherwise be
      // silently ignored. "phase" and "at" are accepted only beside "touch".
      bool known = key == "frame" || key == action || key == "comment" ||
                   (action == "touch" && (key == "phase" || key == "at"));
      if (!known) Fail("." + key, "no field \"" + key + "\" in a \"" + action + "\" entry");
    }
  }

  // A number that fits a float (positions and wheel turns).
  float Number(const Json& v, const std::string& field) const {
    float f = 0;
    if (!JsonNumberFits(v, f)) Fail(field, NumberRangeText<float>() + " (got " + detail::JsonValueText(v) + ")");
    return f;
  }

  // The field is the action itself, "down" or "up", whose value holds the key. A number must be a
  // code in the key table; a name is matched without regard to case, so "left shift" works.
  KeyCode ParseKey(const std::string& field) const {
    const Json& k = j_[field];
    if (k.is_number_integer()) {
      int code = 0;
      if (!JsonNumberFits(k, code) || !IsDefinedKeyCode(code))
        Fail("." + field, "a defined key code (got " + detail::JsonValueText(k) + ")");
      return static_cast<KeyCode>(code);
    }
    if (k.is_string()) {
      if (auto code = KeyCodeFromName(k.get<std::string>())) return *code;
      Fail("." + field, "a key name such as \"Space\" (got \"" + k.get<std::string>() + "\")");
    }
    Fail("." + field, "a key code number or key name");
  }

  Vec2 ParsePoint(const std::string& field, const std::string& expected) const {
    const Json& p = j_[field];
    // The size is checked before the elements are indexed, and the order of these tests keeps that
    // so.
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) Fail("." + field, expected);
    return {Number(p[0], "." + field + "[0]"), Number(p[1], "." + field + "[1]")};
  }

  void ParseTouch(InputEvent& ev) const {
    ev.kind = InputEvent::Kind::Touch;
    const Json& id = j_["touch"];
    if (!id.is_number_integer() || !JsonNumberFits(id, ev.touchId))
      Fail(".touch", "a finger id (" + NumberRangeText<int>() + ", got " + detail::JsonValueText(id) + ")");
    if (!j_.contains("phase") || !j_["phase"].is_string())
      Fail(".phase", "a touch phase: began, moved, stationary, ended or canceled");
    static const std::array<std::pair<const char*, TouchPhase>, 5> phases = {{
        {"began", TouchPhase::Began}, {"moved", TouchPhase::Moved}, {"stationary", TouchPhase::Stationary},
        {"ended", TouchPhase::Ended}, {"canceled", TouchPhase::Canceled}}};
    const std::string name = j_["phase"].get<std::string>();
    auto it = std::find_if(phases.begin(), phases.end(), [&](const auto& p) { return name == p.first; });
    if (it == phases.end())
      Fail(".phase", "a touch phase: began, moved, stationary, ended or canceled (got \"" + name + "\")");
    ev.phase = it->second;
    bool ending = ev.phase == TouchPhase::Ended || ev.phase == TouchPhase::Canceled;
    // Lets ApplyTouch tell an end without a position from one at (0, 0): {"touch": 1, "phase":
    // "ended"} ends the touch where it last was. The other phases, stationary included, must give
    // "at".
    ev.hasPosition = j_.contains("at");
    if (!ev.hasPosition && !ending) Fail(".at", "the touch position \"at\": [x, y]");
    if (ev.hasPosition) ev.position = ParsePoint("at", "[x, y] in reference pixels");
  }

  PlatformKind ParsePlatform() const {
    const Json& p = j_["platform"];
    // A value that is not a string becomes an empty name, which matches none of the three and ends
    // in the same error.
    std::string name = p.is_string() ? p.get<std::string>() : "";
    if (name == "desktop") return PlatformKind::Desktop;
    if (name == "mobile") return PlatformKind::Mobile;
    if (name == "console") return PlatformKind::Console;
    Fail(".platform", "\"desktop\", \"mobile\" or \"console\"");
  }

  const Json& j_;
  const std::string& file_;
  std::string path_;
};

}  // namespace

InputScript InputScript::Parse(const Json& doc, const std::string& file) {
  if (!doc.is_array()) throw ContentError(file, "", "an array of input events");
  InputScript s;
  for (size_t i = 0; i < doc.size(); ++i) s.entries_.push_back(EntryParser(doc[i], file, i).Parse());
  // The sort must be stable: a "down" and an "up" of one key in the same frame mean a tap in that
  // order and something else when swapped.
  std::stable_sort(s.entries_.begin(), s.entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
  return s;
}

InputScript InputScript::Load(const std::string& path) {
  FileBytes f = ReadRegularFile(path, kMaxFileBytes);
  // Tested before the missing bytes, so an oversized file gets the message about its size.
  if (f.tooLarge)
    throw ContentError(path, "", "a scripted input file of at most " + DescribeBytes(kMaxFileBytes) + " (this one is " +
                                     DescribeBytes(f.size) + ")");
  if (!f.bytes) throw ContentError(path, "", f.missing ? "a readable input script file (there is none)"
                                                       : "a readable input script file (" + f.error + ")");
  // The JSON library would end the document at a NUL byte and drop the rest of the script unseen.
  if (const size_t nul = FindNulByte(*f.bytes); nul != std::string::npos)
    throw ContentError(path, "", "valid JSON (" + DescribeNulByte(nul) + ")");
  // Entry by entry: each is turned into an event as soon as it is parsed and then dropped, so a
  // long script costs its events, not a document tree many times the file's size.
  InputScript s;
  // Position of the element being read, used in error paths. It advances once per finished
  // element, so it matches the index in the file's array.
  size_t index = 0;
  bool top = true;
  Json::parser_callback_t keep = [&](int depth, Json::parse_event_t event, Json& parsed) {
    // The first event is the start of the outermost value, so anything other than an array is
    // refused before its contents are read.
    if (top) {
      top = false;
      if (event != Json::parse_event_t::array_start) throw ContentError(path, "", "an array of input events");
      return true;
    }
    // Checked as each event arrives, so a deeply nested entry is stopped on the way down and not
    // after it has been built.
    if (depth > kMaxJsonDepth)
      throw ContentError(path, EntryPath(index),
                         "arrays and objects nested at most " + std::to_string(kMaxJsonDepth) + " deep");
    // Depth 1 is directly inside the outer array. Plain values and nested arrays count as finished
    // elements too, so that a stray 5 reaches EntryParser and is refused there as not being an
    // object.
    const bool elementDone = depth == 1 && (event == Json::parse_event_t::object_end ||
                                            event == Json::parse_event_t::array_end || event == Json::parse_event_t::value);
    if (!elementDone) return true;
    s.entries_.push_back(EntryParser(parsed, path, index++).Parse());
    // False tells the parser to discard the element just converted.
    return false;
  };
  // Entries are checked while the text is still being parsed, so a bad entry is reported ahead of
  // a syntax error further on. Only the library's own exceptions are translated here; a
  // ContentError from the callback passes through with its entry path.
  try {
    const Json emptied = Json::parse(f.bytes->begin(), f.bytes->end(), keep);  // every entry was dropped
    (void)emptied;
  } catch (const Json::exception& e) {  // bad syntax, or a number too large for a double
    throw ContentError(path, "", std::string("valid JSON (") + e.what() + ")");
  }
  std::stable_sort(s.entries_.begin(), s.entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
  return s;
}

}  // namespace engine
