/*
 * Follows a command line on its way to a running VM: text is split into arguments, options are
 * taken out and turned into properties, environment variables or the heap size, and StartVm or
 * RunProcess then makes its checks before calling the VM's start. The VM, the memory figure and
 * the user-interface thread are replaced by small callbacks that report through variables at
 * namespace scope. Nearly all the state involved is process-wide, so a test that sets something
 * the fixture does not reset has to undo it itself.
 */
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/console.h"
#include "host/launcher.h"
#include "host/main_window.h"
#include "host/properties.h"
#include "host/vm_loop.h"
#include "platform/device_root.h"
#include "platform/window.h"

namespace mivo::host {
namespace {

using Args = std::vector<std::string>;

// Gives each test an empty device root, no properties and a zero heap word. Launcher hooks are
// cleared afterwards, but the log sink, the VM and the loop services are not touched here.
class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPropertiesForTest();
    g_heap_size_word = 0;
    char tmpl[] = "/tmp/mivo-launch-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    platform::SetDeviceRoot(root_);
  }
  void TearDown() override {
    ResetPropertiesForTest();
    SetLauncherHooks(LauncherHooks{});
    std::system(("rm -rf '" + root_ + "'").c_str());
  }
  // Creates a file or folder by device path. For a folder it asks for the parents of an "x" inside
  // it, which makes the folder itself and leaves it empty.
  void Make(const std::string& device_path, bool dir) {
    std::string host = platform::ResolveDevicePath(device_path);
    ASSERT_TRUE(platform::MakeParentDirs(host + (dir ? "/x" : "")));
    if (!dir) std::ofstream(host) << "x";
  }
  std::string root_;
};

TEST_F(LauncherTest, HeapSizeIsClampedAndBadValuesLeaveTheWordAlone) {
  struct Case {
    const char* text;
    // Results are held between 307200 and 8388608: 100K is 102400 and is raised, 20M is 20971520
    // and is cut. The word stays 7 for zero, negative, non-numeric and too large values; 4096M is
    // 2^32, which would wrap to 0 in 32 bits.
    int32_t want;
  } cases[] = {{"100K", 307200}, {"20M", 8388608}, {"1m", 1048576}, {"400000", 400000}, {"0", 7},
               {"-5", 7},        {"abc", 7},       {"99999999999", 7}, {"4096M", 7}};
  for (const Case& c : cases) {
    g_heap_size_word = 7;
    EXPECT_TRUE(ParseOptions({"mivo.exe", "-heapsize", c.text}).empty()) << c.text;
    EXPECT_EQ(g_heap_size_word, c.want) << c.text;
  }
  g_heap_size_word = 7;
  EXPECT_TRUE(ParseOptions({"mivo.exe", "-heapsize"}).empty()) << "a trailing option is dropped";
  EXPECT_EQ(g_heap_size_word, 7);
}

TEST_F(LauncherTest, OptionsSetPropertiesAndKeepTheRestInOrder) {
  // "-Da=b=c" splits at its first '=', giving a the value "b=c". An option with no name or an
  // empty value is consumed but sets nothing. -tck and -orientation take the next argument with
  // them, the program name is dropped, and the unknown -Xexcept passes through.
  Args kept = ParseOptions({"mivo.exe", "-Da=b=c", "first", "-D=x", "-Dk=", "-help", "-Xexcept", "-tck",
                            "http://t/x", "-orientation", "90", "last", "-tck1"});
  EXPECT_EQ(kept, (Args{"first", "-Xexcept", "last"}));
  EXPECT_STREQ(GetProperty("a"), "b=c");
  EXPECT_EQ(GetProperty(""), nullptr);
  EXPECT_EQ(GetProperty("k"), nullptr);
  EXPECT_STREQ(GetProperty("TCKRunnerMIDP.URL"), "http://t/x");
  EXPECT_STREQ(GetProperty("com.mivo.ams.Main.manager"), "com.mivo.ams.TCKRunner");
  EXPECT_STREQ(GetProperty("TCKRunnerMIDP.single"), "1");

  ResetPropertiesForTest();
  // -manage sets the manager property and also stays in the list, while the single flag from -tck1
  // survives it.
  EXPECT_EQ(ParseOptions({"mivo.exe", "-tck1", "-manage"}), (Args{"-manage"}));
  EXPECT_STREQ(GetProperty("com.mivo.ams.Main.manager"), "com.mivo.ams.Manager");
  EXPECT_STREQ(GetProperty("TCKRunnerMIDP.single"), "1");
}

