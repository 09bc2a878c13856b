#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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

struct EventState {
  std::FILE* file = nullptr;
  std::string path;
  std::string writeError;
  std::vector<nlohmann::json> recent;
  std::map<std::string, int64_t> counts;
};
EventState& E() {
  static EventState s;
  return s;
}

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

void GameEvents::Emit(const std::string& event, nlohmann::json fields) {
  nlohmann::json line = nlohmann::json::object();
  line["frame"] = std::max<int64_t>(0, Time::frameCount());  // a load before the first frame counts as frame 0
  line["event"] = event;
  if (fields.is_object())
    for (auto& [k, v] : fields.items()) line[k] = v;
  auto& e = E();
  if (e.file && e.writeError.empty()) {
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    if (std::fwrite(text.data(), 1, text.size(), e.file) != text.size() || std::fflush(e.file) != 0) {
      e.writeError = "writing " + e.path + " failed: " + std::strerror(errno);
      Log::Error("event log: " + e.writeError + "; no more events are written");
    }
  }
  e.counts[event]++;
  e.recent.push_back(std::move(line));
  if (e.recent.size() > 10000) e.recent.erase(e.recent.begin(), e.recent.begin() + 5000);
}

const std::vector<nlohmann::json>& GameEvents::Recent() { return E().recent; }
const std::map<std::string, int64_t>& GameEvents::Counts() { return E().counts; }
void GameEvents::ClearRecent() {
  E().recent.clear();
  E().counts.clear();
}

}  // namespace engine
