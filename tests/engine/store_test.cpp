// Stored settings and the data folder: values survive a fresh load with their types, writes are
// atomic, a corrupt file is kept aside and logged without touching anything else, and an unusable
// folder is reported rather than crashing or writing elsewhere.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/store/data_folder.h"
#include "engine/store/settings.h"

using namespace engine;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Binary mode brings every byte back as stored, NULs and line ends included. A file that cannot be
// opened reads as an empty string, so only a check with FilesIn or fs::exists tells a missing file
// from an empty one.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is closed at the end of the statement, so the next line can read the file.
// The folder must exist already: a failed open goes unnoticed here.
void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Names at the top level only, with folders, links and pipes included. The sorted set makes a
// comparison independent of directory order, and comparing it whole also catches files that should
// not be there. A missing folder throws.
std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Settings and DataFolder are reached through static calls, so their state outlives a test. The
// fixture points both at a folder of its own before each test and clears the path afterwards.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id plus test name keeps parallel runs and neighbouring tests out of each other's
    // folder.
    dir = fs::temp_directory_path() /
          ("vellorin-store-" + std::to_string(::getpid()) + "-" + info->name());
    // A killed run may have left a folder under a reused process id. After this the folder does
    // not exist, and the tests write into it straight after SetUp, so ResetForTests has to create
    // it.
    fs::remove_all(dir);
    ASSERT_EQ(Settings::ResetForTests(dir.string()), "");
  }
  void TearDown() override {
    fs::remove_all(dir);
    DataFolder::ClearPath();
  }
  [[nodiscard]] fs::path File() const { return dir / "settings.json"; }
  // Forgets memory and loads the folder's file again, as the next run would.
  void FreshLoad() { ASSERT_EQ(Settings::ResetForTests(dir.string()), ""); }

  fs::path dir;
};

