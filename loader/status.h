// Status of the loader layer: every fallible loader operation returns a [[nodiscard]] Status and
// propagates it with LOADER_TRY. The kinds are the Java errors the definer turns them into.
#pragma once

#include <string>
#include <utility>

#include "loader/failure_record.h"
#include "records/well_known_classes.h"

namespace mivo::loader {

enum class ErrorKind {
  kNone,
  kClassFormatError,     // java.lang.Error "class format error in " + class name
  kNoClassDefFoundError, // the file defines another class than the one asked for
  kCompilerOutOfMemory,  // a table of the compiler is full (CompilerOutOfMemoryError)
  kIOException,          // java.io.IOException; an empty message is none (archive reads)
  kEOFException,         // java.io.EOFException: data ended before its promised length
  kError,                // java.lang.Error: linkage errors, "missing class", failed system checks
  kOutOfMemoryError,     // java.lang.OutOfMemoryError: the driver retries with swapping
  kArchiveDamage,        // com.mivo.compiler.ArchiveDamageError: "ENTRY: why" of an archive entry
                         // that cannot be read whole (the manager calls the archive corrupt)
};
constexpr int kErrorKinds = static_cast<int>(ErrorKind::kArchiveDamage) + 1;

// The internal name of the Java throwable a failure of that kind becomes ("java/lang/Error" for
// class format errors); null for kNone.
constexpr const char* ThrowableClassName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kNone: return nullptr;
    case ErrorKind::kNoClassDefFoundError: return well_known::internal::kNoClassDefFoundError.text;
    case ErrorKind::kIOException: return well_known::internal::kIOException.text;
    case ErrorKind::kEOFException: return well_known::internal::kEOFException.text;
    case ErrorKind::kOutOfMemoryError:
    case ErrorKind::kCompilerOutOfMemory: return well_known::internal::kOutOfMemoryError.text;
    case ErrorKind::kArchiveDamage: return well_known::internal::kArchiveDamageError.text;
    case ErrorKind::kClassFormatError:
    case ErrorKind::kError: return well_known::internal::kError.text;
  }
  return well_known::internal::kError.text;
}

// An ok Status is one zero word (FailureRecord), returned and tested at every parsed item.
class [[nodiscard]] Status {
 public:
  Status() = default;

  static Status Ok() { return Status(); }
  static Status ClassFormatError(const std::string& class_name) {
    return Status(ErrorKind::kClassFormatError, "class format error in " + class_name);
  }
  static Status NoClassDefFound(std::string message) {
    return Status(ErrorKind::kNoClassDefFoundError, std::move(message));
  }
  static Status CompilerOutOfMemory(std::string message) {
    return Status(ErrorKind::kCompilerOutOfMemory, std::move(message));
  }

  static Status IOException(std::string message = {}) {
    return Status(ErrorKind::kIOException, std::move(message));
  }
  static Status EOFException() { return Status(ErrorKind::kEOFException, {}); }
  static Status Error(std::string message) { return Status(ErrorKind::kError, std::move(message)); }
  static Status ArchiveDamage(std::string message) { return Status(ErrorKind::kArchiveDamage, std::move(message)); }
  static Status OutOfMemory() { return Status(ErrorKind::kOutOfMemoryError, {}); }

  // True for java.lang.Error and its subclasses (every kind but the I/O exceptions).
  bool is_error() const {
    ErrorKind k = kind();
    return k != ErrorKind::kNone && k != ErrorKind::kIOException && k != ErrorKind::kEOFException;
  }

  bool ok() const { return failure_.none(); }
  ErrorKind kind() const { return failure_.kind(); }
  const std::string& message() const { return failure_.text(); }

 private:
  Status(ErrorKind kind, std::string message) : failure_(kind, std::move(message)) {}
  FailureRecord<ErrorKind, kErrorKinds> failure_;
};

}  // namespace mivo::loader

#define LOADER_TRY(expr)                              \
  do {                                                \
    ::mivo::loader::Status loader_try_status_ = (expr); \
    if (!loader_try_status_.ok()) return loader_try_status_; \
  } while (0)
