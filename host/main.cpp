// Process entry of mivo. The virtual machine is not assembled yet: this entry knows its name,
// version and usage, and says so plainly when asked to run anything.
#include <cstdio>
#include <cstring>

namespace {

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: mivo [--version] [--help]\n"
               "  --version  print the name and version\n"
               "  --help     print this text\n"
               "The virtual machine cannot run programs yet.\n");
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
  std::printf("mivo %s\n", MIVO_VERSION);
  PrintUsage(argc > 1 ? stderr : stdout);
  return argc > 1 ? 2 : 0;
}
