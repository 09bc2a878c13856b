// The game's event log: outside checks read its lines, so a line must be exactly what the JSON
// library writes for the same object (keys in order, numbers in its shortest form, text escaped
// the same way, bytes that are not UTF-8 replaced), whichever way the fields were handed over.
// The events kept in memory and the counts follow the lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"

using namespace std::string_literals;
using nlohmann::json;

namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// What the log wrote before it wrote its lines itself: the object built and dumped by the library.
std::string LibraryLine(const std::string& event, const json& fields) {
  json line = json::object();
  line["frame"] = std::max<int64_t>(0, engine::Time::frameCount());
  line["event"] = event;
  for (auto& [k, v] : fields.items()) line[k] = v;
  return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

class EventLog : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() / ("vellorin-events-" + std::to_string(::getpid()) + ".jsonl")).string();
    ASSERT_TRUE(engine::GameEvents::Open(path_));
    engine::GameEvents::ClearRecent();
  }
  void TearDown() override {
    (void)engine::GameEvents::Close();
    std::filesystem::remove(path_);
    engine::GameEvents::ClearRecent();
  }
  std::string path_;
};

TEST_F(EventLog, ALineIsWhatTheJsonLibraryWritesForTheSameFields) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const std::string notUtf8 = "a\xff" "b", cutShort = "\xe4\xb8", lone = "\x80x";
  struct Case {
    const char* what;
    std::initializer_list<engine::EventField> fields;
    json expected;  // the same fields as the library holds them (first of two names kept)
  };
  const Case cases[] = {
      {"no fields", {}, json::object()},
      {"floats as the game's float fields are",
       {{"damage", 20.0f}, {"health", 0.1f}, {"tiny", 1e-7f}, {"big", 3.4e38f}, {"neg", -3.5f}},
       {{"damage", 20.0f}, {"health", 0.1f}, {"tiny", 1e-7f}, {"big", 3.4e38f}, {"neg", -3.5f}}},
      {"values that are not numbers", {{"a", nan}, {"b", inf}, {"c", -inf}}, {{"a", nan}, {"b", inf}, {"c", -inf}}},
      {"doubles", {{"x", 0.30000000000000004}, {"y", 1e300}}, {{"x", 0.30000000000000004}, {"y", 1e300}}},
      {"integers",
       {{"i", -7}, {"big", std::numeric_limits<int64_t>::min()}, {"u", std::numeric_limits<uint64_t>::max()}, {"z", 0}},
       {{"i", -7}, {"big", std::numeric_limits<int64_t>::min()}, {"u", std::numeric_limits<uint64_t>::max()}, {"z", 0}}},
      {"flags", {{"paused", true}, {"shown", false}}, {{"paused", true}, {"shown", false}}},
      {"text to escape",
       {{"q", "say \"hi\""}, {"s", "back\\slash"}, {"c", "\x01\b\f\n\r\t\x1f\x7f"}, {"w", "火 风"}},
       {{"q", "say \"hi\""}, {"s", "back\\slash"}, {"c", "\x01\b\f\n\r\t\x1f\x7f"}, {"w", "火 风"}}},
      {"bytes that are not UTF-8", {{"a", notUtf8}, {"b", cutShort}, {"c", lone}}, {{"a", notUtf8}, {"b", cutShort}, {"c", lone}}},
      {"a NUL byte inside a text", {{"t", std::string_view("a\0b", 3)}}, {{"t", "a\0b"s}}},
      {"keys in byte order", {{"zeta", 1}, {"Alpha", 2}, {"_x", 3}, {"ev", 4}, {"火", 5}},
       {{"zeta", 1}, {"Alpha", 2}, {"_x", 3}, {"ev", 4}, {"火", 5}}},
      {"the first of two fields of one name", {{"k", 1}, {"k", 2}}, {{"k", 1}}},
      {"fields named frame and event take their place", {{"frame", "mine"}, {"event", 9}},
       {{"frame", "mine"}, {"event", 9}}},
  };
  for (const Case& c : cases) engine::GameEvents::Emit("probe", c.fields);
  engine::GameEvents::Emit("probe", json{{"nested", {1, 2, {{"k", "v"}}}}});
  ASSERT_TRUE(engine::GameEvents::Close());
  const std::vector<std::string> lines = Lines(path_);
  ASSERT_EQ(lines.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(lines[i], LibraryLine("probe", cases[i].expected)) << cases[i].what;
  EXPECT_EQ(lines.back(), LibraryLine("probe", json{{"nested", {1, 2, {{"k", "v"}}}}}));
}

TEST_F(EventLog, KeptEventsAndCountsFollowTheLines) {
  for (int i = 0; i < 3; ++i) engine::GameEvents::Emit("hit", {{"target", "Goblin"}, {"damage", 1.5f * i}});
  engine::GameEvents::Emit("death", {{"target", "Goblin"}});
  const auto& recent = engine::GameEvents::Recent();
  ASSERT_EQ(recent.size(), 4u);
  EXPECT_EQ(recent[2]["damage"], 3.0);
  EXPECT_EQ(recent[3]["event"], "death");
  EXPECT_EQ(engine::GameEvents::Counts().at("hit"), 3);

  // The oldest half goes once more than ten thousand are kept; every event is still counted, and
  // what was read before goes on being read from where it is.
  for (int i = 0; i < 10000; ++i) engine::GameEvents::Emit("tick", {{"i", i}});
  const auto& after = engine::GameEvents::Recent();
  ASSERT_EQ(after.size(), 5004u);
  EXPECT_EQ(after.front()["i"], 4996);
  EXPECT_EQ(after.back()["i"], 9999);
  EXPECT_EQ(engine::GameEvents::Counts().at("tick"), 10000);
  EXPECT_EQ(engine::GameEvents::Counts().at("death"), 1);

  engine::GameEvents::ClearRecent();
  EXPECT_TRUE(engine::GameEvents::Recent().empty());
  EXPECT_TRUE(engine::GameEvents::Counts().empty());
  engine::GameEvents::Emit("scene_load", {{"scene", "实战演练"}});
  ASSERT_EQ(engine::GameEvents::Recent().size(), 1u);
  EXPECT_EQ(engine::GameEvents::Recent()[0]["scene"], "实战演练");
}

}  // namespace