TEST_F(StoreTest, ValuesSurviveAFreshLoadWithTheirTypes) {
  Settings::SetInt("KeyBinding.Jump", 119);
  // Written as a subtraction because 2147483648 does not fit an int, so the lowest int cannot be
  // spelled as one negated int literal.
  Settings::SetInt("Negative", -2147483647 - 1);
  Settings::SetFloat("Settings.UISize", 0.1f);
  Settings::SetFloat("Settings.MasterVolume", 1.0f);  // a whole float stays a float
  // About the smallest normal float. The exact comparison after the reload fails if the file holds
  // too few digits.
  Settings::SetFloat("Tiny", 1.17549435e-38f);
  Settings::SetString("Name", "中文 \"quoted\"");
  Settings::SetInt("Deleted", 1);
  Settings::SetInt("Retyped", 5);
  // The key changes from int to string, and the later type must be the one that is stored.
  Settings::SetString("Retyped", "five");
  Settings::DeleteKey("Deleted");
  ASSERT_TRUE(Settings::Save());
  // Set after the save, so it must be gone after FreshLoad. If it were still there, the checks
  // below would be reading old memory rather than the file.
  Settings::SetInt("NotSaved", 1);
  FreshLoad();

  EXPECT_EQ(Settings::GetInt("KeyBinding.Jump", 32), 119);
  EXPECT_EQ(Settings::GetInt("Negative"), -2147483647 - 1);
  EXPECT_EQ(Settings::GetFloat("Settings.UISize"), 0.1f);
  EXPECT_EQ(Settings::GetFloat("Tiny"), 1.17549435e-38f);
  EXPECT_EQ(Settings::GetString("Name"), "中文 \"quoted\"");
  EXPECT_EQ(Settings::GetString("Retyped"), "five");
  EXPECT_FALSE(Settings::HasKey("Deleted"));
  EXPECT_FALSE(Settings::HasKey("NotSaved"));
  EXPECT_TRUE(Settings::HasKey("Settings.MasterVolume"));

  struct Cross {
    const char* key;
    int asInt;
    float asFloat;
    const char* asString;
  };
  // Defaults are -1, -1.5 and "dflt": a read of the wrong type returns them, except int -> float.
  const Cross cross[] = {
      {"KeyBinding.Jump", 119, 119.0f, "dflt"},
      {"Settings.MasterVolume", -1, 1.0f, "dflt"},
      {"Name", -1, -1.5f, "中文 \"quoted\""},
      {"Missing", -1, -1.5f, "dflt"},
  };
  for (const Cross& c : cross) {
    SCOPED_TRACE(c.key);
    // MasterVolume must give -1 here although its value is whole: that holds only if the file kept
    // 1.0 as a float. KeyBinding.Jump shows the one allowed conversion, with 119 read as 119.0.
    EXPECT_EQ(Settings::GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(Settings::GetFloat(c.key, -1.5f), c.asFloat);
    EXPECT_EQ(Settings::GetString(c.key, "dflt"), c.asString);
  }

  // Clearing memory is not enough: the emptied store must also be saved, or the reload would bring
  // the old keys back.
  Settings::DeleteAll();
  ASSERT_TRUE(Settings::Save());
  FreshLoad();
  EXPECT_FALSE(Settings::HasKey("KeyBinding.Jump"));
}

TEST_F(StoreTest, SaveWritesAReadableFileAtomicallyAndLeavesTheRestOfTheFolder) {
  WriteText(dir / "playerdata.json", "{\"coins\": 3}");
  Settings::SetFloat("Settings.UISize", 0.1f);
  Settings::SetInt("Settings.EntityPixelation", 1);
  ASSERT_TRUE(Settings::Save());
  Settings::SetInt("Settings.EntityPixelation", 2);
  ASSERT_TRUE(Settings::Save());  // replacing an existing file

  // The exact set shows that neither save left a temporary behind.
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"playerdata.json", "settings.json"}));
  EXPECT_EQ(ReadText(dir / "playerdata.json"), "{\"coins\": 3}");
  nlohmann::json j = nlohmann::json::parse(ReadText(File()));
  EXPECT_EQ(j["Settings.EntityPixelation"], 2);
  EXPECT_TRUE(j["Settings.UISize"].is_number_float());
  // 0.1f widened to a double is 0.10000000149..., and nine significant digits give 0.100000001.
  // Both contain the text that the next check forbids, so the writer must print the short form
  // 0.1.
  EXPECT_NE(ReadText(File()).find("0.1"), std::string::npos);
  EXPECT_EQ(ReadText(File()).find("0.100000001"), std::string::npos);
}

TEST_F(StoreTest, SaveIfChangedWritesOnlyAfterAChange) {
  // Reading with a default must neither store the default nor count as a change. The SaveIfChanged
  // that follows then succeeds without creating a file.
  EXPECT_EQ(Settings::GetInt("x", 4), 4);
  ASSERT_TRUE(Settings::SaveIfChanged());
  EXPECT_FALSE(fs::exists(File()));
  Settings::SetInt("x", 5);
  EXPECT_TRUE(Settings::changed());
  ASSERT_TRUE(Settings::SaveIfChanged());
  EXPECT_TRUE(fs::exists(File()));
  EXPECT_FALSE(Settings::changed());
}

