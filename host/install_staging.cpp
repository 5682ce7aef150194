#include "host/install_staging.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/ams_options.h"
#include "host/host_queues.h"
#include "platform/device_root.h"

namespace mivo::host {

const char kInstallStagingFolder[] = "/Temp/install-staging";

namespace {

constexpr size_t kMaxDescriptorBytes = 1 << 20;  // a descriptor is a page of text

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    if (std::tolower(uint8_t(s[s.size() - suffix.size() + i])) != suffix[i]) return false;
  }
  return true;
}

// "http:", "https:"...: a scheme is a run of letters before the first ':' and before any '/'.
bool HasScheme(const std::string& s) {
  size_t colon = s.find(':');
  if (colon == std::string::npos || colon < 2 || s.find('/') < colon) return false;
  for (size_t i = 0; i < colon; ++i) {
    if (!std::isalpha(uint8_t(s[i]))) return false;
  }
  return true;
}

// The path an address names on this machine: "file:///p" is "/p", an address of another scheme
// names none (empty), anything else is a path as given.
std::string LocalPath(const std::string& address) {
  if (StartsWith(address, "file:///")) return address.substr(7);
  if (HasScheme(address)) return "";
  return address;
}

bool IsPlainFile(const std::string& host_path) {
  struct stat st;
  return !host_path.empty() && stat(host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(uint8_t(s[i + 1])) && std::isxdigit(uint8_t(s[i + 2]))) {
      out += char(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The value of the descriptor's MIDlet-Jar-URL attribute, or empty.
std::string JarUrlOf(const std::string& jad_path) {
  std::ifstream in(jad_path, std::ios::binary);
  std::string line;
  size_t read = 0;
  while (read < kMaxDescriptorBytes && std::getline(in, line)) {
    read += line.size() + 1;
    if (StartsWith(line, "\xEF\xBB\xBF")) line.erase(0, 3);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!StartsWith(line, "MIDlet-Jar-URL:")) continue;
    std::string value = line.substr(15);
    size_t first = value.find_first_not_of(" \t");
    size_t last = value.find_last_not_of(" \t");
    return first == std::string::npos ? "" : value.substr(first, last - first + 1);
  }
  return "";
}

// The host file the descriptor's archive address names, or empty: a relative address beside the
// descriptor (as written, or with its %XX escapes decoded), or a path on this machine.
std::string ArchiveBeside(const std::string& jad_path, const std::string& jar_url) {
  std::string path = LocalPath(jar_url);
  if (path.empty()) return "";
  if (path[0] != '/') {
    std::string beside = DirName(jad_path) + "/" + path;
    if (IsPlainFile(beside)) return beside;
    return DirName(jad_path) + "/" + PercentDecoded(path);
  }
  return IsPlainFile(path) ? path : PercentDecoded(path);
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  if (!in || !out) return false;
  out << in.rdbuf();
  out.close();
  return bool(out);
}

bool Contains(const std::vector<std::string>& args, const char* option) {
  for (const std::string& a : args) {
    if (a == option) return true;
  }
  return false;
}

void RemoveTree(const std::string& host_path) {
  struct stat st;
  if (lstat(host_path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* dir = opendir(host_path.c_str())) {
      while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") RemoveTree(host_path + "/" + name);
      }
      closedir(dir);
    }
    rmdir(host_path.c_str());
  } else {
    unlink(host_path.c_str());
  }
}

// A local address (a path, or "file:///") that names neither a device file nor a host file.
bool NamesNoFile(const std::string& address, std::string* path) {
  *path = LocalPath(address);
  return !path->empty() && platform::DeviceFileType(*path) != platform::kPlainFile && !IsPlainFile(*path);
}

// A host file, copied for the installer. Its device addresses (the file's, and the archive its
// descriptor names, empty for none) and the host address the suite records.
struct Staged {
  std::string address;
  std::string archive;
  std::string source;
};

// Copies the host file (and the archive its descriptor names) into the device folder (a device
// path); false with a reason.
bool Stage(const std::string& host_path, const std::string& device_folder, Staged* out, std::string* error) {
  char resolved[PATH_MAX];
  if (realpath(host_path.c_str(), resolved) == nullptr) {
    *error = host_path + ": no such file";
    return false;
  }
  std::string source = resolved;
  std::string archive;
  if (!EndsWithNoCase(source, ".jar")) {
    std::string jar_url = JarUrlOf(source);
    archive = jar_url.empty() ? "" : ArchiveBeside(source, jar_url);
    if (!archive.empty() && !IsPlainFile(archive)) {
      *error = source + ": the archive it names (MIDlet-Jar-URL: " + jar_url + ") is not at " + archive;
      return false;
    }
  }
  std::string folder = platform::ResolveDevicePath(device_folder);
  std::string staged_name = BaseName(source);
  std::string staged_archive = BaseName(archive);
  if (staged_archive == staged_name) staged_archive = "archive-" + staged_archive;
  if (!platform::MakeParentDirs(folder + "/" + staged_name) || !CopyFile(source, folder + "/" + staged_name) ||
      (!archive.empty() && !CopyFile(archive, folder + "/" + staged_archive))) {
    *error = "cannot copy " + source + " into the device root (" + folder + ")";
    return false;
  }
  std::string device_address = "file:///" + device_folder + "/";
  out->address = device_address + staged_name;
  out->archive = archive.empty() ? "" : device_address + staged_archive;
  out->source = "file://" + source;
  return true;
}

bool IsInstallOption(const std::string& a) {
  return a == "-install" || a == "-installrun" || a == "-ginstall" || a == "-ginstallrun" || a == "-transient" ||
         a == "-linstall";
}

}  // namespace

