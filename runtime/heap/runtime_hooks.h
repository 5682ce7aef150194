// The narrow boundary through which the heap reaches services that live elsewhere in the run
// time: throwing Java exceptions, capturing stack traces, running finalizers, fatal errors.
//
// The exception machinery installs the real hooks; until then (and in unit tests) a recording
// implementation stands in. In the VM a throw never returns; every heap entry that throws is
// written so that, when a test hook does return, it answers 0 (null) and leaves the heap sound.
#pragma once

#include <cstdint>

namespace mivo::runtime {

using Address = uint32_t;

// Exceptions the heap and the type checks raise (the THROWN rows of records/well_known_classes.def).
// The exception machinery maps each to its class.
enum class JavaThrowable {
#define NAMED_CLASS(id, name)
#define CORE_TYPE(id, name, field, find, thrown) thrown(id)
#define THROWN(id) id,
#define NOT_THROWN(id)
#include "records/well_known_classes.def"
#undef NAMED_CLASS
#undef CORE_TYPE
#undef THROWN
#undef NOT_THROWN
};
const char* JavaThrowableName(JavaThrowable kind);

class RuntimeHooks {
 public:
  virtual ~RuntimeHooks() = default;
  // Throws a new exception of `kind` whose message is `message` (nullptr: none). May collect.
  virtual void ThrowNew(JavaThrowable kind, const char* message) = 0;
  // Throws an existing throwable (the preallocated OutOfMemoryError). Must not allocate.
  virtual void Throw(Address throwable) = 0;
  // Records the stack trace of a freshly allocated throwable as if thrown at the caller's call
  // site. The object is not yet held by any root: a hook that allocates must protect it first.
  virtual void CaptureStackTrace(Address throwable) = 0;
  // Runs the finalize routine of a dead object (between marking and sweeping).
  virtual void RunFinalizer(Address object) = 0;
  // Ends the VM with a fatal error ("MarkStack", ...). Never returns.
  [[noreturn]] virtual void Fatal(const char* message) = 0;
};

// A stand-in that aborts on every throw: for tools that use the heap before the exception
// machinery exists.
RuntimeHooks& AbortingRuntimeHooks();

}  // namespace mivo::runtime
