// The command line: every option, and the errors a player gets for a bad one.
#include <gtest/gtest.h>

#include "app/options.h"
#include "engine/core/utf8.h"

namespace {

using vellorin::Options;

// Parses `args` as a command line and returns the parser's message, which is empty on success. The
// program name fills argv[0], so the arguments proper start at index 1. `args` is taken by value
// because argv needs mutable char pointers; they point into this copy, which is gone once the call
// returns.
std::string Parse(std::vector<std::string> args, Options& o) {
  std::vector<char*> argv{const_cast<char*>("vellorin")};
  for (auto& a : args) argv.push_back(a.data());
  return vellorin::ParseOptions(static_cast<int>(argv.size()), argv.data(), o);
}

TEST(OptionsTest, EveryOptionIsRead) {
  Options o;
  // An ASSERT, because the field checks below say nothing about a parse that stopped at an error.
  ASSERT_EQ(Parse({"--scene", "实战演练", "--headless", "--frames", "600", "--input", "in.json", "--seed", "42",
                   "--data-dir", "d", "--screenshot", "s.png", "--dump-state", "out.json", "--log", "hits.jsonl"},
                  o),
            "");
  EXPECT_EQ(o.scene, "实战演练");
  EXPECT_TRUE(o.headless);
  ASSERT_TRUE(o.frames.has_value());
  EXPECT_EQ(*o.frames, 600);
  EXPECT_EQ(o.input, "in.json");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.dumpState, "out.json");
  EXPECT_EQ(o.log, "hits.jsonl");
}

TEST(OptionsTest, TheTeamIsACommaSeparatedListOfHeroes) {
  Options o;
  ASSERT_EQ(Parse({"--team", "Aerolin,Ilvane,TrainingHero"}, o), "");
  EXPECT_EQ(o.team, (std::vector<std::string>{"Aerolin", "Ilvane", "TrainingHero"}));
  // The same Options is parsed into again, so a second --team has to replace the list: appending
  // would leave four names here.
  ASSERT_EQ(Parse({"--team", "Peloria"}, o), "");
  EXPECT_EQ(o.team, (std::vector<std::string>{"Peloria"}));
  ASSERT_EQ(Parse({"--team", "A,,B"}, o), "") << "an empty name is the team's to refuse";
  EXPECT_EQ(o.team, (std::vector<std::string>{"A", "", "B"}));
}

TEST(OptionsTest, RenderFeaturesAreACommaSeparatedList) {
  Options o;
  ASSERT_EQ(Parse({"--render-feature", "BlurRendererFeature,Other"}, o), "");
  EXPECT_EQ(o.renderFeatures, (std::vector<std::string>{"BlurRendererFeature", "Other"}));
  // Unlike --team, an empty name is an error here: "A," splits into "A" and "", and the message
  // must name the option.
  EXPECT_NE(Parse({"--render-feature", "A,"}, o).find("--render-feature"), std::string::npos);
}

TEST(OptionsTest, ATrainingInstanceReadsItsAgentOptions) {
  Options o;
  ASSERT_EQ(Parse({"--agent-port", "0", "--agent-host", "0.0.0.0", "--agent-allow", "192.0.2.7,198.51.100.1",
                   "--agent-timeout", "2.5", "--time-scale", "4"},
                  o),
            "");
  // Port 0 is a valid value and differs from no port at all, so presence is checked apart from the
  // number, and before the dereference.
  ASSERT_TRUE(o.agentPort.has_value());
  EXPECT_EQ(*o.agentPort, 0);
  EXPECT_EQ(o.agentHost, "0.0.0.0");
  EXPECT_EQ(o.agentAllow, (std::vector<std::string>{"192.0.2.7", "198.51.100.1"}));
  EXPECT_DOUBLE_EQ(o.agentTimeout, 2.5);
  EXPECT_DOUBLE_EQ(o.timeScale, 4);
  // A fresh Options, since `o` still holds the values parsed above and would hide the defaults.
  Options plain;
  ASSERT_EQ(Parse({}, plain), "");
  EXPECT_FALSE(plain.agentPort.has_value());
  EXPECT_EQ(plain.agentHost, "127.0.0.1") << "this machine only unless the run says otherwise";
  EXPECT_TRUE(plain.agentAllow.empty());
}

