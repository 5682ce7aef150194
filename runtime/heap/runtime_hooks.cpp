#include "runtime/heap/runtime_hooks.h"

#include <cstdio>
#include <cstdlib>

namespace mivo::runtime {

const char* JavaThrowableName(JavaThrowable kind) {
  switch (kind) {
    case JavaThrowable::kError: return "java.lang.Error";
    case JavaThrowable::kOutOfMemoryError: return "java.lang.OutOfMemoryError";
    case JavaThrowable::kNegativeArraySizeException: return "java.lang.NegativeArraySizeException";
    case JavaThrowable::kRuntimeException: return "java.lang.RuntimeException";
    case JavaThrowable::kClassCastException: return "java.lang.ClassCastException";
    case JavaThrowable::kArrayStoreException: return "java.lang.ArrayStoreException";
    case JavaThrowable::kArrayIndexOutOfBoundsException: return "java.lang.ArrayIndexOutOfBoundsException";
    case JavaThrowable::kNullPointerException: return "java.lang.NullPointerException";
  }
  return "?";
}

namespace {

class AbortingHooks : public RuntimeHooks {
 public:
  void ThrowNew(JavaThrowable kind, const char* message) override {
    std::fprintf(stderr, "mivo: %s %s thrown before the exception machinery exists\n", JavaThrowableName(kind),
                 message != nullptr ? message : "");
    std::abort();
  }
  void Throw(Address) override {
    std::fprintf(stderr, "mivo: exception thrown before the exception machinery exists\n");
    std::abort();
  }
  void CaptureStackTrace(Address) override {}
  void RunFinalizer(Address) override {}
  [[noreturn]] void Fatal(const char* message) override {
    std::fprintf(stderr, "mivo: fatal error: %s\n", message);
    std::abort();
  }
};

}  // namespace

RuntimeHooks& AbortingRuntimeHooks() {
  static AbortingHooks hooks;
  return hooks;
}

}  // namespace mivo::runtime
