// Errors of the compiler core: the writers, the instruction emitter and their users.
//
// Every operation that can fail returns a [[nodiscard]] Status and callers pass it on with
// COMPILER_TRY. The kinds mirror what the running system makes of them:
//   kCompilerOutOfMemory  CompilerOutOfMemoryError: out of code space, map tables or areas; the
//                         whole compilation stops (the text may be empty);
//   kError                java.lang.Error: an internal error of one method (no text); the
//                         translator binds that method to its error entry and goes on;
//   kFatal                the run-time core's fatal stop, with its message.
#pragma once

#include <string>
#include <utility>

#include "loader/failure_record.h"

namespace mivo::compiler {

enum class Fault { kNone, kCompilerOutOfMemory, kError, kFatal };
constexpr int kFaults = static_cast<int>(Fault::kFatal) + 1;

// An ok Status is one zero word (FailureRecord): every emitted instruction and resolved operand
// makes one, tests it and drops it.
class [[nodiscard]] Status {
 public:
  Status() = default;

  static Status Ok() { return Status(); }
  static Status CompilerOutOfMemory(std::string text = {}) {
    return Status(Fault::kCompilerOutOfMemory, std::move(text));
  }
  static Status Error(std::string text = {}) { return Status(Fault::kError, std::move(text)); }
  static Status Fatal(std::string text) { return Status(Fault::kFatal, std::move(text)); }

  bool ok() const { return failure_.none(); }
  Fault fault() const { return failure_.kind(); }
  const std::string& message() const { return failure_.text(); }

 private:
  Status(Fault fault, std::string message) : failure_(fault, std::move(message)) {}
  FailureRecord<Fault, kFaults> failure_;
};

}  // namespace mivo::compiler

#define COMPILER_TRY(expr)                              \
  do {                                                  \
    ::mivo::compiler::Status compiler_try_status = (expr); \
    if (!compiler_try_status.ok()) return compiler_try_status; \
  } while (0)