// A command line that must fail and a piece of text its error must contain; the rest of the
// message is left open.
struct BadCase {
  std::vector<std::string> args;
  const char* mentions;
};

TEST(OptionsTest, BadValuesNameTheOption) {
  // Some refusals are easy to lose: an option followed by another option has no value, so --scene
  // does not take "--headless" as a name; 70000 is above the highest port, 65535; and "nan"
  // compares false with everything, so a plain "not above zero" test written as `value <= 0` would
  // let it through.
  const BadCase cases[] = {
      {{"--frames", "0"}, "--frames"},
      {{"--frames", "ten"}, "--frames"},
      {{"--frames", "-5"}, "--frames"},
      {{"--seed", "x1"}, "--seed"},
      {{"--scene"}, "--scene"},
      {{"--scene", "--headless"}, "--scene"},
      {{"--fly"}, "--fly"},
      {{"--team"}, "--team"},
      {{"--agent-port", "70000"}, "--agent-port"},
      {{"--agent-port", "-1"}, "--agent-port"},
      {{"--agent-timeout", "0"}, "--agent-timeout"},
      {{"--agent-timeout", "nan"}, "--agent-timeout"},
      {{"--time-scale", "100"}, "--time-scale"},
      {{"--agent-allow", "192.0.2.7,nobody"}, "\"nobody\" is not one"},
      {{"--agent-allow", "192.0.2.7,"}, "--agent-allow"},
  };
  // Each case gets its own Options, so no value carries over. The failure text reads args[0], so a
  // case needs at least one argument.
  for (const auto& c : cases) {
    Options o;
    const std::string err = Parse(c.args, o);
    EXPECT_NE(err.find(c.mentions), std::string::npos) << "args[0]=" << c.args[0] << " error: " << err;
  }
}

// A mistyped scene is told its nearest scene: by code point (a Chinese name's character counts once,
// not as its three bytes), the first of equals in the list's order, and every scene after it.
TEST(OptionsTest, AnUnknownSceneIsToldTheNearestSceneAndEveryScene) {
  // The order matters twice: it settles ties for the nearest name, and the message lists the
  // scenes in it.
  const std::vector<std::string> scenes = {"Brevholm", "MainManu", "实战模拟区", "实战演练", "酒庄"};
  struct Case {
    const char* typed;
    const char* nearest;
  };
  // For example, "实战模拟" is one insertion from "实战模拟区" but two replacements from "实战演练". The row of
  // z's shares no letter with any name and is longer than all of them, so its distance to each is
  // its own length.
  const Case cases[] = {
      {"Brevholn", "Brevholm"},     // one replaced
      {"MainManuu", "MainManu"},    // one inserted
      {"实战演", "实战演练"},       // one character short: one step, not three bytes
      {"实战模拟", "实战模拟区"},   // nearer than 实战演练, which shares as long a start
      {"酒", "酒庄"},
      {"mainmanu", "MainManu"},     // case counts, but two letters are nearer than a whole name
      {"zzzzzzzzzzzzzzz", "Brevholm"},  // all equally far: the first
  };
  for (const Case& c : cases) {
    const std::string m = vellorin::UnknownSceneMessage(c.typed, scenes);
    EXPECT_NE(m.find("there is no scene named \"" + std::string(c.typed) + "\"; the nearest is \"" + c.nearest + "\""),
              std::string::npos)
        << m;
    EXPECT_NE(m.find("The scenes: Brevholm, MainManu, 实战模拟区, 实战演练, 酒庄"), std::string::npos) << m;
  }
  // "实战模拟区" keeps its first two characters, then needs two replacements and one removal, so 3.
  // From an empty string the distance is the other string's length in characters: 2 here, not 6
  // bytes.
  EXPECT_EQ(engine::utf8::EditDistance("实战演", "实战演练"), 1u);
  EXPECT_EQ(engine::utf8::EditDistance("实战模拟区", "实战演练"), 3u);
  EXPECT_EQ(engine::utf8::EditDistance("kitten", "sitting"), 3u);
  EXPECT_EQ(engine::utf8::EditDistance("", "酒庄"), 2u);
  // With no scenes there is no nearest name to offer, so the whole message is compared, not a part
  // of it.
  EXPECT_EQ(vellorin::UnknownSceneMessage("X", {}), "there is no scene named \"X\", and the content folder has no scenes");
}

}  // namespace
