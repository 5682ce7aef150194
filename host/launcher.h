// Process launch: registry properties, the preinstall rule, the command line, the single
// instance, the options, the memory check, then the VM thread, whose end the launcher waits for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/instance.h"

namespace mivo::host {

constexpr size_t kMaxArguments = 20;  // argument 0 included; a longer command line is refused
constexpr int32_t kMinHeapSize = 307200;
constexpr int32_t kMaxHeapSize = 8388608;
constexpr int64_t kMemoryMargin = 65536;  // needed beyond the -heapsize value
constexpr char kProgramName[] = "mivo.exe";
// StartVm's answers besides 0 (a VM ran) and -1: the exit statuses of a start that ran no VM.
constexpr int32_t kStatusHandedOver = 3;  // a second start handed its -ginstall to the running one
constexpr int32_t kStatusRefused = 4;     // the command was refused before a VM could run it
constexpr char kInstanceName[] = "Mivo_NativeUI";
constexpr char kPropertiesKey[] = "SOFTWARE\\Apps\\Brolland Java\\Properties\\";

// The heap size word: 0 at process start, set by "-heapsize", read by the memory check, and set
// to the heap the VM really gets when the VM thread starts.
extern int32_t g_heap_size_word;

// Registry values (every non-empty name) become properties. 1 when the key existed or was
// created now (then it is empty), 0 when it cannot be opened.
int32_t LoadRegistryProperties();

// Argument 0 is a copy of program; then tokens separated by blanks and line feeds; a token that
// starts with '"' runs to the next '"' without the quotes; one without a closing quote is dropped.
std::vector<std::string> SplitCommandLine(const std::string& line, const std::string& program);

// Replaces args by the preinstall command when the suite database is missing and the preinstall
// folder exists. Answers whether it did.
bool ApplyPreinstallRule(std::vector<std::string>* args);

// "file:\" -> "file:///", "wsp://" -> "http://", then every '\' becomes '/'.
std::string NormaliseInstallUrl(const std::string& url);

// Reads the options after argument 0 (setting properties, the heap size word and the screen
// orientation) and answers the arguments kept for the VM, in order.
std::vector<std::string> ParseOptions(const std::vector<std::string>& args);

// The host's physical memory available now, in bytes.
int64_t AvailablePhysicalMemory();

struct LauncherHooks {
  int64_t (*available_memory)() = &AvailablePhysicalMemory;
  // A second start's install address, delivered on the instance channel's thread; answers
  // what became of it, with the reason when it was not taken.
  platform::InstanceAnswer (*install_request)(const std::string& url, std::string* reason) = nullptr;
  void (*activate)() = nullptr;
  void (*set_orientation)(int32_t degrees) = nullptr;
  // False when the linked image starts a program of its own (its arguments are the program's,
  // not the manager's options); null: the manager runs.
  bool (*runs_manager)() = nullptr;
};
void SetLauncherHooks(const LauncherHooks& hooks);

// True when no window shows the screens (an input script or a duration may still drive them).
bool SessionHeadless();

// True when nothing can see or end the manager's screens: no window shows them, and no input
// script or duration ends the run.
bool SessionUnattended();

// The manager's list is about to show: unless a window shows it, or an input script or a
// duration ends the run, says once a process (on standard error) that it runs headless and how
// to see and stop it.
void AnnounceHeadlessManager();

// The launcher: answers 0 when a VM ran, kStatusHandedOver or kStatusRefused when none did, -1
// when memory for the arguments is missing.
int32_t StartVm(const std::vector<std::string>& args);

// The process entry: registry, preinstall rule, at most kMaxArguments arguments, launcher.
int32_t RunProcess(std::vector<std::string> args);

}  // namespace mivo::host
