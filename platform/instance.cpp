#include "platform/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/device_root.h"
#include "platform/local_socket.h"

namespace mivo::platform {
namespace {

constexpr int kBacklog = 16;  // second starts at once wait their turn, each answered in order

// Where the channel's files are.
struct ChannelFiles {
  std::string folder;
  std::string socket;
  std::string lock;
};

ChannelFiles FilesFor(const std::string& name) {
  std::string folder = DeviceRoot() + "/" + kInstanceFolder;
  ChannelFiles files{folder, folder + "/" + name + ".socket", folder + "/" + name + ".lock"};
  if (files.socket.size() < sizeof(sockaddr_un::sun_path)) return files;
  // A long device root: a folder of the user's elsewhere, the root's hash keeping roots apart.
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : DeviceRoot()) h = (h ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  folder = runtime != nullptr && runtime[0] == '/' ? std::string(runtime) + "/mivo"
                                                   : "/tmp/mivo-" + std::to_string(geteuid());
  std::string base = folder + "/" + hex + "-" + name;
  return {folder, base + ".socket", base + ".lock"};
}

// Makes the folder when missing; false, with the reason, unless it is a folder (not a link) of
// this user's that nobody else may enter. An instance that ends removes the folder: one removed
// between the making and the look is made again.
bool PrivateFolder(const std::string& folder, std::string* error) {
  constexpr int kMaxRemakes = 8;  // each needs an instance ending just then: more is a fault
  for (int remake = 0; remake < kMaxRemakes; ++remake) {
    MakeParentDirs(folder);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = "cannot make " + folder + ": " + std::strerror(errno);
      return false;
    }
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0) {
      if (errno == ENOENT) continue;
      break;
    }
    if (S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0) return true;
    break;
  }
  *error = folder + " is not a folder that only this user may enter (owned by this user, mode 700): "
           "another user may have made it; remove it or set it right";
  return false;
}

enum class LockResult { kLocked, kHeld, kFailed };

// Opens the channel's lock file and tries to lock it: kLocked (the open descriptor in *fd), kHeld
// by a running instance, or kFailed with the reason. An instance that ends cleanly removes the
// lock file and the folder, so a file opened just before that is locked in vain: the lock counts
// only while its file is still the one at the path, else the open is repeated.
LockResult LockChannel(const ChannelFiles& files, int* fd, std::string* error) {
  constexpr int kMaxReopens = 8;  // each needs an instance ending just then: more is a fault
  for (int reopen = 0; reopen < kMaxReopens; ++reopen) {
    if (!PrivateFolder(files.folder, error)) return LockResult::kFailed;
    int lock = open(files.lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0 && errno == ENOENT) continue;  // the folder went with an instance that just ended
    if (lock < 0) {
      *error = "cannot open " + files.lock + ": " + std::strerror(errno);
      return LockResult::kFailed;
    }
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      close(lock);
      if (err == EWOULDBLOCK) return LockResult::kHeld;
      *error = "cannot lock " + files.lock + ": " + std::strerror(err);
      return LockResult::kFailed;
    }
    struct stat held, at_path;
    if (fstat(lock, &held) == 0 && stat(files.lock.c_str(), &at_path) == 0 && held.st_dev == at_path.st_dev &&
        held.st_ino == at_path.st_ino) {
      *fd = lock;
      return LockResult::kLocked;
    }
    close(lock);
  }
  *error = "cannot lock " + files.lock + ": it keeps being removed";
  return LockResult::kFailed;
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
  if (lock_fd_ < 0) return;
  // A clean end leaves nothing in the device root. The files go while the lock is still held, so
  // they cannot be another instance's yet; a start that opened the lock file before it went finds
  // it gone once it holds it, and opens the new one (LockChannel). The folder goes when empty (a
  // shared runtime folder may hold other roots' channels).
  unlink(socket_path_.c_str());
  unlink(lock_path_.c_str());
  close(lock_fd_);
  rmdir(folder_.c_str());
}

bool InstanceChannel::ConnectToOther() {
  std::string ignored;
  int fd = ConnectLocal(socket_path_, &ignored);
  if (fd < 0) return false;
  bool ours = PeerIsThisUser(fd, &other_pid_);
  close(fd);
  return ours;
}

