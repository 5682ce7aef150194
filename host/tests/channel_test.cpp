// The hand-over channel is its owner's alone: another user's process cannot reach it, a stale
// socket of a dead instance does not stop the next start, a peer that trickles its request does
// not hold the server, and whatever path a second start hands over (a FIFO, one swapped in after
// a look, a link, a descriptor naming a private archive) is answered and staged for the owner only.
#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/host_queues.h"
#include "host/install_answer.h"
#include "host/install_staging.h"
#include "host/launcher.h"
#include "platform/device_root.h"
#include "platform/instance.h"
#include "platform/local_socket.h"

namespace mivo::host {
namespace {

using platform::InstanceAnswer;
using platform::InstanceChannel;

std::atomic<int> g_handled{0};

InstanceAnswer CountingHandler(uint32_t, const std::string&, std::string*) {
  ++g_handled;
  return InstanceAnswer::kTaken;
}

// Claims the launcher's instance name on channel and checks who holds it: this start
// (kFirstInstance) or another that runs (kOtherInstance). The failure says what was claimed
// instead and why.
::testing::AssertionResult Claims(InstanceChannel& channel, InstanceChannel::Claim expected) {
  std::string error;
  InstanceChannel::Claim claim = channel.ClaimOrFind(kInstanceName, &error);
  if (claim == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "claim " << int(claim) << ", expected " << int(expected) << ": " << error;
}

constexpr InstanceChannel::Claim kFirst = InstanceChannel::Claim::kFirstInstance;
constexpr InstanceChannel::Claim kOther = InstanceChannel::Claim::kOtherInstance;

class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char root[] = "/tmp/mivo-channel-XXXXXX";
    ASSERT_NE(mkdtemp(root), nullptr);
    root_ = root;
    platform::SetDeviceRoot(root_);
    g_handled = 0;
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }

  std::string Write(const std::string& path, const std::string& text, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
    return path;
  }

  // Every file and folder under the staging folder that a user other than its owner may read.
  std::vector<std::string> OpenToOthers() {
    std::vector<std::string> open;
    std::vector<std::string> todo{platform::ResolveDevicePath(InstallStagingFolder())};
    while (!todo.empty()) {
      std::string path = todo.back();
      todo.pop_back();
      struct stat st;
      if (lstat(path.c_str(), &st) != 0) continue;
      if ((st.st_mode & 077) != 0) open.push_back(path);
      if (!S_ISDIR(st.st_mode)) continue;
      DIR* dir = opendir(path.c_str());
      while (dirent* e = dir != nullptr ? readdir(dir) : nullptr) {
        std::string name = e->d_name;
        if (name != "." && name != "..") todo.push_back(path + "/" + name);
      }
      if (dir != nullptr) closedir(dir);
    }
    return open;
  }

  std::string root_;
};

// What the channel does to a raw peer: a request sent as code, length, bytes; the answer byte
// or -1 when the connection closed without one.
int RawRequest(const std::string& socket_path, const std::string& payload) {
  std::string error;
  int fd = platform::ConnectLocal(socket_path, &error);
  if (fd < 0) return -2;
  uint32_t head[2] = {platform::kInstanceMessageInstall, uint32_t(payload.size())};
  uint8_t answer = 0;
  bool ok = platform::WriteAll(fd, head, sizeof head, 2000) &&
            platform::WriteAll(fd, payload.data(), payload.size(), 2000) && platform::ReadAll(fd, &answer, 1, 10000);
  close(fd);
  return ok ? answer : -1;
}

// A process of another user that sends a request when told to (a byte on go_fd): its exit
// status is RawRequest's answer + 10. Forked before any thread runs, so the child never inherits
// a lock some thread held.
pid_t OtherUserRequest(const std::string& socket_path, int go_fd) {
  pid_t child = fork();
  if (child == 0) {
    char c;
    if (read(go_fd, &c, 1) != 1) _exit(9);
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(9);
    _exit(RawRequest(socket_path, "http://h/other.jad") + 10);
  }
  return child;
}

int AnswerOf(pid_t child, int go_fd) {
  char c = 1;
  if (write(go_fd, &c, 1) != 1) return 99;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) - 10 : 99;
}

