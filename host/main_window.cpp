/*
 * Runs the hidden main window on a thread of its own and turns its messages into event words,
 * run-state changes and upcalls for the VM. OPL_os_startUiThread starts UiThreadMain, which
 * creates the window and pumps messages into OPL_os_mainWndProc; the procedure works through small
 * handlers and the installed hooks. Both threads share g_state, through atomics and, for the wake
 * deadline, a mutex. At the end OPL_os_stopUi closes the window and JoinUiThread collects a thread
 * that outlasted its wait.
 */
#include "host/main_window.h"

#include <atomic>
#include <climits>
#include <mutex>

#include "host/event_sink.h"
#include "host/event_word.h"
#include "host/file_roots.h"
#include "host/host_queues.h"
#include "host/properties.h"
#include "host/vm_loop.h"
#include "platform/screen.h"
#include "platform/storage_cards.h"
#include "platform/sync.h"

namespace mivo::host {
namespace {

using platform::Hwnd;
using platform::LParam;
using platform::LResult;
using platform::WParam;

// Written by the user-interface thread, read by the VM thread.
struct MainWindowState {
  // Whoever turns this true first decides how the end is reported: OPL_os_stopUi does it silently,
  // kWmDestroy also posts the exit request.
  std::atomic<bool> destroyed{false};
  std::atomic<Hwnd> hwnd{0};
  std::atomic<bool> paused{false};
  std::atomic<bool> keep_running{false};
  std::atomic<int32_t> orientation_degrees{0};
  // The wake timer's deadline, -1 when not armed; under wake_mu (no 64-bit atomics on the target).
  std::mutex wake_mu;
  int64_t wake_deadline = -1;
  // Touched only on the user-interface thread.
  bool pen_down = false;
  bool action_key = false;
  // Set by a platform request, so that the next loss of activation does not pause the VM; any
  // activation change that OnActivate handles clears it.
  bool deactivation_suppressed = false;
};
MainWindowState g_state;
MainWindowHooks g_hooks;
UiThreadHooks g_ui_hooks;

platform::Thread g_ui_thread;
// Manual-reset, made once and reused: it stays set after the thread's end, so a later
// OPL_os_stopUi still sees it.
platform::Event* g_ui_ended = nullptr;

void Post(int32_t word) { OPL_event_postEventWord(word); }

// With the TCK property or the keep-running flag set, activation changes are ignored altogether.
// Otherwise losing activation pauses the VM and gaining it resumes.
void OnActivate(WParam wparam) {
  if (GetProperty("TCKRunnerMIDP.URL") != nullptr || g_state.keep_running) return;
  if ((wparam & 0xFFFF) == platform::kWaInactive) {
    if (!g_state.deactivation_suppressed) {
      OPL_event_setRunState(kStatePaused, 0, nullptr);
      OPL_event_wakeVm();
      // Nothing else can set this temporary event, so the wait is a plain sleep of 50 ms. It gives
      // the woken VM time to see the paused run state before the paused flag goes up.
      platform::Event(platform::Event::Mode::kAutoReset).Wait(kDeactivateSleepMillis);
      g_state.paused = true;
    }
    g_state.deactivation_suppressed = false;
  } else {
    g_state.deactivation_suppressed = false;
    g_state.paused = false;
    OPL_event_setRunState(kStateRunning, 0, nullptr);
    OPL_event_wakeVm();
  }
}

// The action key itself is posted if its code qualifies. The RETURN that follows is dropped on
// press and release alike, and only its release clears the flag, so the next real RETURN gets
// through.
void OnKey(uint32_t message, WParam vk, LParam lparam) {
  int32_t code = OPL_input_mapVirtualKey(uint32_t(vk), lparam);
  if (vk == platform::kVkAction) {
    g_state.action_key = true;
  } else if (vk == platform::kVkReturn && g_state.action_key) {
    // The action key's driver follows it with a RETURN of its own: swallowed.
    if (message == platform::kWmKeyUp) g_state.action_key = false;
    return;
  }
  if (!IsPostedKeyCode(code)) return;
  Post(message == platform::kWmKeyDown ? KeyPressWord(code) : KeyReleaseWord(code));
}

// Backspace becomes the clear key; the other control characters, below 0x20, are dropped.
void OnChar(WParam c) {
  if (c == 0x08) {
    Post(CharacterWord(kKeyClear));
  } else if (c >= 0x20) {
    Post(CharacterWord(int32_t(c & 0xFFFF)));
  }
}

// The position is packed with x in the low half and y in the high half: 0x00640032 gives x 50, y
// 100. The masks keep 13 bits of x (up to 8191) and 12 of y (up to 4095).
int32_t PenWordOf(int32_t kind, LParam lparam) {
  return PenWord(kind, 0, int32_t(lparam & 0x1FFF), int32_t((lparam >> 16) & 0xFFF));
}

bool StartsWith(const std::u16string& s, const char16_t* prefix) {
  return s.compare(0, std::char_traits<char16_t>::length(prefix), prefix) == 0;
}

// Takes ownership of the string. The prefixes are compared case-sensitively, and "tel:555" calls
// "555". Without a confirm hook a web address counts as confirmed.
void OnPlatformRequest(std::u16string* request) {
  std::u16string url = *request;  // the poster's copy is freed here
  delete request;
  g_state.deactivation_suppressed = true;
  if (StartsWith(url, u"tel:")) {
    if (g_hooks.make_call != nullptr) g_hooks.make_call(url.substr(4));
  } else if (StartsWith(url, u"http:") || StartsWith(url, u"https:")) {
    bool yes = g_hooks.confirm_url == nullptr || g_hooks.confirm_url(url);
    if (yes && g_hooks.open_url != nullptr) g_hooks.open_url(url);
  }
}

LResult OnCopyData(const platform::CopyData* data) {
  if (data == nullptr || data->code != kInstallCopyDataCode) return 0;
  // The sender's buffer is valid only during this call: copy it before anything else.
  std::string url(static_cast<const char*>(data->data), data->bytes);
  // The address goes on as a C string, which an embedded NUL would cut short, so such a message is
  // refused. The 0 makes the sender's SendInstallAddress answer false.
  if (url.find('\0') != std::string::npos) return 0;
  OPL_ams_postInstallRequest(InstallAddressOfMessage(url).c_str());
  return 1;
}

// Only drive notices are passed on, with 1 for removed and 0 for added. The notice is freed for
// every event kind, so no path may return before the end.
void OnFileChange(platform::FileChangeNotice* notice) {
  if (notice->event == platform::kNoticeDriveAdd || notice->event == platform::kNoticeDriveRemoved) {
    OPL_file_postRootEvent(notice->event == platform::kNoticeDriveRemoved ? 1 : 0,
                           reinterpret_cast<const uint16_t*>(notice->item.data()), int32_t(notice->item.size()));
    OPL_event_wakeVm();
  }
  platform::FreeFileChangeNotice(notice);
}

// The phone's call keys (SEND and END) belong to the host whichever window of this thread has
// the focus: their key messages for another window go to the main window, which posts them as
// key words (the END key's release is the application manager's switch event), and no further.
bool ForwardedCallKey(const platform::Message& msg, Hwnd main_window) {
  bool key = msg.message == platform::kWmKeyDown || msg.message == platform::kWmKeyUp;
  bool call_key = msg.wparam == platform::kVkF3 || msg.wparam == platform::kVkF4;
  if (msg.hwnd == main_window || !key || !call_key) return false;
  platform::SendMessage(main_window, msg.message, msg.wparam, msg.lparam);
  return true;
}

void* UiThreadMain(void* ready_arg) {
  auto* ready = static_cast<platform::Event*>(ready_arg);
  g_state.destroyed = false;
  platform::RegisterWindowClass(kMainWindowClass, &OPL_os_mainWndProc);
  Hwnd hwnd = platform::CreateWindow(kMainWindowClass, kMainWindowTitle);
  if (hwnd != 0 && g_ui_hooks.start != nullptr) g_ui_hooks.start();
  // Set even when no window could be made, so that the starter does not sit out its whole wait.
  // The event lives on the starter's stack: do not touch it after this.
  ready->Set();
  if (hwnd != 0) {
    platform::Message msg;
    while (platform::GetMessage(&msg)) {
      if (!ForwardedCallKey(msg, hwnd)) platform::DispatchMessage(msg);
    }
  }
  if (hwnd != 0 && g_ui_hooks.end != nullptr) g_ui_hooks.end();
  g_ui_ended->Set();
  return nullptr;
}

}  // namespace

void SetMainWindowHooks(const MainWindowHooks& hooks) { g_hooks = hooks; }

void SetUiThreadHooks(const UiThreadHooks& hooks) { g_ui_hooks = hooks; }

platform::Hwnd MainWindow() { return g_state.hwnd; }

void JoinUiThread() { g_ui_thread.Join(); }

int32_t DisplayOrientation() { return g_state.orientation_degrees; }

// The size leaves out the terminating NUL; the receiver goes by the byte count. True means that
// the window accepted the message, not that the suite was installed.
bool SendInstallAddress(const std::string& url_utf8) {
  Hwnd hwnd = platform::FindWindow(kMainWindowClass);
  if (hwnd == 0) return false;
  platform::CopyData data{kInstallCopyDataCode, uint32_t(url_utf8.size()), url_utf8.data()};
  return platform::SendMessage(hwnd, platform::kWmCopyData, 0, LParam(&data)) != 0;
}

std::string InstallAddressOfMessage(const std::string& text) {
  // A browser hands over the address of a WAP gateway's page; the installer speaks HTTP.
  static constexpr char kWsp[] = "wsp://";
  constexpr size_t kWspLength = sizeof kWsp - 1;
  if (text.size() < kWspLength) return text;
  for (size_t i = 0; i < kWspLength; ++i) {
    char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != kWsp[i]) return text;
  }
  return "http://" + text.substr(kWspLength);
}