InstanceChannel::Claim InstanceChannel::ClaimOrFind(const std::string& name, std::string* error) {
  // The first thing a start does on its device root: a root made here is made private, and one
  // others may write into is closed or refused before anything in it is read.
  if (!MakeDeviceRoot(error)) return Claim::kFailed;
  ChannelFiles files = FilesFor(name);
  socket_path_ = files.socket;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int lock = -1;
    LockResult result = LockChannel(files, &lock, error);
    if (result == LockResult::kFailed) return Claim::kFailed;
    if (result == LockResult::kLocked) {
      // The root is this process's: a socket file there is a dead instance's, and is replaced.
      listen_fd_ = ListenLocal(files.socket, error, kBacklog);
      if (listen_fd_ < 0) {
        close(lock);
        return Claim::kFailed;
      }
      chmod(files.socket.c_str(), 0600);
      lock_fd_ = lock;
      lock_path_ = files.lock;
      folder_ = files.folder;
      return Claim::kFirstInstance;
    }
    if (ConnectToOther()) return Claim::kOtherInstance;
    // The root is held but nobody answers yet (the first instance is starting or ending).
    if (attempt == 0) usleep(kInstanceRetryMillis * 1000);
  }
  *error = "another mivo holds this device root but does not answer at " + socket_path_ + "; try again";
  return Claim::kFailed;
}

InstanceAnswer InstanceChannel::Send(uint32_t code, const std::string& payload, std::string* reason) {
  reason->clear();
  if (payload.size() > kMaxInstanceMessageBytes) return InstanceAnswer::kNone;
  std::string ignored;
  int fd = ConnectLocal(socket_path_, &ignored);
  if (fd < 0) return InstanceAnswer::kNone;
  uint32_t head[2] = {code, uint32_t(payload.size())};
  uint8_t answer = uint8_t(InstanceAnswer::kNone);
  uint16_t length = 0;
  bool ok = PeerIsThisUser(fd, nullptr) && WriteAll(fd, head, sizeof head, kInstanceRequestMillis) &&
            WriteAll(fd, payload.data(), payload.size(), kInstanceRequestMillis) &&
            ReadAll(fd, &answer, 1, kInstanceAnswerMillis) && ReadAll(fd, &length, sizeof length, kInstanceRequestMillis);
  if (ok && length <= kMaxInstanceReasonBytes) {
    reason->resize(length);
    if (!ReadAll(fd, reason->data(), length, kInstanceRequestMillis)) reason->clear();
  }
  close(fd);
  return ok ? InstanceAnswer(answer) : InstanceAnswer::kNone;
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
    int fd = accept4(self->listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) continue;
    self->ServeConnection(fd);
    close(fd);
  }
  return nullptr;
}

void InstanceChannel::ServeConnection(int fd) {
  // Another user's process is not told anything, not even that it was refused.
  if (!PeerIsThisUser(fd, nullptr)) return;
  // One deadline for the whole request, however its bytes trickle in.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kInstanceRequestMillis);
  auto left = [deadline] {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return int32_t(std::max<int64_t>(0, ms.count()));
  };
  uint32_t head[2];
  std::string payload;
  if (!ReadAll(fd, head, sizeof head, left()) || head[1] > kMaxInstanceMessageBytes) return;
  payload.resize(head[1]);
  if (!ReadAll(fd, payload.data(), payload.size(), left())) return;
  // A sender that gave up waiting would not hear what became of its request: it is not acted on.
  pollfd p{fd, POLLRDHUP, 0};
  if (poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) return;
  std::string reason;
  InstanceAnswer answer = handler_(head[0], payload, &reason);
  if (reason.size() > kMaxInstanceReasonBytes) reason.resize(kMaxInstanceReasonBytes);
  uint8_t frame[3] = {uint8_t(answer), 0, 0};
  uint16_t length = uint16_t(reason.size());
  std::memcpy(frame + 1, &length, sizeof length);
  std::string reply(reinterpret_cast<const char*>(frame), sizeof frame);
  WriteAll(fd, (reply + reason).data(), reply.size() + reason.size(), kInstanceRequestMillis);
}

}  // namespace mivo::platform
