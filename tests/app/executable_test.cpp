// The vellorin executable as a player or an outside check runs it: exit codes, the state dump,
// determinism, and (under a display) the rendered frame.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/render/texture.h"

namespace fs = std::filesystem;

namespace {

const std::string kExe = VELLORIN_TEST_BINARY_DIR "/vellorin";

class ExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vellorin-exe-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the game with `args` (after `env`, variable assignments); returns its exit status. Output
  // goes to out.txt in the test folder.
  int Run(const std::string& args, const std::string& env = "") {
    const std::string cmd = "cd '" + dir.string() + "' && " + env + " '" + kExe + "' " + args + " > out.txt 2>&1";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir;
};

struct ExitCase {
  const char* args;
  const char* mentions;
};

TEST_F(ExecutableTest, BadCommandLinesExitWithStatusTwoAndSayWhy) {
  std::ofstream(dir / "broken.json") << "[{\"frame\": 1, \"down\": \"NotAKey\"}]";
  // Read up to the NUL, this was a whole script and its second half was silently dropped.
  std::ofstream(dir / "nul.json", std::ios::binary) << std::string("[{\"frame\": 1, \"down\": \"Space\"}]\0[{", 34);
  const ExitCase cases[] = {
      {"--headless --frames 1 --bogus", "--bogus"},
      {"--headless --frames zero", "--frames"},
      {"--headless --scene NoSuchScene --frames 1", "NoSuchScene"},
      // An unknown scene is told the nearest name, by code point, and every scene there is.
      {"--headless --scene Brevholn --frames 1", "there is no scene named \"Brevholn\"; the nearest is \"Brevholm\""},
      {"--headless --scene 实战演 --frames 1", "the nearest is \"实战演练\""},
      {"--headless --scene mainmanu --frames 1", "The scenes: Brevholm, EngineDemo, "},
      {"--headless --scene build --frames 1", "there is no scene named \"build\""},
      {"--headless --scene ../project --frames 1", "../project"},
      {"--headless --frames 1 --input missing.json", "missing.json"},
      {"--headless --frames 1 --input broken.json", "[0].down"},
      {"--headless --frames 1 --input nul.json", "nul.json: at (top): expected valid JSON (a NUL byte at byte 32"},
      {"--headless --frames 1 --screenshot s.png", "--screenshot"},
      {"--headless --frames 1 --render-feature Sepia", "the render pipeline has no feature \"Sepia\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(c.args), 2);
    EXPECT_NE(Read("out.txt").find(c.mentions), std::string::npos) << Read("out.txt");
  }
}

// Every output is checked before the first frame: a run of a hundred million frames must end at
// once, with status 2 and a message naming the option and the path.
TEST_F(ExecutableTest, UnwritableOutputPathsStopTheRunBeforeItsFirstFrame) {
  fs::create_directories(dir / "a-folder");
  std::ofstream(dir / "a-file") << "x";
  ASSERT_EQ(::mkfifo((dir / "a-pipe").c_str(), 0644), 0);
  const ExitCase cases[] = {
      {"--dump-state missing/state.json", "folder \"missing\""},
      {"--dump-state a-folder", "\"a-folder\" is a folder"},
      {"--dump-state a-file/state.json", "\"a-file\" in \"a-file/state.json\" is not a folder"},
      {"--dump-state a-pipe", "not a regular file"},
      {"--screenshot missing/shot.png", "--screenshot: the folder \"missing\""},
      {"--screenshot a-folder", "--screenshot: \"a-folder\" is a folder"},
      {"--log missing/events.jsonl", "--log: the folder \"missing\""},
      {"--log a-folder", "--log: \"a-folder\" is a folder"},
      {"--log a-pipe", "--log: cannot write a-pipe"},  // nobody reads the pipe: refused, not waited on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(std::string("--headless --scene EngineDemo --frames 100000000 --data-dir d ") + c.args), 2);
    EXPECT_NE(Read("out.txt").find(c.mentions), std::string::npos) << Read("out.txt");
    EXPECT_EQ(Read("out.txt").find("ran "), std::string::npos) << "the run started: " << Read("out.txt");
  }
}

// A log whose writes fail (a full disk) is reported, and the run does not claim success.
TEST_F(ExecutableTest, AnEventLogThatCannotBeWrittenEndsTheRunWithStatusTwo) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  EXPECT_EQ(Run("--headless --scene EngineDemo --frames 30 --data-dir d --log /dev/full"), 2);
  EXPECT_NE(Read("out.txt").find("--log: writing /dev/full failed"), std::string::npos) << Read("out.txt");
  EXPECT_NE(Read("out.txt").find("incomplete"), std::string::npos) << Read("out.txt");
}

// A copy of the game's content, loaded through VELLORIN_CONTENT, that a test may change. Not named
// "content", so that the game run in the test folder does not find it by itself.
class ContentCopyTest : public ExecutableTest {
 protected:
  void SetUp() override {
    ExecutableTest::SetUp();
    content = dir / "copy";
    fs::copy(VELLORIN_SOURCE_DIR "/content", content, fs::copy_options::recursive);
  }
  [[nodiscard]] std::string Env() const { return "VELLORIN_CONTENT='" + content.string() + "'"; }
  // Rewrites the JSON file `relative` (to the copy's root) with `change`.
  void Edit(const std::string& relative, const std::function<void(nlohmann::json&)>& change) {
    nlohmann::json j;
    std::ifstream(content / relative) >> j;
    change(j);
    std::ofstream(content / relative) << j.dump(2);
  }
  fs::path content;
};

// The copy loads in place of the built-in content: a scene only it has can be played.
TEST_F(ContentCopyTest, TheFolderVellorinContentNamesIsLoadedInsteadOfTheBuiltInOne) {
  fs::copy_file(content / "scenes" / "EngineDemo.json", content / "scenes" / "OnlyInTheCopy.json");
  EXPECT_EQ(Run("--headless --scene OnlyInTheCopy --frames 5 --data-dir d --log e.jsonl", Env()), 0) << Read("out.txt");
  EXPECT_NE(Read("e.jsonl").find(R"("scene":"OnlyInTheCopy")"), std::string::npos) << Read("e.jsonl");
  EXPECT_EQ(Run("--headless --scene OnlyInTheCopy --frames 5 --data-dir d"), 2) << "the built-in content has no such scene";
}

TEST_F(ContentCopyTest, AVellorinContentThatIsNoContentFolderIsRefusedAtStart) {
  std::ofstream(dir / "a-file") << "x";
  fs::create_directories(dir / "empty");
  const ExitCase cases[] = {
      {"missing", "VELLORIN_CONTENT=\"missing\": there is no such folder"},
      {"a-file", "VELLORIN_CONTENT=\"a-file\" is not a folder"},
      {"empty", "VELLORIN_CONTENT=\"empty\" is not a content folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run("--headless --scene EngineDemo --frames 5 --data-dir d", std::string("VELLORIN_CONTENT=") + c.args), 2);
    EXPECT_NE(Read("out.txt").find(c.mentions), std::string::npos) << Read("out.txt");
  }
}

// The Enemy body of a scene's or template's object.
nlohmann::json& EnemyBody(nlohmann::json& object) {
  for (auto& c : object["components"])
    if (c["type"] == "Enemy") return c;
  throw std::runtime_error("no Enemy body on " + object["name"].dump());
}
nlohmann::json& Named(nlohmann::json& objects, const std::string& name) {
  for (auto& o : objects)
    if (o["name"] == name) return o;
  throw std::runtime_error("no object named " + name);
}

// Content slips found at start end the run before its first frame with status 2, naming the file,
// the entry and the value.
TEST_F(ContentCopyTest, ABuildOrderNamingAMissingSceneOrANegativeHealthIsRefusedAtStart) {
  struct Slip {
    const char* name;
    std::string file;
    std::function<void(nlohmann::json&)> change;
    std::string scene;
    std::vector<std::string> mentions;
  };
  const Slip slips[] = {
      {"a build order naming a missing scene", "scenes/build.json",
       [](nlohmann::json& j) { j.insert(j.begin() + 2, "NoSuchLevel"); },
       "EngineDemo", {"build.json: at [2]", "there is no scene named \"NoSuchLevel\""}},
      {"a build order entry that is no name", "scenes/build.json", [](nlohmann::json& j) { j[1] = 3; },
       "", {"build.json: at [1]", "a scene name (got 3)"}},
      {"a build order that is no list", "scenes/build.json", [](nlohmann::json& j) { j = {{"first", "MainManu"}}; },
       "", {"build.json", "a list of scene names"}},
      {"a negative health in a scene", "scenes/实战演练.json",
       [](nlohmann::json& j) { EnemyBody(Named(j["objects"], "Goblin"))["health"] = -5; },
       "实战演练", {"实战演练.json: at objects[", "].health: expected a number of at least 0 (got -5)"}},
      {"a negative health in a template instance's overrides", "scenes/实战演练.json",
       [](nlohmann::json& j) { Named(j["objects"], "FireSlime")["overrides"] = {{"Slime", {{"health", -0.5}}}}; },
       "实战演练", {"实战演练.json: at objects[", "].overrides.Slime.health: expected a number of at least 0 (got -0.5)"}},
      {"a negative maximum health in a template", "templates/RoomGoblin.json",
       [](nlohmann::json& j) { EnemyBody(j)["MaxHealth"] = -40; },
       "RougelikeRoom", {"RoomGoblin.json: at .components[", "].MaxHealth: expected a number of at least 0 (got -40)"}},
  };
  for (const Slip& s : slips) {
    SCOPED_TRACE(s.name);
    fs::remove_all(content);
    fs::copy(VELLORIN_SOURCE_DIR "/content", content, fs::copy_options::recursive);
    Edit(s.file, s.change);
    const std::string scene = s.scene.empty() ? "" : "--scene " + s.scene;
    EXPECT_EQ(Run("--headless " + scene + " --frames 100000000 --data-dir d", Env()), 2);
    for (const std::string& m : s.mentions) EXPECT_NE(Read("out.txt").find(m), std::string::npos) << Read("out.txt");
    EXPECT_EQ(Read("out.txt").find("ran "), std::string::npos) << "the run went on: " << Read("out.txt");
  }
}

// A copy of the game's content with the demo hero's clip changed, so that its events come fast.
class FastClipTest : public ContentCopyTest {
 protected:
  void SetFrameRate(const std::string& rate) {
    std::ofstream(content / "clips" / "DemoHeroIdle.json")
        << R"({"frames": ["demo/hero_idle_0", "demo/hero_idle_1", "demo/hero_idle_2", "demo/hero_idle_3"],
              "frameRate": )" << rate << R"(, "loop": true,
              "events": [{"frame": 0, "function": "OnClipEvent", "string": "step"},
                         {"frame": 2, "function": "OnClipEvent", "string": "blink"}]})";
  }
};