// The window's handler owns the copy once the message is posted; if posting fails it is deleted
// here, as nobody else will free it.
bool PostPlatformRequest(const std::u16string& url) {
  auto* copy = new std::u16string(url);
  if (platform::PostMessage(g_state.hwnd, kWmHostPlatformRequest, 0, LParam(copy))) return true;
  delete copy;
  return false;
}

// Leaves the thread, its end event and the user-interface thread hooks as they are.
void ResetMainWindowForTest() {
  g_state.destroyed = false;
  g_state.hwnd = 0;
  g_state.paused = false;
  g_state.keep_running = false;
  g_state.orientation_degrees = 0;
  platform::SetScreenOrientation(0);
  {
    std::lock_guard<std::mutex> lock(g_state.wake_mu);
    g_state.wake_deadline = -1;
  }
  g_state.pen_down = g_state.action_key = g_state.deactivation_suppressed = false;
  g_hooks = MainWindowHooks{};
}

}  // namespace mivo::host

using namespace mivo::host;
using namespace mivo::platform;

extern "C" {

// Does nothing while the thread runs. The answer is 0 in every case, so it does not tell whether a
// window exists.
int32_t OPL_os_startUiThread() {
  if (g_ui_thread.running()) return 0;
  if (g_ui_ended == nullptr) g_ui_ended = new Event(Event::Mode::kManualReset);
  g_ui_ended->Reset();
  Event ready(Event::Mode::kManualReset);
  if (!g_ui_thread.Start(&UiThreadMain, &ready)) return 0;
  ready.Wait(kUiReadyMillis);
  return 0;
}

int32_t OPL_os_stopUi() {
  // The exchange lets only one caller send the close. Because the flag is already true when
  // kWmDestroy arrives, this path posts no exit request to the VM.
  if (!g_state.destroyed.exchange(true)) {
    Hwnd hwnd = g_state.hwnd;
    KillTimer(hwnd, kHostWakeTimer);
    SendMessage(hwnd, kWmClose, 0, 0);
  }
  // Joins only after the end event was seen, so the call cannot hang on a slow thread;
  // JoinUiThread does the join otherwise.
  if (g_ui_thread.running() && g_ui_ended->Wait(kUiStopMillis)) g_ui_thread.Join();
  return 0;
}

int32_t OPL_os_isPaused() { return g_state.paused ? 1 : 0; }
int32_t OPL_os_isKeepRunning() { return g_state.keep_running ? 1 : 0; }
void OPL_os_setKeepRunning(int32_t flag) { g_state.keep_running = flag != 0; }

LResult OPL_os_mainWndProc(Hwnd hwnd, uint32_t message, WParam wparam, LParam lparam) {
  if (g_hooks.media_hook != nullptr) {
    if (LResult r = g_hooks.media_hook(hwnd, message, wparam, lparam)) return r;
  }
  switch (message) {
    case kWmCreate:
      // UiThreadMain does not keep the handle in g_state, so the timer and the posting functions
      // depend on this assignment.
      g_state.hwnd = hwnd;
      RegisterCardNotices(hwnd);
      return 0;
    case kWmDestroy:
      PostQuitMessage(0);
      RegisterCardNotices(0);
      if (!g_state.destroyed.exchange(true)) Post(kExitRequestWord);
      return 0;
    case kWmSize:
      // Turns degrees into quarter turns: 270 becomes state 3.
      OPL_os_postOrientationEvent(g_state.orientation_degrees / 90);
      return 0;
    case kWmActivate: OnActivate(wparam); return 0;
    case kWmPaint: return 0;
    case kWmKeyDown:
    case kWmKeyUp: OnKey(message, wparam, lparam); return 0;
    case kWmChar: OnChar(wparam); return 0;
    case kWmTimer:
      if (wparam != kHostWakeTimer) break;
      // A window timer repeats until killed, and this one must fire once. The deadline is cleared
      // before the word is posted; otherwise a VM that reacts by scheduling again would find the
      // old, earlier deadline and arm nothing.
      KillTimer(hwnd, kHostWakeTimer);
      {
        std::lock_guard<std::mutex> lock(g_state.wake_mu);
        g_state.wake_deadline = -1;
      }
      Post(SystemWord(kSystemHostTimer));
      return 0;
    case kWmLButtonDown:
      g_state.pen_down = true;
      Post(PenWordOf(kEventPenDown, lparam));
      return 0;
    case kWmMouseMove:
      // Moves and releases count only after a press seen by this window, so the VM gets no stroke
      // without a beginning.
      if (g_state.pen_down) Post(PenWordOf(kEventPenMoved, lparam));
      return 0;
    case kWmLButtonUp:
      if (g_state.pen_down) {
        g_state.pen_down = false;
        Post(PenWordOf(kEventPenUp, lparam));
      }
      return 0;
    case 0x3BB:
    case 0x3BC:
    case 0x3BD:  // wave-out open, close, done
      if (g_hooks.wave_out != nullptr) g_hooks.wave_out(message, wparam, lparam);
      return 0;
    // Only the low 4 bits of wParam and the low 20 of lParam reach the word.
    case kWmHostSourceEvent: Post(SourceWord(int32_t(wparam & 15), 0, int32_t(lparam & 0xFFFFF))); return 0;
    case kWmHostSystemEvent:  // wParam: the variant, 0 switch, 1 background, 2 foreground
      if (wparam <= 2) Post(ManagerRequestWord(int32_t(wparam)));
      return 0;
    case kWmHostWake: Post(SystemWord(kSystemWakeOnly)); return 0;
    case kWmHostPlatformRequest: OnPlatformRequest(reinterpret_cast<std::u16string*>(lparam)); break;
    case kWmHostSocketNotify:
      if (g_hooks.socket_notify != nullptr) g_hooks.socket_notify(wparam, lparam);
      // The VM is woken after the hook has run, and also when no hook is installed.
      OPL_event_wakeVm();
      return 0;
    case kWmCopyData: return OnCopyData(reinterpret_cast<const CopyData*>(lparam));
    case kWmFileChangeInfo: OnFileChange(reinterpret_cast<FileChangeNotice*>(lparam)); break;
    default: break;
  }
  return DefWindowProc(hwnd, message, wparam, lparam);
}

int32_t OPL_input_mapVirtualKey(uint32_t virtual_key, LParam /*lparam*/) {
  // A negative key state means that the key is held down.
  return MapVirtualKey(virtual_key, GetKeyState(kVkShift) < 0);
}

int32_t OPL_os_getDisplayOrientation() { return g_state.orientation_degrees; }

void OPL_os_setDisplayOrientation(int32_t degrees) {
  // Other angles are not orientations of the screen: the current one stays.
  if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270) return;
  // Stored before the screen changes, so that a kWmSize handled after the change posts the new
  // orientation.
  g_state.orientation_degrees = degrees;
  mivo::platform::SetScreenOrientation(degrees);
}

