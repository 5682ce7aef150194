#include "platform/device_root.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace mivo::platform {
namespace {

std::string& RootStorage() {
  static std::string root = [] {
    if (const char* env = std::getenv("MIVO_DEVICE_ROOT"); env != nullptr && *env != '\0') return std::string(env);
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && *home != '\0' ? home : ".") + "/.mivo/device";
  }();
  return root;
}

}  // namespace

const std::string& DeviceRoot() { return RootStorage(); }

void SetDeviceRoot(const std::string& host_dir) { RootStorage() = host_dir; }

std::string ResolveDevicePath(const std::string& device_path) {
  std::string out = DeviceRoot();
  while (!out.empty() && out.back() == '/') out.pop_back();
  out += '/';
  size_t i = 0;
  while (i < device_path.size() && (device_path[i] == '\\' || device_path[i] == '/')) ++i;
  for (; i < device_path.size(); ++i) out += device_path[i] == '\\' ? '/' : device_path[i];
  return out;
}

FileType DeviceFileType(const std::string& device_path) {
  struct stat st;
  if (stat(ResolveDevicePath(device_path).c_str(), &st) != 0) return kNoFile;
  if (S_ISDIR(st.st_mode)) return kDirectory;
  return S_ISREG(st.st_mode) ? kPlainFile : kNoFile;
}

bool MakeParentDirs(const std::string& host_path) {
  for (size_t slash = host_path.find('/', 1); slash != std::string::npos; slash = host_path.find('/', slash + 1)) {
    std::string dir = host_path.substr(0, slash);
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace mivo::platform