TEST_F(ChannelTest, AnotherUserCannotReachTheChannel) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  std::string socket_path = root_ + "/.instance/Mivo_NativeUI.socket";
  int go[2][2];
  ASSERT_EQ(pipe(go[0]), 0);
  ASSERT_EQ(pipe(go[1]), 0);
  pid_t through_folder = OtherUserRequest(socket_path, go[0][0]);
  pid_t through_peer_check = OtherUserRequest(socket_path, go[1][0]);

  InstanceChannel first;
  ASSERT_TRUE(Claims(first, kFirst));
  ASSERT_EQ(first.socket_path(), socket_path);
  ASSERT_TRUE(first.Serve(&CountingHandler));
  std::string folder = root_ + "/.instance";
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "only the owner may enter the socket's folder";

  // As nobody: first through the private folder, then with the folder and socket opened up (as
  // a careless chmod would), when only the peer check stands in the way.
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);  // a device root others may look into
  EXPECT_EQ(AnswerOf(through_folder, go[0][1]), -2) << "the folder keeps another user from connecting";
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(chmod(socket_path.c_str(), 0777), 0);
  EXPECT_EQ(AnswerOf(through_peer_check, go[1][1]), -1) << "connected, but closed without an answer";
  EXPECT_EQ(g_handled.load(), 0) << "another user's request is never handled";
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  for (auto& p : go) {
    close(p[0]);
    close(p[1]);
  }

  // The owner still gets through.
  InstanceChannel second;
  ASSERT_TRUE(Claims(second, kOther));
  std::string reason;
  EXPECT_EQ(second.Send(platform::kInstanceMessageInstall, "http://h/mine.jad", &reason), InstanceAnswer::kTaken);
  EXPECT_EQ(g_handled.load(), 1);
}

TEST_F(ChannelTest, FolderOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user's";
  // Another user made the folder first (to listen in place of the owner): no start runs there
  // (the look at the root's folders finds it before the channel does).
  std::string folder = root_ + "/.instance";
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  InstanceChannel channel;
  std::string error;
  EXPECT_EQ(channel.ClaimOrFind(kInstanceName, &error), InstanceChannel::Claim::kFailed);
  EXPECT_NE(error.find(folder + " belongs to another user"), std::string::npos) << error;
}

