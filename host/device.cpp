/*
 * Records device requests in one state structure under a mutex and hands out copies of it. Only a
 * vibration outlives its call: its own thread waits for the time to pass or for the stop event,
 * then clears the vibrating flag. Every new vibration first stops and joins the previous one, so
 * two never compete for that flag.
 */
#include "host/device.h"

#include <mutex>
#include <string>

#include "host/clock.h"
#include "host/console.h"
#include "platform/sync.h"

namespace mivo::host {
namespace {

// Device natives run on the VM thread, the vibration thread only switches the LED off: one lock
// keeps the recorded state whole.
std::mutex g_mutex;
DeviceState g_state;

struct Vibration {
  platform::Event stop{platform::Event::Mode::kAutoReset};
  platform::Thread thread;
  int32_t ms = 0;
};
Vibration* g_vibration = nullptr;  // VM thread only

// The simulated device's own log (backlight, vibrator, browser, sound, calls): for the developer
// who turns the log switch on; a user's terminal shows the MIDlet's console alone.
void DeviceLog(const std::string& line) {
  if (LogSwitchOn()) DebugLog(line);
}

void SetLed(bool on) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_state.vibrating = on;
}

void* VibrationBody(void* arg) {
  auto* v = static_cast<Vibration*>(arg);
  v->stop.Wait(v->ms == kVibrateForever ? platform::kWaitForever : v->ms);
  SetLed(false);
  return nullptr;
}

// Also reaps a timed vibration that has already run out: its thread has finished, but the object
// stays in g_vibration until this join and delete. Must be called without g_mutex, which the
// thread needs to clear the flag before it can be joined.
void StopVibration() {
  if (g_vibration == nullptr) {
    SetLed(false);
    return;
  }
  g_vibration->stop.Set();
  g_vibration->thread.Join();
  delete g_vibration;
  g_vibration = nullptr;
}

void ApplyBacklight() {
  std::lock_guard<std::mutex> lock(g_mutex);
  ++g_state.backlight_requests;
  // Logged with the lock still held, so a debug-log sink must not call anything here that takes
  // g_mutex.
  DeviceLog(g_state.backlight_on ? "device: backlight on" : "device: backlight off");
}

}  // namespace

DeviceState GetDeviceState() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_state;
}

int32_t DeviceIsSupported(int32_t kind) { return kind == kDeviceVibrator || kind == kDeviceBacklight ? 1 : 0; }

int32_t Vibrate(int32_t ms) {
  StopVibration();
  if (ms == 0) return 1;
  auto* v = new Vibration;
  v->ms = ms;
  // Set before the thread starts: with a very short time the thread could otherwise clear the flag
  // first, and this store would then leave it on with nothing left to clear it.
  SetLed(true);
  if (!v->thread.Start(&VibrationBody, v)) {
    delete v;
    SetLed(false);
    return 0;
  }
  g_vibration = v;
  DeviceLog("device: vibrate " + (ms == kVibrateForever ? std::string("until stopped") : std::to_string(ms) + " ms"));
  return 1;
}

int32_t DeviceSetState(int32_t kind, int32_t on) {
  if (kind == kDeviceBacklight) {
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      // Only exactly 1 means on; any other value, such as 2, is recorded as off.
      g_state.backlight_on = on == 1;
    }
    ApplyBacklight();
    return 1;
  }
  if (kind != kDeviceVibrator) return kDeviceIllegalKind;
  Vibrate(on == 1 ? kVibrateForever : 0);
  return 1;
}

int32_t DeviceSetTimed(int32_t kind, int32_t ms) {
  if (kind != kDeviceVibrator && kind != kDeviceBacklight) return kDeviceIllegalKind;
  if (kind == kDeviceVibrator && ms > 0) {
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_state.vibrate_end_ms = GetMillis() + ms;
    }
    Vibrate(ms);
  } else {
    ApplyBacklight();  // a vibration already running goes on
  }
  return 1;
}

int32_t LaunchBrowserUrl(const std::string& url) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.last_browser_url = url;
  }
  DeviceLog("device: browser " + url);
  return 0;
}

void PlaySystemSound(int32_t code) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_state.sounds;
    g_state.last_sound = code;
  }
  DeviceLog("device: sound " + std::to_string(code));
}

int32_t MakeCall(const std::string& number) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.last_call_number = number;
  }
  DeviceLog("device: call " + number);
  return 0;
}

void FlushInstructionCache(void* address, uint32_t length) {
  char* begin = static_cast<char*>(address);
  __builtin___clear_cache(begin, begin + length);
}

void ResetDeviceForTest() {
  // Comes before the lock: the join waits for a thread that itself takes g_mutex, so holding it
  // here would deadlock.
  StopVibration();
  std::lock_guard<std::mutex> lock(g_mutex);
  g_state = DeviceState{};
}

}  // namespace mivo::host

extern "C" void OPL_os_flushInstructionCache(void* address, int32_t length) {
  // The length must not be negative: the cast would turn -1 into 4294967295 bytes.
  mivo::host::FlushInstructionCache(address, uint32_t(length));
}