TEST_F(FastClipTest, AnAbsurdClipFrameRateIsRefusedAtLoad) {
  SetFrameRate("12000000");
  EXPECT_EQ(Run("--headless --scene EngineDemo --frames 20 --data-dir d", Env()), 2);
  EXPECT_NE(Read("out.txt").find("DemoHeroIdle.json: at frameRate"), std::string::npos) << Read("out.txt");
  EXPECT_NE(Read("out.txt").find("12000000"), std::string::npos) << Read("out.txt");
}

// The headless summary's counts are those of the whole run, not of the few thousand latest events
// kept in memory: the fastest clip the loader allows raises over ten thousand events here.
TEST_F(FastClipTest, TheHeadlessSummaryCountsEveryEventOfTheRun) {
  SetFrameRate("1000");
  ASSERT_EQ(Run("--headless --scene EngineDemo --frames 2000 --data-dir d --log events.jsonl", Env()), 0)
      << Read("out.txt");
  std::istringstream lines(Read("events.jsonl"));
  int64_t logged = 0;
  for (std::string line; std::getline(lines, line);) logged += line.find("\"event\":\"clip_event\"") != std::string::npos;
  ASSERT_GT(logged, 10000) << "too few events to show the fault";
  EXPECT_NE(Read("out.txt").find("clip_event: " + std::to_string(logged) + "\n"), std::string::npos) << Read("out.txt");
}

