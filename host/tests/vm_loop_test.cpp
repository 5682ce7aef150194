#include <unistd.h>

#include <atomic>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/properties.h"
#include "host/vm_loop.h"
#include "platform/sync.h"

namespace mivo::host {
namespace {

// A scripted VM: each life runs a number of slices and then ends with its status, either at
// slice result -3 or by reporting the stopped state itself (as the application manager does).
struct FakeVm {
  std::vector<int32_t> statuses;  // one per life; the last repeats
  bool end_by_report = false;
  int32_t slices_per_life = 2;
  int32_t life = -1;
  int32_t slice_in_life = 0;
  bool open = false;
  std::vector<std::string> events;
  std::vector<int32_t> argcs;
  std::vector<std::string> first_args;
  void (*on_slice)(int32_t n) = nullptr;
  int32_t total_slices = 0;
} g_vm;

int32_t Status() { return g_vm.statuses[size_t(std::min<int32_t>(g_vm.life, int32_t(g_vm.statuses.size()) - 1))]; }

int32_t FakeStart(int32_t argc, char** argv) {
  g_vm.events.push_back(g_vm.open ? "start over a running life" : "start");
  ++g_vm.life;
  g_vm.slice_in_life = 0;
  g_vm.open = true;
  g_vm.argcs.push_back(argc);
  g_vm.first_args.push_back(argv != nullptr && argv[0] != nullptr ? argv[0] : "");
  return 0;
}

int32_t FakeSlice(int32_t ms) {
  EXPECT_EQ(ms, kSliceMillis);
  ++g_vm.total_slices;
  if (g_vm.on_slice != nullptr) g_vm.on_slice(g_vm.total_slices);
  if (++g_vm.slice_in_life < g_vm.slices_per_life) return kSliceAgain;
  if (!g_vm.end_by_report) return kSliceFinished;
  // The VM's own done report of state 0; the callback asks it to give control back at once.
  EXPECT_EQ(OPL_event_reportRunState(0, 1, g_run_state.current_state, kStateStop, Status()), 1);
  return kSliceAgain;
}

void FakeStop() {
  g_vm.events.push_back("stop");
  g_vm.open = false;
}

int32_t FakeExitCode() { return Status(); }

class VmLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLoopForTest();
    ResetPropertiesForTest();
    g_vm = FakeVm{};
    VmInterface vm;
    vm.start = &FakeStart;
    vm.run_slice = &FakeSlice;
    vm.stop = &FakeStop;
    vm.exit_code = &FakeExitCode;
    SetVm(vm);
  }
  void TearDown() override { ResetLoopForTest(); }
  void Run() {
    char a0[] = "-manage";
    char* argv[] = {a0, nullptr};
    VmMainLoop(1, argv);
  }
};

TEST_F(VmLoopTest, StatusesOneTwoFiveRestartWithNoArgumentsOthersEnd) {
  for (bool by_report : {false, true}) {
    for (int32_t status : {1, 2, 5, 0, 3, 4, -1, 6}) {
      SetUp();
      g_vm.end_by_report = by_report;
      g_vm.statuses = {status, 3};
      Run();
      bool restart = status == 1 || status == 2 || status == 5;
      std::vector<std::string> want{"start", "stop"};
      if (restart) want.insert(want.end(), {"start", "stop"});
      EXPECT_EQ(g_vm.events, want) << "status " << status << (by_report ? " ended by report" : " ended at -3");
      EXPECT_EQ(g_vm.argcs[0], 1);
      if (restart) {
        EXPECT_EQ(g_vm.argcs[1], 0) << "a restart passes no arguments";
        EXPECT_EQ(g_vm.first_args[1], "-manage") << "the vector stays";
      }
      EXPECT_EQ(g_run_state.current_state, kStateStop);
    }
  }
}

// A program's System.exit(1) under -jar is its own failure status: the process ends with it
// instead of restarting into the manager, in every developer mode.
TEST_F(VmLoopTest, DeveloperModesEndWithTheirStatusWithoutRestart) {
  for (const char* mode : {"-jar", "-compile", "-load", "-midlet"}) {
    for (int32_t status : {1, 2, 5}) {
      SetUp();
      g_vm.statuses = {status, 3};
      std::string text = mode;
      char* argv[] = {text.data(), nullptr};
      VmMainLoop(1, argv);
      EXPECT_EQ(g_vm.events, (std::vector<std::string>{"start", "stop"})) << mode << " status " << status;
      EXPECT_EQ(OPL_event_lastExitStatus(), status) << mode;
    }
  }
}

TEST_F(VmLoopTest, HostExitRequestEndsTheLoopEvenWhenTheStatusAsksForRestart) {
  g_vm.statuses = {1};
  g_vm.on_slice = [](int32_t n) {
    if (n == 1) OPL_event_requestExit();  // the main window is destroyed
  };
  Run();
  EXPECT_EQ(g_vm.events, (std::vector<std::string>{"start", "stop"}));
}

