// Reading JSON that comes from outside the code: stored settings, the save file, content files and
// scripted input. Such a file may be anything a player, a tool or a broken disk leaves behind, so:
//   - only a regular file is read: a named pipe, a device or a folder in its place is an error at
//     once, never a read that blocks;
//   - its size is bounded (the limit is named in the error);
//   - nesting deeper than kMaxJsonDepth is an error (copying or printing such a document would
//     recurse that deep);
//   - a NUL byte anywhere is an error: JSON text never holds one (inside a string it is written
//     \u0000), and the JSON library would take it for the end of the text, welcoming
//     `{"v":1}\0anything` and silently dropping the rest of a file;
//   - every error of the JSON library (bad syntax, a number too large for a double such as 1e400,
//     invalid UTF-8...) is caught and reported naming the file.
// Nothing here throws. Writing JSON that holds outside text goes through DumpJson, which never
// throws either.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

inline constexpr std::size_t kMaxJsonFileBytes = std::size_t{64} << 20;  // 64 MiB
inline constexpr int kMaxJsonDepth = 512;

struct FileBytes {
  std::optional<std::string> bytes;  // the whole file when it was read
  bool missing = false;              // there is no such file (error stays empty)
  bool tooLarge = false;             // it holds more than the limit (`size` says how much)
  std::size_t size = 0;              // the file's size, when known
  std::string error;                 // why it could not be read, naming the file
};

// The file's bytes, at most `maxBytes` of them (a longer file is an error).
FileBytes ReadRegularFile(const std::string& path, std::size_t maxBytes = kMaxJsonFileBytes);

struct JsonDocument {
  std::optional<nlohmann::json> json;  // the document when it was read and parsed
  bool missing = false;                // there is no such file (error and reason stay empty)
  std::string error;                   // what was wrong, naming the file
  std::string reason;                  // why, without the file's name (the JSON library's words)
  std::size_t byte = 0;                // where a syntax error was found (1-based; 0 when none)
  explicit operator bool() const { return json.has_value(); }
};

// Parses `text`; `file` names it in errors.
JsonDocument ParseJsonText(std::string_view text, const std::string& file);
// Reads and parses a file with the rules above.
JsonDocument ReadJsonFile(const std::string& path, std::size_t maxBytes = kMaxJsonFileBytes);

// Where the first NUL byte of `text` is (0-based), or std::string_view::npos when it has none.
[[nodiscard]] std::size_t FindNulByte(std::string_view text);
// What a NUL byte at `at` (0-based) makes of a JSON text, for error messages.
[[nodiscard]] std::string DescribeNulByte(std::size_t at);

// The JSON text of `j` (`indent` as nlohmann's dump). Text that is not valid UTF-8 (a name cut in
// the middle of a character, bytes from a peer) comes out with U+FFFD in its place instead of
// throwing: a log line or a summary must never end the game.
[[nodiscard]] std::string DumpJson(const nlohmann::json& j, int indent = -1);

// How deeply arrays and objects nest in `text` (strings skipped); stops counting past `limit`.
int JsonNestingDepth(std::string_view text, int limit = kMaxJsonDepth);
// Replaces every number too large for a double (1e400, which makes the whole document unreadable)
// by null, so that the rest of the document can still be read. Returns how many; `first` gets the
// first as written.
int NullOverflowingNumbers(std::string& text, std::string* first = nullptr);
// The byte count as people read it ("16 MiB", "50.0 MiB", "812 bytes").
std::string DescribeBytes(std::size_t bytes);

}  // namespace engine
