#include "engine/store/settings.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/store/data_folder.h"

namespace engine {
namespace {

using Json = nlohmann::json;
// Far more than any set of stored settings needs; a larger file is kept aside unread.
constexpr size_t kMaxFileBytes = size_t{1} << 20;
using Value = std::variant<int, float, std::string>;

struct Store {
  std::map<std::string, Value> values;  // ordered, so the file is written the same way every time
  bool loaded = false;
  bool changed = false;
  std::string lastError;
};

Store& S() {
  static Store s;
  return s;
}

Store& Loaded() {
  if (!S().loaded) Settings::Load();
  return S();
}

void Put(const std::string& key, Value v) {
  Store& s = Loaded();
  s.values[key] = std::move(v);
  s.changed = true;
}

// The double whose shortest decimal form is the float's, so the file reads 0.1 rather than
// 0.10000000149011612 and still reads back as exactly the same float.
double ReadableDouble(float f) {
  char buf[64];
  auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
  double d = f;
  std::from_chars(buf, end, d);
  return d;
}

// A stored value from its JSON form; false for anything Set* could not have written.
bool ParseValue(const Json& j, Value& out) {
  if (j.is_number_integer()) {
    if (j.is_number_unsigned() ? j.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)
                               : (j.get<int64_t>() < INT_MIN || j.get<int64_t>() > INT_MAX))
      return false;
    out = j.get<int>();
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (!std::isfinite(static_cast<float>(d))) return false;
    out = static_cast<float>(d);
    return true;
  }
  if (j.is_string()) {
    out = j.get<std::string>();
    return true;
  }
  return false;
}

// Reads the file's entries into `values`; returns what is wrong with it ("" when nothing).
std::string ParseFile(std::string bytes, const std::string& path, std::map<std::string, Value>& values) {
  JsonDocument doc = ParseJsonText(bytes, path);
  std::string problem;
  if (!doc) {
    std::string first;
    // A number beyond a double spoils the whole document: without it the other entries still count.
    if (NullOverflowingNumbers(bytes, &first) == 0) return "not valid JSON (" + doc.reason + ")";
    problem = "it holds a number too large to be read (" + first + ")";
    doc = ParseJsonText(bytes, path);
    if (!doc) return problem + " and is not valid JSON (" + doc.reason + ")";
  }
  const Json& j = *doc.json;
  if (!j.is_object()) return "the file is not a JSON object";
  for (const auto& [key, value] : j.items()) {
    Value v;
    if (ParseValue(value, v)) {
      values[key] = std::move(v);
    } else if (problem.empty()) {
      problem = "entry \"" + key + "\" is not a whole number, a number or a string";
    }
  }
  return problem;
}

// Renames the unusable file out of the way so that the next Save cannot overwrite it.
void KeepAside(const std::string& path, const std::string& reason) {
  std::error_code ec;
  std::string aside;
  for (int n = 1;; ++n) {
    aside = path + ".corrupt-" + std::to_string(n);
    if (!std::filesystem::exists(aside, ec)) break;
  }
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    Log::Error("settings: " + path + " is unusable (" + reason + ") and could not be moved aside (" +
               ec.message() + "); using defaults");
    return;
  }
  Log::Error("settings: " + path + " is unusable (" + reason + "); kept as " + aside +
             ", using defaults for what it could not give");
}

}  // namespace

int Settings::GetInt(const std::string& key, int defaultValue) {
  const auto& values = Loaded().values;
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  if (const int* i = std::get_if<int>(&it->second)) return *i;
  return defaultValue;
}

float Settings::GetFloat(const std::string& key, float defaultValue) {
  const auto& values = Loaded().values;
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  if (const float* f = std::get_if<float>(&it->second)) return *f;
  if (const int* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return defaultValue;
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
  const auto& values = Loaded().values;
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
  return defaultValue;
}

void Settings::SetInt(const std::string& key, int value) { Put(key, value); }

void Settings::SetFloat(const std::string& key, float value) {
  if (!std::isfinite(value)) {
    Log::Warning("settings: " + key + " not stored: the value is not a finite number");
    return;
  }
  Put(key, value);
}

void Settings::SetString(const std::string& key, const std::string& value) { Put(key, value); }

bool Settings::HasKey(const std::string& key) { return Loaded().values.count(key) > 0; }

void Settings::DeleteKey(const std::string& key) {
  Store& s = Loaded();
  if (s.values.erase(key) > 0) s.changed = true;
}

void Settings::DeleteAll() {
  Store& s = Loaded();
  if (!s.values.empty()) s.changed = true;
  s.values.clear();
}

void Settings::Load() {
  Store& s = S();
  s.values.clear();
  s.loaded = true;
  s.changed = false;
  const std::string path = FilePath();
  std::string error;
  auto bytes = DataFolder::ReadFile(path, &error, kMaxFileBytes);
  if (!bytes) {
    std::error_code ec;
    if (!error.empty() && std::filesystem::exists(path, ec)) KeepAside(path, error);  // there but unreadable
    return;
  }
  std::string problem = ParseFile(std::move(*bytes), path, s.values);
  if (problem.empty()) return;
  KeepAside(path, problem);
  s.changed = !s.values.empty();  // the entries that were good reach the fresh file at the next save
}

bool Settings::Save() {
  Store& s = Loaded();
  Json j = Json::object();
  for (const auto& [key, value] : s.values) {
    if (const int* i = std::get_if<int>(&value)) j[key] = *i;
    else if (const float* f = std::get_if<float>(&value)) j[key] = ReadableDouble(*f);
    else j[key] = std::get<std::string>(value);
  }
  std::string text = DumpJson(j, 2) + "\n";
  std::string error;
  if (!DataFolder::WriteFileAtomic(FilePath(), text, &error)) {
    s.lastError = error;
    Log::Error("settings: not saved: " + error);
    return false;
  }
  s.lastError.clear();
  s.changed = false;
  return true;
}

bool Settings::SaveIfChanged() { return !changed() || Save(); }

bool Settings::changed() { return S().changed; }

const std::string& Settings::lastError() { return S().lastError; }

std::string Settings::FilePath() { return DataFolder::FilePath(kFileName); }

std::string Settings::ResetForTests(const std::string& folder) {
  std::string error = DataFolder::SetPath(folder);
  S() = Store{};
  return error;
}

}  // namespace engine