TEST_F(ChannelTest, SocketOfAKilledInstanceDoesNotStopTheNextStart) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    InstanceChannel channel;
    char c = Claims(channel, kFirst) ? 1 : 0;
    if (write(ready[1], &c, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 1);
  {
    InstanceChannel second;
    EXPECT_TRUE(Claims(second, kOther));
    EXPECT_EQ(second.other_pid(), child);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  InstanceChannel next;
  ASSERT_TRUE(Claims(next, kFirst));
  ASSERT_TRUE(next.Serve(&CountingHandler));
  InstanceChannel sender;
  ASSERT_TRUE(Claims(sender, kOther));
  std::string reason;
  EXPECT_EQ(sender.Send(platform::kInstanceMessageInstall, "http://h/a.jad", &reason), InstanceAnswer::kTaken);
  close(ready[0]);
  close(ready[1]);
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

TEST_F(ChannelTest, ACleanEndLeavesNothingInTheDeviceRoot) {
  std::string folder = root_ + "/.instance";
  {
    InstanceChannel first;
    ASSERT_TRUE(Claims(first, kFirst));
    ASSERT_TRUE(first.Serve(&CountingHandler));
    InstanceChannel second;
    ASSERT_TRUE(Claims(second, kOther));
    ASSERT_TRUE(Exists(first.socket_path()));
  }
  EXPECT_FALSE(Exists(folder)) << "the channel's folder and files go with the instance";
  InstanceChannel next;
  EXPECT_TRUE(Claims(next, kFirst)) << "and the next start owns the root";
}

// The root holds the user's record stores, messages and contacts: one the first start makes is
// closed to other users whatever the umask; one the user made keeps the mode given it.
TEST_F(ChannelTest, ARootTheFirstStartMakesIsTheUsersAlone) {
  mode_t old_mask = umask(022);
  for (const char* made : {"/home/u/.mivo/device", "/trailing/"}) {
    std::string root = root_ + made;
    platform::SetDeviceRoot(root);
    InstanceChannel first;
    ASSERT_TRUE(Claims(first, kFirst)) << made;
    struct stat st;
    ASSERT_EQ(stat(root.c_str(), &st), 0) << made;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
  }
  std::string own = root_ + "/shared";
  ASSERT_EQ(mkdir(own.c_str(), 0750), 0);
  platform::SetDeviceRoot(own);
  {
    InstanceChannel first;
    ASSERT_TRUE(Claims(first, kFirst));
  }
  struct stat st;
  ASSERT_EQ(stat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  umask(old_mask);
}

// Whoever may write into the root, or a folder directly in it, may make names there before the
// VM does (a suite's stored code, a record store, a link): a start closes such a folder of its
// user's to writes by others, keeping the rest of its mode, and refuses one of another user's or
// one shared by design (sticky), saying which folder and why.
TEST_F(ChannelTest, ARootOthersMayWriteIntoIsClosedOrRefused) {
  struct Case {
    const char* what;
    const char* folder;  // under the root ("" the root itself)
    mode_t mode;
    uid_t owner;         // 0: this user
    const char* refusal; // nullptr: claimed, the folder closed to others
    mode_t after;
  };
  const uid_t other = geteuid() == 0 ? 4321 : 0;
  const Case cases[] = {
      {"a root open to all", "", 0777, 0, nullptr, 0755},
      {"a root its group may write", "", 0770, 0, nullptr, 0750},
      {"a folder in the root open to all", "/Windows", 0777, 0, nullptr, 0755},
      {"a folder in the root its group may write, set-group", "/sms", 02775, 0, nullptr, 02755},
      {"a shared root", "", 01777, 0, "is a folder other users share", 01777},
      {"a shared folder in the root", "/Temp", 01777, 0, "is a folder other users share", 01777},
      {"a root of another user's", "", 0755, other, "belongs to another user", 0755},
      {"a folder in the root of another user's", "/Windows", 0700, other, "belongs to another user", 0700},
  };
  for (const Case& c : cases) {
    std::string root = root_ + "/" + std::to_string(&c - cases);
    std::string folder = root + c.folder;
    ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
    if (folder != root) ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
    if (c.owner != 0 && chown(folder.c_str(), c.owner, getegid()) != 0) {
      std::printf("skipped \"%s\": only the superuser gives a folder to another user\n", c.what);
      continue;
    }
    platform::SetDeviceRoot(root);
    InstanceChannel channel;
    std::string error;
    InstanceChannel::Claim claim = channel.ClaimOrFind(kInstanceName, &error);
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0) << c.what;
    EXPECT_EQ(st.st_mode & 07777, c.after) << c.what;
    if (c.refusal == nullptr) {
      EXPECT_EQ(claim, kFirst) << c.what << ": " << error;
    } else {
      EXPECT_EQ(claim, InstanceChannel::Claim::kFailed) << c.what;
      EXPECT_NE(error.find(folder + " " + c.refusal), std::string::npos) << c.what << ": " << error;
      EXPECT_EQ(platform::DeviceFileType(".instance"), platform::kNoFile) << c.what << ": nothing is made there";
    }
  }
}

TEST_F(ChannelTest, StartsWhileOthersEndNeitherFailNorMakeTwoFirstInstances) {
  // Ending instances remove the folder and the lock file that starting ones make and open: a
  // start must neither fail on a folder or file gone under it nor count itself the first beside
  // another (a lock taken on a file already removed). The one failure allowed is the documented
  // one: the root stayed held by instances starting or ending, and none answered.
  std::atomic<int> firsts{0};
  std::atomic<int> most{0};
  std::atomic<int> claimed{0};
  std::mutex failures_lock;
  std::vector<std::string> failures;
  auto starts = [&] {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
      InstanceChannel channel;
      std::string error;
      InstanceChannel::Claim claim = channel.ClaimOrFind(kInstanceName, &error);
      if (claim == InstanceChannel::Claim::kFailed && error.find("does not answer") == std::string::npos) {
        std::lock_guard<std::mutex> hold(failures_lock);
        failures.push_back(error);
      }
      if (claim != kFirst) continue;
      ++claimed;
      int now = ++firsts;
      for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      --firsts;  // before the channel ends: its lock is held until then
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 6; ++i) threads.emplace_back(starts);
  for (std::thread& t : threads) t.join();
  EXPECT_GT(claimed.load(), 10);
  EXPECT_EQ(most.load(), 1) << "two starts held the root at once";
  EXPECT_EQ(failures, std::vector<std::string>());
}

TEST_F(ChannelTest, ALongDeviceRootHasItsChannelInTheUsersRuntimeFolder) {
  // A socket address holds 108 bytes: a root this long cannot have its socket inside.
  std::string runtime = root_ + "/run";
  ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
  std::string long_a = root_ + "/" + std::string(100, 'a');
  std::string long_b = root_ + "/" + std::string(100, 'b');
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  std::string saved_value = saved != nullptr ? saved : "";
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  {
    platform::SetDeviceRoot(long_a);
    InstanceChannel first;
    ASSERT_TRUE(Claims(first, kFirst));
    ASSERT_TRUE(first.Serve(&CountingHandler));
    EXPECT_EQ(first.socket_path().rfind(runtime + "/mivo/", 0), 0u) << first.socket_path();
    struct stat st;
    ASSERT_EQ(stat((runtime + "/mivo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "only the owner may enter the socket's folder";
    InstanceChannel second;
    ASSERT_TRUE(Claims(second, kOther));
    std::string reason;
    EXPECT_EQ(second.Send(platform::kInstanceMessageInstall, "http://h/long.jad", &reason), InstanceAnswer::kTaken);
    EXPECT_EQ(g_handled.load(), 1);

    platform::SetDeviceRoot(long_b);
    InstanceChannel other_root;
    ASSERT_TRUE(Claims(other_root, kFirst)) << "another root's hash names another channel";
    EXPECT_NE(other_root.socket_path(), first.socket_path());
  }
  EXPECT_FALSE(Exists(runtime + "/mivo")) << "the runtime folder goes once its last channel has";
  // A relative XDG_RUNTIME_DIR is not used: the channel goes to the user's folder in /tmp.
  setenv("XDG_RUNTIME_DIR", "relative/run", 1);
  {
    InstanceChannel first;
    ASSERT_TRUE(Claims(first, kFirst));
    EXPECT_EQ(first.socket_path().rfind("/tmp/mivo-" + std::to_string(geteuid()) + "/", 0), 0u)
        << first.socket_path();
  }
  if (saved != nullptr) {
    setenv("XDG_RUNTIME_DIR", saved_value.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

TEST_F(ChannelTest, APeerThatTricklesItsRequestDoesNotHoldTheServer) {
  InstanceChannel first;
  std::string error;
  ASSERT_TRUE(Claims(first, kFirst));
  ASSERT_TRUE(first.Serve(&CountingHandler));
  // One byte a second: each comes well within any per-read time-out, never a whole request.
  int slow = platform::ConnectLocal(first.socket_path(), &error);
  ASSERT_GE(slow, 0) << error;
  std::atomic<bool> dropped{false};
  std::thread trickle([&] {
    const char bytes[8] = {2, char(0x80), 0, 0, 1, 0, 0, 0};
    for (char b : bytes) {
      if (send(slow, &b, 1, MSG_NOSIGNAL) != 1) {
        dropped = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the slow peer is served first
  InstanceChannel sender;
  ASSERT_TRUE(Claims(sender, kOther));
  std::string reason;
  EXPECT_EQ(sender.Send(platform::kInstanceMessageInstall, "http://h/normal.jad", &reason), InstanceAnswer::kTaken);
  trickle.join();
  char b;
  EXPECT_TRUE(dropped || recv(slow, &b, 1, 0) == 0) << "the slow peer is dropped at its deadline";
  close(slow);
  EXPECT_EQ(g_handled.load(), 1) << "only the whole request was handled";
}

// The running instance's side of a hand-over with a manager that takes every request: the
// staging, and the answer that comes back.
InstanceAnswer StagingHandler(uint32_t, const std::string& payload, std::string* reason) {
  return ReceiveInstallAddress(payload, reason);
}

TEST_F(ChannelTest, EveryHandedPathIsAnsweredAndStagedForTheOwnerOnly) {
  ASSERT_EQ(OPL_ams_createQueue(), 1);
  std::atomic<bool> stop{false};
  std::thread manager([&] {
    while (!stop) {
      for (int32_t id = 1; id < 1000; ++id) AnswerInstallRequest(id, kInstallTaken);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  InstanceChannel first;
  ASSERT_TRUE(Claims(first, kFirst));
  ASSERT_TRUE(first.Serve(&StagingHandler));
  InstanceChannel sender;
  ASSERT_TRUE(Claims(sender, kOther));

  std::string home = root_ + "/home";
  ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
  std::string secret = Write(home + "/secret", "the owner's private bytes", 0600);
  Write(home + "/plain.jar", "PK-plain");
  ASSERT_EQ(mkfifo((home + "/fifo.jad").c_str(), 0644), 0);
  ASSERT_EQ(symlink(secret.c_str(), (home + "/link.jar").c_str()), 0);
  Write(home + "/names-secret.jad", "MIDlet-Jar-URL: " + secret + "\n");
  Write(home + "/names-fifo.jad", "MIDlet-Jar-URL: fifo.jad\n");
  struct Row {
    const char* what;
    std::string path;
    InstanceAnswer answer;
  } rows[] = {
      {"a regular file", home + "/plain.jar", InstanceAnswer::kTaken},
      {"a FIFO", home + "/fifo.jad", InstanceAnswer::kRefused},
      {"a link to a 0600 file", home + "/link.jar", InstanceAnswer::kTaken},
      {"a descriptor naming a 0600 archive", home + "/names-secret.jad", InstanceAnswer::kTaken},
      {"a descriptor naming a FIFO", home + "/names-fifo.jad", InstanceAnswer::kRefused},
  };
  for (const Row& row : rows) {
    std::string reason;
    EXPECT_EQ(sender.Send(platform::kInstanceMessageInstall, row.path, &reason), row.answer) << row.what << ": " << reason;
  }

  // A path that is a regular file at one moment and a FIFO the next, while it is handed over.
  std::string swapped = home + "/swapped.jar";
  std::atomic<bool> swapping{true};
  std::thread swapper([&] {
    for (int i = 0; swapping; ++i) {
      std::string next = home + "/next";
      if (i % 2 == 0) {
        mkfifo(next.c_str(), 0644);
      } else {
        std::ofstream(next) << "PK-swapped";
      }
      rename(next.c_str(), swapped.c_str());
    }
  });
  for (int i = 0; i < 30; ++i) {
    std::string reason;
    InstanceAnswer answer = sender.Send(platform::kInstanceMessageInstall, swapped, &reason);
    EXPECT_TRUE(answer == InstanceAnswer::kTaken || answer == InstanceAnswer::kRefused) << "request " << i << " unanswered";
  }
  swapping = false;
  swapper.join();

  // Nobody reads the manager's queue here: a fresh one has room again.
  OPL_ams_destroyQueue();
  ASSERT_EQ(OPL_ams_createQueue(), 1);
  std::string reason;
  EXPECT_EQ(sender.Send(platform::kInstanceMessageInstall, home + "/plain.jar", &reason), InstanceAnswer::kTaken)
      << "the channel still answers";
  EXPECT_EQ(OpenToOthers(), std::vector<std::string>()) << "staged copies and their folders are the owner's alone";
  stop = true;
  manager.join();
  OPL_ams_destroyQueue();
  RemoveInstallStaging();
}

TEST_F(ChannelTest, TheManagersAnswerReachesTheSender) {
  ASSERT_EQ(OPL_ams_createQueue(), 1);
  InstanceChannel first;
  ASSERT_TRUE(Claims(first, kFirst));
  ASSERT_TRUE(first.Serve(&StagingHandler));
  InstanceChannel sender;
  ASSERT_TRUE(Claims(sender, kOther));
  // The manager answers busy to the first request and taken to the second; a third is never
  // answered: it is withdrawn, and a late answer is told so.
  std::thread manager([] {
    int32_t answers[] = {kInstallBusy, kInstallTaken};
    for (int32_t answer : answers) {
      bool given = false;
      while (!given) {
        for (int32_t id = 1; id < 100 && !given; ++id) given = AnswerInstallRequest(id, answer);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
  });
  std::string reason;
  EXPECT_EQ(sender.Send(platform::kInstanceMessageInstall, "http://h/one.jad", &reason), InstanceAnswer::kBusy);
  EXPECT_NE(reason.find("installing another suite"), std::string::npos) << reason;
  EXPECT_EQ(sender.Send(platform::kInstanceMessageInstall, "http://h/two.jad", &reason), InstanceAnswer::kTaken);
  manager.join();
  EXPECT_EQ(sender.Send(platform::kInstanceMessageInstall, "http://h/three.jad", &reason), InstanceAnswer::kRefused);
  EXPECT_NE(reason.find("did not answer"), std::string::npos) << reason;
  for (int32_t id = 1; id < 100; ++id) EXPECT_FALSE(AnswerInstallRequest(id, kInstallTaken)) << id;
  OPL_ams_destroyQueue();
}

}  // namespace
}  // namespace mivo::host
