#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/device_root.h"

namespace mivo::platform {

WholeFile ReadWholeFile(const std::string& path, std::string* out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return WholeFile::kCannotOpen;
  out->clear();
  char buffer[8192];
  WholeFile result = WholeFile::kRead;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out->append(buffer, size_t(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      result = WholeFile::kReadFailed;
      break;
    }
  }
  ::close(fd);
  return result;
}

int OpenEmptyFile(const std::string& path) {
  // Not through a link, nor a FIFO's wait, and truncated only once it is known to be this
  // user's one plain file: in a folder others may write (a -compile output or a screenshot in
  // /tmp) a name made there first would have the VM write into another user's file, or empty a
  // file of its own.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
    ::close(fd);
    errno = EPERM;
    return -1;
  }
  // A file that was there keeps its mode through O_CREAT: it is made the user's alone too. The
  // writes that follow wait as a plain file's always do.
  if (::fchmod(fd, kPrivateFileMode) != 0 || ::ftruncate(fd, 0) != 0 ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

std::FILE* OpenEmptyFileStream(const std::string& path) {
  int fd = OpenEmptyFile(path);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    int error = errno;
    ::close(fd);
    errno = error;
  }
  return f;
}

bool CreateEmptyFile(const std::string& path) {
  int fd = OpenEmptyFile(path);
  return fd >= 0 && ::close(fd) == 0;
}

}  // namespace mivo::platform