void OPL_os_scheduleMainTimer(int64_t now, int64_t deadline) {
  {
    std::lock_guard<std::mutex> lock(g_state.wake_mu);
    // A wake already due by then stands. Arming the same deadline again would only wake the
    // user-interface thread to find nothing to do: a thread switch for every flush a game makes
    // while the flush throttle holds.
    if (g_state.wake_deadline >= 0 && g_state.wake_deadline <= deadline) return;
    g_state.wake_deadline = deadline;
  }
  int64_t delay = deadline - now;
  constexpr int64_t kDayMillis = 86400000;
  // A deadline already past fires as soon as possible; a negative delay would turn into a huge
  // unsigned one.
  if (delay < 0) delay = 0;
  if (delay > INT32_MAX) delay = kDayMillis;
  SetTimer(g_state.hwnd, kHostWakeTimer, uint32_t(delay));
}

int64_t OPL_os_mainTimerDeadline() {
  std::lock_guard<std::mutex> lock(g_state.wake_mu);
  return g_state.wake_deadline;
}

// Takes quarter turns, 0 to 3, not degrees; anything else posts nothing and answers 0.
int32_t OPL_os_postOrientationEvent(int32_t state) {
  if (state < 0 || state > 3) return 0;
  OPL_event_postEventWord(RotationWord(state));
  return 1;
}

}  // extern "C"