TEST_F(StoreTest, ACorruptFileIsKeptAsideLoggedAndReplacedOnlyByTheNextSave) {
  struct Case {
    const char* name;
    // A std::string rather than a char pointer, because two cases hold a NUL in the middle and
    // would be cut short there.
    std::string content;
    const char* reasonMentions;
    bool keepsGood;  // the valid entries it had are still read
  };
  // Two kinds of damage. If the text as a whole is unusable, nothing is kept and "good" falls back
  // to -1. If only an entry has a bad type or range, that entry is dropped and "good" stays 5;
  // 2147483648, for example, is one above the largest int. The NUL position counts from 1: the
  // object before it takes 11 bytes, so the NUL is byte 12. The padded case holds 2,097,152
  // letters, enough to pass the size limit.
  const Case cases[] = {
      {"truncated", "{\"good\": 5, \"Settings.UI", "parse", false},
      {"not an object", "[1, 2, 3]", "not a JSON object", false},
      {"empty", "", "parse", false},
      {"an entry of another kind", "{\"good\": 5, \"bad\": [1], \"flag\": true}", "\"bad\"", true},
      {"a number too big for an int", "{\"good\": 5, \"huge\": 99999999999}", "\"huge\"", true},
      {"2^31", "{\"good\": 5, \"huge\": 2147483648}", "\"huge\"", true},
      {"below -2^31", "{\"good\": 5, \"low\": -2147483649}", "\"low\"", true},
      {"2^63", "{\"good\": 5, \"huge\": 9223372036854775808}", "\"huge\"", true},
      {"a float beyond float range", "{\"good\": 5, \"Volume\": 1e39}", "\"Volume\"", true},
      {"a number beyond a double", "{\"Volume\": 1e400, \"good\": 5}", "1e400", true},
      {"a negative number beyond a double", "{\"good\": 5, \"Volume\": -1e400}", "-1e400", true},
      {"overflow and a real syntax error", "{\"good\": 5, \"Volume\": 1e400,", "parse", false},
      {"deep nesting", "{\"good\": 5, \"deep\": " + std::string(2000, '[') + std::string(2000, ']') + "}", "nest", false},
      // The JSON library took a NUL for the end of the text: the rest of the file went unseen.
      {"a NUL byte after the object", "{\"good\": 5}\0{\"lost\": 1}"s, "NUL byte at byte 12", false},
      {"a NUL byte inside a string", "{\"good\": 5, \"name\": \"a\0b\"}"s, "NUL byte", false},
      {"larger than a settings file can be", "{\"good\": 5, \"pad\": \"" + std::string(2 << 20, 'x') + "\"}",
       "larger than", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, since the file set is compared exactly and the number
    // of the kept file depends on what is already there.
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteText(File(), c.content);
    // The first number is taken, so the new corrupt file must move on to 2 instead of overwriting
    // this one.
    WriteText(dir / "settings.json.corrupt-1", "an older corrupt file");
    WriteText(dir / "playerdata.json", "save");
    FreshLoad();

    // Opened before the first read, so that what is logged while the file is read and set aside is
    // caught.
    Log::Capture log;
    EXPECT_EQ(Settings::GetInt("good", -1), c.keepsGood ? 5 : -1);
    EXPECT_TRUE(log.Contains(File().string())) << log.text;
    EXPECT_TRUE(log.Contains(c.reasonMentions)) << log.text;
    EXPECT_TRUE(log.Contains("settings.json.corrupt-2")) << log.text;
    // settings.json itself is absent: the bad file is moved, not copied, and no new one appears
    // until something is saved.
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"playerdata.json", "settings.json.corrupt-1",
                                                   "settings.json.corrupt-2"}));
    EXPECT_EQ(ReadText(dir / "settings.json.corrupt-2"), c.content);
    EXPECT_EQ(ReadText(dir / "settings.json.corrupt-1"), "an older corrupt file");
    EXPECT_EQ(ReadText(dir / "playerdata.json"), "save");

    Settings::SetInt("after", 1);
    ASSERT_TRUE(Settings::Save());
    FreshLoad();
    EXPECT_EQ(Settings::GetInt("after"), 1);
    // The rescued entry has to be written to the new file along with "after", or it would be lost
    // on this second load.
    EXPECT_EQ(Settings::GetInt("good", -1), c.keepsGood ? 5 : -1);
    EXPECT_EQ(ReadText(dir / "settings.json.corrupt-2"), c.content);
  }
}

