// The executable as a training instance, the way a trainer's environment starts it: headless, on a
// free port, with a trainer that plays, goes away or misbehaves. Before its trainer plays it waits
// without running frames or spinning a core; once a trainer that played is gone and none comes
// back within --agent-timeout it ends by itself, with status 0 and a log line; and nothing a
// trainer sends (non-ASCII text quoted in an error, for one) makes it abort on its way out.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/trainer_client.h"

namespace fs = std::filesystem;
using engine::Json;
using test_support::Trainer;

namespace {

const std::string kExe = VELLORIN_TEST_BINARY_DIR "/vellorin";

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One run of the game with its standard output read as it comes (so that it never blocks on a full
// pipe) and its errors in a file. Killed if a test leaves it running.
class Instance {
 public:
  Instance(const fs::path& dir, const std::vector<std::string>& args) : dir_(dir) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      ::dup2(out[1], 1);
      std::FILE* err = std::fopen("stderr.txt", "w");
      if (err) ::dup2(::fileno(err), 2);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> argv{const_cast<char*>(kExe.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(kExe.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    reader_ = std::thread([this, fd = out[0]] {
      char buf[4096];
      for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
        std::lock_guard<std::mutex> lock(mutex_);
        stdout_.append(buf, static_cast<size_t>(n));
      }
      ::close(fd);
    });
  }
  ~Instance() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      (void)Wait(10);
    }
    if (reader_.joinable()) reader_.join();
  }
  [[nodiscard]] std::string Stdout() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stdout_;
  }
  [[nodiscard]] std::string Stderr() const { return ReadFile(dir_ / "stderr.txt"); }
  // The port it listens on, once it has said so (0 when it did not within 60 s).
  int Port() {
    const std::string line = "vellorin: agent trainer port ";
    for (int i = 0; i < 6000; ++i) {
      const std::string out = Stdout();
      if (const size_t at = out.find(line); at != std::string::npos && out.find(" on ", at) != std::string::npos)
        return std::stoi(out.substr(at + line.size()));
      if (Wait(0)) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }
  // Its exit: "exit N" or "signal N"; nothing while it still runs after `seconds`.
  std::optional<std::string> Wait(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!status_) {
      int raw = 0;
      if (::waitpid(pid_, &raw, WNOHANG) == pid_)
        status_ = WIFEXITED(raw) ? "exit " + std::to_string(WEXITSTATUS(raw)) : "signal " + std::to_string(WTERMSIG(raw));
      else if (std::chrono::steady_clock::now() >= until) break;
      else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
  }
  // The processor time it has used so far, in seconds.
  [[nodiscard]] double CpuSeconds() const {
    std::istringstream stat(ReadFile("/proc/" + std::to_string(pid_) + "/stat"));
    std::string field;
    std::vector<std::string> fields;
    while (stat >> field) fields.push_back(field);
    if (fields.size() < 15) return -1;
    return static_cast<double>(std::stoll(fields[13]) + std::stoll(fields[14])) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
  std::optional<std::string> status_;
  std::thread reader_;
  std::mutex mutex_;
  std::string stdout_;
};

class TrainingInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vellorin-training-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The log's events, one JSON object a line.
  [[nodiscard]] std::vector<Json> Events() const {
    std::vector<Json> out;
    std::istringstream lines(ReadFile(dir / "events.jsonl"));
    for (std::string line; std::getline(lines, line);) out.push_back(Json::parse(line));
    return out;
  }
  static std::vector<std::string> Args(const std::string& timeout) {
    return {"--headless", "--scene", "实战演练", "--agent-port", "0", "--agent-timeout", timeout,
            "--log", "events.jsonl", "--data-dir", "data"};
  }
  fs::path dir;
};

TEST_F(TrainingInstanceTest, ItWaitsIdleForItsTrainerAndEndsOnceTheTrainerIsGoneForGood) {
  Instance game(dir, Args("1"));
  const int port = game.Port();
  ASSERT_GT(port, 0) << game.Stderr();
  // Before a trainer plays: no frame runs, and waiting costs next to no processor time.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const double cpuBefore = game.CpuSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_LT(game.CpuSeconds() - cpuBefore, 0.3) << "a second and a half of waiting";
  EXPECT_FALSE(game.Wait(0)) << "it waits for its first trainer however long it takes";
  for (const Json& e : Events()) EXPECT_EQ(e["frame"], 0) << e.dump();

  {
    Trainer trainer(port);
    ASSERT_TRUE(trainer.connected());
    trainer.Send("hello");
    ASSERT_EQ(trainer.Receive(10).value_or(Json())["type"], "welcome");
    trainer.Send("reset");
    for (int i = 0; i < 5; ++i) {
      std::optional<Json> step = trainer.Receive(10);
      ASSERT_TRUE(step);
      EXPECT_EQ((*step)["type"], "step");
      EXPECT_EQ((*step)["step"], 5 * i) << "the first episode, from its start";
      trainer.Send("action", {{"discrete", {1, 0}}});
    }
  }  // the trainer goes without a word

  const std::optional<std::string> status = game.Wait(30);
  ASSERT_TRUE(status) << "still running long after its timeout";
  EXPECT_EQ(*status, "exit 0") << game.Stderr();
  EXPECT_NE(game.Stderr().find("no trainer came back within 1 s; the run ends"), std::string::npos) << game.Stderr();
  const std::vector<Json> events = Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["event"], "trainer");
  EXPECT_EQ(events.back()["state"], "abandoned");
}

// The shipped client can send this: an action whose first value is thirty "é". The error quotes it
// cut to 57 bytes, which fell inside a character; the summary at exit threw writing the event.
TEST_F(TrainingInstanceTest, NonAsciiTextQuotedInARefusalNeverAbortsTheRun) {
  Instance game(dir, Args("20"));
  const int port = game.Port();
  ASSERT_GT(port, 0) << game.Stderr();
  std::string accented;
  for (int i = 0; i < 30; ++i) accented += "é";
  {
    Trainer trainer(port);
    trainer.Send("hello");
    (void)trainer.Receive(10);
    trainer.Send("reset");
    ASSERT_TRUE(trainer.Receive(10));
    trainer.Send("action", {{"discrete", {accented, 0}}});
    const Json refusal = trainer.Receive(10).value_or(Json());
    EXPECT_EQ(refusal.value("type", ""), "error");
    EXPECT_NE(refusal.value("message", "").find("branch 0 takes a whole number"), std::string::npos) << refusal.dump();
  }
  {
    Trainer closer(port);  // the client's close, on a fresh connection
    closer.Send("close");
    ASSERT_EQ(game.Wait(30).value_or("running"), "exit 0") << game.Stderr();
  }
  EXPECT_NE(game.Stdout().find("\"state\":\"dropped\""), std::string::npos) << game.Stdout();
  bool logged = false;
  for (const Json& e : Events()) logged |= e.value("state", "") == "dropped" && e.value("reason", "").find("éé") != std::string::npos;
  EXPECT_TRUE(logged) << "the log keeps the quote, whole characters of it";
}

}  // namespace
