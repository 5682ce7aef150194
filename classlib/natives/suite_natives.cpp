// Natives of the running suite: the resource names of com.mivo.compiler.SuiteClassLoader and
// the bridge class com.mivo.ams.Main compiles with a suite (compiler/suite).
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "classlib/natives/native_support.h"
#include "classlib/native_prototypes.h"
#include "classlib/natives/natives.h"
#include "compiler/suite/launch_class.h"
#include "compiler/suite/resource_name.h"
#include "runtime/native/services.h"
#include "runtime/object.h"

using mivo::native::Ref;

namespace {

using mivo::classlib::PendingThrow;


uint32_t EntryName(uint32_t name, PendingThrow* failure) {
  std::optional<std::string> entry = mivo::compiler::suite::ResourceEntryName(mivo::native::StringUtf8(name).c_str());
  if (!entry) return 0;
  uint32_t string = Mivo_NewStringUtf8NOrNull(reinterpret_cast<const uint8_t*>(entry->data()),
                                              static_cast<int32_t>(entry->size()));
  if (string == 0) failure->Set("java/lang/OutOfMemoryError");
  return string;
}

uint32_t LaunchClass(uint32_t main_class, PendingThrow* failure) {
  std::optional<std::vector<uint8_t>> bytes = mivo::compiler::suite::LaunchClassBytes(mivo::native::StringUtf8(main_class));
  if (!bytes) return 0;
  uint32_t array = Mivo_NewByteArray(static_cast<int32_t>(bytes->size()));
  if (array == 0) return failure->Set("java/lang/OutOfMemoryError"), 0;
  std::memcpy(reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(array + mivo::kArrayElementsOffset)), bytes->data(),
              bytes->size());
  return array;
}

}  // namespace

extern "C" {

Ref Java_com_mivo_compiler_SuiteClassLoader_entryName__Ljava_lang_String_2(Ref name) {
  PendingThrow failure;
  uint32_t entry = EntryName(name, &failure);
  failure.ThrowIfPending();
  return entry;
}

Ref Java_com_mivo_ams_Main_launchClass__Ljava_lang_String_2(Ref main_class) {
  PendingThrow failure;
  uint32_t bytes = LaunchClass(main_class, &failure);
  failure.ThrowIfPending();
  return bytes;
}

}  // extern "C"
