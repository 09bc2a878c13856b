#include "engine/core/log.h"

#include <algorithm>
#include <fstream>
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
  std::ofstream file;
  std::vector<nlohmann::json> recent;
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
  if (e.file.is_open()) e.file.close();
  e.file.open(path, std::ios::out | std::ios::trunc);
  return e.file.is_open();
}

void GameEvents::Close() {
  auto& e = E();
  if (e.file.is_open()) e.file.close();
}

bool GameEvents::IsOpen() { return E().file.is_open(); }

void GameEvents::Emit(const std::string& event, nlohmann::json fields) {
  nlohmann::json line = nlohmann::json::object();
  line["frame"] = std::max<int64_t>(0, Time::frameCount());  // a load before the first frame counts as frame 0
  line["event"] = event;
  if (fields.is_object())
    for (auto& [k, v] : fields.items()) line[k] = v;
  auto& e = E();
  if (e.file.is_open()) {
    e.file << line.dump() << '\n';
    e.file.flush();
  }
  e.recent.push_back(std::move(line));
  if (e.recent.size() > 10000) e.recent.erase(e.recent.begin(), e.recent.begin() + 5000);
}

const std::vector<nlohmann::json>& GameEvents::Recent() { return E().recent; }
void GameEvents::ClearRecent() { E().recent.clear(); }

}  // namespace engine
