// Single instance per device root, and the hand-over from a second start to the first.
//
// The first instance binds a listening local socket whose (abstract) name is formed from the
// instance name and the device root, so two device roots may each run one instance. A second
// start finds that name taken, connects, and sends messages: each one is a code word, a length
// and that many bytes, answered by one acknowledgement byte once the first instance has handled
// it (1 taken, 0 refused), so a send is synchronous like a window message.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sync.h"

namespace mivo::platform {

constexpr uint32_t kInstanceMessageActivate = 0;      // bring the running instance to the front
constexpr uint32_t kInstanceMessageInstall = 0x8002;  // payload: a UTF-8 install address
constexpr uint32_t kMaxInstanceMessageBytes = 65536;  // longer payloads are refused
constexpr int32_t kInstanceRetryMillis = 1000;        // pause before looking for the first instance again

// Answers whether the message was taken (the sender's Send answers false when it was not).
using InstanceHandler = bool (*)(uint32_t code, const std::string& payload);

class InstanceChannel {
 public:
  enum class Claim { kFailed = -1, kOtherInstance = 0, kFirstInstance = 1 };

  InstanceChannel() = default;
  ~InstanceChannel();  // stops serving and closes the socket
  InstanceChannel(const InstanceChannel&) = delete;
  InstanceChannel& operator=(const InstanceChannel&) = delete;

  // kFirstInstance: this process now owns the name. kOtherInstance: a running instance answers;
  // Send reaches it. When the name is taken but nobody answers, even after one retry, the claim
  // is kFirstInstance without the name (nothing can reach this process).
  Claim ClaimOrFind(const std::string& name);

  // Second instance: sends one message and waits for its acknowledgement. False on failure or
  // when the running instance did not take the message.
  bool Send(uint32_t code, const std::string& payload);

  // Second instance: the process id of the running instance (0 when unknown).
  int32_t other_pid() const { return other_pid_; }

  // First instance: serves messages on a thread of its own until destruction. The handler runs
  // on that thread.
  bool Serve(InstanceHandler handler);

 private:
  static void* ServeLoop(void* self);
  bool ConnectToOther();

  std::string address_;
  int listen_fd_ = -1;
  int wake_fds_[2] = {-1, -1};  // a pipe whose write end the destructor uses to wake the server
  int32_t other_pid_ = 0;
  Event stop_{Event::Mode::kManualReset};
  InstanceHandler handler_ = nullptr;
  Thread server_;
};

}  // namespace mivo::platform