bool StageHostInstallFiles(std::vector<std::string>* vm_args, std::string* error) {
  std::vector<std::string>& args = *vm_args;
  if (IsDeveloperMode(args)) return true;
  // The manager takes the last install address given.
  size_t at = args.size();
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (IsInstallOption(args[i])) at = ++i;
  }
  if (at == args.size()) return true;
  std::string path;
  if (NamesNoFile(args[at], &path)) {
    *error = args[at] + ": no such file";
    return false;
  }
  if (path.empty() || platform::DeviceFileType(path) == platform::kPlainFile) {
    return true;  // an address the installer reads itself
  }
  RemoveInstallStaging();
  Staged staged;
  if (!Stage(path, kInstallStagingFolder, &staged, error)) {
    RemoveInstallStaging();
    return false;
  }
  args[at] = staged.address;
  std::vector<std::string> extra;
  if (!Contains(args, "-original-jad-url")) extra.insert(extra.end(), {"-original-jad-url", staged.source});
  if (!staged.archive.empty() && !Contains(args, "-jar")) extra.insert(extra.end(), {"-jar", staged.archive});
  args.insert(args.begin() + long(at) + 1, extra.begin(), extra.end());
  return true;
}

bool HandOverAddress(const std::string& address, std::string* out, std::string* error) {
  std::string path;
  if (NamesNoFile(address, &path)) {
    *error = address + ": no such file";
    return false;
  }
  char resolved[PATH_MAX];
  bool host_file = !path.empty() && platform::DeviceFileType(path) != platform::kPlainFile &&
                   realpath(path.c_str(), resolved) != nullptr;
  *out = host_file ? std::string(resolved) : address;
  return true;
}

bool ReceiveInstallAddress(const std::string& address) {
  std::string path = LocalPath(address);
  if (path.empty() || platform::DeviceFileType(path) == platform::kPlainFile || !IsPlainFile(path)) {
    // The installer reads it itself (and names a missing file).
    return PostInstallRequest(path.empty() || path[0] != '/' ? address : "file:///" + path, "", "");
  }
  if (OPL_ams_getQueue() == nullptr) return false;
  static int handed = 0;
  std::string folder = std::string(kInstallStagingFolder) + "/handed-" + std::to_string(++handed);
  Staged staged;
  std::string error;
  if (!Stage(path, folder, &staged, &error)) {
    std::fprintf(stderr, "mivo: cannot install: %s\n", error.c_str());
    return false;
  }
  return PostInstallRequest(staged.address, staged.archive, staged.source);
}

void RemoveInstallStaging() { RemoveTree(platform::ResolveDevicePath(kInstallStagingFolder)); }

}  // namespace mivo::host
