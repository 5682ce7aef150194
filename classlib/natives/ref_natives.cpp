// Natives of java.lang.ref: the collector's list of references lives in the heap's root block.
#include <cstdint>

#include "classlib/native_prototypes.h"
#include "classlib/natives/natives.h"
#include "runtime/heap/collector.h"
#include "runtime/vm/vm.h"

using mivo::native::Ref;

extern "C" void Java_java_lang_ref_Reference_enlist__Ljava_lang_ref_Reference_2(Ref reference) {
  mivo::runtime::HeapRootBlock& roots = mivo::vm::Heap().rootBlock();
  *reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(reference + mivo::runtime::kReferenceNextOffset)) =
      roots.reference_list;
  roots.reference_list = reference;
}
