// Single instance per device root, and the hand-over from a second start to the first.
//
// The channel is this user's alone. Its socket is a file in a folder only the user may enter:
// ".instance" in the device root, or, where that path is too long for a socket address, a
// folder of the user's under $XDG_RUNTIME_DIR (else /tmp/mivo-UID) with the root's hash in the
// file names. Beside the socket, the first instance holds an exclusive lock on a file for its
// whole life: a socket file left by an instance that died is then known to be stale and is
// replaced, and two starts at once cannot both become the first. An instance that ends cleanly
// removes both files and the folder when it is empty. Both ends check that the
// process at the other end is this user's (SO_PEERCRED) on every connection.
//
// A second start sends messages: each one is a code word, a length and that many bytes, which
// must arrive whole within kInstanceRequestMillis (a peer that sends slowly cannot keep the one
// server thread from the next); it is answered, once the first instance has handled it, by an
// answer byte and a reason text (a 16-bit length and its bytes), so a send is synchronous like a
// window message. A request whose sender has left before it is handled is not acted on.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sync.h"

namespace mivo::platform {

constexpr uint32_t kInstanceMessageActivate = 0;      // bring the running instance to the front
constexpr uint32_t kInstanceMessageInstall = 0x8002;  // payload: a UTF-8 install address
constexpr uint32_t kMaxInstanceMessageBytes = 65536;  // longer payloads are refused
constexpr uint32_t kMaxInstanceReasonBytes = 1024;    // longer reasons are cut
constexpr int32_t kInstanceRetryMillis = 1000;        // pause before looking for the first instance again
constexpr int32_t kInstanceRequestMillis = 2000;      // a whole request, from its connection on
// How long a sender waits for its answer: requests ahead of it are served first, each within
// kInstanceRequestMillis and the time its handler takes.
constexpr int32_t kInstanceAnswerMillis = 60000;

// What the running instance did with a message.
enum class InstanceAnswer : uint8_t {
  kRefused = 0,  // not taken (the reason says why)
  kTaken = 1,
  kBusy = 2,     // not taken: the instance is busy with an earlier one of its kind
  kNone = 255,   // the sender's side: no answer came (nobody answers, or the time ran out)
};

// Handles one message on the server's thread; the reason goes back to the sender.
using InstanceHandler = InstanceAnswer (*)(uint32_t code, const std::string& payload, std::string* reason);

class InstanceChannel {
 public:
  enum class Claim { kFailed = -1, kOtherInstance = 0, kFirstInstance = 1 };

  InstanceChannel() = default;
  ~InstanceChannel();  // stops serving; the first instance removes its files and gives up the lock
  InstanceChannel(const InstanceChannel&) = delete;
  InstanceChannel& operator=(const InstanceChannel&) = delete;

  // kFirstInstance: this process now owns the device root and listens. kOtherInstance: a
  // running instance answers; Send reaches it. kFailed, with the reason: the channel's folder is
  // not this user's alone, or the instance that holds the root does not answer even after one
  // retry (it is starting or ending, or hangs).
  Claim ClaimOrFind(const std::string& name, std::string* error);

  // Second instance: sends one message and waits for the answer (kNone when none came) and its
  // reason.
  InstanceAnswer Send(uint32_t code, const std::string& payload, std::string* reason);

  // Second instance: the process id of the running instance (0 when unknown).
  int32_t other_pid() const { return other_pid_; }

  // The socket file (after ClaimOrFind).
  const std::string& socket_path() const { return socket_path_; }

  // First instance: serves messages on a thread of its own until destruction. The handler runs
  // on that thread.
  bool Serve(InstanceHandler handler);

 private:
  static void* ServeLoop(void* self);
  void ServeConnection(int fd);
  bool ConnectToOther();

  std::string socket_path_;
  std::string lock_path_;  // the first instance's: removed with the socket at a clean end
  std::string folder_;
  int listen_fd_ = -1;
  int lock_fd_ = -1;
  int wake_fds_[2] = {-1, -1};  // a pipe whose write end the destructor uses to wake the server
  int32_t other_pid_ = 0;
  Event stop_{Event::Mode::kManualReset};
  InstanceHandler handler_ = nullptr;
  Thread server_;
};

}  // namespace mivo::platform
