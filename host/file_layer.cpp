#include "host/file_layer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <iterator>
#include <cstdio>
#include <string>
#include <vector>

#include "host/file_roots.h"
#include "host/held_folder.h"
#include "platform/device_root.h"

namespace {

constexpr int32_t kMaxNameChars = 259;
constexpr char kHiddenAttribute[] = "user.mivo.hidden";
constexpr int32_t kMaxOpenFiles = 256;  // handle table slots
constexpr int32_t kMaxSearches = 64;

int g_fds[kMaxOpenFiles];  // 0 free, else fd + 1
struct Search {
  bool used = false;
  std::vector<std::pair<std::string, bool>> entries;  // name, is directory
  size_t next = 0;
};
Search g_searches[kMaxSearches];

}  // namespace

void mivo::host::EndFileLife() {
  for (int& fd : g_fds) {
    if (fd != 0) close(fd - 1);
    fd = 0;
  }
  for (Search& s : g_searches) s = Search{};
  UnloadAllRoots();
}

int32_t mivo::host::OpenFileHandles() {
  return int32_t(std::count_if(std::begin(g_fds), std::end(g_fds), [](int fd) { return fd != 0; }));
}

namespace {

std::u16string Chars(const uint16_t* p, int32_t n) {
  if (p == nullptr || n < 0) return std::u16string(1, u'\0');  // refused by the path check
  return std::u16string(reinterpret_cast<const char16_t*>(p), size_t(n));
}

// Symbolic links below the device root are never followed: one planted there (by the host's
// user or a program) could lead anywhere on the host. Checks every existing component after the
// root, the last one too; a missing one ends the walk, as nothing below it exists either. A link
// put in place after this check is met by the operation itself, which reaches its file through a
// HeldFolder.
bool FreeOfLinks(const std::string& host) {
  mivo::host::HeldFolder folder(host);
  if (!folder.ok()) return !folder.link_on_way();
  struct stat st;
  return fstatat(folder.fd(), folder.leaf(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode);
}

// The host path of a device path: refused (false) when the layer's path check refuses it or a
// component is a symbolic link.
bool HostPathOf(const std::u16string& device_path, std::string* out) {
  return mivo::platform::DevicePathToHost(device_path, out) && FreeOfLinks(*out);
}

bool HostPath(const uint16_t* p, int32_t n, std::string* out) { return HostPathOf(Chars(p, n), out); }

int FdOf(int32_t handle) {
  if (handle < 1 || handle > kMaxOpenFiles || g_fds[handle - 1] == 0) return -1;
  return g_fds[handle - 1] - 1;
}

// A path's trailing separator names the same file ("dir/" is the directory dir).
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A name starting with '.' is hidden, as the host's own tools treat it; other files and
// directories are hidden by the flag setHidden keeps in an extended attribute.
bool DotName(const std::string& host) {
  if (host == WithoutTrailingSlash(mivo::platform::ResolveDevicePath(""))) return false;  // the root itself
  size_t slash = host.rfind('/');
  return slash != std::string::npos && slash + 1 < host.size() && host[slash + 1] == '.';
}

bool ReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// The last component's status, the component itself (a link is a link); false when missing.
bool LeafStatus(const mivo::host::HeldFolder& folder, struct stat* st) {
  return folder.ok() && fstatat(folder.fd(), folder.leaf(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Opens the last component itself, never through a link, and never waiting on what is not a
// plain file or folder (a named pipe another process left there would hold the VM thread).
int OpenLeaf(const mivo::host::HeldFolder& folder, int flags, struct stat* st) {
  if (!folder.ok()) return -1;
  int fd = openat(folder.fd(), folder.leaf(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                  mivo::platform::kPrivateFileMode);
  if (fd < 0) return -1;
  if (fstat(fd, st) != 0 || !(S_ISREG(st->st_mode) || S_ISDIR(st->st_mode)) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int32_t Clamp(int64_t v) { return v < 0 ? -1 : v > INT32_MAX ? INT32_MAX : int32_t(v); }

// Growth of a file to new_size must fit the free space of the device volume.
bool GrowthFits(int fd, int64_t new_size) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  int64_t growth = new_size - st.st_size;
  if (growth <= 0) return true;
  int64_t free = mivo::platform::DeviceVolumeAvailableBytes();
  return growth <= (free < 0 ? 0 : free);
}

// Extends the file from size to new_size with zeros that take their blocks now. A hole (what
// ftruncate leaves) would take them only when written: a record store grows its file before it
// commits a change so that applying the change cannot meet a full disk half way. On failure the
// file keeps its size.
bool AllocateZeros(int fd, off_t size, off_t new_size) {
  if (posix_fallocate(fd, size, new_size - size) == 0) return true;
  // Where the file system cannot allocate, the C library writes the zeros itself and may stop
  // part way: what it wrote goes again.
  int undone = ftruncate(fd, size);
  (void)undone;
  return false;
}

int32_t ChangeAttributesOf(int fd, const struct stat& st, bool dot_name, int32_t mask, int32_t value,
                           int32_t* attributes);

}  // namespace

extern "C" {

int32_t OPL_file_openHandle(const uint16_t* path, int32_t length, int32_t mode, int32_t* handle) {
  std::string host;
  if ((mode & 3) == 0 || !HostPath(path, length, &host)) return -1;
  mivo::host::HeldFolder folder(host);
  struct stat st;
  bool exists = LeafStatus(folder, &st);
  if (exists && (!S_ISREG(st.st_mode) || ((mode & 2) != 0 && ReadOnly(st)))) return -1;
  int32_t slot = 0;
  while (slot < kMaxOpenFiles && g_fds[slot] != 0) ++slot;
  if (slot == kMaxOpenFiles) return -1;
  int flags = (mode & 3) == 3 ? O_RDWR : (mode & 2) != 0 ? O_WRONLY : O_RDONLY;
  if ((mode & 2) != 0) flags |= O_CREAT;
  int fd = OpenLeaf(folder, flags, &st);
  if (fd >= 0 && !S_ISREG(st.st_mode)) {
    close(fd);
    fd = -1;
  }
  if (fd < 0) return -1;
  g_fds[slot] = fd + 1;
  *handle = slot + 1;
  return 0;
}

int32_t OPL_file_readHandle(int32_t handle, uint8_t* buffer, int32_t n) {
  int fd = FdOf(handle);
  if (fd < 0 || n < 0) return -1;
  ssize_t r = read(fd, buffer, size_t(n));
  if (r < 0) return -1;
  return r == 0 ? -3 : int32_t(r);
}

int32_t OPL_file_writeHandle(int32_t handle, const uint8_t* buffer, int32_t n) {
  int fd = FdOf(handle);
  if (fd < 0 || n < 0) return -1;
  if (n == 0) return 0;
  off_t pos = lseek(fd, 0, SEEK_CUR);
  if (pos < 0 || !GrowthFits(fd, int64_t(pos) + n)) return -1;
  ssize_t r = write(fd, buffer, size_t(n));
  // A write that makes no progress is a failure, never 0: the caller's loop would spin on it.
  return r <= 0 ? -1 : int32_t(r);
}

int32_t OPL_file_seekHandle(int32_t handle, int32_t position) {
  int fd = FdOf(handle);
  if (fd < 0 || position < 0 || !GrowthFits(fd, position)) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0) return -1;
  if (position > st.st_size && !AllocateZeros(fd, st.st_size, position)) return -1;
  return lseek(fd, position, SEEK_SET) < 0 ? -1 : 0;
}

int32_t OPL_file_truncateHandle(int32_t handle, int32_t length) {
  int fd = FdOf(handle);
  if (fd < 0 || length < 0) return -1;
  off_t pos = lseek(fd, 0, SEEK_CUR);
  if (ftruncate(fd, length) != 0) return -1;
  if (pos > length) lseek(fd, length, SEEK_SET);  // a position past the new end moves to it
  return 0;
}

int32_t OPL_file_flushHandle(int32_t handle) {
  int fd = FdOf(handle);
  if (fd < 0) return -1;
  return fsync(fd) == 0 || errno == EINVAL ? 0 : -1;  // not supported counts as done
}

int32_t OPL_file_closeHandle(int32_t handle) {
  int fd = FdOf(handle);
  if (fd < 0) return -1;
  g_fds[handle - 1] = 0;
  return close(fd) == 0 ? 0 : -1;
}

int32_t OPL_file_typeOf(const uint16_t* path, int32_t length) {
  std::string host;
  struct stat st;
  if (!HostPath(path, length, &host) || !LeafStatus(mivo::host::HeldFolder(host), &st)) return -1;
  if (S_ISDIR(st.st_mode)) return 2;
  return S_ISREG(st.st_mode) ? 1 : -1;
}

int32_t OPL_file_sizeOfPath(const uint16_t* path, int32_t length) {
  std::string host;
  struct stat st;
  if (!HostPath(path, length, &host) || !LeafStatus(mivo::host::HeldFolder(host), &st) || !S_ISREG(st.st_mode)) {
    return -1;
  }
  return Clamp(st.st_size);
}

int32_t OPL_file_deletePath(const uint16_t* path, int32_t length) {
  std::string host;
  struct stat st;
  if (!HostPath(path, length, &host)) return -1;
  host = WithoutTrailingSlash(host);
  mivo::host::HeldFolder folder(host);
  if (host == WithoutTrailingSlash(mivo::platform::ResolveDevicePath("")) || !LeafStatus(folder, &st)) return -1;
  if (S_ISDIR(st.st_mode)) return unlinkat(folder.fd(), folder.leaf(), AT_REMOVEDIR) == 0 ? 0 : -1;  // only an empty one
  if (ReadOnly(st)) return -1;
  return unlinkat(folder.fd(), folder.leaf(), 0) == 0 ? 0 : -1;
}

int32_t OPL_file_renamePath(const uint16_t* from, int32_t from_length, const uint16_t* to, int32_t to_length) {
  std::string a, b;
  struct stat st;
  if (!HostPath(from, from_length, &a) || !HostPath(to, to_length, &b)) return -1;
  mivo::host::HeldFolder from_folder(a), to_folder(b);
  if (!LeafStatus(from_folder, &st) || !to_folder.ok() || LeafStatus(to_folder, &st)) return -1;  // never over a target
  // renameat2 with RENAME_NOREPLACE would close the gap between the check and the move, but
  // qemu-arm does not pass it through; the VM thread is the only writer of the device root.
  return renameat(from_folder.fd(), from_folder.leaf(), to_folder.fd(), to_folder.leaf()) == 0 ? 0 : -1;
}

int32_t OPL_file_mkdirPath(const uint16_t* path, int32_t length) {
  std::string host;
  if (!HostPath(path, length, &host)) return -1;
  mivo::host::HeldFolder folder(host);
  return folder.ok() && mkdirat(folder.fd(), folder.leaf(), mivo::platform::kPrivateFolderMode) == 0 ? 0 : -1;
}

int32_t OPL_file_totalSizeOf(const uint16_t* path, int32_t length) {
  std::string host;
  if (!HostPath(path, length, &host)) return -1;
  return Clamp(mivo::platform::DeviceVolumeTotalBytes());
}

int32_t OPL_file_availableSizeOf(const uint16_t* path, int32_t length) {
  std::string host;
  if (!HostPath(path, length, &host)) return -1;
  return Clamp(mivo::platform::DeviceVolumeAvailableBytes());
}

// The volume's total less its free bytes, before either is cut to 31 bits: a volume of more
// than 2 GB free would otherwise show nothing in use.
int32_t OPL_file_usedSizeOf(const uint16_t* path, int32_t length) {
  std::string host;
  if (!HostPath(path, length, &host)) return -1;
  int64_t total = mivo::platform::DeviceVolumeTotalBytes();
  int64_t available = mivo::platform::DeviceVolumeAvailableBytes();
  if (total < 0 || available < 0) return -1;
  return Clamp(total > available ? total - available : 0);
}

int32_t OPL_file_openDirState(int32_t state[2]) {
  state[0] = 1;
  state[1] = -1;
  return 0;
}

int32_t OPL_file_readDirEntry(const uint16_t* path, int32_t length, int32_t state[2], uint16_t* buffer, int32_t room) {
  std::u16string given = Chars(path, length);
  size_t cut = given.find_last_of(u"/\\");
  std::u16string prefix = cut == std::u16string::npos ? u"" : given.substr(0, cut + 1);
  std::u16string pattern = cut == std::u16string::npos ? given : given.substr(cut + 1);
  if (state[1] == -1) {
    std::string host;
    if (given.size() + 1 > mivo::platform::kMaxDevicePathChars || !HostPathOf(prefix, &host)) {
      return -1;
    }
    int32_t slot = 0;
    while (slot < kMaxSearches && g_searches[slot].used) ++slot;
    struct stat st;
    int fd = slot < kMaxSearches ? OpenLeaf(mivo::host::HeldFolder(host), O_RDONLY | O_DIRECTORY, &st) : -1;
    DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
    if (d == nullptr) {
      if (fd >= 0) close(fd);
      return -1;
    }
    Search& s = g_searches[slot];
    s = Search{};
    s.used = true;
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      if (fstatat(dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode)) continue;  // never followed
      s.entries.emplace_back(name, S_ISDIR(st.st_mode));
    }
    closedir(d);
    std::sort(s.entries.begin(), s.entries.end());  // by name, whatever order the host keeps
    state[1] = slot;
  }
  if (state[1] < 0 || state[1] >= kMaxSearches || !g_searches[state[1]].used) return -1;
  Search& s = g_searches[state[1]];
  while (s.next < s.entries.size()) {
    auto& [name, dir] = s.entries[s.next++];
    std::u16string entry = prefix;
    for (size_t i = 0; i < name.size();) {  // UTF-8 to UTF-16
      unsigned char c = name[i];
      size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
      if (i + len > name.size()) len = 1;
      uint32_t v = len == 1 ? c : c & (0x7Fu >> len);
      for (size_t k = 1; k < len; ++k) v = v << 6 | (uint8_t(name[i + k]) & 0x3Fu);
      if (v >= 0x10000) {
        entry += char16_t(0xD800 + ((v - 0x10000) >> 10));
        entry += char16_t(0xDC00 + ((v - 0x10000) & 0x3FF));
      } else {
        entry += char16_t(v);
      }
      i += len;
    }
    if (entry.compare(prefix.size(), pattern.size(), pattern) != 0) continue;  // "ab" lists ab*
    if (dir) entry += u'/';
    if (int32_t(entry.size()) > room) continue;
    for (size_t i = 0; i < entry.size(); ++i) buffer[i] = entry[i];
    return int32_t(entry.size());
  }
  return 0;
}

int32_t OPL_file_closeDirState(int32_t state[2]) {
  if (state[1] >= 0 && state[1] < kMaxSearches) g_searches[state[1]] = Search{};
  state[1] = -1;
  return 0;
}

int32_t OPL_file_isValidNameChars(const uint16_t* name, int32_t length, int32_t mode) {
  if (name == nullptr || length < 1 || length > kMaxNameChars) return -1;
  for (int32_t i = 0; i < length; ++i) {
    uint16_t c = name[i];
    if (c == 0 || c == '\\' || (c == '*' && mode != 3) || (c == ':' && i != 1)) return -1;
  }
  return 0;
}

int32_t OPL_file_changeAttributes(const uint16_t* path, int32_t length, int32_t mask, int32_t value,
                                  int32_t* attributes) {
  std::string host;
  struct stat st;
  if (!HostPath(path, length, &host)) return -1;
  host = WithoutTrailingSlash(host);
  // Changed through a descriptor of the file itself: a name could be a link by the time it is used.
  int fd = OpenLeaf(mivo::host::HeldFolder(host), O_RDONLY, &st);
  if (fd < 0) return -1;
  int32_t r = ChangeAttributesOf(fd, st, DotName(host), mask, value, attributes);
  close(fd);
  return r;
}

int64_t OPL_file_lastModifiedOf(const uint16_t* path, int32_t length) {
  std::string host;
  struct stat st;
  if (!HostPath(path, length, &host) || !LeafStatus(mivo::host::HeldFolder(host), &st)) return -1;
  int64_t ms = int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
  return ms == 0 ? -1 : ms;
}

}  // extern "C"

namespace {

int32_t ChangeAttributesOf(int fd, const struct stat& st, bool dot_name, int32_t mask, int32_t value,
                           int32_t* attributes) {
  char flag = 0;
  bool hidden = dot_name || (fgetxattr(fd, kHiddenAttribute, &flag, 1) == 1 && flag == '1');
  int32_t now = (ReadOnly(st) ? kFileAttributeReadOnly : 0) | (hidden ? kFileAttributeHidden : 0) |
                (S_ISDIR(st.st_mode) ? kFileAttributeDirectory : 0);
  int32_t want = (now & ~mask) | (value & mask);
  if ((want ^ now) & kFileAttributeReadOnly) {
    mode_t mode = (want & kFileAttributeReadOnly) != 0 ? st.st_mode & ~mode_t(0222) : st.st_mode | S_IWUSR;
    if (fchmod(fd, mode & 07777) != 0) return -1;
  }
  if ((want ^ now) & kFileAttributeHidden) {
    if (dot_name) return -1;  // the name itself hides it: only a rename shows it
    const char on = '1';
    int r = (want & kFileAttributeHidden) != 0 ? fsetxattr(fd, kHiddenAttribute, &on, 1, 0)
                                               : fremovexattr(fd, kHiddenAttribute);
    if (r != 0) return -1;
  }
  if (attributes != nullptr) *attributes = want;
  return 0;
}

}  // namespace
