#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <set>
#include <vector>

#include "engine/core/time.h"

namespace engine {
namespace {

struct LogState {
  LogLevel minimum = LogLevel::Info;
  std::set<std::string> once;
  std::vector<Log::Capture*> captures;
};
LogState& L() {
  static LogState s;
  return s;
}

const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

// The latest lines, as written, in one buffer: at most kKeptLines (then the older half goes, as
// it always has) and, should lines run long, at most kKeptBytes.
constexpr size_t kKeptLines = 10000;
constexpr size_t kKeptBytes = size_t{4} << 20;

// Writes into a string the serializer is pointed at once, so that writing a value allocates only
// when a line is longer than any before.
class LineOutput final : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  explicit LineOutput(std::string& line) : line_(line) {}
  void write_character(char c) override { line_.push_back(c); }
  void write_characters(const char* s, std::size_t length) override { line_.append(s, length); }

 private:
  std::string& line_;
};

struct EventState {
  std::FILE* file = nullptr;
  std::string path;
  std::string writeError;
  std::map<std::string, int64_t, std::less<>> counts;
  // Kept lines: text_ holds them end to end, starts_ where each begins; firstSeq_ numbers the
  // first of them among every line kept since the last clear.
  std::string text;
  std::vector<size_t> starts;
  uint64_t firstSeq = 0;
  // Recent(): the kept lines parsed, from parsedSeq on.
  std::vector<nlohmann::json> parsed;
  uint64_t parsedSeq = 0;
  // The line being written, and the serializer that writes JSON values into it exactly as
  // json::dump would (no ASCII escaping; bytes that are not UTF-8 replaced).
  std::string line;
  std::shared_ptr<LineOutput> output = std::make_shared<LineOutput>(line);
  nlohmann::detail::serializer<nlohmann::json> serializer{output, ' ', nlohmann::json::error_handler_t::replace};
  // Scratch values the serializer writes: assigning to them reuses their storage.
  nlohmann::json scratchText = nlohmann::json::string_t();
  nlohmann::json scratchNumber = 0;

  EventState() {
    text.reserve(kKeptBytes);
    starts.reserve(kKeptLines + 1);
    line.reserve(512);
  }

  void WriteText(std::string_view s) {
    scratchText.get_ref<nlohmann::json::string_t&>().assign(s);
    serializer.dump(scratchText, false, false, 0);
  }
  void WriteValue(const EventValue& v) {
    switch (v.kind()) {
      case EventValue::Kind::Flag: line += v.flag() ? "true" : "false"; return;
      case EventValue::Kind::Signed: scratchNumber = v.signedValue(); break;
      case EventValue::Kind::Unsigned: scratchNumber = v.unsignedValue(); break;
      case EventValue::Kind::Float: scratchNumber = v.floatValue(); break;
      case EventValue::Kind::Text: WriteText(v.text()); return;
    }
    serializer.dump(scratchNumber, false, false, 0);
  }
  void Keep(std::string_view l) {
    if (text.size() + l.size() > kKeptBytes && !starts.empty()) DropOldest(starts.size() / 2 + 1);
    starts.push_back(text.size());
    text.append(l);
    if (starts.size() > kKeptLines) DropOldest(kKeptLines / 2);
  }
  void DropOldest(size_t n) {
    n = std::min(n, starts.size());
    const size_t cut = n < starts.size() ? starts[n] : text.size();
    text.erase(0, cut);
    starts.erase(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(n));
    for (size_t& at : starts) at -= cut;
    firstSeq += n;
  }
  [[nodiscard]] std::string_view KeptLine(size_t i) const {
    const size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
    return std::string_view(text).substr(starts[i], end - starts[i]);
  }
};
EventState& E() {
  static EventState s;
  return s;
}

// Writes the finished line (E().line) to the file, the kept lines and the count of its name.
void Record(std::string_view event) {
  auto& e = E();
  e.line += '\n';
  if (e.file && e.writeError.empty()) {
    if (std::fwrite(e.line.data(), 1, e.line.size(), e.file) != e.line.size() || std::fflush(e.file) != 0) {
      e.writeError = "writing " + e.path + " failed: " + std::strerror(errno);
      Log::Error("event log: " + e.writeError + "; no more events are written");
    }
  }
  auto it = e.counts.find(event);
  if (it == e.counts.end()) it = e.counts.emplace(std::string(event), 0).first;
  ++it->second;
  e.Keep(std::string_view(e.line).substr(0, e.line.size() - 1));
}

int64_t EventFrame() { return std::max<int64_t>(0, Time::frameCount()); }  // a load before the first frame counts as frame 0

}  // namespace

