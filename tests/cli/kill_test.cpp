// korvalen-cli killed with SIGKILL at chosen moments of a batch: every output must be absent (if
// it was absent before), the previous file, or the complete result, and nothing else may appear
// in the output folder. A moment is "after the k-th finished output, plus d microseconds", with k
// and d from a fixed seed: counted in outputs rather than time, so a busy machine moves no kill
// past the end of the batch.
// A hidden temporary (".korvalen-*.tmp") can still be left: an output that replaces a file is
// linked under such a name just before the rename, and a kill between the two strands it. The
// test lists those instead of failing, since no system call replaces a file by an unnamed one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace korvalen {
namespace {

constexpr int kFiles = 12;
#ifdef __SANITIZE_ADDRESS__
// Each start of a sanitizer build spends some 100 ms setting up before it converts anything.
constexpr int kKills = 50;
#else
constexpr int kKills = 200;
#endif

std::string InputName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "f%02d", i);
  return name;
}

// Starts korvalen-cli with its output thrown away; returns its process id.
pid_t Start(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = KORVALEN_CLI_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(error, 0) << "cannot start " << program;
  return error == 0 ? pid : -1;
}

// Watches a folder for outputs that get their final name (a new file linked in, or a temporary
// renamed over the old one).
class FinishedOutputs {
 public:
  explicit FinishedOutputs(const std::string& folder)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO), 0);
  }
  ~FinishedOutputs() { close(fd_); }
  FinishedOutputs(const FinishedOutputs&) = delete;
  FinishedOutputs& operator=(const FinishedOutputs&) = delete;

  // Forgets what happened so far.
  void Drain() {
    while (Next(0) >= 0) {
    }
  }

  // Waits until `count` outputs have been finished; false after 10 s without one.
  bool WaitFor(int count) {
    while (count > 0) {
      const int finished = Next(10000);
      if (finished < 0) return false;
      count -= finished;
    }
    return true;
  }

 private:
  // The outputs finished in the next batch of events; -1 when none came within `ms`.
  int Next(int ms) {
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, ms) <= 0) return -1;
    alignas(inotify_event) char buffer[4096];
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) return -1;
    int finished = 0;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const std::string name = event->len > 0 ? event->name : "";
      if (name.ends_with(".xml") && !name.starts_with(".")) ++finished;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    return finished;
  }

  int fd_;
};

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

class KillTest : public ::testing::Test {
 protected:
  KillTest() {
    for (int i = 0; i < kFiles; ++i) {
      // Files of different sizes, so the kills land in different places of each.
      std::string json = "{\"name\":\"Ann\",\"age\":30";
      for (int k = 0; k < i * 300; ++k)
        json += ",\"m" + std::to_string(k) + "\":[1,2,{\"x\":\"y\"}]";
      inputs_.push_back(dir_.WriteFile("in/" + InputName(i) + ".json", json + "}"));
    }
  }

  std::vector<std::string> Args(const std::string& out) const {
    std::vector<std::string> args = {"-q", "--no-tabs", "-o", dir_.Native(out)};
    for (const Text& input : inputs_) args.push_back(Utf8FromText(input));
    return args;
  }

  TempDir dir_;
  std::vector<Text> inputs_;
};

TEST_F(KillTest, EveryOutputIsAbsentPreviousOrComplete) {
  // The complete results, from a run that is left alone.
  dir_.MakeFolder("reference");
  const int status = Wait(Start(Args("reference")));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  std::map<std::string, std::string> complete;
  for (int i = 0; i < kFiles; ++i) {
    complete[InputName(i) + ".xml"] = dir_.ReadFile("reference/" + InputName(i) + ".xml");
  }
  ASSERT_EQ(complete["f00.xml"],
            "<?xml version=\"1.0\"?>\r\n<XML>\r\n<name>Ann</name>\r\n<age>30</age>\r\n</XML>\r\n");

  dir_.MakeFolder("out");
  FinishedOutputs finished(dir_.Native("out"));
  std::mt19937 random(20210831);
  // At least two files are still to come at each kill.
  std::uniform_int_distribution<int> outputs_before(0, kFiles - 2);
  std::uniform_int_distribution<int> delay_us(0, 3000);
  std::vector<std::string> defects;
  std::vector<std::string> stranded;
  int killed_mid_run = 0;
  int kept_previous = 0;
  int completed = 0;
  for (int round = 0; round < kKills && defects.size() < 10; ++round) {
    // Half of the outputs have a previous version, the others none.
    std::map<std::string, std::string> before;
    for (const auto& [name, result] : complete) {
      if (random() % 2 == 0) {
        before[name] = "previous " + name;
        dir_.WriteFile("out/" + name, before[name]);
      } else {
        std::remove(dir_.Native("out/" + name).c_str());
      }
    }
    finished.Drain();
    const int wait_for = outputs_before(random);
    const int delay = delay_us(random);
    const pid_t pid = Start(Args("out"));
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(finished.WaitFor(wait_for)) << "no output came in 10 s";
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ::kill(pid, SIGKILL);
    if (WIFSIGNALED(Wait(pid))) ++killed_mid_run;

    for (const std::string& name : dir_.Names("out")) {
      if (complete.count(name) != 0) continue;
      if (name.starts_with(".korvalen-") && name.ends_with(".tmp")) {
        stranded.push_back("kill " + std::to_string(round) + ": " + name);
        std::remove(dir_.Native("out/" + name).c_str());
      } else {
        defects.push_back("kill " + std::to_string(round) + ": " + name);
      }
    }
    for (const auto& [name, result] : complete) {
      const bool exists = dir_.Exists("out/" + name);
      const std::string now = exists ? dir_.ReadFile("out/" + name) : std::string();
      if (exists && now == result) {
        ++completed;
      } else if (before.count(name) != 0 && exists && now == before[name]) {
        ++kept_previous;
      } else if (before.count(name) != 0 || exists) {
        defects.push_back("kill " + std::to_string(round) + ": " + name + " holds \"" +
                          now.substr(0, 60) + "\"");
      }
    }
  }
  EXPECT_TRUE(defects.empty()) << ::testing::PrintToString(defects);
  if (!stranded.empty()) {
    std::printf("hidden temporaries stranded by %zu of %d kills: %s\n", stranded.size(), kKills,
                ::testing::PrintToString(stranded).c_str());
  }
  // The kills must have hit running batches, leaving some files done and some not yet.
  EXPECT_GT(killed_mid_run, kKills / 2);
  EXPECT_GT(completed, 0);
  EXPECT_GT(kept_previous, 0);
}

}  // namespace
}  // namespace korvalen
