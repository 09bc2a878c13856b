/*
 * Reads JSON files in stages and reports failures in result structs. ReadJsonFile gets the bytes
 * from ReadRegularFile, and ParseJsonText then checks for NUL bytes and nesting depth before
 * nlohmann's parser sees the text. A stage that fails fills in the error and ends the work there.
 * The depth check and the number replacement share one scanner that skips string literals, so
 * brackets and digits inside strings do not count.
 */
#include "engine/core/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

// Reads errno, so it must run before ::close or another call that may overwrite it.
std::string Reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

std::string DescribeBytes(std::size_t bytes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20, kKiB = std::size_t{1} << 10;
  char buf[64];
  if (bytes >= kMiB) {
    // Exact multiples print without a decimal, so a file one byte over a 50 MiB limit reads "50.0
    // MiB" against "50 MiB". Likewise 1536 bytes gives "1.5 KiB".
    if (bytes % kMiB == 0) std::snprintf(buf, sizeof buf, "%zu MiB", bytes / kMiB);
    else std::snprintf(buf, sizeof buf, "%.1f MiB", static_cast<double>(bytes) / static_cast<double>(kMiB));
  } else if (bytes >= kKiB) {
    if (bytes % kKiB == 0) std::snprintf(buf, sizeof buf, "%zu KiB", bytes / kKiB);
    else std::snprintf(buf, sizeof buf, "%.1f KiB", static_cast<double>(bytes) / static_cast<double>(kKiB));
  } else {
    std::snprintf(buf, sizeof buf, "%zu bytes", bytes);
  }
  return buf;
}

FileBytes ReadRegularFile(const std::string& path, std::size_t maxBytes) {
  FileBytes out;
  // Non-blocking, so that a named pipe in the file's place cannot stall the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) out.missing = true;
    else out.error = Reason("cannot read", path);
    return out;
  }
  struct stat st {};
  // Asks the open descriptor rather than the path, so the checks apply to the very file being read
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    out.error = Reason("cannot read", path);
    ::close(fd);
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    out.error = path + " is " + KindOf(st.st_mode) + ", not a regular file";
    ::close(fd);
    return out;
  }
  // Builds the message and also sets tooLarge and size in the result.
  const auto tooBig = [&](std::size_t size) {
    out.tooLarge = true;
    out.size = size;
    return path + " is " + DescribeBytes(size) + ", larger than the " + DescribeBytes(maxBytes) + " such a file may have";
  };
  out.size = static_cast<std::size_t>(st.st_size);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    out.error = tooBig(static_cast<std::size_t>(st.st_size));
    ::close(fd);
    return out;
  }
  std::string bytes;
  // Reserved only after the limit check, so an oversized file never causes a large allocation.
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) {
      out.error = Reason("cannot read", path);
      ::close(fd);
      return out;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    // Checked after each chunk, so the text can pass the limit by at most one buffer; the size
    // reported is what was read so far.
    if (bytes.size() > maxBytes) {  // it grew while being read
      out.error = tooBig(bytes.size());
      ::close(fd);
      return out;
    }
  }
  ::close(fd);
  // A filled optional marks success, even when the file is empty.
  out.bytes = std::move(bytes);
  return out;
}

namespace {

// Calls `fn(i)` for every byte of `text` outside string literals; `fn` may move `i` forward (and
// change text from `i` on) and returns false to stop.
template <class Text, class Fn>
void ForEachOutsideStrings(Text& text, Fn&& fn) {
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (ch == '\\') escaped = true;
      else if (ch == '"') inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (!fn(i)) {
      return;
    }
  }
}

}  // namespace

int JsonNestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  ForEachOutsideStrings(text, [&](size_t& i) {
    const char ch = text[i];
    // For [{"a":[]}] the deepest level is 3. Bracket kinds are not matched and stray closers are
    // ignored; the parser judges syntax.
    if (ch == '[' || ch == '{') deepest = std::max(deepest, ++depth);
    else if ((ch == ']' || ch == '}') && depth > 0) --depth;
    // Ends the scan at the first level past the limit, so the result is then limit + 1, not the
    // true depth.
    return deepest <= limit;
  });
  return deepest;
}

int NullOverflowingNumbers(std::string& text, std::string* first) {
  int replaced = 0;
  ForEachOutsideStrings(text, [&](size_t& i) {
    const char ch = text[i];
    if (ch != '-' && (ch < '0' || ch > '9')) return true;
    size_t end = i;
    while (end < text.size() && std::strchr("0123456789+-.eE", text[end]) != nullptr) ++end;
    // Copied because strtod needs a terminated string holding just this number.
    const std::string token = text.substr(i, end - i);
    // strtod turns 1e400 into infinity, while a number too small comes back finite and is left
    // alone.
    if (!std::isfinite(std::strtod(token.c_str(), nullptr))) {
      if (replaced++ == 0 && first) *first = token;
      text.replace(i, end - i, "null");
      end = i + 4;
    }
    // The scanner's own ++i follows, so this stops on the token's last character. In [1e400,2] the
    // text becomes [null,2], i ends at 4 and the comma at 5 comes next.
    i = end - 1;
    return true;
  });
  return replaced;
}

std::size_t FindNulByte(std::string_view text) { return text.find('\0'); }

std::string DescribeNulByte(std::size_t at) {
  return "a NUL byte at byte " + std::to_string(at + 1) + " (JSON text holds none)";
}

std::string DumpJson(const nlohmann::json& j, int indent) {
  return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

JsonDocument ParseJsonText(std::string_view text, const std::string& file) {
  JsonDocument out;
  auto fail = [&](std::string reason) {
    // Uses reason before the next line moves it away.
    out.error = file + ": not valid JSON (" + reason + ")";
    out.reason = std::move(reason);
  };
  if (const std::size_t nul = FindNulByte(text); nul != std::string_view::npos) {
    out.byte = nul + 1;
    fail(DescribeNulByte(nul));
    return out;
  }
  // Passing the limit lets the scan stop early; it runs before parsing so that no overly deep
  // document is built.
  if (JsonNestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
    fail("arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return out;
  }
  try {
    out.json = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // parse_error is caught first because it derives from the exception type below, and it carries
    // the byte position.
    out.byte = e.byte;
    fail(e.what());
  } catch (const nlohmann::json::exception& e) {  // out_of_range: a number too large for a double
    fail(e.what());
  } catch (const std::exception& e) {
    fail(e.what());
  }
  return out;
}

JsonDocument ReadJsonFile(const std::string& path, std::size_t maxBytes) {
  FileBytes f = ReadRegularFile(path, maxBytes);
  // Tests presence, not length: an empty file goes on to the parser, which rejects it as a syntax
  // error.
  if (!f.bytes) {
    JsonDocument out;
    out.missing = f.missing;
    out.error = f.error;
    out.reason = f.error;
    return out;
  }
  return ParseJsonText(*f.bytes, path);
}

}  // namespace engine
