// Process entry of mivo: the launcher with the VM that this build links.
//
// The run-time image and the application manager are not part of the build yet, so the VM face
// installed here ends its first life at once after saying so; everything before it (registry
// properties, options, single instance, memory check, VM thread and slice loop) is the real path.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/launcher.h"
#include "host/vm_loop.h"

namespace {

constexpr int32_t kStatusEnd = 3;  // an exit status that does not restart

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: mivo [--version] [--help] [options] [arguments for the application manager]\n"
               "  --version               print the name and version\n"
               "  --help                  print this text\n"
               "  -Dkey=value             set a system property\n"
               "  -heapsize N[K|M]        memory that must be free before the VM starts\n"
               "  -ginstall URL           install a suite (handed to a running mivo if there is one)\n"
               "  -orientation 0|90|180|270\n"
               "The device root is MIVO_DEVICE_ROOT (default ~/.mivo/device); system properties may\n"
               "also come from its Registry folder.\n"
               "The virtual machine cannot run programs yet: there is no run-time image and no\n"
               "application manager in this build.\n");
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
  vm.start = &UnavailableStart;
  vm.run_slice = &UnavailableSlice;
  vm.stop = &UnavailableStop;
  vm.exit_code = &UnavailableExitCode;
  vm.request_reschedule = &NoReschedule;
  mivo::host::SetVm(vm);

  std::vector<std::string> args{mivo::host::kProgramName};
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  int32_t status = mivo::host::RunProcess(args);
  // A run that could not run anything is not a success.
  return status != 0 ? 1 : g_lives > 0 ? 1 : 0;
}