TEST_F(StoreTest, NumbersAtTheEdgesOfTheirKindsAreReadAsTheyAre) {
  // Each value sits at or inside a limit, in contrast to the rejected ones in the corrupt-file
  // test. 1e-50 is too small for a float and rounds to 0, which is accepted, while 1e39 is too
  // large and is not.
  WriteText(File(), "{\"zero\": -0, \"max\": 2147483647, \"min\": -2147483648, \"big\": 3.4e38, "
                    "\"tiny\": 1e-50, \"negzero\": -0.0}");
  FreshLoad();
  Log::Capture log;
  // The default of 7 shows that the 0 came from the file.
  EXPECT_EQ(Settings::GetInt("zero", 7), 0);
  EXPECT_EQ(Settings::GetInt("max"), 2147483647);
  EXPECT_EQ(Settings::GetInt("min"), -2147483647 - 1);
  EXPECT_FLOAT_EQ(Settings::GetFloat("big"), 3.4e38f);
  EXPECT_EQ(Settings::GetFloat("tiny", 7), 0.0f);
  // Negative zero compares equal to 0.0f, so this does not check the sign.
  EXPECT_EQ(Settings::GetFloat("negzero", 7), 0.0f);
  // A silent log and an untouched folder show that none of these values was treated as damage.
  EXPECT_EQ(log.text, "");
  EXPECT_EQ(FilesIn(dir), std::set<std::string>{"settings.json"});
}

// A named pipe or a folder where the file should be: start-up must not wait on it, and it is kept
// aside like any unusable file.
TEST_F(StoreTest, APipeOrFolderInPlaceOfTheSettingsFileDoesNotBlockStartUp) {
  for (const char* kind : {"pipe", "folder"}) {
    SCOPED_TRACE(kind);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Opening a pipe for reading waits until a writer appears, so a loader that simply opened the
    // path would hang in GetInt below instead of failing.
    if (std::string(kind) == "pipe") ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
    else fs::create_directories(File());
    FreshLoad();
    Log::Capture log;
    EXPECT_EQ(Settings::GetInt("good", -1), -1);
    EXPECT_TRUE(log.Contains("not a regular file")) << log.text;
    // The folder is rebuilt for each kind, so the number is 1 both times.
    EXPECT_TRUE(log.Contains("settings.json.corrupt-1")) << log.text;
    Settings::SetInt("after", 1);
    ASSERT_TRUE(Settings::Save()) << Settings::lastError();
    FreshLoad();
    EXPECT_EQ(Settings::GetInt("after"), 1);
  }
}

TEST_F(StoreTest, AnUnusableFolderIsReportedNotCrashed) {
  // Root may write anywhere, so the folders are made unusable by a file standing in their way.
  WriteText(dir / "a-file", "x");
  // This path runs through a regular file, so no folder can be created there, whatever rights the
  // user has.
  const std::string blocked = (dir / "a-file" / "data").string();
  EXPECT_NE(Settings::ResetForTests(blocked), "");
  // Without a usable folder the store still works from memory: defaults are returned and new
  // values are held.
  EXPECT_EQ(Settings::GetInt("k", 7), 7);
  Settings::SetInt("k", 8);
  {
    Log::Capture log;
    EXPECT_FALSE(Settings::Save());
    EXPECT_NE(Settings::lastError().find(blocked), std::string::npos) << Settings::lastError();
    EXPECT_TRUE(log.Contains("not saved")) << log.text;
  }
  EXPECT_EQ(Settings::GetInt("k"), 8);  // memory is kept
  // A failed save must leave the change flag set, or SaveIfChanged would have nothing left to
  // retry.
  EXPECT_TRUE(Settings::changed());

  // A folder that disappears after it was chosen.
  const fs::path gone = dir / "gone";
  ASSERT_EQ(Settings::ResetForTests(gone.string()), "");
  fs::remove_all(gone);
  // A file now stands where the chosen folder was. Save must fail and must not replace it.
  WriteText(gone, "now a file");
  Settings::SetInt("k", 1);
  EXPECT_FALSE(Settings::Save());
  EXPECT_EQ(ReadText(gone), "now a file");
}

TEST_F(StoreTest, AFailedAtomicWriteLeavesTheOldFileAndNoTemporary) {
  // A non-empty folder where the target should be: the temporary is written, the rename fails.
  fs::create_directories(dir / "target");
  WriteText(dir / "target" / "inside", "old");
  std::string error;
  EXPECT_FALSE(DataFolder::WriteFileAtomic((dir / "target").string(), "new", &error));
  EXPECT_NE(error.find((dir / "target").string()), std::string::npos) << error;
  // The temporary has to be removed after the failed rename, so only the target remains.
  EXPECT_EQ(FilesIn(dir), std::set<std::string>{"target"});
  EXPECT_EQ(ReadText(dir / "target" / "inside"), "old");

  ASSERT_TRUE(DataFolder::WriteFileAtomic((dir / "file.json").string(), "one", &error)) << error;
  ASSERT_TRUE(DataFolder::WriteFileAtomic((dir / "file.json").string(), "two", &error)) << error;
  EXPECT_EQ(DataFolder::ReadFile((dir / "file.json").string()), "two");
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"file.json", "target"}));
}