// The front ends take a long wait asked by the last slice for "settled"; a life that ended on
// such a slice must not pass it on to the start of the next one (which takes a while).
TEST_F(VmLoopTest, NoSliceResultCarriesOverToTheNextLife) {
  static std::vector<int32_t> seen_at_start;
  seen_at_start.clear();
  VmInterface vm;
  vm.start = [](int32_t argc, char** argv) {
    seen_at_start.push_back(OPL_event_lastSliceResult());
    return FakeStart(argc, argv);
  };
  vm.run_slice = [](int32_t ms) {
    int32_t r = FakeSlice(ms);
    return r == kSliceFinished ? r : 40;  // nothing runnable for 40 ms
  };
  vm.stop = &FakeStop;
  vm.exit_code = &FakeExitCode;
  SetVm(vm);
  for (bool by_report : {false, true}) {
    seen_at_start.clear();
    g_vm = FakeVm{};
    g_vm.end_by_report = by_report;
    g_vm.statuses = {1, 3};
    Run();
    EXPECT_EQ(seen_at_start, (std::vector<int32_t>{0, 0})) << (by_report ? "ended by report" : "ended at -3");
    EXPECT_EQ(OPL_event_lastSliceResult(), 0) << "after the last life";
  }
}

TEST_F(VmLoopTest, SliceDelayIsTheNearestOfWaitersVmAndUpcalls) {
  struct Script {
    int32_t waiters;
    int32_t vm;
    bool upcall;
  };
  static Script s;
  LoopServices services;
  services.poll_waiters = [] { return s.waiters; };
  services.upcall_pending = [] { return s.upcall; };
  SetLoopServices(services);
  VmInterface vm;
  vm.start = &FakeStart;
  vm.stop = &FakeStop;
  vm.exit_code = &FakeExitCode;
  vm.run_slice = [](int32_t) { return s.vm; };
  SetVm(vm);
  OPL_event_initRunState(0, nullptr, &OPL_event_runStateCallback);

  // No life and nothing requested: idle for good, or until the nearest waiter.
  s = {INT_MAX, 0, false};
  EXPECT_EQ(OPL_event_runVmSlice(kSliceMillis), INT_MAX);
  s = {30, 0, false};
  EXPECT_EQ(OPL_event_runVmSlice(kSliceMillis), 30);
  EXPECT_TRUE(g_vm.events.empty());

  OPL_event_setRunState(kStateRunning, 0, nullptr);
  struct Case {
    Script script;
    int32_t want;
  } cases[] = {{{80, 200, false}, 80}, {{INT_MAX, 200, false}, 200}, {{INT_MAX, 200, true}, kSliceAgain},
               {{0, 200, false}, 0},   {{INT_MAX, INT_MAX, false}, INT_MAX}, {{INT_MAX, INT_MAX, true}, kSliceAgain},
               {{50, kSliceAgain, false}, kSliceAgain}};
  for (const Case& c : cases) {
    s = c.script;
    EXPECT_EQ(OPL_event_runVmSlice(kSliceMillis), c.want) << c.script.waiters << " " << c.script.vm;
  }
  EXPECT_EQ(g_vm.events, (std::vector<std::string>{"start"}));
  EXPECT_EQ(g_run_state.current_state, kStatePaused) << "a new life is paused until the VM moves on";
}

TEST_F(VmLoopTest, ALifeThatDoesNotFollowTheHostsExitRequestIsStoppedWithoutRestart) {
  // The VM idles and never ends (a MIDlet's destroyApp that blocks): after the grace the host
  // stops the life itself, reports it stopped with a status that does not restart, and the
  // loop ends. A life that ends on the request ends the loop with its own status.
  g_vm.statuses = {1};
  g_vm.on_slice = [](int32_t n) {
    if (n == 1) OPL_event_requestExit();
  };
  VmInterface vm;
  vm.start = &FakeStart;
  vm.stop = &FakeStop;
  vm.exit_code = &FakeExitCode;
  vm.run_slice = [](int32_t) {
    ++g_vm.total_slices;
    if (g_vm.on_slice != nullptr) g_vm.on_slice(g_vm.total_slices);
    return INT_MAX;
  };
  SetVm(vm);
  Run();
  EXPECT_EQ(g_vm.events, (std::vector<std::string>{"start", "stop"}));
  EXPECT_EQ(OPL_event_lastExitStatus(), kExitStatusForced);
  EXPECT_EQ(g_run_state.current_state, kStateStop);
  EXPECT_GT(g_vm.total_slices, 1) << "the life went on running slices until the grace ended";

  SetUp();
  g_vm.statuses = {4};
  g_vm.end_by_report = true;
  g_vm.on_slice = [](int32_t n) {
    if (n == 1) OPL_event_requestExit();
  };
  Run();
  EXPECT_EQ(g_vm.events, (std::vector<std::string>{"start", "stop"}));
  EXPECT_EQ(OPL_event_lastExitStatus(), 4);
}

