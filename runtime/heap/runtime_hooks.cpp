/*
 * Maps throwable kinds to printable names and supplies hooks that report a throw or fatal error on
 * stderr, then abort, so control never returns to the heap from either.
 */
#include "runtime/heap/runtime_hooks.h"

#include <cstdio>
#include <cstdlib>

namespace mivo::runtime {

const char* JavaThrowableName(JavaThrowable kind) {
  switch (kind) {
#define NAMED_CLASS(id, name)
// The last column of a row is itself a macro name, THROWN or NOT_THROWN, expanded on rescanning;
// only THROWN rows yield a case.
#define CORE_TYPE(id, name, field, find, thrown) thrown(id, name)
#define THROWN(id, name) \
  case JavaThrowable::id: return name;
#define NOT_THROWN(id, name)
#include "records/well_known_classes.def"
#undef NAMED_CLASS
#undef CORE_TYPE
#undef THROWN
#undef NOT_THROWN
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
  // Unlike a throw, these two return: a throwable gets no trace, and a dead object's finalize
  // routine is skipped.
  void CaptureStackTrace(Address) override {}
  void RunFinalizer(Address) override {}
  [[noreturn]] void Fatal(const char* message) override {
    std::fprintf(stderr, "mivo: fatal error: %s\n", message);
    std::abort();
  }
};

}  // namespace

RuntimeHooks& AbortingRuntimeHooks() {
  // Built on the first call and shared by every caller; it holds no state.
  static AbortingHooks hooks;
  return hooks;
}

}  // namespace mivo::runtime
