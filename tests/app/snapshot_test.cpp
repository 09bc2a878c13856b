// Snapshots on demand: what a driver outside the game (tests/runs/journey.sh) reads to find the
// buttons it clicks and to see each step of its journey.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/snapshot.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/backend.h"

namespace fs = std::filesystem;

namespace {

// The world, the recent events, the snapshot settings and the environment variable are all shared
// by the whole process, so the fixture clears them around each test.
class SnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vellorin-snapshot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::World::Get().Reset();
    // Exactly one object, so that a dump can be checked for its full contents.
    engine::World::Get().CreateScene("Snapped")->CreateObject("Marker");
    engine::GameEvents::ClearRecent();
  }
  void TearDown() override {
    vellorin::Snapshots::Reset();
    ::unsetenv("VELLORIN_SNAPSHOT_DIR");
    engine::World::Get().Reset();
    fs::remove_all(dir);
  }
  // Replaces any earlier value of the variable, then has the snapshots read it; returns their
  // error, or an empty string when the value is accepted.
  static std::string Configure(const std::string& value) {
    ::setenv("VELLORIN_SNAPSHOT_DIR", value.c_str(), 1);
    return vellorin::Snapshots::Configure();
  }
  fs::path dir;
};

TEST_F(SnapshotTest, EachSignalWritesOneNumberedStateDumpAfterTheFrameAndLogsIt) {
  // Has to come before the signals are raised: by default SIGUSR1 ends the process.
  ASSERT_EQ(Configure(dir.string()), "");
  auto backend = engine::platform::MakeHeadlessBackend();
  ASSERT_EQ(backend->Init(), "");

  EXPECT_EQ(vellorin::Snapshots::TakeIfAsked(*backend), "");
  EXPECT_FALSE(fs::exists(dir / "snapshot-1.json")) << "nothing asked, nothing written";

  // raise() returns only after the handler has run, so both requests are in before the next call.
  // The first TakeIfAsked answers them together, and the second finds nothing left to do.
  ASSERT_EQ(std::raise(SIGUSR1), 0);
  ASSERT_EQ(std::raise(SIGUSR1), 0);  // faster than frames: one snapshot
  EXPECT_EQ(vellorin::Snapshots::TakeIfAsked(*backend), "");
  EXPECT_EQ(vellorin::Snapshots::TakeIfAsked(*backend), "");
  ASSERT_TRUE(fs::exists(dir / "snapshot-1.json"));
  EXPECT_FALSE(fs::exists(dir / "snapshot-2.json"));
  EXPECT_FALSE(fs::exists(dir / "snapshot-1.png")) << "a headless run draws nothing";
  nlohmann::json dump;
  std::ifstream(dir / "snapshot-1.json") >> dump;
  EXPECT_EQ(dump["scene"], "Snapped");
  ASSERT_EQ(dump["objects"].size(), 1u);
  EXPECT_EQ(dump["objects"][0]["name"], "Marker");

  // A request made without a signal takes the same path, and the numbering goes on from 1 to 2.
  vellorin::Snapshots::Ask();
  EXPECT_EQ(vellorin::Snapshots::TakeIfAsked(*backend), "");
  EXPECT_TRUE(fs::exists(dir / "snapshot-2.json"));

  // Other events may be in the list too, so only the snapshot ones are picked; their order must
  // match the order of writing.
  std::vector<std::string> logged;
  for (const auto& e : engine::GameEvents::Recent())
    if (e["event"] == "snapshot") logged.push_back(e["file"].get<std::string>());
  EXPECT_EQ(logged, (std::vector<std::string>{(dir / "snapshot-1.json").string(), (dir / "snapshot-2.json").string()}));
  backend->Shutdown();
}

TEST_F(SnapshotTest, AFolderThatCannotTakeSnapshotsIsRefusedAndUnsetMeansOff) {
  std::ofstream(dir / "a-file") << "x";
  fs::create_directories(dir / "locked");
  // Without the owner's write permission no file can be created inside. TearDown can still remove
  // the folder, because it is empty and removal needs write permission on its parent.
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    std::string value;
    std::string says;
  };
  const Case cases[] = {
      {(dir / "missing").string(), "there is no such folder"},
      {(dir / "a-file").string(), "is not a folder"},
      {(dir / "locked").string(), "is not writable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    if (c.says == "is not writable" && ::geteuid() == 0) continue;  // root writes anywhere
    const std::string err = Configure(c.value);
    // The message must quote the value as it was set, beside the reason, and a refused folder must
    // leave snapshots off.
    EXPECT_NE(err.find("VELLORIN_SNAPSHOT_DIR=\"" + c.value + "\""), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_FALSE(vellorin::Snapshots::Enabled());
  }
  ::unsetenv("VELLORIN_SNAPSHOT_DIR");
  // An empty result means no error, not that snapshots are on: with the variable unset, Configure
  // succeeds and Enabled stays false.
  EXPECT_EQ(vellorin::Snapshots::Configure(), "");
  EXPECT_FALSE(vellorin::Snapshots::Enabled());
}

}  // namespace
