#include "host/launcher.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "host/ams_options.h"
#include "host/console.h"
#include "host/install_hand_over.h"
#include "host/install_staging.h"
#include "host/main_window.h"
#include "host/properties.h"
#include "host/vm_loop.h"
#include "platform/device_root.h"
#include "platform/instance.h"
#include "platform/registry.h"
#include "platform/sync.h"
#include "platform/whole_file.h"

namespace mivo::host {

int32_t g_heap_size_word = 0;

namespace {

constexpr char kSuiteDatabase[] = "\\Windows\\appdb\\selector.utf";
constexpr char kPreinstallFolder[] = "\\Windows\\JPreinstall\\";
constexpr char kPreinstallCommand[] = "-preinstall \\Windows\\JPreinstall\\ -manage";

LauncherHooks g_hooks;
platform::Event* g_close_event = nullptr;

void SignalClose() { g_close_event->Set(); }

platform::InstanceAnswer OnInstanceMessage(uint32_t code, const std::string& payload, std::string* reason) {
  if (code == platform::kInstanceMessageActivate) {
    if (g_hooks.activate != nullptr) g_hooks.activate();
    return platform::InstanceAnswer::kTaken;
  }
  if (code == platform::kInstanceMessageInstall && g_hooks.install_request != nullptr) {
    return g_hooks.install_request(payload, reason);
  }
  *reason = "it takes no such request";
  return platform::InstanceAnswer::kRefused;
}

// "-heapsize" value: decimal with an optional K/M suffix. False for anything not positive, not a
// number, or overflowing.
bool ParseHeapSize(const std::string& text, int32_t* out) {
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || errno == ERANGE) return false;
  long long bytes = value;
  if (*end == 'K' || *end == 'k') {
    bytes *= 1024;
  } else if (*end == 'M' || *end == 'm') {
    bytes *= 1048576;
  }
  if (bytes <= 0 || bytes > INT_MAX) return false;
  *out = int32_t(bytes);
  return true;
}

void SetTestRunnerUrl(const std::string& url) {
  SetProperty("TCKRunnerMIDP.URL", url.c_str());
  SetProperty("com.mivo.ams.Main.manager", "com.mivo.ams.TCKRunner");
}

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// What a command did, as every command that succeeds says it: on standard output.
void Done(const std::string& text) { TellDone("mivo: " + text); }

void NoticeIgnored(const std::string& arg) { TellUser(arg + " is not an option, ignored; --help prints the usage"); }

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// The headless front end's settings as options (graphics/headless.h reads them from the
// environment when the user-interface thread starts): --screen WxH, --input SCRIPT, --shot PNG
// (its folder also takes the script's "save" pictures) and --seconds N.
bool TakeFrontEndOption(const std::string& option, const std::string& value) {
  if (option == "--screen") {
    setenv("MIVO_SCREEN", value.c_str(), 1);
  } else if (option == "--input") {
    setenv("MIVO_INPUT", value.c_str(), 1);
  } else if (option == "--shot") {
    setenv("MIVO_SHOT", value.c_str(), 1);
    size_t slash = value.rfind('/');
    if (slash != std::string::npos) setenv("MIVO_SHOT_DIR", value.substr(0, slash + 1).c_str(), 0);
  } else if (option == "--seconds") {
    setenv("MIVO_SECONDS", value.c_str(), 1);
  } else {
    return false;
  }
  return true;
}

bool IsFrontEndOption(const std::string& a) {
  return a == "--screen" || a == "--input" || a == "--shot" || a == "--seconds";
}

}  // namespace

void SetLauncherHooks(const LauncherHooks& hooks) { g_hooks = hooks; }

int32_t LoadRegistryProperties() {
  std::vector<platform::RegistryValue> values;
  switch (platform::OpenOrCreateKey(kPropertiesKey, &values)) {
    case platform::KeyOpen::kFailed:
      return 0;
    case platform::KeyOpen::kCreated:
      return 1;
    case platform::KeyOpen::kOpened:
      break;
  }
  for (const platform::RegistryValue& v : values) {
    if (!v.name.empty()) SetProperty(v.name.c_str(), v.value.c_str());
  }
  return 1;
}

std::vector<std::string> SplitCommandLine(const std::string& line, const std::string& program) {
  std::vector<std::string> args{program};
  size_t i = 0;
  while (i < line.size() && args.size() < kMaxArguments) {
    if (line[i] == ' ' || line[i] == '\n') {
      ++i;
    } else if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) break;  // no closing quote: the token is dropped
      args.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      size_t end = line.find_first_of(" \n", i);
      if (end == std::string::npos) end = line.size();
      args.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return args;
}

