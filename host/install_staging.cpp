#include "host/install_staging.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host/ams_options.h"
#include "host/host_queues.h"
#include "host/install_answer.h"
#include "platform/device_root.h"

namespace mivo::host {

std::string InstallStagingFolder() { return std::string("/") + platform::kTempFolder + "/install-staging"; }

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

// Opens a host file for reading, never following a link in its last component and never
// waiting (a FIFO would block until someone writes to it), then checks that what was opened is
// a regular file: a file swapped for a FIFO or a device after any earlier look is refused here.
// The descriptor, or -1 with the reason.
int OpenRegularFile(const std::string& host_path, std::string* error) {
  int fd = open(host_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = host_path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *error = host_path + ": not a regular file";
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The value of the descriptor's MIDlet-Jar-URL attribute, or empty (read from the open file's
// start without moving its offset, so the copy that follows is whole).
std::string JarUrlOf(int jad_fd) {
  std::string text(kMaxDescriptorBytes, '\0');
  ssize_t n = pread(jad_fd, text.data(), text.size(), 0);
  text.resize(n > 0 ? size_t(n) : 0);
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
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

// Copies the open file into a new file at `to` that only this user may read; false with the
// reason.
bool CopyFile(int from_fd, const std::string& to, std::string* error) {
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    *error = "cannot make " + to + ": " + std::strerror(errno);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = read(from_fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = write(out, buffer + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      done += w > 0 ? w : 0;
    }
    if (!ok) break;
  }
  ok = close(out) == 0 && ok;
  if (!ok) *error = "cannot copy into " + to;
  return ok;
}

// Makes the staging folder (a folder of this user's alone) and the folder under it.
bool MakeStagingFolder(const std::string& host_folder) {
  std::string top = platform::ResolveDevicePath(InstallStagingFolder());
  if (!platform::MakeParentDirs(top + "/x")) return false;
  if (chmod(top.c_str(), 0700) != 0) return false;
  return mkdir(host_folder.c_str(), 0700) == 0 || errno == EEXIST;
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

// Why a local address that NamesNoFile refused installs nothing: a folder is named as one, so
// that the user does not look for a file that is there.
std::string NoFileReason(const std::string& address, const std::string& path) {
  struct stat st;
  bool folder = platform::DeviceFileType(path) == platform::kDirectory ||
                (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  return address + (folder ? ": a folder, not a .jad or .jar file" : ": no such file");
}

// A host file, copied for the installer. Its device addresses (the file's, and the archive its
// descriptor names, empty for none) and the host address the suite records.
struct Staged {
  std::string address;
  std::string archive;
  std::string source;
};

// Copies the host file (and the archive its descriptor names) into the device folder (a device
// path); false with a reason. Every file is opened as OpenRegularFile does, and the copies may
// be read by this user only.
bool Stage(const std::string& host_path, const std::string& device_folder, Staged* out, std::string* error) {
  char resolved[PATH_MAX];
  if (realpath(host_path.c_str(), resolved) == nullptr) {
    *error = host_path + ": no such file";
    return false;
  }
  std::string source = resolved;
  int source_fd = OpenRegularFile(source, error);
  if (source_fd < 0) return false;
  std::string archive;
  int archive_fd = -1;
  if (!EndsWithNoCase(source, ".jar")) {
    std::string jar_url = JarUrlOf(source_fd);
    archive = jar_url.empty() ? "" : ArchiveBeside(source, jar_url);
    if (!archive.empty() && !IsPlainFile(archive)) {
      *error = source + ": the archive it names (MIDlet-Jar-URL: " + jar_url + ") is not at " + archive;
      close(source_fd);
      return false;
    }
    // A link to the archive is followed here, once; the file it leads to is opened as the
    // descriptor is.
    char archive_resolved[PATH_MAX];
    if (!archive.empty() && realpath(archive.c_str(), archive_resolved) != nullptr) archive = archive_resolved;
    if (!archive.empty() && (archive_fd = OpenRegularFile(archive, error)) < 0) {
      close(source_fd);
      return false;
    }
  }
  std::string folder = platform::ResolveDevicePath(device_folder);
  std::string staged_name = BaseName(source);
  std::string staged_archive = BaseName(archive);
  if (staged_archive == staged_name) staged_archive = "archive-" + staged_archive;
  bool ok = MakeStagingFolder(folder);
  if (!ok) *error = "cannot make the folder " + folder;
  ok = ok && CopyFile(source_fd, folder + "/" + staged_name, error) &&
       (archive_fd < 0 || CopyFile(archive_fd, folder + "/" + staged_archive, error));
  close(source_fd);
  if (archive_fd >= 0) close(archive_fd);
  if (!ok) {
    *error = "cannot copy " + source + " into the device root (" + *error + ")";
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
    *error = NoFileReason(args[at], path);
    return false;
  }
  if (path.empty() || platform::DeviceFileType(path) == platform::kPlainFile) {
    return true;  // an address the installer reads itself
  }
  RemoveInstallStaging();
  Staged staged;
  if (!Stage(path, InstallStagingFolder(), &staged, error)) {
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
    *error = NoFileReason(address, path);
    return false;
  }
  char resolved[PATH_MAX];
  bool host_file = !path.empty() && platform::DeviceFileType(path) != platform::kPlainFile &&
                   realpath(path.c_str(), resolved) != nullptr;
  *out = host_file ? std::string(resolved) : address;
  return true;
}

bool PostInstallAddress(const std::string& address, PostedInstall* out, std::string* reason) {
  std::string path = LocalPath(address);
  struct stat st;
  out->id = OpenInstallRequest();
  out->posted_at = std::chrono::steady_clock::now();
  if (path.empty() || platform::DeviceFileType(path) == platform::kPlainFile || lstat(path.c_str(), &st) != 0) {
    // The installer reads it itself (and names a missing file).
    out->posted = PostInstallRequest(path.empty() || path[0] != '/' ? address : "file:///" + path, "", "", out->id);
  } else if (OPL_ams_getQueue() == nullptr) {
    out->posted = false;
  } else {
    static std::atomic<int> handed{0};
    std::string folder = InstallStagingFolder() + "/handed-" + std::to_string(++handed);
    Staged staged;
    if (!Stage(path, folder, &staged, reason)) {
      AwaitInstallAnswer(out->id, 0);
      return false;
    }
    out->posted = PostInstallRequest(staged.address, staged.archive, staged.source, out->id);
  }
  return true;
}

platform::InstanceAnswer AwaitInstallAddressAnswer(const PostedInstall& posted, std::string* reason) {
  int32_t left = 0;
  if (posted.posted) {
    auto waited = std::chrono::steady_clock::now() - posted.posted_at;
    left = int32_t(std::max<int64_t>(
        0, kInstallAnswerMillis - std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
  }
  switch (AwaitInstallAnswer(posted.id, left)) {
    case kInstallTaken:
      return platform::InstanceAnswer::kTaken;
    case kInstallBusy:
      *reason = "its application manager is installing another suite: hand this one over once that install has ended";
      return platform::InstanceAnswer::kBusy;
    case kInstallUnanswered:
      *reason = posted.posted ? "its application manager did not answer" : "its application manager is not running now";
      return platform::InstanceAnswer::kRefused;
    default:
      *reason = "its application manager refused it";
      return platform::InstanceAnswer::kRefused;
  }
}

platform::InstanceAnswer ReceiveInstallAddress(const std::string& address, std::string* reason) {
  PostedInstall posted;
  if (!PostInstallAddress(address, &posted, reason)) return platform::InstanceAnswer::kRefused;
  return AwaitInstallAddressAnswer(posted, reason);
}

void RemoveInstallStaging() { RemoveTree(platform::ResolveDevicePath(InstallStagingFolder())); }

}  // namespace mivo::host