TEST_F(VmLoopTest, RunStateRequestsAndReports) {
  static std::vector<std::pair<uint32_t, int32_t>> signals;
  signals.clear();
  VmInterface vm;
  vm.signal_listener = [](uint32_t listener, int32_t value) { signals.emplace_back(listener, value); };
  SetVm(vm);
  OPL_event_initRunState(0, nullptr, &OPL_event_runStateCallback);
  int32_t previous = -1;
  EXPECT_EQ(OPL_event_setRunState(kStateRunning, 7, &previous), 0);
  EXPECT_EQ(previous, 0);
  EXPECT_TRUE(signals.empty()) << "no listener yet";
  volatile int32_t* word = OPL_event_setRunStateListener(0x1234);
  EXPECT_EQ(*word, kStateRunning);
  EXPECT_EQ(signals, (std::vector<std::pair<uint32_t, int32_t>>{{0x1234, kStateRunning}}));

  EXPECT_EQ(OPL_event_reportRunState(0, 0, 0, kStateRunning, 0), 0);
  EXPECT_EQ(g_run_state.current_state, 0) << "a report not marked done changes nothing current";
  EXPECT_EQ(OPL_event_setRunState(kStateRunning, 8, &previous), 0);
  EXPECT_EQ(previous, 7);
  OPL_event_reportRunState(0, 1, 0, kStateRunning, 0);
  EXPECT_EQ(OPL_event_setRunState(kStateRunning, 0, nullptr), 1) << "requested, current and reported agree";
  EXPECT_EQ(signals.size(), 3u);

  OPL_event_setRunStateListener(0);
  OPL_event_setRunState(kStatePaused, 0, nullptr);
  EXPECT_EQ(signals.size(), 3u);
}

std::atomic<int32_t> g_reschedules{0};

TEST_F(VmLoopTest, TickTimerIsOneShotAndOnlyRequestsAReschedule) {
  g_reschedules = 0;
  VmInterface vm;
  vm.request_reschedule = [] { ++g_reschedules; };
  SetVm(vm);
  OPL_time_setTimerPeriod(10000);
  OPL_time_armTimer();
  for (int i = 0; i < 1000 && g_reschedules == 0; ++i) usleep(1000);
  EXPECT_EQ(g_reschedules, 1);
  usleep(40000);
  EXPECT_EQ(g_reschedules, 1) << "the scheduler re-arms after each tick";
  OPL_time_armTimer();
  for (int i = 0; i < 1000 && g_reschedules == 1; ++i) usleep(1000);
  EXPECT_EQ(g_reschedules, 2);
}

TEST_F(VmLoopTest, IdleVmThreadWakesForAnExitRequestFromAnotherThread) {
  // The life idles without a timed wake-up until the host asks to exit; the VM then ends it. The
  // VM makes no wake event of its own (no event dispatcher runs): the loop's event must be there.
  VmInterface vm;
  vm.start = &FakeStart;
  vm.run_slice = [](int32_t) {
    ++g_vm.total_slices;
    if (g_run_state.requested_state != kStateStop) return INT_MAX;
    OPL_event_reportRunState(0, 1, g_run_state.current_state, kStateStop, 3);
    return kSliceAgain;
  };
  vm.stop = &FakeStop;
  vm.exit_code = &FakeExitCode;
  SetVm(vm);
  static platform::Event done(platform::Event::Mode::kManualReset);
  done.Reset();
  SetVmThreadDoneHook([] { done.Set(); });
  char a0[] = "x";
  char* argv[] = {a0, nullptr};
  VmLaunchArgs args{1, argv};
  platform::Thread vm_thread;
  ASSERT_TRUE(vm_thread.Start(&VmThreadMain, &args, kVmThreadStackBytes));
  for (int i = 0; i < 2000 && g_vm.total_slices == 0; ++i) usleep(1000);
  usleep(20000);
  EXPECT_EQ(g_vm.total_slices, 1) << "idle: the VM thread sleeps on the wake event";
  EXPECT_FALSE(done.Wait(0));
  OPL_event_requestExit();
  EXPECT_TRUE(done.Wait(10000));
  vm_thread.Join();
  EXPECT_EQ(g_vm.events, (std::vector<std::string>{"start", "stop"}));
}

TEST(HeapAreaTest, OneAreaOfFourMegabytesThatNeverGrows) {
  void* base = nullptr;
  int32_t size = 0;
  OPL_os_getHeapArea(&base, &size);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(size, 4194304);
  static_cast<volatile char*>(base)[size - 1] = 1;
  void* again = nullptr;
  int32_t more = 4096;
  OPL_os_getHeapArea(&again, &more);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(more, 0);
  size = 0;
  OPL_os_getHeapArea(&again, &size);
  EXPECT_EQ(again, base) << "the next life gets the same area";
  EXPECT_EQ(OPL_os_heapAreaPassThrough(base), base);
  EXPECT_EQ(OPL_os_pageSize(), 4096);
}

}  // namespace
}  // namespace mivo::host