bool ApplyPreinstallRule(std::vector<std::string>* args) {
  if (platform::DeviceFileType(kSuiteDatabase) == platform::kPlainFile) return false;
  if (platform::DeviceFileType(kPreinstallFolder) != platform::kDirectory) return false;
  std::string program = args->empty() ? kProgramName : (*args)[0];
  *args = SplitCommandLine(kPreinstallCommand, program);
  return true;
}

std::string NormaliseInstallUrl(const std::string& url) {
  std::string out = url;
  if (StartsWith(out, "file:\\")) {
    out = "file:///" + out.substr(6);
  } else if (StartsWith(out, "wsp://")) {
    out = "http://" + out.substr(6);
  }
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::vector<std::string> ParseOptions(const std::vector<std::string>& args) {
  SetProperty("com.mivo.ams.Main.manager", "com.mivo.ams.Manager");
  std::vector<std::string> kept;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool has_next = i + 1 < args.size();
    if (a == "-tck" || a == "-autotest") {
      if (has_next) SetTestRunnerUrl(args[++i]);
    } else if (a == "-tck1") {
      // The URL is optional: a following option is not taken as one.
      if (has_next && args[i + 1][0] != '-') SetTestRunnerUrl(args[++i]);
      SetProperty("TCKRunnerMIDP.single", "1");
    } else if (StartsWith(a, "-D")) {
      size_t eq = a.find('=');
      if (eq != std::string::npos && eq > 2 && eq + 1 < a.size()) {
        SetProperty(a.substr(2, eq - 2).c_str(), a.substr(eq + 1).c_str());
      }
    } else if (a == "-heapsize") {
      int32_t size;
      if (has_next && ParseHeapSize(args[++i], &size)) {
        g_heap_size_word = size < kMinHeapSize ? kMinHeapSize : size > kMaxHeapSize ? kMaxHeapSize : size;
      }
    } else if (a == "-help") {
      // accepted and ignored, but the user who typed it wanted the usage
      NoticeIgnored(a);
    } else if (IsFrontEndOption(a)) {
      if (has_next) TakeFrontEndOption(a, args[++i]);
    } else if (a == "-orientation") {
      if (!has_next) continue;
      int32_t degrees = std::atoi(args[++i].c_str());
      // Only the four right angles are orientations; anything else leaves the screen alone.
      if ((degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270) && g_hooks.set_orientation != nullptr) {
        g_hooks.set_orientation(degrees);
      }
    } else {
      kept.push_back(a);
    }
  }
  return kept;
}

int64_t AvailablePhysicalMemory() {
  std::string meminfo;
  if (platform::ReadWholeFile("/proc/meminfo", &meminfo) == platform::WholeFile::kRead) {
    // Read by hand rather than with sscanf: the formatted-input machinery would be code run
    // once at every start for this one line.
    static constexpr char kField[] = "\nMemAvailable:";
    size_t at = ("\n" + meminfo).find(kField);
    if (at != std::string::npos) {
      const char* digits = meminfo.c_str() + at + sizeof kField - 2;
      char* end = nullptr;
      long long kb = std::strtoll(digits, &end, 10);
      if (end != digits && kb >= 0) return kb * 1024;
    }
  }
  struct sysinfo info;
  if (sysinfo(&info) != 0) return 0;
  return int64_t(info.freeram) * info.mem_unit;
}

bool SessionHeadless() { return !EnvSet("MIVO_WINDOW"); }

bool SessionUnattended() { return SessionHeadless() && !EnvSet("MIVO_INPUT") && !EnvSet("MIVO_SECONDS"); }

void AnnounceHeadlessManager() {
  static std::atomic<bool> told{false};
  if (!SessionUnattended() || told.exchange(true)) return;
  TellUser("the application manager runs headless, without a window, until it is stopped (Ctrl+C, or kill " +
         std::to_string(getpid()) + "); ./mivo --window shows it in a window");
}

