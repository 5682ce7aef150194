// Natives of com.mivo.vm.RawMemory (memory the Java fields do not describe) and
// com.mivo.vm.VmStartupParams (the start-up block of the run-time image).
#include <cstdint>
#include <cstring>

#include "classlib/native_prototypes.h"
#include "classlib/natives/natives.h"

using mivo::native::Ref;

namespace {

// base + offset; a null base stands for address 0, so the offset is then absolute.
uint8_t* Address(uint32_t base, uint32_t offset) {
  return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(base + offset));
}

const uint8_t* StartupBlock() {
  return mivo_image_start == nullptr ? nullptr : mivo_image_start + mivo::kParamsOffset;
}

}  // namespace

extern "C" {

void Java_com_mivo_vm_RawMemory_storeByte__Ljava_lang_Object_2II(Ref base, int32_t offset, int32_t value) {
  *Address(base, offset) = static_cast<uint8_t>(value);
}

int32_t Java_com_mivo_vm_VmStartupParams_word__I(int32_t offset) {
  const uint8_t* block = StartupBlock();
  uint32_t at = static_cast<uint32_t>(offset);
  if (block == nullptr || at % 4 != 0 || at >= mivo::kParamsBytes) return 0;
  int32_t word;
  std::memcpy(&word, block + at, sizeof word);
  return word;
}

int32_t Java_com_mivo_vm_VmStartupParams_hostBlock__() {
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(StartupBlock()));
}

Ref Java_com_mivo_vm_VmStartupParams_stringParam__() {
  return static_cast<Ref>(Java_com_mivo_vm_VmStartupParams_word__I(mivo::kParamStringTable));
}

Ref Java_com_mivo_vm_VmStartupParams_classParam__() {
  return static_cast<Ref>(Java_com_mivo_vm_VmStartupParams_word__I(mivo::kParamClassTable));
}

Ref Java_com_mivo_vm_VmStartupParams_propertyTable__() {
  return static_cast<Ref>(Java_com_mivo_vm_VmStartupParams_word__I(mivo::kParamPropertyTable));
}

}  // extern "C"
