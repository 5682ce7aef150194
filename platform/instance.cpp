#include "platform/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/device_root.h"

namespace mivo::platform {
namespace {

constexpr int kClientTimeoutSeconds = 5;  // a peer that stalls mid-message is dropped

// Abstract socket names: a leading NUL, then the text (no file is left behind by a crash).
socklen_t MakeAddress(const std::string& text, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  size_t n = text.size() < sizeof addr->sun_path - 1 ? text.size() : sizeof addr->sun_path - 1;
  std::memcpy(addr->sun_path + 1, text.data(), n);
  return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + n);
}

std::string AddressText(const std::string& name) {
  std::string text = "mivo/" + name + "/" + DeviceRoot();
  if (text.size() <= 100) return text;
  uint64_t h = 1469598103934665603ull;  // FNV-1a keeps long roots apart within the name limit
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return "mivo/" + name + "/#" + hex;
}

bool WriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t n) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    ssize_t r = ::recv(fd, p, n, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= size_t(r);
  }
  return true;
}

void SetTimeouts(int fd) {
  timeval tv{kClientTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

}  // namespace

InstanceChannel::~InstanceChannel() {
  stop_.Set();
  // Wakes the server's poll at once: the process's end does not wait for a poll period.
  if (wake_fds_[1] >= 0) {
    const char byte = 1;
    while (write(wake_fds_[1], &byte, 1) < 0 && errno == EINTR) {
    }
  }
  server_.Join();
  for (int fd : {listen_fd_, wake_fds_[0], wake_fds_[1]}) {
    if (fd >= 0) close(fd);
  }
}

bool InstanceChannel::ConnectToOther() {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un addr;
  socklen_t len = MakeAddress(address_, &addr);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0;
  ucred peer{};
  socklen_t peer_len = sizeof peer;
  if (ok && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peer_len) == 0) other_pid_ = int32_t(peer.pid);
  close(fd);
  return ok;
}

InstanceChannel::Claim InstanceChannel::ClaimOrFind(const std::string& name) {
  address_ = AddressText(name);
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Claim::kFailed;
    sockaddr_un addr;
    socklen_t len = MakeAddress(address_, &addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && listen(fd, 8) == 0) {
      listen_fd_ = fd;
      return Claim::kFirstInstance;
    }
    int err = errno;
    close(fd);
    if (err != EADDRINUSE) return Claim::kFailed;
    if (ConnectToOther()) return Claim::kOtherInstance;
    // The name is held but nobody accepts yet (the first instance is starting or ending).
    if (attempt == 0) usleep(kInstanceRetryMillis * 1000);
  }
  return Claim::kFirstInstance;
}

bool InstanceChannel::Send(uint32_t code, const std::string& payload) {
  if (payload.size() > kMaxInstanceMessageBytes) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  SetTimeouts(fd);
  sockaddr_un addr;
  socklen_t len = MakeAddress(address_, &addr);
  uint32_t head[2] = {code, uint32_t(payload.size())};
  char ack = 0;
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && WriteAll(fd, head, sizeof head) &&
            WriteAll(fd, payload.data(), payload.size()) && ReadAll(fd, &ack, 1) && ack == 1;
  close(fd);
  return ok;
}

bool InstanceChannel::Serve(InstanceHandler handler) {
  if (listen_fd_ < 0 || server_.running()) return false;
  handler_ = handler;
  if (wake_fds_[0] < 0 && pipe2(wake_fds_, O_CLOEXEC) != 0) return false;
  return server_.Start(&InstanceChannel::ServeLoop, this);
}

void* InstanceChannel::ServeLoop(void* self_arg) {
  auto* self = static_cast<InstanceChannel*>(self_arg);
  while (!self->stop_.Wait(0)) {
    pollfd p[2] = {{self->listen_fd_, POLLIN, 0}, {self->wake_fds_[0], POLLIN, 0}};
    if (poll(p, 2, -1) <= 0 || (p[1].revents & POLLIN) != 0) continue;
    int fd = accept4(self->listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    SetTimeouts(fd);
    uint32_t head[2];
    std::string payload;
    if (ReadAll(fd, head, sizeof head) && head[1] <= kMaxInstanceMessageBytes) {
      payload.resize(head[1]);
      if (ReadAll(fd, payload.data(), payload.size())) {
        char ack = self->handler_(head[0], payload) ? 1 : 0;
        WriteAll(fd, &ack, 1);
      }
    }
    close(fd);
  }
  return nullptr;
}

}  // namespace mivo::platform
