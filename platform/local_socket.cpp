#include "platform/local_socket.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace mivo::platform {
namespace {

bool Address(const std::string& path, sockaddr_un* out, std::string* error) {
  std::memset(out, 0, sizeof(*out));
  out->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(out->sun_path)) {
    *error = "socket path \"" + path + "\" is empty or longer than " + std::to_string(sizeof(out->sun_path) - 1);
    return false;
  }
  std::memcpy(out->sun_path, path.data(), path.size());
  return true;
}

std::string Why(const char* what, const std::string& path) { return std::string(what) + " " + path + ": " + std::strerror(errno); }

}  // namespace

int ListenLocal(const std::string& path, std::string* error, int backlog) {
  sockaddr_un addr;
  if (!Address(path, &addr, error)) return -1;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      *error = path + " exists and is not a socket";
      return -1;
    }
    unlink(path.c_str());
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = Why("cannot make a socket for", path);
    return -1;
  }
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, backlog) != 0) {
    *error = Why("cannot listen at", path);
    close(fd);
    return -1;
  }
  return fd;
}

int ConnectLocal(const std::string& path, std::string* error) {
  sockaddr_un addr;
  if (!Address(path, &addr, error)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = Why("cannot make a socket for", path);
    return -1;
  }
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    *error = Why("cannot connect to", path);
    close(fd);
    return -1;
  }
  return fd;
}

namespace {

// Milliseconds left until the deadline, 0 when it has passed.
int MillisLeft(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  return left > 0 ? int(left) : 0;
}

}  // namespace

bool WriteAll(int fd, const void* data, size_t count, int32_t timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  const auto* p = static_cast<const uint8_t*>(data);
  while (count > 0) {
    ssize_t n = send(fd, p, count, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      p += n;
      count -= size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    int left = MillisLeft(deadline);
    if (left <= 0) return false;
    pollfd pfd{fd, POLLOUT, 0};
    if (poll(&pfd, 1, left) < 0 && errno != EINTR) return false;
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t count, int32_t timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  auto* p = static_cast<uint8_t*>(data);
  while (count > 0) {
    ssize_t n = recv(fd, p, count, MSG_DONTWAIT);
    if (n > 0) {
      p += n;
      count -= size_t(n);
      continue;
    }
    if (n == 0) return false;  // the peer left
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    int left = MillisLeft(deadline);
    if (left <= 0) return false;
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, left) < 0 && errno != EINTR) return false;
  }
  return true;
}

bool PeerCredentials(int fd, uint32_t* uid, int32_t* pid) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) return false;
  *uid = uint32_t(peer.uid);
  *pid = int32_t(peer.pid);
  return true;
}

bool PeerIsThisUser(int fd, int32_t* pid) {
  uint32_t uid = 0;
  int32_t ignored = 0;
  return PeerCredentials(fd, &uid, pid != nullptr ? pid : &ignored) && uid == uint32_t(geteuid());
}

}  // namespace mivo::platform