TEST_F(ExecutableTest, DemoDumpListsItsObjectsAndTwoRunsWithOneSeedAreIdentical) {
  ASSERT_EQ(Run("--headless --scene EngineDemo --frames 600 --seed 5 --data-dir d1 --dump-state a.json --log a.jsonl"), 0)
      << Read("out.txt");
  ASSERT_EQ(Run("--headless --scene EngineDemo --frames 600 --seed 5 --data-dir d2 --dump-state b.json"), 0);
  const std::string a = Read("a.json"), b = Read("b.json");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b) << "the same seed and input must give the same state";

  const auto dump = nlohmann::json::parse(a);
  EXPECT_EQ(dump["scene"], "EngineDemo");
  EXPECT_EQ(dump["frame"], 600);
  std::map<std::string, nlohmann::json> byName;
  for (const auto& o : dump["objects"]) byName[o["name"].get<std::string>()] = o;
  ASSERT_TRUE(byName.count("Box B"));
  // A box dropped from y 9 rests on the ground (top at -3.5), and its reflected fields are there.
  EXPECT_NEAR(byName["Box B"]["position"][1].get<float>(), -3.0f, 0.1f);
  EXPECT_TRUE(byName["Box B"]["components"]["Rigidbody2D"].contains("gravityScale"));
  EXPECT_TRUE(byName.count("DemoBox 1")) << "the spawner's copies are in the dump";

  // The log has the scene load, the clip events of the animated sprite and the trigger zone's contacts.
  std::istringstream lines(Read("a.jsonl"));
  std::map<std::string, int> counts;
  for (std::string line; std::getline(lines, line);) {
    const auto e = nlohmann::json::parse(line);
    ASSERT_TRUE(e.contains("frame") && e.contains("event")) << line;
    counts[e["event"].get<std::string>()]++;
  }
  EXPECT_EQ(counts["scene_load"], 1);
  EXPECT_GT(counts["clip_event"], 10);
  EXPECT_GT(counts["trigger_enter"], 0);
}

