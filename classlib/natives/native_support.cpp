#include "classlib/natives/native_support.h"

#include <cstring>

#include "runtime/native/native_interface.h"

namespace mivo::classlib {

void FailWithStatus(const loader::Status& status) {
  const char* name = loader::ThrowableClassName(status.kind());
  if (name == nullptr) return;
  if (std::strcmp(name, "java/lang/OutOfMemoryError") == 0) return native::FailOutOfMemory();
  native::Fail(name, status.message());
}

}  // namespace mivo::classlib
