// Device controls and platform requests: vibrator, backlight, browser and voice call. There is
// no such hardware here; each request is recorded as state that tests read, and logged.
#pragma once

#include <cstdint>
#include <string>

namespace mivo::host {

constexpr int32_t kDeviceVibrator = 1;
constexpr int32_t kDeviceBacklight = 6;
// Result of a device request for a kind it does not know; the native throws
// IllegalArgumentException for it.
constexpr int32_t kDeviceIllegalKind = -2;
constexpr int32_t kVibrateForever = -1;

struct DeviceState {
  bool vibrating = false;      // the notification LED that drives the vibrator
  int64_t vibrate_end_ms = 0;  // wall-clock end of a timed vibration
  bool backlight_on = false;   // the state last asked for
  int32_t backlight_requests = 0;
  std::string last_browser_url;
  std::string last_call_number;
  int32_t sounds = 0;        // system sounds played, and the last one's AlertType code
  int32_t last_sound = 0;
};
// A copy of the current state.
DeviceState GetDeviceState();

int32_t DeviceIsSupported(int32_t kind);
int32_t DeviceSetState(int32_t kind, int32_t on);
int32_t DeviceSetTimed(int32_t kind, int32_t ms);
// Stops a running vibration; 0 ends there; otherwise vibrates for ms (kVibrateForever: until
// stopped) with a thread that switches it off at the end. 1 on success.
int32_t Vibrate(int32_t ms);

int32_t LaunchBrowserUrl(const std::string& url);
int32_t MakeCall(const std::string& number);
// The system sound of an AlertType code (1 INFO .. 5 CONFIRMATION, else the simple beep).
void PlaySystemSound(int32_t code);

// Makes freshly written instructions visible to execution.
void FlushInstructionCache(void* address, uint32_t length);

// Tests: stop any vibration and forget every request.
void ResetDeviceForTest();

}  // namespace mivo::host

extern "C" void OPL_os_flushInstructionCache(void* address, int32_t length);