// Runs only with a display (CI runs it under Xvfb). The game gets the real driver whatever this
// process has (ctest gives every test the dummy one).
TEST_F(ExecutableTest, OnDisplayTheDemoFrameShowsItsSpritesWhereTheyStand) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
  ASSERT_EQ(Run("--scene EngineDemo --frames 30 --data-dir d --screenshot shot.png", "SDL_VIDEODRIVER=x11"), 0)
      << Read("out.txt");
  engine::Content::SetRoot(dir.string());
  auto shot = engine::Texture::LoadPng("shot.png");
  engine::Content::SetRoot(VELLORIN_SOURCE_DIR "/content");
  auto sheet = engine::Texture::LoadPng("sprites/demo.png");
  ASSERT_TRUE(shot && sheet);
  const int w = shot->width(), h = shot->height();
  // The camera sits at (0, 3) with an orthographic size of 10: 20 units of height on screen.
  auto toScreen = [&](float x, float y) {
    const float unit = h / 20.0f;
    return std::pair<int, int>{static_cast<int>(w / 2 + x * unit), static_cast<int>(h / 2 - (y - 3) * unit)};
  };
  auto near = [](engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) < 0.05f && std::fabs(a.g - b.g) < 0.05f && std::fabs(a.b - b.b) < 0.05f;
  };
  // The background colour away from everything.
  const engine::Color background{0x1e / 255.0f, 0x24 / 255.0f, 0x33 / 255.0f, 1};
  EXPECT_TRUE(near(shot->GetPixel(8, 8), background));
  // The ground's 16x16 tile is stretched 30 units wide: its middle texel row sits at y -4.
  auto [gx, gy] = toScreen(-10.2f, -4.0f);
  bool groundFound = false;
  for (int tx = 0; tx < 16 && !groundFound; ++tx)
    for (int ty = 6; ty < 10 && !groundFound; ++ty) groundFound = near(shot->GetPixel(gx, gy), sheet->GetPixel(tx, ty));
  EXPECT_TRUE(groundFound) << "no ground colour at the ground's place";
  // The hero stands at (-7, -3.5) on its feet: its body is drawn half a unit above.
  auto [hx, hy] = toScreen(-7.0f, -2.4f);
  EXPECT_FALSE(near(shot->GetPixel(hx, hy), background)) << "the hero is not drawn";
}

}  // namespace
