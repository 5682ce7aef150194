// The ZIP reader's one error mechanism: a [[nodiscard]] Status naming the Java exception that the
// archive's Java face throws for it, with its message (empty: the exception carries none).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace mivo::loader::zip {

enum class StatusCode : uint8_t {
  kOk,
  kIOException,   // java.io.IOException
  kEOFException,  // java.io.EOFException: data ended before the length the directory promised
};

class [[nodiscard]] Status {
 public:
  static Status Ok() { return Status(StatusCode::kOk, {}); }
  static Status IOException(std::string message = {}) {
    return Status(StatusCode::kIOException, std::move(message));
  }
  static Status EOFException() { return Status(StatusCode::kEOFException, {}); }

  bool ok() const { return code_ == StatusCode::kOk; }
  StatusCode code() const { return code_; }
  const std::string& message() const { return message_; }

  // The form Throwable.toString gives: class name, then ": " and the message when there is one.
  std::string ToString() const;

 private:
  Status(StatusCode code, std::string message) : code_(code), message_(std::move(message)) {}

  StatusCode code_;
  std::string message_;
};

}  // namespace mivo::loader::zip

#define ZIP_TRY(expr)                                   \
  do {                                                  \
    ::mivo::loader::zip::Status zip_try_status_ = (expr); \
    if (!zip_try_status_.ok()) return zip_try_status_;  \
  } while (0)
