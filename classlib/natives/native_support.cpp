#include "classlib/natives/native_support.h"

#include <cstring>

#include "runtime/native/services.h"

namespace mivo::classlib {

namespace {

constexpr char kOutOfMemoryError[] = "java/lang/OutOfMemoryError";

}  // namespace

void PendingThrow::Set(const loader::Status& status) {
  const char* name = loader::ThrowableClassName(status.kind());
  if (name == nullptr) {
    class_name_ = nullptr;
    return;
  }
  // Out of memory is the preallocated error, without a message.
  bool out_of_memory = std::strcmp(name, kOutOfMemoryError) == 0;
  Set(name, out_of_memory ? std::string_view() : std::string_view(status.message()));
}

void PendingThrow::ThrowIfPending() const {
  if (class_name_ == nullptr) return;
  const auto* name = reinterpret_cast<const uint8_t*>(class_name_);
  if (std::strcmp(class_name_, kOutOfMemoryError) == 0) Mivo_ThrowByKind(native::kThrowOutOfMemory);  // the preallocated one
  if (has_message_) Mivo_ThrowNew(name, reinterpret_cast<const uint8_t*>(message_));
  Mivo_ThrowNewByName(name);
  // Every class named here is in the image; should one be missing, still never return quietly.
  Mivo_ThrowNewByName(reinterpret_cast<const uint8_t*>("java/lang/Error"));
}

}  // namespace mivo::classlib
