/*
 * Maps the phone's file paths onto a host folder, the device root, and reports that volume's size
 * and free space. The root comes from the environment or SetDeviceRoot, and path resolution and
 * the volume figures read it anew on each call, so it should be settled before MakeDeviceRoot
 * creates it and closes it to other users. DevicePathToHost checks and converts a UTF-16 path,
 * then leaves the joining to ResolveDevicePath. A configured volume limit, kept under a mutex,
 * replaces the host file system's own figures.
 */
#include "platform/device_root.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace mivo::platform {
namespace {

// The environment is read once, on the first call, and later changes to it have no effect. An
// empty variable counts as unset; without HOME the root lies under the current folder.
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

// Drops slashes at the end of the root and separators at the start of the path, so exactly one
// slash joins them: root "/r/" and path "\a\b" give "/r/a/b". A root of "/" works too, as it is
// cut to nothing first.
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
  // stat follows links, so a link counts as what it points to. A failed stat, a socket or a pipe
  // all answer kNoFile.
  if (stat(ResolveDevicePath(device_path).c_str(), &st) != 0) return kNoFile;
  if (S_ISDIR(st.st_mode)) return kDirectory;
  return S_ISREG(st.st_mode) ? kPlainFile : kNoFile;
}

namespace {

constexpr mode_t kWriteByOthers = S_IWGRP | S_IWOTH;

// Closes a folder of the device root to writes by others: true when nobody but this user may
// make names in it afterwards; false, with the reason, for a folder it may not or must not close.
bool CloseToOthers(const std::string& folder, const struct stat& st, std::string* error) {
  // Comes before the mode check because an owner can reopen a folder at will, however its mode
  // looks now.
  if (st.st_uid != geteuid()) {
    *error = folder + " belongs to another user (uid " + std::to_string(st.st_uid) +
             "), who could change what the phone keeps there; use a device root of your own";
    return false;
  }
  if ((st.st_mode & kWriteByOthers) == 0) return true;
  // A sticky shared folder, such as /tmp with mode 1777, is refused and not changed, since other
  // users rely on writing there.
  if ((st.st_mode & S_ISVTX) != 0) {
    *error = folder + " is a folder other users share (writable by all, sticky); use a folder of your own "
             "inside it as the device root";
    return false;
  }
  // Takes away only the group and other write bits: 0775 becomes 0755, and a setgid bit stays. The
  // mask 07777 strips the file type, which is not part of a mode for chmod.
  if (chmod(folder.c_str(), st.st_mode & 07777 & ~kWriteByOthers) != 0) {
    *error = folder + " is writable by other users and cannot be closed to them: " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool MakeDeviceRoot(std::string* error) {
  std::string root = DeviceRoot();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // MakeParentDirs stops short of the last component, so the root itself is made here. A root that
  // already exists is fine; its type is checked next.
  if (!MakeParentDirs(root) || (mkdir(root.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST)) {
    *error = "cannot make the device root " + root + ": " + std::strerror(errno);
    return false;
  }
  // The root may be a link the user made to a folder elsewhere: the folder it names counts.
  struct stat st;
  if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = "the device root " + root + " is not a folder";
    return false;
  }
  // The root is closed before its entries are read, so that others can't add or swap names during
  // the scan.
  if (!CloseToOthers(root, st, error)) return false;
  DIR* dir = opendir(root.c_str());
  if (dir == nullptr) {
    *error = "cannot read the device root " + root + ": " + std::strerror(errno);
    return false;
  }
  bool ok = true;
  // Links in the root are the user's own (nobody else could make them once the root is closed).
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = root + "/" + name;
    // lstat keeps a linked folder's target from being changed. Only folders directly in the root
    // are closed; plain files and entries that can't be examined are passed over.
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && !CloseToOthers(path, st, error)) {
      ok = false;
      // Leaves the loop instead of returning, so that closedir still runs.
      break;
    }
  }
  closedir(dir);
  return ok;
}

std::string SystemFoldersValue() {
  std::string value;
  // Folders "a" and "b" would give "/a/;/b/", with no separator at either end.
  for (const char* folder : kSystemFolders) value += std::string(value.empty() ? "/" : ";/") + folder + "/";
  return value;
}

bool MakeParentDirs(const std::string& host_path) {
  // Starting at index 1 skips the leading slash of an absolute path. For "/a/b/c" this makes "/a"
  // and "/a/b" but not "c"; on failure, folders already made remain and errno tells the reason.
  for (size_t slash = host_path.find('/', 1); slash != std::string::npos; slash = host_path.find('/', slash + 1)) {
    std::string dir = host_path.substr(0, slash);
    if (mkdir(dir.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace mivo::platform

#include <dirent.h>
#include <sys/statvfs.h>

#include <mutex>

namespace mivo::platform {
namespace {

std::mutex g_volume_mu;
int64_t g_volume_limit = -1;  // -1: not read from the environment yet

// Answers 0 for no limit. The variable is read once; text without a leading number parses as 0,
// and a negative number is raised to 0, so -1 keeps its one meaning of not yet read.
int64_t VolumeLimit() {
  std::lock_guard<std::mutex> lock(g_volume_mu);
  int64_t limit = g_volume_limit;
  if (limit >= 0) return limit;
  const char* env = std::getenv("MIVO_DEVICE_VOLUME_BYTES");
  limit = env != nullptr ? std::strtoll(env, nullptr, 10) : 0;
  if (limit < 0) limit = 0;
  g_volume_limit = limit;
  return limit;
}

// Adds up the lengths of regular files, not the disk blocks they take. Folders that can't be
// opened count as 0.
int64_t BytesUnder(const std::string& dir) {
  int64_t sum = 0;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return 0;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = dir + "/" + name;
    struct stat st;
    // lstat keeps links from being followed, so a link back to a parent folder can't cause endless
    // recursion.
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      sum += BytesUnder(path);
    } else if (S_ISREG(st.st_mode)) {
      sum += st.st_size;
    }
  }
  closedir(d);
  return sum;
}

// Expects a code point that is not a surrogate, which DevicePathToHost ensures. U+20AC takes the
// three-byte branch and becomes E2 82 AC.
void AppendUtf8(uint32_t c, std::string* out) {
  if (c < 0x80) {
    *out += char(c);
  } else if (c < 0x800) {
    *out += char(0xC0 | c >> 6);
    *out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += char(0xE0 | c >> 12);
    *out += char(0x80 | (c >> 6 & 0x3F));
    *out += char(0x80 | (c & 0x3F));
  } else {
    *out += char(0xF0 | c >> 18);
    *out += char(0x80 | (c >> 12 & 0x3F));
    *out += char(0x80 | (c >> 6 & 0x3F));
    *out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

bool DevicePathToHost(const std::u16string& device_path, std::string* host_path) {
  if (device_path.size() > kMaxDevicePathChars) return false;
  std::string utf8;
  size_t component_start = 0;
  // Runs one step past the end with a pretended slash, so the last component gets the same ".."
  // test as the others. That slash is not written out.
  for (size_t i = 0; i <= device_path.size(); ++i) {
    char16_t c = i < device_path.size() ? device_path[i] : u'/';
    if (c == u'/' || c == u'\\') {
      // Only a component that is exactly ".." is refused, as it could climb out of the root; "..a"
      // passes.
      if (device_path.compare(component_start, i - component_start, u"..") == 0) return false;
      component_start = i + 1;
      if (i < device_path.size()) utf8 += '/';
      continue;
    }
    // A NUL would cut the host path short when it is passed on as a C string.
    if (c == 0 || c == u':') return false;
    uint32_t code = c;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= device_path.size() || device_path[i + 1] < 0xDC00 || device_path[i + 1] > 0xDFFF) return false;
      // Joins a surrogate pair and steps over its second half: D83D DE00 gives 0x10000 + 0xF400 +
      // 0x200 = 0x1F600.
      code = 0x10000 + ((uint32_t(c) - 0xD800) << 10) + (uint32_t(device_path[++i]) - 0xDC00);
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
    AppendUtf8(code, &utf8);
  }
  *host_path = ResolveDevicePath(utf8);
  return true;
}

void SetDeviceVolumeLimit(int64_t bytes) {
  std::lock_guard<std::mutex> lock(g_volume_mu);
  // A negative value is stored as 0, not -1, so that the next read doesn't go back to the
  // environment.
  g_volume_limit = bytes < 0 ? 0 : bytes;
}

int64_t DeviceVolumeTotalBytes() {
  // A limit of 0 is false here and falls through to the host's figures.
  if (int64_t limit = VolumeLimit()) return limit;
  struct statvfs vfs;
  if (statvfs(DeviceRoot().c_str(), &vfs) != 0) return -1;
  return int64_t(vfs.f_blocks) * int64_t(vfs.f_frsize);
}

int64_t DeviceVolumeAvailableBytes() {
  if (int64_t limit = VolumeLimit()) {
    // Walks the whole tree on each call, so the cost grows with the number of files. With a limit
    // of 1000 and 1200 bytes stored the difference is -200, and 0 is answered, keeping -1 for a
    // failed statvfs.
    int64_t free = limit - BytesUnder(DeviceRoot());
    return free < 0 ? 0 : free;
  }
  struct statvfs vfs;
  if (statvfs(DeviceRoot().c_str(), &vfs) != 0) return -1;
  // f_bavail counts the blocks open to ordinary users, without those reserved for root, in units
  // of f_frsize.
  return int64_t(vfs.f_bavail) * int64_t(vfs.f_frsize);
}

}  // namespace mivo::platform