void Log::Write(LogLevel level, const std::string& message) {
  auto& s = L();
  for (Capture* c : s.captures) {
    c->text += message;
    c->text += '\n';
  }
  if (level < s.minimum) return;
  std::cerr << "[" << LevelName(level) << "] " << message << '\n';
}

void Log::Once(LogLevel level, const std::string& key, const std::string& message) {
  if (!L().once.insert(key).second) return;
  Write(level, message);
}

void Log::SetMinimumLevel(LogLevel l) { L().minimum = l; }
void Log::ResetOnce() { L().once.clear(); }

Log::Capture::Capture() { L().captures.push_back(this); }
Log::Capture::~Capture() { std::erase(L().captures, this); }
bool Log::Capture::Contains(const std::string& t) const { return text.find(t) != std::string::npos; }

bool GameEvents::Open(const std::string& path) {
  auto& e = E();
  (void)Close();
  e.path = path;
  e.writeError.clear();
  // Non-blocking, so that a named pipe nobody reads fails at once instead of stalling the start.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd >= 0) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    e.file = ::fdopen(fd, "w");
    if (!e.file) {
      const int err = errno;
      ::close(fd);
      errno = err;
    }
  }
  if (!e.file) e.writeError = "cannot write " + path + ": " + std::strerror(errno);
  return e.file != nullptr;
}

bool GameEvents::Close() {
  auto& e = E();
  if (!e.file) return e.writeError.empty();
  if (std::fclose(e.file) != 0 && e.writeError.empty())
    e.writeError = "writing " + e.path + " failed: " + std::strerror(errno);
  e.file = nullptr;
  return e.writeError.empty();
}

bool GameEvents::IsOpen() { return E().file != nullptr; }

const std::string& GameEvents::writeError() { return E().writeError; }

void GameEvents::Emit(std::string_view event, std::initializer_list<EventField> fields) {
  // Keys in the order the JSON library keeps them (byte order), each once: the first field of a
  // name, and "frame" and "event" unless a field takes their place.
  constexpr size_t kMost = 32;
  if (fields.size() + 2 > kMost) {
    nlohmann::json j = nlohmann::json::object();
    for (const EventField& f : fields) {
      const std::string key(f.key);
      if (j.contains(key)) continue;
      const EventValue& v = f.value;
      switch (v.kind()) {
        case EventValue::Kind::Flag: j[key] = v.flag(); break;
        case EventValue::Kind::Signed: j[key] = v.signedValue(); break;
        case EventValue::Kind::Unsigned: j[key] = v.unsignedValue(); break;
        case EventValue::Kind::Float: j[key] = v.floatValue(); break;
        case EventValue::Kind::Text: j[key] = std::string(v.text()); break;
      }
    }
    Emit(event, j);
    return;
  }
  const EventField frame{"frame", EventFrame()};
  const EventField name{"event", event};
  std::array<const EventField*, kMost> order{};
  size_t n = 0;
  auto add = [&](const EventField& f) {
    for (size_t i = 0; i < n; ++i)
      if (order[i]->key == f.key) return;
    order[n++] = &f;
  };
  for (const EventField& f : fields) add(f);
  add(frame);
  add(name);
  std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n),
            [](const EventField* a, const EventField* b) { return a->key < b->key; });
  auto& e = E();
  e.line.clear();
  e.line += '{';
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) e.line += ',';
    e.WriteText(order[i]->key);
    e.line += ':';
    e.WriteValue(order[i]->value);
  }
  e.line += '}';
  Record(event);
}

void GameEvents::Emit(std::string_view event, const nlohmann::json& fields) {
  nlohmann::json line = nlohmann::json::object();
  line["frame"] = EventFrame();
  line["event"] = event;
  if (fields.is_object())
    for (auto& [k, v] : fields.items()) line[k] = v;
  auto& e = E();
  e.line = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  Record(event);
}

const std::vector<nlohmann::json>& GameEvents::Recent() {
  auto& e = E();
  if (e.parsedSeq < e.firstSeq) {
    const uint64_t gone = std::min<uint64_t>(e.firstSeq - e.parsedSeq, e.parsed.size());
    e.parsed.erase(e.parsed.begin(), e.parsed.begin() + static_cast<std::ptrdiff_t>(gone));
    e.parsedSeq = e.firstSeq;
  }
  for (size_t i = e.parsedSeq - e.firstSeq + e.parsed.size(); i < e.starts.size(); ++i)
    e.parsed.push_back(nlohmann::json::parse(e.KeptLine(i), nullptr, false));
  return e.parsed;
}

const std::map<std::string, int64_t, std::less<>>& GameEvents::Counts() { return E().counts; }

void GameEvents::ClearRecent() {
  auto& e = E();
  e.text.clear();
  e.starts.clear();
  e.parsed.clear();
  e.firstSeq = e.parsedSeq = 0;
  e.counts.clear();
}

}  // namespace engine