// The headless screen's settings as options: they reach the front end through its environment.
TEST_F(LauncherTest, ScreenOptionsSetTheFrontEndsEnvironment) {
  // Values inherited from the shell that runs the tests could otherwise satisfy the checks below.
  for (const char* name : {"MIVO_SCREEN", "MIVO_INPUT", "MIVO_SHOT", "MIVO_SHOT_DIR", "MIVO_SECONDS"}) unsetenv(name);
  Args kept = ParseOptions({"mivo.exe", "-run", "--screen", "176x208", "1", "--input", "s.txt", "--shot",
                            "/tmp/pics/first.png", "--seconds", "9", "--shot"});
  EXPECT_EQ(kept, (Args{"-run", "1"})) << "a trailing option without its value is dropped";
  // One --shot sets two variables: the path itself and its folder up to and including the last
  // slash.
  const std::pair<const char*, const char*> want[] = {{"MIVO_SCREEN", "176x208"}, {"MIVO_INPUT", "s.txt"},
                                                      {"MIVO_SHOT", "/tmp/pics/first.png"},
                                                      {"MIVO_SHOT_DIR", "/tmp/pics/"}, {"MIVO_SECONDS", "9"}};
  for (auto [name, value] : want) {
    EXPECT_STREQ(std::getenv(name), value) << name;
    unsetenv(name);
  }
}

int32_t g_orientation = -1;

TEST_F(LauncherTest, OrientationTakesOnlyRightAngles) {
  LauncherHooks hooks;
  hooks.set_orientation = [](int32_t degrees) { g_orientation = degrees; };
  SetLauncherHooks(hooks);
  // The order matters: 45 must not reach the hook, so the 270 of the row before is still there.
  // The final 0 shows that zero counts as an angle and not as a missing value.
  for (auto [text, want] : std::vector<std::pair<const char*, int32_t>>{{"270", 270}, {"45", 270}, {"0", 0}}) {
    ParseOptions({"mivo.exe", "-orientation", text});
    EXPECT_EQ(g_orientation, want) << text;
  }
}

TEST_F(LauncherTest, CommandLineSplitting) {
  // A newline separates arguments as a space does, and a quote left open loses its whole token.
  EXPECT_EQ(SplitCommandLine("a \"b c\"\nd  \"open", "mivo.exe"), (Args{"mivo.exe", "a", "b c", "d"}));
  // An empty pair of quotes still counts as an argument.
  EXPECT_EQ(SplitCommandLine("\"\" x", "p"), (Args{"p", "", "x"}));
  std::string line;
  for (int i = 0; i < 25; ++i) line += "t" + std::to_string(i) + " ";
  Args args = SplitCommandLine(line, "mivo.exe");
  // The program name takes one of the 20 places, so t0 to t18 fit and the remaining six tokens are
  // cut without an error.
  ASSERT_EQ(args.size(), 20u);
  EXPECT_EQ(args[19], "t18");
}

TEST_F(LauncherTest, InstallUrlNormalisation) {
  // Backslashes become slashes, and the single slash after "file:" is widened to three.
  EXPECT_EQ(NormaliseInstallUrl("file:\\My Documents\\a.jad"), "file:///My Documents/a.jad");
  EXPECT_EQ(NormaliseInstallUrl("wsp://host/a.jad"), "http://host/a.jad");
  // The wsp scheme is matched in lower case only, so this one keeps its scheme while its backslash
  // still changes. InstallAddressOfMessage, by contrast, matches it in any case.
  EXPECT_EQ(NormaliseInstallUrl("WSP://host\\a"), "WSP://host/a");
  EXPECT_EQ(NormaliseInstallUrl("http://h/a.jad"), "http://h/a.jad");
}

TEST_F(LauncherTest, PreinstallRuleNeedsMissingDatabaseAndPresentFolder) {
  Args args{"mivo.exe", "x"};
  EXPECT_FALSE(ApplyPreinstallRule(&args)) << "no preinstall folder";
  Make("\\Windows\\JPreinstall", true);
  // With the folder now present, the suite database alone must hold the rule back.
  Make("\\Windows\\appdb\\selector.utf", false);
  EXPECT_FALSE(ApplyPreinstallRule(&args)) << "the suite database exists";
  EXPECT_EQ(args, (Args{"mivo.exe", "x"}));
  std::remove(platform::ResolveDevicePath("\\Windows\\appdb\\selector.utf").c_str());
  EXPECT_TRUE(ApplyPreinstallRule(&args));
  // The rule replaces everything after the program name, so the "x" is gone.
  EXPECT_EQ(args, (Args{"mivo.exe", "-preinstall", "\\Windows\\JPreinstall\\", "-manage"}));
}

