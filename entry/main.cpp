// Process entry of mivo: the launcher with the VM that this executable links.
//
// An executable built with a run-time image (it defines mivo_image_start) plugs the real VM into
// the slice loop: its entry stubs, and the host's heap area, clock, tick timer, fatal-error report
// and run-state listener. Without an image the VM face says so and ends its first life at once;
// everything before it (registry properties, options, single instance, memory check, VM thread
// and slice loop) is the real path either way. The process exits with the status of the last VM
// life (System.exit), or 1 when no life could run.
#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/clock.h"
#include "host/console.h"
#include "host/event_natives.h"
#include "host/file_layer.h"
#include "host/install_staging.h"
#include "host/launcher.h"
#include "host/main_window.h"
#include "host/native_waiters.h"
#include "host/properties.h"
#include "host/upcall_queue.h"
#include "host/text.h"
#include "host/vm_loop.h"
#include "media/native/native_player.h"
#include "platform/sms_spool.h"
#include "runtime/monitor/signal_event.h"
#include "runtime/native/async_call.h"
#include "runtime/native/services.h"
#include "runtime/threads/records.h"
#include "runtime/vm/image.h"
#include "runtime/vm/vm.h"

namespace {

// The default image's entry: the application manager, which takes the launcher's options.
constexpr char kManagerMainClass[] = "com.mivo.ams.Main";

constexpr int32_t kStatusEnd = 3;  // an exit status that does not restart

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: mivo [--version] [--help] [options] [command]\n"
               "Without a command the application manager shows the installed suites (headless\n"
               "unless started as ./mivo --window).\n"
               "Commands:\n"
               "  -install FILE|URL       install a suite: a .jad (its .jar beside it) or a .jar,\n"
               "                          from any folder, or an http(s) address\n"
               "  -installrun FILE|URL    install a suite and run it\n"
               "  -ginstall FILE|URL      install through the manager's screens; a second start hands\n"
               "                          it to the mivo that runs (the only command it hands over)\n"
               "  -linstall FILE          install an archive alone through the manager's screens\n"
               "  -list                   list the installed suites, each with a Commands: line saying\n"
               "                          what -run, -remove and -rename take for it\n"
               "                          (-storageNames: their storage names)\n"
               "  -run N [-midletNum M]   run the suite of storage name sN_ (its M-th MIDlet); -list\n"
               "                          shows N; -run sN_ works too\n"
               "  -remove N|all           remove the N-th suite of the list, or every suite\n"
               "  -rename N[.M] NAME      rename the N-th suite of the list or one of its MIDlets\n"
               "  -force                  install without questions\n"
               "  -memInstall             with an install: the smallest Java heap its compilation\n"
               "                          passes in (the compiler's native memory is not counted)\n"
               "  -midlet JAR CLASS       run a MIDlet from a JAR without installing it\n"
               "  -jar JAR MAIN [ARGS]    run a plain CLDC program's main from a JAR\n"
               "  --window                (./mivo) the screen in a desktop window, anywhere among the\n"
               "                          arguments; MIVO_WINDOW_SCALE=N (1-8) its opening scale\n"
               "A command says what it did on stdout and ends with status 3; a failure says why on\n"
               "stderr and ends with status 4.\n"
               "The screen:\n"
               "  --screen WxH            its size (default 240x320), in the window too\n"
               "Runs without a window:\n"
               "  --input SCRIPT          keys and pen from a script; the run ends after it\n"
               "  --shot OUT.png          the screen saved at the end of the run\n"
               "  --seconds N             the run ends after N seconds\n"
               "Options:\n"
               "  -Dkey=value             set a system property\n"
               "  -heapsize N[K|M]        memory that must be free before the VM starts\n"
               "  -orientation 0|90|180|270\n"
               "The device root is MIVO_DEVICE_ROOT (default ~/.mivo/device); system properties may\n"
               "also come from its Registry folder. MIVO_LOG=1 (or MIVO_DEVICE_LOG=1) shows the log:\n"
               "the simulated device's (backlight, vibrator, calls, browser) and the library's\n"
               "diagnostics. MIVO_AUDIO_OUT=FILE.wav (or a folder) writes the sound to WAV files;\n"
               "MIVO_UI_LANGUAGE=040C (a hexadecimal language id) sets the manager's language.\n");
}

int32_t g_lives = 0;

