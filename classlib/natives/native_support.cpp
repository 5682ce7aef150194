#include "classlib/natives/native_support.h"

#include <cstring>

#include "runtime/native/services.h"

namespace mivo::classlib {

namespace {

constexpr char kOutOfMemoryError[] = "java/lang/OutOfMemoryError";

}  // namespace

std::string Utf8Of(uint32_t string) {
  int32_t size = Mivo_GetStringUtf8All(string, nullptr, 0);
  std::string out(size > 0 ? static_cast<size_t>(size) : 1, '\0');
  Mivo_GetStringUtf8All(string, reinterpret_cast<uint8_t*>(out.data()), static_cast<int32_t>(out.size()));
  out.resize(std::strlen(out.c_str()));
  return out;
}

void PendingThrow::Set(const loader::Status& status) {
  switch (status.kind()) {
    case loader::ErrorKind::kNone:
      class_name_ = nullptr;
      return;
    case loader::ErrorKind::kIOException:
      return Set("java/io/IOException", status.message());
    case loader::ErrorKind::kEOFException:
      return Set("java/io/EOFException", status.message());
    case loader::ErrorKind::kOutOfMemoryError:
    case loader::ErrorKind::kCompilerOutOfMemory:
      return Set(kOutOfMemoryError);
    case loader::ErrorKind::kNoClassDefFoundError:
      return Set("java/lang/NoClassDefFoundError", status.message());
    case loader::ErrorKind::kClassFormatError:
    case loader::ErrorKind::kError:
      return Set("java/lang/Error", status.message());
  }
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