int32_t StartVm(const std::vector<std::string>& args) {
  platform::InstanceChannel channel;
  std::string claim_error;
  platform::InstanceChannel::Claim claim = channel.ClaimOrFind(kInstanceName, &claim_error);
  if (claim == platform::InstanceChannel::Claim::kFailed) {
    TellUser("cannot run: " + claim_error);
    return kStatusRefused;
  }

  std::vector<std::string> utf8 = args;
  int32_t install_index = -1;
  for (size_t i = 0; i + 1 < utf8.size(); ++i) {
    if (utf8[i] == "-ginstall") {
      utf8[i + 1] = NormaliseInstallUrl(utf8[i + 1]);
      install_index = int32_t(i + 1);
    }
  }

  if (claim == platform::InstanceChannel::Claim::kOtherInstance) {
    std::string pid = channel.other_pid() > 0 ? " (pid " + std::to_string(channel.other_pid()) + ")" : "";
    std::string reason;
    if (install_index < 0) {
      channel.Send(platform::kInstanceMessageActivate, "", &reason);
      TellUser("mivo already runs on this device root" + pid +
             "; a second start hands over only -ginstall ADDRESS, so this command did not run (stop that "
             "instance to run it)");
      return kStatusRefused;
    }
    std::string address;
    std::string error;
    if (!HandOverAddress(utf8[size_t(install_index)], &address, &error)) {
      TellUser("cannot install " + error);
      return kStatusRefused;
    }
    channel.Send(platform::kInstanceMessageActivate, "", &reason);
    switch (channel.Send(platform::kInstanceMessageInstall, address, &reason)) {
      case platform::InstanceAnswer::kTaken:
        Done(address + " handed to the running mivo" + pid + ", which installs it");
        return kStatusHandedOver;
      case platform::InstanceAnswer::kNone:
        TellUser("the running mivo" + pid + " did not answer about " + address + " in time; it was not handed over");
        return kStatusRefused;
      default:
        TellUser("the running mivo" + pid + " did not take " + address + ": " +
               (reason.empty() ? "no reason given" : reason));
        return kStatusRefused;
    }
  }
  // This process owns the device root: files a killed launch staged are left over.
  RemoveInstallStaging();

  std::vector<std::string> kept = ParseOptions(utf8);
  std::vector<std::string> unused = UnusedManagerArguments(kept);
  if (!unused.empty() && (g_hooks.runs_manager == nullptr || g_hooks.runs_manager())) {
    for (const std::string& arg : unused) NoticeIgnored(arg);
  }
  // A run told to follow a script it cannot read would wait headless for ever: it does not start.
  const char* script = std::getenv("MIVO_INPUT");
  if (script != nullptr && script[0] != 0 && !std::ifstream(script)) {
    TellUser(std::string("cannot read the input script ") + script);
    return 0;
  }
  int64_t available = g_hooks.available_memory();
  int64_t need = int64_t(g_heap_size_word) + kMemoryMargin;
  if (!(available > need)) {
    char text[96];
    std::snprintf(text, sizeof text, "Memory not enough : avil %lld, need %lld", static_cast<long long>(available),
                  static_cast<long long>(need));
    DebugLog(text);
    return 0;
  }
  std::string staging_error;
  if (!StageHostInstallFiles(&kept, &staging_error)) {
    TellUser("cannot install " + staging_error);
    return kStatusRefused;
  }

  std::vector<char*> vector;
  for (std::string& s : kept) vector.push_back(s.data());
  vector.push_back(nullptr);
  VmLaunchArgs launch{int32_t(kept.size()), vector.data()};

  channel.Serve(&OnInstanceMessage);
  platform::Event close_event(platform::Event::Mode::kAutoReset);
  g_close_event = &close_event;
  SetVmThreadDoneHook(&SignalClose);
  g_heap_size_word = int32_t(kJavaHeapBytes);
  platform::Thread vm_thread;
  if (!vm_thread.Start(&VmThreadMain, &launch, kVmThreadStackBytes)) {
    DebugLog("cannot create the VM thread");
    g_close_event = nullptr;
    RemoveInstallStaging();
    return -1;
  }
  close_event.Wait(platform::kWaitForever);
  vm_thread.Join();
  // The VM thread's stop gives the user-interface thread a second; the rest of its end (the last
  // screenshot written on a loaded machine, the companion's link) may take longer, and a file
  // dropped on the window meanwhile still hands over an install: that thread ends before the
  // hand-overs do, and the process's statics are destroyed only after it.
  JoinUiThread();
  // No manager answers any more; the hand-overs still waiting say so before their files go.
  EndInstallHandOvers();
  RemoveInstallStaging();
  SetVmThreadDoneHook(nullptr);
  g_close_event = nullptr;
  return 0;
}

int32_t RunProcess(std::vector<std::string> args) {
  LoadRegistryProperties();
  if (args.empty()) args.push_back(kProgramName);
  ApplyPreinstallRule(&args);
  if (args.size() > kMaxArguments) {
    // Dropping the rest would run another command than the one asked for.
    DebugLog("mivo: too many arguments: " + std::to_string(args.size() - 1) + " given, at most " +
             std::to_string(kMaxArguments - 1) + " are taken");
    return -1;
  }
  return StartVm(args);
}

}  // namespace mivo::host
