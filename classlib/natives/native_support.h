// Helpers of natives that work with C++ objects: throwing safely.
//
// A Java exception decided by C++ code that still owns C++ objects: a throw never returns and
// abandons the native's frames without running destructors, so a native works out what to throw
// inside a helper whose objects all die on return, copies it into this plain record, and throws
// from the outermost frame where nothing is left to destroy.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "loader/status.h"

namespace mivo::classlib {

class PendingThrow {
 public:
  // Longest message kept; a longer one is cut (messages here are short: file and entry faults).
  static constexpr size_t kMaxMessageBytes = 255;

  bool pending() const { return class_name_ != nullptr; }

  // class_name: the throwable's internal name, a literal; message empty for none.
  void Set(const char* class_name, std::string_view message = {}) {
    class_name_ = class_name;
    size_t n = message.size() < kMaxMessageBytes ? message.size() : kMaxMessageBytes;
    std::memcpy(message_, message.data(), n);
    message_[n] = 0;
    has_message_ = !message.empty();
  }
  // The Java throwable of a failed loader status (loader/status.h names them).
  void Set(const loader::Status& status);

  // Throws it; returns only when nothing is pending.
  void ThrowIfPending() const;

 private:
  const char* class_name_ = nullptr;
  char message_[kMaxMessageBytes + 1] = {};
  bool has_message_ = false;
};

}  // namespace mivo::classlib