// Nothing but the writer puts anything at "<target>.tmp", so whatever stands there is left over and
// would block every later save ("File exists"): it is cleared, and nothing outside that path is
// touched, whatever links it holds.
TEST_F(StoreTest, WhateverStandsAtTheTemporaryNameIsClearedAndNothingElse) {
  // A sibling of the test folder, so removing that folder does not touch it. TearDown does not
  // know about it either, which is why the test deletes it itself.
  const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside");
  struct Case {
    const char* name;
    // Receives the temporary path and puts the obstacle there. The folder around it exists by
    // then.
    std::function<void(const fs::path& temp)> make;
  };
  const Case cases[] = {
      {"a stale file", [](const fs::path& t) { WriteText(t, "half a save"); }},
      {"an empty folder", [](const fs::path& t) { fs::create_directories(t); }},
      {"a folder with files, a folder and links out", [&](const fs::path& t) {
         fs::create_directories(t / "inner" / "deeper");
         WriteText(t / "inner" / "deeper" / "file", "x");
         WriteText(t / "file", "y");
         // A clean-up that followed links would delete keep.txt through these two. The links
         // themselves must go and their targets must stay.
         fs::create_directory_symlink(outside, t / "link-to-a-folder");
         fs::create_symlink(outside / "keep.txt", t / "link-to-a-file");
       }},
      {"a link to a folder elsewhere", [&](const fs::path& t) { fs::create_directory_symlink(outside, t); }},
      {"a named pipe", [](const fs::path& t) { ASSERT_EQ(::mkfifo(t.c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::remove_all(outside);
    fs::create_directories(dir);
    fs::create_directories(outside);
    WriteText(outside / "keep.txt", "not ours");
    WriteText(dir / "playerdata.json", "old");
    // Shares only the ending with the temporary, so a clean-up by pattern instead of by exact name
    // would be caught.
    WriteText(dir / "neighbour.tmp", "another file");
    c.make(dir / "playerdata.json.tmp");
    std::string error;
    EXPECT_TRUE(DataFolder::WriteFileAtomic((dir / "playerdata.json").string(), "new", &error)) << error;
    EXPECT_EQ(ReadText(dir / "playerdata.json"), "new");
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"neighbour.tmp", "playerdata.json"}));
    EXPECT_EQ(FilesIn(outside), std::set<std::string>{"keep.txt"});
    EXPECT_EQ(ReadText(outside / "keep.txt"), "not ours");
  }
  fs::remove_all(outside);

  // The stored settings use the same writer.
  fs::create_directories(dir / "settings.json.tmp" / "inner");
  Settings::SetInt("k", 3);
  ASSERT_TRUE(Settings::Save()) << Settings::lastError();
  FreshLoad();
  EXPECT_EQ(Settings::GetInt("k"), 3);
  EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));
}

TEST_F(StoreTest, ReadFileTellsMissingFromUnreadable) {
  // A value that no call produces, so the empty string below proves that ReadFile cleared it.
  // Missing means no value and no error; unreadable means no value and a message.
  std::string error = "unchanged";
  EXPECT_EQ(DataFolder::ReadFile((dir / "missing.json").string(), &error), std::nullopt);
  EXPECT_EQ(error, "");
  EXPECT_EQ(DataFolder::ReadFile(dir.string(), &error), std::nullopt);  // a folder
  EXPECT_NE(error, "");
  EXPECT_EQ(DataFolder::FilePath("playerdata.json"), (dir / "playerdata.json").string());
  EXPECT_EQ(DataFolder::Path(), dir.string());
}

}  // namespace
