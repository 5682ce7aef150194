// The user-interface thread and the hidden main window "Mivo": its procedure turns keys, pen
// input, characters, activation, the host timer, storage-card notices and the install hand-over
// into EventWords and upcalls for the VM.
//
// The window procedure runs on the user-interface thread and reaches the VM only through
// OPL_event_postEventWord, the run state and the upcall queues; it never touches a Java object.
// Data that arrives with a message (an install address, a platform request, a card notice) is
// copied into native memory first.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace mivo::host {

constexpr char kMainWindowClass[] = "Mivo";
constexpr char kMainWindowTitle[] = "Brolland Mivo MIDP 2.0";
constexpr uint32_t kHostWakeTimer = 4660;  // armed by the form window's throttled flush
constexpr uint32_t kInstallCopyDataCode = 0x8002;
constexpr int32_t kUiReadyMillis = 10000;
constexpr int32_t kUiStopMillis = 1000;
constexpr int32_t kDeactivateSleepMillis = 50;

// Private messages of the main window.
enum : uint32_t {
  kWmHostSourceEvent = 0x45F,
  kWmHostSystemEvent = 0x461,
  kWmHostPlatformRequest = 0x466,  // lParam: a std::u16string* the handler frees
  kWmHostSocketNotify = 0x4C9,
};

// Services of other layers the window hands work to; each may be left null.
struct MainWindowHooks {
  // Offered every message first; a non-zero answer is the procedure's result.
  platform::LResult (*media_hook)(platform::Hwnd, uint32_t, platform::WParam, platform::LParam) = nullptr;
  void (*wave_out)(uint32_t message, platform::WParam, platform::LParam) = nullptr;
  void (*socket_notify)(platform::WParam, platform::LParam) = nullptr;
  void (*make_call)(const std::u16string& number) = nullptr;
  bool (*confirm_url)(const std::u16string& url) = nullptr;  // null: yes
  void (*open_url)(const std::u16string& url) = nullptr;
  void (*show_help)(const std::string& command_line) = nullptr;
};
void SetMainWindowHooks(const MainWindowHooks& hooks);

// What the user-interface thread runs besides the main window: the front end's windows are made
// after the main window (before the launcher is told the thread is ready) and end before it.
struct UiThreadHooks {
  void (*start)() = nullptr;
  void (*end)() = nullptr;
};
void SetUiThreadHooks(const UiThreadHooks& hooks);

// Private message of the main window that only wakes the VM's event loop: the form window's nudge
// after each event it posts (a system word, never a key).
constexpr uint32_t kWmHostWake = 0x467;
// The system value (kind-9 word 0x79) that nudge becomes; the event loop takes no action on it.
constexpr int32_t kSystemWakeOnly = 7;

platform::Hwnd MainWindow();

// Waits until the user-interface thread has ended, without a limit. OPL_os_stopUi gives it a
// second, then lets the VM thread go on; but its end (the front end's last screenshot, the
// window link's and the script runner's joins) uses the process's statics, so the process must
// not end, and run their destructors, before it: the launcher calls this once the VM thread has
// been joined.
void JoinUiThread();

// The display orientation in degrees (the headless screen keeps what was set; 0 at start).
int32_t DisplayOrientation();

// Hands a second start's install address to the running instance's main window (a synchronous
// WM_COPYDATA): the window copies it before the call returns. False without a main window.
bool SendInstallAddress(const std::string& url_utf8);

// The address an install request sent to the main window asks for: one that begins with the
// scheme "wsp://" (in any case) is fetched over HTTP, "http://" and the rest; any other as it is.
std::string InstallAddressOfMessage(const std::string& text);

// Posts a platform request to the main window (the text is copied).
bool PostPlatformRequest(const std::u16string& url);

void ResetMainWindowForTest();

}  // namespace mivo::host

extern "C" {
int32_t OPL_os_startUiThread();
int32_t OPL_os_stopUi();
int32_t OPL_os_isPaused();
int32_t OPL_os_isKeepRunning();
void OPL_os_setKeepRunning(int32_t flag);
mivo::platform::LResult OPL_os_mainWndProc(mivo::platform::Hwnd hwnd, uint32_t message, mivo::platform::WParam wparam,
                                           mivo::platform::LParam lparam);
int32_t OPL_input_mapVirtualKey(uint32_t virtual_key, mivo::platform::LParam lparam);
int32_t OPL_os_getDisplayOrientation();
void OPL_os_setDisplayOrientation(int32_t degrees);
int32_t OPL_os_postOrientationEvent(int32_t state);
// Arms the main window's wake timer (4660) for the deadline, both in milliseconds of the same
// clock; a deadline already armed and earlier stays. A delay that does not fit 32 bits waits a day.
// When the timer fires the main window kills it, forgets the deadline and posts the system word
// 0x59, which has the foreground display refresh the screen.
void OPL_os_scheduleMainTimer(int64_t now, int64_t deadline);
// The deadline armed now, or -1 (tests).
int64_t OPL_os_mainTimerDeadline();
}