TEST_F(LauncherTest, RegistryValuesBecomePropertiesAndOptionsShadowThem) {
  EXPECT_EQ(LoadRegistryProperties(), 1) << "the key is created";
  EXPECT_EQ(GetProperty("reg.a"), nullptr);
  // The first load has created the key's folder, which this stream needs, as it cannot create
  // folders itself.
  std::ofstream(platform::ResolveDevicePath("Registry/SOFTWARE/Apps/Brolland Java/Properties.reg"))
      << "reg.a=1\nreg.b=2\n=nameless\n";
  EXPECT_EQ(LoadRegistryProperties(), 1);
  EXPECT_STREQ(GetProperty("reg.a"), "1");
  EXPECT_EQ(GetProperty(""), nullptr);
  // The registry still gives reg.b the value 2; the lookup must prefer the option.
  ParseOptions({"mivo.exe", "-Dreg.b=option"});
  EXPECT_STREQ(LookupSystemProperty("reg.b"), "option");
}

std::vector<std::string> g_log;
int32_t g_starts = 0;

TEST_F(LauncherTest, MemoryCheckRefusesToStartTheVm) {
  SetDebugLogSink([](const std::string& line) { g_log.push_back(line); });
  VmInterface vm;
  vm.start = [](int32_t, char**) { return ++g_starts, 0; };
  SetVm(vm);
  LauncherHooks hooks;
  // Exactly the need for a 1M heap: 1048576 + 65536 = 1114112. Having just enough is still
  // refused, so the available figure has to be larger than the need.
  hooks.available_memory = [] { return int64_t(1048576 + 65536); };
  SetLauncherHooks(hooks);
  // The refusal still returns 0, so only the start count and the log line tell it from a normal
  // run.
  EXPECT_EQ(StartVm({"mivo.exe", "-heapsize", "1M"}), 0);
  SetDebugLogSink(nullptr);
  EXPECT_EQ(g_starts, 0);
  ASSERT_FALSE(g_log.empty());
  EXPECT_EQ(g_log.back(), "Memory not enough : avil 1114112, need 1114112");
}

// Dropping arguments past the limit would run another command than the one asked for: a longer
// command line is refused, said on the log, and no VM starts.
TEST_F(LauncherTest, TooManyArgumentsAreRefusedNotCut) {
  g_log.clear();
  g_starts = 0;
  SetDebugLogSink([](const std::string& line) { g_log.push_back(line); });
  VmInterface vm;
  vm.start = [](int32_t, char**) { return ++g_starts, 0; };
  SetVm(vm);
  Args args{"mivo.exe"};
  // The program name comes on top of these, making the list one entry longer than kMaxArguments.
  for (int i = 0; i < int(kMaxArguments); ++i) args.push_back("-x" + std::to_string(i));
  EXPECT_EQ(RunProcess(args), -1);
  SetDebugLogSink(nullptr);
  EXPECT_EQ(g_starts, 0);
  ASSERT_FALSE(g_log.empty());
  EXPECT_EQ(g_log.back(), "mivo: too many arguments: 20 given, at most 19 are taken");
}

// The VM thread's stop gives the user-interface thread a second; an end that takes longer (the
// last screenshot written on a loaded machine) must still finish before the process does, or it
// runs on while exit() destroys the statics it uses.
std::atomic<bool> g_ui_end_finished{false};

TEST_F(LauncherTest, TheProcessEndsOnlyAfterTheUserInterfaceThreadsEnd) {
  // Loop, window and main window state lasts as long as the process, so it is cleared before the
  // test and again at its end.
  ResetLoopForTest();
  ResetMainWindowForTest();
  platform::ResetWindowsForTest();
  g_ui_end_finished = false;
  VmInterface vm;
  vm.start = [](int32_t, char**) { return 0; };
  // The first slice reports that the VM is finished, so the loop goes straight on to its end and
  // the stop of the user-interface thread.
  vm.run_slice = [](int32_t) { return kSliceFinished; };
  vm.stop = [] {};
  vm.exit_code = [] { return int32_t(3); };  // a status that does not restart
  SetVm(vm);
  LoopServices services;
  services.loop_start = [] { OPL_os_startUiThread(); };
  services.loop_end = [] { OPL_os_stopUi(); };
  SetLoopServices(services);
  UiThreadHooks ui;
  ui.end = [] {
    // Sleeping twice the stop limit makes the wait in OPL_os_stopUi run out first. With a shorter
    // sleep the flag could be set without StartVm waiting any further.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * kUiStopMillis));
    g_ui_end_finished = true;
  };
  SetUiThreadHooks(ui);
  LauncherHooks hooks;
  // 2^40 bytes, far above the need, so the memory check lets the VM start.
  hooks.available_memory = [] { return int64_t(1) << 40; };
  SetLauncherHooks(hooks);
  EXPECT_EQ(StartVm({"mivo.exe"}), 0);
  EXPECT_TRUE(g_ui_end_finished) << "StartVm returned while the user-interface thread was still ending";
  // The fixture does not clear these hooks; left in place, the slow end would also run for later
  // user-interface threads.
  SetUiThreadHooks(UiThreadHooks{});
  ResetLoopForTest();
  ResetMainWindowForTest();
  platform::ResetWindowsForTest();
}

}  // namespace
}  // namespace mivo::host
