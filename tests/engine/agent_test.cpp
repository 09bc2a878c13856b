// The agent platform: an agent's steps, decisions and episodes on its own, the framing of the
// trainer protocol, and a real trainer on a local socket — a round trip of episodes in lockstep,
// and every way a trainer can go wrong (cut short, too big, another version, not JSON, unexpected,
// an action outside the branches, nested past the limit, gone mid-episode, silent): each a clear
// error, the trainer dropped, the game still running on the heuristic and ready for the next
// trainer; and a trainer from an address the run does not allow, refused at the door.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/agent/agent.h"
#include "engine/agent/agent_platform.h"
#include "engine/agent/trainer_link.h"
#include "engine/agent/trainer_protocol.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/support/trainer_client.h"

namespace {

using engine::Json;
using engine::agent::AgentPlatform;

// An agent that observes its step count, acts on one branch of three and records what it did.
class CountingAgent : public engine::agent::Agent {
  VEL_COMPONENT(CountingAgent, engine::agent::Agent)

 public:
  CountingAgent() {
    BehaviorName = "Counting";
    ObservationSize = 3;
    BranchSizes = {3};
    DecisionPeriod = 2;
  }
  void OnEpisodeBegin() override {
    ++episodes;
    byEpisode.emplace_back();
  }
  void CollectObservations(engine::agent::VectorSensor& s) override {
    if (silent) return;
    s.AddObservation(static_cast<float>(StepCount()));
    s.AddObservation(true);
  }
  void OnActionReceived(const engine::agent::ActionBuffers& a) override {
    actions.push_back(a.DiscreteActions[0]);
    if (!byEpisode.empty()) byEpisode.back().push_back(a.DiscreteActions[0]);
    AddReward(0.5f);
  }
  void Heuristic(engine::agent::ActionBuffers& out) override { out.DiscreteActions.Set(0, 2); }
  static void Reflect(engine::TypeBuilder<CountingAgent>&) {}

  std::vector<int> actions;  // one per physics step
  std::vector<std::vector<int>> byEpisode;
  int episodes = 0;
  bool silent = false;
};

}  // namespace

VEL_REGISTER_COMPONENT(CountingAgent);

namespace {

// ------------------------------------------------------------------ a trainer on a socket

using Trainer = test_support::Trainer;

std::string FrameHeader(uint32_t n) {
  return {static_cast<char>(n >> 24), static_cast<char>((n >> 16) & 0xff), static_cast<char>((n >> 8) & 0xff),
          static_cast<char>(n & 0xff)};
}

// A frame of `text` as it goes on the wire.
std::string RawFrame(const std::string& text) { return FrameHeader(static_cast<uint32_t>(text.size())) + text; }

// Arrays nested `depth` deep, balanced: valid JSON that a recursive walk would follow all the way.
std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// One of this machine's IPv4 addresses that is not a loopback one, or "" when it has none.
std::string NonLoopbackAddress() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return "";
  std::string found;
  for (ifaddrs* i = list; i && found.empty(); i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    const auto* a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    if ((ntohl(a->sin_addr.s_addr) >> 24) == 127) continue;
    char text[INET_ADDRSTRLEN] = "";
    if (::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text)) found = text;
  }
  ::freeifaddrs(list);
  return found;
}

class AgentPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::World::Get().Reset();
    engine::Log::ResetOnce();
    engine::GameEvents::ClearRecent();
    scene = engine::World::Get().CreateScene("agent-test");
  }
  void TearDown() override {
    AgentPlatform::Shutdown();
    engine::World::Get().Reset();
  }
  CountingAgent* MakeAgent() { return scene->CreateObject("Agent")->AddComponent<CountingAgent>(); }
  void Listen(double timeout = 3, engine::agent::TrainerOptions o = {}) {
    o.timeoutSeconds = timeout;
    ASSERT_EQ(AgentPlatform::Listen(o), "");
    ASSERT_GT(AgentPlatform::Port(), 0);
  }
  // Runs frames while `client` plays on its own thread, until it is done (at most 10 s).
  static void PlayAlong(const std::function<void()>& client) {
    std::atomic<bool> done{false};
    std::thread t([&] {
      client();
      done = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < until) {
      engine::World::Get().Frame(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    t.join();
  }
  static std::vector<Json> Events(const std::string& name) {
    std::vector<Json> out;
    for (const auto& e : engine::GameEvents::Recent())
      if (e["event"] == name) out.push_back(e);
    return out;
  }
  static Json Step(const std::optional<Json>& m) { return m ? *m : Json(); }

  engine::Scene* scene = nullptr;
};

// ------------------------------------------------------------------ the agent on its own

TEST_F(AgentPlatformTest, WithoutATrainerTheAgentDecidesEveryPeriodAndRepeatsItsLastAction) {
  CountingAgent* agent = MakeAgent();
  agent->MaxStep = 7;
  engine::World::Get().RunFrames(12);  // 12 frames of 1/60 s: 10 physics steps of 0.02 s
  EXPECT_EQ(agent->actions.size(), 10u);
  for (int a : agent->actions) EXPECT_EQ(a, 2) << "the heuristic's action on every step";
  EXPECT_EQ(agent->CompletedEpisodes(), 1) << "MaxStep 7 ended the first episode";
  EXPECT_EQ(agent->episodes, 2);
  EXPECT_EQ(agent->StepCount(), 3);
  EXPECT_NEAR(agent->LastEpisodeReward(), 3.5f, 1e-5) << "seven steps of 0.5";
}

TEST_F(AgentPlatformTest, AnEndedEpisodeBeginsTheNextAtOnce) {
  CountingAgent* agent = MakeAgent();
  engine::World::Get().RunFrames(3);
  agent->AddReward(-1);
  agent->EndEpisode();
  EXPECT_EQ(agent->episodes, 2);
  EXPECT_EQ(agent->StepCount(), 0);
  EXPECT_FLOAT_EQ(agent->GetCumulativeReward(), 0);
  EXPECT_NEAR(agent->LastEpisodeReward(), 0.5f * 2 - 1, 1e-5);
}

TEST_F(AgentPlatformTest, ObservationsArePaddedOrCutToTheConfiguredSize) {
  engine::agent::VectorSensor short_(4);
  short_.AddObservation(engine::Vec2{1, 2});
  EXPECT_EQ(short_.Packed(), (std::vector<float>{1, 2, 0, 0}));
  engine::agent::VectorSensor none(3);
  EXPECT_EQ(none.Packed(), (std::vector<float>{0, 0, 0})) << "nothing added: zeros";
  engine::Log::Capture log;
  engine::agent::VectorSensor over(2);
  for (float v : {1.0f, NAN, 3.0f}) over.AddObservation(v);
  EXPECT_EQ(over.Packed(), (std::vector<float>{1, 0}));
  EXPECT_TRUE(log.Contains("cut off"));
  EXPECT_TRUE(log.Contains("not a finite number"));
}

// ------------------------------------------------------------------ framing

TEST_F(AgentPlatformTest, FramesAreCutOutOfTheByteStreamWhateverTheChunks) {
  const std::string a = engine::agent::EncodeFrame({{"v", 1}, {"type", "hello"}});
  const std::string b = engine::agent::EncodeFrame({{"v", 1}, {"type", "reset"}});
  const std::string stream = a + b;
  engine::agent::FrameReader r;
  std::vector<std::string> got;
  for (char c : stream) {  // one byte at a time
    r.Append(&c, 1);
    while (auto m = r.Next()) got.push_back(*m);
  }
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(Json::parse(got[1])["type"], "reset");
  EXPECT_EQ(r.Unfinished(), "");
  r.Append(b.data(), 7);
  EXPECT_NE(r.Unfinished().find("3 of"), std::string::npos) << r.Unfinished();
}

// A burst of many small messages in one piece, as a fast trainer's bytes arrive: every message comes
// out whole and in order, the reader gives its space back once they are taken, and it can tell how
// many complete ones wait without taking them.
TEST_F(AgentPlatformTest, ABurstOfMessagesComesOutInOrderAndTheReaderEmpties) {
  std::string burst;
  constexpr int kCount = 50000;
  for (int i = 0; i < kCount; ++i) burst += engine::agent::EncodeFrame({{"v", 1}, {"type", "action"}, {"n", i}});
  const std::string half = engine::agent::EncodeFrame({{"v", 1}, {"type", "reset"}}).substr(0, 9);
  engine::agent::FrameReader r;
  r.Append(burst.data(), burst.size());
  r.Append(half.data(), half.size());
  EXPECT_EQ(r.CompleteMessages(16), 17u) << "counted up to one past the limit";
  EXPECT_EQ(r.CompleteMessages(1000000), static_cast<size_t>(kCount));
  int expected = 0;
  bool inOrder = true;
  for (int i = 0; i < kCount / 2; ++i) inOrder &= Json::parse(*r.Next())["n"] == expected++;
  r.Append(burst.data(), 0);  // a read of nothing gives the taken half back
  EXPECT_EQ(r.CompleteMessages(1000000), static_cast<size_t>(kCount - kCount / 2));
  while (std::optional<std::string> m = r.Next()) inOrder &= Json::parse(*m)["n"] == expected++;
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(expected, kCount);
  EXPECT_EQ(r.buffered(), half.size()) << "only the unfinished message is left";
  EXPECT_EQ(r.CompleteMessages(16), 0u);
  EXPECT_NE(r.Unfinished().find("cut short (5 of"), std::string::npos) << r.Unfinished();
}

TEST_F(AgentPlatformTest, BadFramesAndMessagesAreNamed) {
  struct Case {
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {FrameHeader(0), "length 0"},
      {FrameHeader(engine::agent::kMaxMessageBytes + 1), "over the limit"},
      {engine::agent::EncodeFrame(Json::array({1})), "not a JSON object"},
      {FrameHeader(5) + "{nope", "not valid JSON"},
      {engine::agent::EncodeFrame({{"type", "hello"}}), "without the protocol version"},
      {engine::agent::EncodeFrame({{"v", 7}, {"type", "hello"}}), "version 7 is not supported"},
      {engine::agent::EncodeFrame({{"v", 1}}), "without a \"type\""},
      // Printed in its error or walked, a deep message would recurse a level per bracket.
      {RawFrame(Nested(200000)), "nested deeper than 32 levels"},
      {RawFrame(R"({"v":[)" + Nested(100000) + R"(],"type":"hello"})"), "nested deeper than 32 levels"},
      {RawFrame(R"({"v":1,"type":"action","discrete":)" + Nested(33) + "}"), "nested deeper than 32 levels"},
      // The JSON parser stops at a NUL: this was welcomed as a hello.
      {RawFrame(std::string("{\"v\":1,\"type\":\"hello\"}\0garbage", 30)), "a NUL byte at byte 23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    engine::agent::FrameReader r;
    r.Append(c.bytes.data(), c.bytes.size());
    std::string error;
    if (std::optional<std::string> text = r.Next()) (void)engine::agent::ParseMessage(*text, error);
    else error = r.error();
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::string error;
  EXPECT_TRUE(engine::agent::ParseMessage(R"({"v":1,"type":"x","deep":)" + Nested(31) + "}", error)) << error;
  EXPECT_TRUE(engine::agent::ParseMessage(R"({"v":1,"type":"x","text":")" + std::string(100, '[') + R"(\"["})", error))
      << "brackets inside strings do not count: " << error;
  EXPECT_FALSE(engine::agent::ParseDiscreteActions({{"discrete", {1, 9}}}, {5, 9}, error));
  EXPECT_NE(error.find("branch 1 takes a whole number from 0 to 8"), std::string::npos) << error;
  EXPECT_EQ(*engine::agent::ParseDiscreteActions({{"discrete", {4, 8}}}, {5, 9}, error), (std::vector<int>{4, 8}));
}

// An error quotes at most 60 bytes of what the trainer sent. Cut in the middle of a character, the
// quote was not text: writing the event that carries it threw (and ended the game at its exit).
TEST_F(AgentPlatformTest, AQuotedPieceOfAMessageIsCutBetweenCharacters) {
  for (const char* character : {"é", "中", "😀"}) {
    for (size_t lead = 0; lead < 4; ++lead) {  // shifts where the 57th byte falls
      SCOPED_TRACE(std::string(character) + " after " + std::to_string(lead));
      std::string text(lead, 'a');
      for (int i = 0; i < 30; ++i) text += character;
      std::string error;
      EXPECT_FALSE(engine::agent::ParseDiscreteActions({{"discrete", {text, 0}}}, {5, 9}, error));
      ASSERT_NE(error.find("branch 0 takes a whole number"), std::string::npos) << error;
      EXPECT_NO_THROW((void)Json(error).dump()) << "whole characters only";
      const std::string quote = error.substr(error.find("action ") + 7, error.find(": branch") - 7 - error.find("action "));
      EXPECT_LE(quote.size(), 60u);
      EXPECT_EQ(quote.substr(quote.size() - 3), "...");
    }
  }
}

// ------------------------------------------------------------------ a trainer

TEST_F(AgentPlatformTest, ATrainerPlaysEpisodesInLockstep) {
  Listen();
  CountingAgent* agent = MakeAgent();
  agent->MaxStep = 6;
  std::vector<Json> steps;
  Json welcome;
  PlayAlong([&] {
    Trainer t(AgentPlatform::Port());
    ASSERT_TRUE(t.connected());
    t.Send("hello");
    welcome = Step(t.Receive());
    t.Send("reset");
    for (int i = 0; i < 8; ++i) {
      Json s = Step(t.Receive());
      steps.push_back(s);
      if (s.value("done", false)) t.Send("reset");
      else t.Send("action", {{"discrete", {i % 3}}});
    }
    t.Send("close");
    while (t.Receive(2)) {  // until the game hangs up
    }
  });
  EXPECT_EQ(welcome["type"], "welcome");
  ASSERT_EQ(welcome["agents"].size(), 1u);
  EXPECT_EQ(welcome["agents"][0]["behavior"], "Counting");
  EXPECT_EQ(welcome["agents"][0]["observation_size"], 3);
  EXPECT_EQ(welcome["agents"][0]["branches"], Json::array({3}));
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps[0]["step"], 0) << "a reset is answered with the first observations";
  EXPECT_EQ(steps[0]["obs"], Json::array({0.0, 1.0, 0.0})) << "padded to 3";
  EXPECT_EQ(steps[1]["step"], 2) << "a decision every 2 physics steps";
  EXPECT_NEAR(steps[1]["reward"].get<double>(), 1.0, 1e-6) << "two steps of 0.5 since the last message";
  EXPECT_EQ(steps[3]["done"], true) << "MaxStep 6 ends the episode";
  EXPECT_EQ(steps[3]["interrupted"], true);
  EXPECT_NEAR(steps[3]["episode_reward"].get<double>(), 3.0, 1e-6);
  EXPECT_EQ(steps[4]["step"], 0) << "the next episode's first observations";
  EXPECT_EQ(steps[4]["episode"], steps[0]["episode"].get<int>() + 1);
  // The trainer's first episode: its actions, each held for the 2 steps of its decision.
  // (Before the trainer's reset, and after its close, the agent plays by its heuristic.)
  const std::vector<int> trained{0, 0, 1, 1, 2, 2};
  EXPECT_NE(std::find(agent->byEpisode.begin(), agent->byEpisode.end(), trained), agent->byEpisode.end());
  EXPECT_TRUE(AgentPlatform::QuitRequested()) << "the trainer's close ends the run";
  EXPECT_EQ(Events("trainer").back()["state"], "closed");
}

TEST_F(AgentPlatformTest, EveryMisbehavingTrainerIsToldDroppedAndTheGameGoesOn) {
  struct Case {
    const char* name;
    std::function<void(Trainer&)> script;  // after the connection
    const char* reason;
    bool hearsError;
    int receiveBuffer = 0;  // the trainer's, when it must be small
  };
  auto greeted = [](Trainer& t) {
    t.Send("hello");
    (void)t.Receive();
    t.Send("reset");
    (void)t.Receive();  // the first observations; the game now waits for an action
  };
  const Case cases[] = {
      {"a truncated message", [](Trainer& t) {
         t.SendRaw(FrameHeader(100) + std::string(10, ' '));
         t.Close();
       }, "cut short (10 of 100 bytes)", false},
      {"an oversized message", [](Trainer& t) { t.SendRaw(FrameHeader(2u << 20)); }, "over the limit", true},
      {"a wrong version", [](Trainer& t) { t.SendJson({{"v", 2}, {"type", "hello"}}); }, "protocol version 2", true},
      {"not JSON", [](Trainer& t) { t.SendRaw(FrameHeader(3) + "{x]"); }, "not valid JSON", true},
      {"nested past the limit while an action is awaited", [greeted](Trainer& t) {
         greeted(t);
         t.SendRaw(RawFrame(R"({"v":1,"type":"action","discrete":[)" + Nested(500000) + "]}"));
       }, "nested deeper than 32 levels", true},
      {"an action before the hello", [](Trainer& t) { t.Send("action", {{"discrete", {1}}}); },
       "before the trainer's hello", true},
      {"an action outside the branch", [greeted](Trainer& t) {
         greeted(t);
         t.Send("action", {{"discrete", {7}}});
       }, "branch 0 takes a whole number from 0 to 2", true},
      {"a hello while an action is awaited", [greeted](Trainer& t) {
         greeted(t);
         t.Send("hello");
       }, "while the game waits for an action", true},
      {"gone mid-episode", [greeted](Trainer& t) {
         greeted(t);
         t.Send("action", {{"discrete", {1}}});
         (void)t.Receive();  // the next decision's step
         t.Close();
       }, "closed the connection", false},
      {"silent while an action is awaited", [greeted](Trainer& t) {
         greeted(t);
         std::this_thread::sleep_for(std::chrono::milliseconds(600));
       }, "no answer within 0.3 s", true},
      // The only trainer slot, held by a connection that never speaks.
      {"silent before its hello", [](Trainer&) { std::this_thread::sleep_for(std::chrono::milliseconds(900)); },
       "no hello within 0.3 s of connecting", true},
      // Valid actions as fast as the connection takes them, never reading a step.
      {"a flood of valid messages", [greeted](Trainer& t) {
         greeted(t);
         t.Flood(engine::agent::EncodeFrame({{"v", 1}, {"type", "action"}, {"discrete", {1}}}), 5);
       }, "the trainer floods the game", false},
      // One action at a time, never reading what the game answers (a small window, so that the
      // game's messages fill the connection soon).
      {"never reading the game's answers", [](Trainer& t) {
         t.Send("hello");
         t.Send("reset");
         for (int i = 0; i < 2000 && t.Send("action", {{"discrete", {1}}}) && !t.HungUpUnread(0.005); ++i) {
         }
       }, "does not read", false, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AgentPlatform::Shutdown();
    engine::World::Get().Reset();
    engine::GameEvents::ClearRecent();
    scene = engine::World::Get().CreateScene("agent-test");
    engine::agent::TrainerOptions o;
    o.helloSeconds = 0.3;
    Listen(0.3, o);
    CountingAgent* agent = MakeAgent();
    engine::Log::Capture log;
    Json heard;
    PlayAlong([&] {
      Trainer t(AgentPlatform::Port(), "127.0.0.1", c.receiveBuffer);
      ASSERT_TRUE(t.connected());
      c.script(t);
      // What the game last said before it closed the connection.
      for (std::optional<Json> m = t.Receive(0.5); m; m = t.Receive(0.5)) heard = *m;
    });
    EXPECT_TRUE(log.Contains("was dropped: ")) << log.text;
    EXPECT_TRUE(log.Contains(c.reason)) << log.text;
    const std::vector<Json> trainer = Events("trainer");
    ASSERT_FALSE(trainer.empty());
    EXPECT_EQ(trainer.back()["state"], "dropped");
    if (c.hearsError) {
      EXPECT_EQ(heard.value("type", ""), "error");
      EXPECT_NE(heard.value("message", "").find(c.reason), std::string::npos) << heard.dump();
    }
    // The game runs on, the agent on its heuristic, and the next trainer is welcome.
    agent->actions.clear();
    engine::World::Get().RunFrames(5);
    ASSERT_FALSE(agent->actions.empty());
    EXPECT_EQ(agent->actions.back(), 2);
    EXPECT_FALSE(AgentPlatform::QuitRequested());
    Json welcome;
    PlayAlong([&] {
      Trainer next(AgentPlatform::Port());
      next.Send("hello");
      welcome = Step(next.Receive());
    });
    EXPECT_EQ(welcome.value("type", ""), "welcome");
  }
}

TEST_F(AgentPlatformTest, ASecondTrainerIsTurnedAwayWhileOneIsConnected) {
  Listen();
  MakeAgent();
  Json second;
  PlayAlong([&] {
    Trainer first(AgentPlatform::Port());
    first.Send("hello");
    (void)first.Receive();
    Trainer other(AgentPlatform::Port());
    second = Step(other.Receive());
  });
  EXPECT_EQ(second.value("type", ""), "error");
  EXPECT_NE(second.value("message", "").find("another trainer"), std::string::npos);
}

// A headless training instance between its trainer's episodes: it blocks until a trainer asks for
// one, running no frames. A connection that never says hello is dropped without ending the wait
// (it was never this run's trainer); a trainer that had said hello and goes away ends it, once the
// timeout passes without a trainer coming back; one that comes back in time is served.
TEST_F(AgentPlatformTest, WithoutAPlayingTrainerTheInstanceWaitsAndEndsWhenItsTrainerIsGoneForGood) {
  using engine::agent::TrainerWait;
  engine::agent::TrainerOptions o;
  o.helloSeconds = 0.3;
  Listen(0.3, o);
  MakeAgent();
  engine::Log::Capture log;
  const int64_t frame = engine::Time::frameCount();
  std::optional<Trainer> trainer;
  Json welcome;
  std::thread client([&] {
    Trainer silent(AgentPlatform::Port());
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // dropped for its silence meanwhile
    trainer.emplace(AgentPlatform::Port());
    trainer->Send("hello");
    welcome = Step(trainer->Receive());
    trainer->Send("reset");
  });
  const auto begun = std::chrono::steady_clock::now();
  EXPECT_EQ(AgentPlatform::WaitForTrainer(), TrainerWait::Playing);
  client.join();
  EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(600));
  EXPECT_EQ(engine::Time::frameCount(), frame) << "no frame ran while it waited";
  EXPECT_EQ(welcome.value("type", ""), "welcome");
  EXPECT_TRUE(log.Contains("no hello within 0.3 s of connecting")) << log.text;

  // The trainer plays a step, then goes; another comes back within the timeout and is served.
  std::optional<Trainer> back;
  PlayAlong([&] {
    (void)trainer->Receive();
    trainer->Send("action", {{"discrete", {1}}});
    (void)trainer->Receive();
    trainer->Close();
  });
  client = std::thread([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    back.emplace(AgentPlatform::Port());
    back->Send("hello");
    (void)back->Receive();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // back, though past the timeout
    back->Send("reset");
  });
  EXPECT_EQ(AgentPlatform::WaitForTrainer(), TrainerWait::Playing);
  client.join();
  EXPECT_FALSE(log.Contains("no trainer came back")) << log.text;

  // Gone for good: the wait ends, logged.
  back->Close();
  PlayAlong([] {});
  EXPECT_EQ(AgentPlatform::WaitForTrainer(), TrainerWait::Abandoned);
  EXPECT_TRUE(log.Contains("the trainer's connection was lost and no trainer came back within 0.3 s")) << log.text;
  EXPECT_EQ(Events("trainer").back()["state"], "abandoned");

  // A trainer's close ends the wait too.
  AgentPlatform::Shutdown();
  Listen(0.3);
  client = std::thread([&] {
    Trainer t(AgentPlatform::Port());
    t.Send("hello");
    (void)t.Receive();
    t.Send("close");
  });
  EXPECT_EQ(AgentPlatform::WaitForTrainer(), TrainerWait::Quit);
  client.join();
}

// A peer that stops reading fills the connection soon (the game keeps its send buffer small), and
// the send that finds no room for a second breaks it.
TEST(TrainerLinkSend, APeerThatDoesNotReadIsFoundOnceTheConnectionIsFull) {
  engine::agent::TrainerLink link;
  ASSERT_EQ(link.Listen("127.0.0.1", 0), "");
  Trainer peer(link.port(), "127.0.0.1", 4096);
  ASSERT_TRUE(peer.connected());
  for (int i = 0; i < 100 && !link.HasPeer(); ++i) {
    (void)link.AcceptPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(link.HasPeer());
  const Json step = {{"v", 1}, {"type", "step"}, {"obs", std::vector<float>(13, 0.5f)}};
  std::string error;
  int sent = 0;
  while (sent < 100000 && link.Send(step, error)) ++sent;
  EXPECT_LT(sent, 100000);
  EXPECT_NE(error.find("does not read what the game sends"), std::string::npos) << error;
}

TEST(TrainerPeers, OnlyThisMachineAndTheAddressesTheRunNamesMayConnect) {
  using engine::agent::ParseIPv4;
  using engine::agent::PeerAllowed;
  const std::vector<uint32_t> none;
  const std::vector<uint32_t> one{*ParseIPv4("192.0.2.7")};
  struct Case {
    const char* address;
    const std::vector<uint32_t>& allowed;
    bool ok;
  };
  const Case cases[] = {
      {"127.0.0.1", none, true},   {"127.3.2.1", none, true},     // all of 127.0.0.0/8 is this machine
      {"192.0.2.7", none, false},  {"0.0.0.0", none, false},      {"128.0.0.1", none, false},
      {"192.0.2.7", one, true},    {"192.0.2.8", one, false},     {"126.255.255.255", one, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const std::optional<uint32_t> a = ParseIPv4(c.address);
    ASSERT_TRUE(a);
    EXPECT_EQ(PeerAllowed(*a, c.allowed), c.ok);
  }
  for (const char* bad : {"", "localhost", "192.0.2", "192.0.2.256", "::1", "192.0.2.7 "})
    EXPECT_FALSE(ParseIPv4(bad)) << bad;
  engine::agent::TrainerLink link;
  EXPECT_NE(link.Listen("127.0.0.1", 0, {"10.0.0.300"}).find("\"10.0.0.300\" is not an IPv4 address"), std::string::npos);
  EXPECT_FALSE(link.listening());
}

// Listening on every address lets another machine reach the socket, not play: its connection is
// refused until the run names its address.
TEST_F(AgentPlatformTest, ATrainerFromAnotherAddressIsRefusedUnlessTheRunAllowsIt) {
  const std::string other = NonLoopbackAddress();
  if (other.empty()) GTEST_SKIP() << "this machine has no address besides its loopback one";
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "allowed" : "not allowed");
    AgentPlatform::Shutdown();
    engine::GameEvents::ClearRecent();
    engine::agent::TrainerOptions o;
    o.host = "0.0.0.0";
    if (allowed) o.allowedPeers = {other};
    Listen(3, o);
    MakeAgent();
    engine::Log::Capture log;
    Json heard, local;
    PlayAlong([&] {
      Trainer t(AgentPlatform::Port(), other);
      ASSERT_TRUE(t.connected());
      t.Send("hello");
      heard = Step(t.Receive());
    });
    if (allowed) {
      EXPECT_EQ(heard.value("type", ""), "welcome");
      EXPECT_EQ(Events("trainer").front()["state"], "connected");
      continue;
    }
    EXPECT_EQ(heard.value("type", ""), "error");
    EXPECT_NE(heard.value("message", "").find("from this machine only"), std::string::npos) << heard.dump();
    EXPECT_TRUE(log.Contains("refused a trainer from " + other)) << log.text;
    ASSERT_FALSE(Events("trainer").empty());
    EXPECT_EQ(Events("trainer").front()["state"], "refused");
    EXPECT_FALSE(AgentPlatform::QuitRequested());
    // This machine's trainer still gets in.
    PlayAlong([&] {
      Trainer t(AgentPlatform::Port());
      t.Send("hello");
      local = Step(t.Receive());
    });
    EXPECT_EQ(local.value("type", ""), "welcome");
  }
}

TEST_F(AgentPlatformTest, NoAgentToResetIsAClearError) {
  Listen();
  engine::Log::Capture log;
  PlayAlong([&] {
    Trainer t(AgentPlatform::Port());
    t.Send("hello");
    (void)t.Receive();
    t.Send("reset", {{"agent", 4}});
    (void)t.Receive();
  });
  EXPECT_TRUE(log.Contains("there is no agent 4 in the game")) << log.text;
}

}  // namespace
