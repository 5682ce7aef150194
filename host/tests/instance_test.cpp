// Two processes on one device root: the second start hands over and ends, the first receives.
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "host/launcher.h"
#include "host/properties.h"
#include "host/vm_loop.h"
#include "platform/device_root.h"

namespace mivo::host {
namespace {

int g_pipe[2];
int32_t g_parent_starts = 0;

void Report(const std::string& line) {
  std::string text = line + "\n";
  ssize_t ignored = write(g_pipe[1], text.data(), text.size());
  (void)ignored;
}

// The first instance's VM: announces its start, idles, and ends its life (status 3) once the
// host asks it to stop.
int32_t IdleStart(int32_t, char**) {
  OPL_event_createWakeEvent(0);
  Report("started");
  return 0;
}
int32_t IdleSlice(int32_t) {
  if (g_run_state.requested_state != kStateStop) return INT_MAX;
  OPL_event_reportRunState(0, 1, g_run_state.current_state, kStateStop, 3);
  return kSliceAgain;
}
void IdleStop() {}
int32_t IdleExitCode() { return 3; }

// Reads one line from the child, or "" after 20 s.
std::string ReadLine() {
  std::string line;
  char c;
  pollfd p{g_pipe[0], POLLIN, 0};
  while (poll(&p, 1, 20000) == 1 && read(g_pipe[0], &c, 1) == 1) {
    if (c == '\n') return line;
    line += c;
  }
  return line;
}

TEST(SingleInstanceTest, SecondStartHandsItsInstallAddressToTheFirstAndEnds) {
  char tmpl[] = "/tmp/mivo-instance-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  platform::SetDeviceRoot(tmpl);
  ASSERT_EQ(pipe(g_pipe), 0);
  LauncherHooks hooks;
  hooks.available_memory = [] { return int64_t(1) << 40; };

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ResetLoopForTest();
    VmInterface vm;
    vm.start = &IdleStart;
    vm.run_slice = &IdleSlice;
    vm.stop = &IdleStop;
    vm.exit_code = &IdleExitCode;
    SetVm(vm);
    hooks.activate = [] { Report("activate"); };
    hooks.install_request = [](const std::string& url, std::string* reason) {
      Report("install " + url);
      if (url.find("refused") != std::string::npos) {  // as a manager not running
        *reason = "not now";
        return platform::InstanceAnswer::kRefused;
      }
      OPL_event_requestExit();
      return platform::InstanceAnswer::kTaken;
    };
    SetLauncherHooks(hooks);
    int32_t rc = StartVm({"mivo.exe"});
    Report("ended");
    _exit(rc == 0 ? 0 : 1);
  }

  ASSERT_EQ(ReadLine(), "started");
  VmInterface vm;
  vm.start = [](int32_t, char**) { return ++g_parent_starts, 0; };
  vm.run_slice = [](int32_t) { return kSliceFinished; };
  vm.stop = &IdleStop;
  vm.exit_code = &IdleExitCode;
  SetVm(vm);
  SetLauncherHooks(hooks);

  // A command other than -ginstall does not run: the start says so and fails.
  EXPECT_EQ(StartVm({"mivo.exe", "-manage"}), kStatusRefused);
  EXPECT_EQ(ReadLine(), "activate") << "a start without an address only brings the first to the front";
  EXPECT_EQ(StartVm({"mivo.exe", "-ginstall"}), kStatusRefused);
  EXPECT_EQ(ReadLine(), "activate") << "-ginstall as the last argument sends nothing";
  // A local address that names no file is refused before anything is sent.
  EXPECT_EQ(StartVm({"mivo.exe", "-ginstall", "file:\\My Documents\\b.jad"}), kStatusRefused);
  // The running instance's refusal (its manager not running) is the second start's failure.
  EXPECT_EQ(StartVm({"mivo.exe", "-ginstall", "http://h/refused.jad"}), kStatusRefused);
  EXPECT_EQ(ReadLine(), "activate") << "nothing was sent for the missing file";
  EXPECT_EQ(ReadLine(), "install http://h/refused.jad");
  // A host file named relative to the second start's folder goes by its absolute path.
  std::string host_folder = std::string(tmpl) + "/host";
  ASSERT_EQ(mkdir(host_folder.c_str(), 0700), 0);
  std::fclose(std::fopen((host_folder + "/game.jad").c_str(), "w"));
  char old_folder[PATH_MAX];
  ASSERT_NE(getcwd(old_folder, sizeof old_folder), nullptr);
  ASSERT_EQ(chdir(host_folder.c_str()), 0);
  char resolved[PATH_MAX];
  ASSERT_NE(realpath("game.jad", resolved), nullptr);
  EXPECT_EQ(StartVm({"mivo.exe", "-ginstall", "wsp://a/x.jad", "-ginstall", "game.jad"}), kStatusHandedOver);
  ASSERT_EQ(chdir(old_folder), 0);
  EXPECT_EQ(ReadLine(), "activate");
  EXPECT_EQ(ReadLine(), std::string("install ") + resolved) << "the last -ginstall counts";
  EXPECT_EQ(ReadLine(), "ended");
  EXPECT_EQ(g_parent_starts, 0) << "a second instance never starts a VM";

  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string channel_folder = std::string(tmpl) + "/.instance";
  struct stat st;
  EXPECT_NE(lstat(channel_folder.c_str(), &st), 0) << "a clean end leaves no channel in the device root";

  // With the first instance gone, the next start is a first instance again.
  EXPECT_EQ(StartVm({"mivo.exe"}), 0);
  EXPECT_EQ(g_parent_starts, 1);
  EXPECT_NE(lstat(channel_folder.c_str(), &st), 0);
  SetLauncherHooks(LauncherHooks{});
  ResetLoopForTest();
  ResetPropertiesForTest();
  close(g_pipe[0]);
  close(g_pipe[1]);
  std::system((std::string("rm -rf '") + tmpl + "'").c_str());
}

}  // namespace
}  // namespace mivo::host