int32_t UnavailableStart(int32_t, char**) {
  ++g_lives;
  mivo::host::DebugLog(
      "mivo: this build has no run-time image and no application manager yet; it cannot run Java programs.");
  return 0;
}
int32_t UnavailableSlice(int32_t) { return mivo::host::kSliceFinished; }
void UnavailableStop() {}
int32_t UnavailableExitCode() { return kStatusEnd; }
void NoReschedule() {}

// What belongs to one VM life and has no owner left once it ends. A life begins without what an
// earlier one (or a process that was killed) left in the media spool folder; at its end the
// players it never closed stop and the files it left open close, so the next life finds the
// player and file tables free.
void BeginLifeServices() { mivo::media::ClearSpoolLeftovers(); }
void EndLifeServices() {
  mivo::media::EndLife();
  mivo::host::EndFileLife();
}

// The process's first thread, started and joined before any other constructor runs (and before
// the thread-pointer reads are rewritten, platform/thread_pointer.cpp, priority 102): under
// qemu-arm the first thread a process creates makes the emulator drop all the code it has
// translated, for code that runs on several threads; whatever the start ran before that (the
// allocator, our constructors, the launcher's first steps) would be translated a second time.
// Every VM life creates threads anyway; this one does nothing and ends at once.
void* NothingToDo(void*) { return nullptr; }
__attribute__((constructor(101))) void StartTheFirstThreadEarly() {
  pthread_t thread;
  if (pthread_create(&thread, nullptr, &NothingToDo, nullptr) == 0) pthread_join(thread, nullptr);
}

// The real VM.
int32_t StartLife(int32_t argc, char** argv) {
  ++g_lives;
  BeginLifeServices();
  return Mivo_StartVm(argc, argv);
}
int32_t ExitCode() { return Mivo_GetExitCode(); }
void SignalListener(uint32_t listener, int32_t value) { Mivo_SignalEventWithValue(listener, value); }
uint64_t NowMicros() { return OPL_time_currentTimeMicros(); }
void SetTimerPeriod(uint32_t micros) { OPL_time_setTimerPeriod(int32_t(micros)); }
volatile int32_t* SetRunStateListener(uint32_t listener) { return OPL_event_setRunStateListener(listener); }
void ReportFatal(const char* message) {
  std::u16string text;
  for (const char* p = message; *p != 0; ++p) text += char16_t(uint8_t(*p));
  mivo::host::ReportFatalError(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()));
}

// The host's one heap area, handed to every VM life.
class HostHeapArea : public mivo::runtime::HostHeapMemory {
 public:
  // Suite code compiled on the device lives in heap arrays and calls the routines of the
  // executable and of its linked image with BL, which reaches +-32 MB: an area a little above
  // the image keeps those calls direct (the compiler checks each one and goes through a
  // far-branch stub where the area landed out of reach). The room left between the image and
  // the area is where the C heap (brk, which starts after the image) grows first.
  static constexpr uint32_t kRoomAboveImage = 4u << 20;
  static void* NearImage() {
    const uint32_t end = mivo::vm::ImageEnd();
    if (end == 0) return nullptr;
    const uint64_t start = (uint64_t{end} + kRoomAboveImage + 0xFFFFF) & ~uint64_t{0xFFFFF};
    if (start + mivo::host::kJavaHeapBytes > 0x100000000ull) return nullptr;
    return reinterpret_cast<void*>(uintptr_t(start));
  }
  bool GetHeapArea(uint32_t request, mivo::runtime::Address* base, uint32_t* size) override {
    void* area = NearImage();
    int32_t bytes = int32_t(request);
    OPL_os_getHeapArea(&area, &bytes);
    *base = mivo::runtime::Address(reinterpret_cast<uintptr_t>(area));
    *size = uint32_t(bytes);
    return area != nullptr;
  }
  void PassThrough(mivo::runtime::Address base) override {
    OPL_os_heapAreaPassThrough(reinterpret_cast<void*>(uintptr_t(base)));
  }
};
HostHeapArea g_heap_area;

