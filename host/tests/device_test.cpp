#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/console.h"
#include "host/device.h"

namespace mivo::host {
namespace {

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDebugLogSink([](const std::string&) {});
    ResetDeviceForTest();
  }
  void TearDown() override {
    ResetDeviceForTest();
    SetDebugLogSink(nullptr);
  }
  static bool VibratingAfter(int ms) {
    usleep(useconds_t(ms) * 1000);
    return GetDeviceState().vibrating;
  }
};

TEST_F(DeviceTest, KindsAndTheirResults) {
  EXPECT_EQ(DeviceIsSupported(kDeviceVibrator), 1);
  EXPECT_EQ(DeviceIsSupported(kDeviceBacklight), 1);
  EXPECT_EQ(DeviceIsSupported(2), 0);
  EXPECT_EQ(DeviceSetState(3, 1), kDeviceIllegalKind);
  EXPECT_EQ(DeviceSetTimed(3, 10), kDeviceIllegalKind);
  EXPECT_EQ(DeviceSetState(kDeviceBacklight, 1), 1);
  EXPECT_TRUE(GetDeviceState().backlight_on);
  EXPECT_EQ(DeviceSetTimed(kDeviceBacklight, 500), 1);
  EXPECT_TRUE(GetDeviceState().backlight_on) << "the remembered state is applied again";
  EXPECT_EQ(GetDeviceState().backlight_requests, 2);
  DeviceSetState(kDeviceBacklight, 0);
  EXPECT_FALSE(GetDeviceState().backlight_on);
}

TEST_F(DeviceTest, VibrationRunsForItsTimeAndAZeroTimedRequestLeavesItRunning) {
  EXPECT_EQ(DeviceSetTimed(kDeviceVibrator, 150), 1);
  EXPECT_TRUE(GetDeviceState().vibrating);
  EXPECT_EQ(DeviceSetTimed(kDeviceVibrator, 0), 1);
  EXPECT_TRUE(GetDeviceState().vibrating) << "a timed request of 0 does not stop a running vibration";
  bool off = false;
  for (int i = 0; i < 200 && !off; ++i) off = !VibratingAfter(10);
  EXPECT_TRUE(off) << "the vibration ends by itself";

  DeviceSetState(kDeviceVibrator, 1);
  EXPECT_TRUE(VibratingAfter(30)) << "without a time limit";
  DeviceSetState(kDeviceVibrator, 0);
  EXPECT_FALSE(GetDeviceState().vibrating);
  EXPECT_EQ(Vibrate(0), 1);
}

TEST_F(DeviceTest, BrowserAndCallRequestsAreRecorded) {
  EXPECT_EQ(LaunchBrowserUrl("http://example.org/"), 0);
  EXPECT_EQ(MakeCall("+441234"), 0);
  EXPECT_EQ(GetDeviceState().last_browser_url, "http://example.org/");
  EXPECT_EQ(GetDeviceState().last_call_number, "+441234");
}

std::vector<std::string> g_lines;

// The device's own log stays off the user's terminal unless MIVO_DEVICE_LOG asks for it.
TEST_F(DeviceTest, DeviceLogOnlyWhenSwitchedOn) {
  SetDebugLogSink([](const std::string& line) { g_lines.push_back(line); });
  for (const char* value : {"", "0", "1"}) {
    setenv("MIVO_DEVICE_LOG", value, 1);
    g_lines.clear();
    DeviceSetState(kDeviceBacklight, 1);
    MakeCall("+441234");
    LaunchBrowserUrl("http://example.org/");
    std::vector<std::string> want;
    if (value[0] == '1') want = {"device: backlight on", "device: call +441234", "device: browser http://example.org/"};
    EXPECT_EQ(g_lines, want) << "MIVO_DEVICE_LOG=" << value;
  }
  unsetenv("MIVO_DEVICE_LOG");
}

// MIVO_LOG is the same switch (the class library's log follows it too); either name turns it on.
TEST_F(DeviceTest, DeviceLogFollowsTheLogSwitch) {
  SetDebugLogSink([](const std::string& line) { g_lines.push_back(line); });
  unsetenv("MIVO_DEVICE_LOG");
  for (const char* value : {"0", "1"}) {
    setenv("MIVO_LOG", value, 1);
    g_lines.clear();
    DeviceSetState(kDeviceBacklight, 1);
    EXPECT_EQ(LogSwitchOn(), value[0] == '1');
    EXPECT_EQ(g_lines.size(), value[0] == '1' ? 1u : 0u) << "MIVO_LOG=" << value;
  }
  unsetenv("MIVO_LOG");
}

}  // namespace
}  // namespace mivo::host