void PlugRealVm(mivo::host::VmInterface* vm) {
  vm->start = &StartLife;
  vm->run_slice = &Mivo_RunSlice;
  vm->stop = &Mivo_StopVm;
  vm->exit_code = &ExitCode;
  vm->request_reschedule = &Mivo_RequestReschedule;
  vm->signal_listener = &SignalListener;
  mivo::vm::VmHost host;
  host.heap_memory = &g_heap_area;
  host.now_micros = &NowMicros;
  host.arm_timer = &OPL_time_armTimer;
  host.set_timer_period = &SetTimerPeriod;
  host.fatal_report = &ReportFatal;
  host.set_run_state_listener = &SetRunStateListener;
  host.log = [](const char* line) { mivo::host::DebugLog(line); };
  host.console = [](const char* text) {
    for (const char* p = text; *p != 0; ++p) OPL_os_consoleWrite(uint8_t(*p));
  };
  mivo::vm::SetHost(host);
}

// "wireless.messaging.sms.smsc": the message centre's number, "+" and its digits; not set when
// the centre has none.
void SetMessageCentreProperty() {
  std::string number;
  if (mivo::platform::SpoolCentreNumber(&number)) {
    mivo::host::SetProperty("wireless.messaging.sms.smsc", ("+" + number).c_str());
  }
}

// The host's own parts around the slice loop: the user-interface thread and its main window,
// native waiters and upcall queues, the message centre's number as a property; a
// second start's install address goes to the main window.
void PlugHostServices() {
  mivo::host::LoopServices services;
  services.poll_waiters = &OPL_event_pollWaiters;
  // A Java thread's token is its AsyncCallState's state word: named waits (the PIM lists' opens)
  // hold it and complete it through the run-time.
  mivo::host::WaiterVm waiter_vm;
  waiter_vm.thread_token = [] {
    return reinterpret_cast<mivo::host::AsyncToken*>(static_cast<uintptr_t>(Mivo_GetAsyncCallState()) +
                                                     mivo::threads::kAsyncTokenOffset);
  };
  waiter_vm.signal_thread_token = [](mivo::host::AsyncToken* token) {
    Mivo_CompleteAsyncCall(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(token)));
  };
  mivo::host::SetWaiterVm(waiter_vm);
  // Java threads pull their events (the upcall pump, the dispatcher): the slice only wakes them.
  services.dispatch_upcalls = &mivo::host::SignalWaitingReaders;
  services.upcall_pending = &mivo::host::UpcallsWaitForPump;
  services.loop_start = [] {
    OPL_os_startUiThread();
    SetMessageCentreProperty();
  };
  services.loop_end = [] { OPL_os_stopUi(); };
  services.life_end = &EndLifeServices;
  mivo::host::SetLoopServices(services);
  mivo::host::LauncherHooks hooks;
  hooks.install_request = &mivo::host::ReceiveInstallAddress;
  // -orientation turns the display before the screen is set up, so the run starts turned.
  hooks.set_orientation = &OPL_os_setDisplayOrientation;
  // An image whose entry is a program's own main (scripts/run-java, the test programs) hands the
  // arguments to that program; the default image's entry is the manager's.
  hooks.runs_manager = [] {
    if (!mivo::vm::HasLinkedImage()) return true;
    mivo::vm::ImageView image(mivo::vm::ImageStart());
    uint32_t entry = image.EntryClass();
    return entry == 0 || entry == image.FindClass(kManagerMainClass);
  };
  mivo::host::SetLauncherHooks(hooks);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("mivo %s (Java ME virtual machine, %zu-bit ARM)\n", MIVO_VERSION, sizeof(void*) * 8);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage(stdout);
      return 0;
    }
  }
  mivo::host::VmInterface vm;
  bool real = mivo::vm::HasLinkedImage();
  if (real) {
    PlugRealVm(&vm);
  } else {
    vm.start = &UnavailableStart;
    vm.run_slice = &UnavailableSlice;
    vm.stop = &UnavailableStop;
    vm.exit_code = &UnavailableExitCode;
    vm.request_reschedule = &NoReschedule;
  }
  mivo::host::SetVm(vm);
  PlugHostServices();

  std::vector<std::string> args{mivo::host::kProgramName};
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  int32_t status = mivo::host::RunProcess(args);
  if (status == mivo::host::kStatusHandedOver || status == mivo::host::kStatusRefused) return status;
  if (!real) return status != 0 ? 1 : g_lives > 0 ? 1 : 0;  // nothing could run: not a success
  if (status != 0 || g_lives == 0) return 1;
  return OPL_event_lastExitStatus() & 0xFF;
}
