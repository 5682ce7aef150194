// Resolution of the Class, Fieldref and Methodref constants of a class made at run time, for
// the verifier and the translator. Field resolution reports its errors at once; method
// resolution turns them into a substitute method whose code is a failure entry, so that a call
// that cannot link compiles and fails only when it runs.
#pragma once

#include <cstdint>

#include "loader/definer/class_hierarchy.h"
#include "loader/definer/linker.h"
#include "loader/lookup/member_lookup.h"

namespace mivo::loader {

// A resolved method, or the substitute for one that does not link.
struct ResolvedMethod {
  MethodHandle method;            // null for a substitute
  ClassId declaring_class = kNoClass;
  // The class the Methodref names (the receiver's static type): the declaring class or one of
  // its subclasses that inherits the method. kNoClass for a substitute.
  ClassId named_class = kNoClass;
  uint32_t flags = 0;
  uint16_t name = 0;
  uint16_t signature = 0;
  uint16_t slot = kNoVirtualSlot;
  uint32_t code = 0;              // the substitute's failure entry; else the method's code
  Status error;                   // why a substitute was made
  bool substitute() const { return !method; }
};

class PoolResolver {
 public:
  PoolResolver(Linker* linker, MemberLookup* lookup) : linker_(linker), lookup_(lookup) {}

  // A Class constant of from's pool (application lookup, placeholders allowed; a loaded class
  // must be accessible). A placeholder gives "class not found: " unless optional, a failed
  // class its own error.
  // In line when the constant was resolved before to a class that is loaded and did not fail:
  // the verifier and the translator ask for the same constants again and again.
  Status ResolveClass(RuntimeClass* from, uint32_t index, bool optional, RuntimeClass** out) {
    // A cached index was stored for a Class entry of this pool (resolved_classes covers it).
    ClassId cached = index < from->resolved_classes.size() ? from->resolved_classes[index] : 0;
    if (cached != 0) {
      RuntimeClass* cls = linker_->tables().classes->Get(cached);
      if (cls != nullptr && cls->load_state() >= 0) {
        *out = cls;
        return Status::Ok();
      }
    }
    return ResolveClassOtherwise(from, index, optional, out);
  }
  // The one-dimensional array class of a Class constant (anewarray).
  Status ArrayClassOf(RuntimeClass* from, uint32_t index, RuntimeClass** out);
  // The image's array class of a newarray type code 4-11.
  Status PrimitiveArrayClass(int32_t type_code, RuntimeClass** out);
  Status ResolveField(RuntimeClass* from, uint32_t index, bool is_static, FieldHandle* out);
  // kind: kInvoke* bits. Out of memory is the only error returned; every other failure is a
  // substitute (out->error says why).
  Status ResolveMethod(RuntimeClass* from, uint32_t index, uint32_t kind, ResolvedMethod* out);

  // The name and type ids of a NameAndType entry.
  static uint16_t NatName(const ConstantPool& pool, uint32_t i) { return uint16_t(pool.word(i) >> 16); }
  static int16_t NatType(const ConstantPool& pool, uint32_t i) { return int16_t(pool.word(i) & 0xFFFF); }

 private:
  Status ResolveClassOtherwise(RuntimeClass* from, uint32_t index, bool optional, RuntimeClass** out);
  // In line in ResolveMethod, its only caller.
  [[gnu::always_inline]] Status LinkMethod(RuntimeClass* from, uint32_t index, uint32_t kind, ResolvedMethod* out);
  Status CheckAccess(const RuntimeClass& from, const RuntimeClass& member_class, uint32_t flags) const {
    if (lookup_->IsAccessible(from, member_class, flags)) return Status::Ok();
    return NotAccessible(member_class);
  }
  Status NotAccessible(const RuntimeClass& member_class) const;

  Linker* linker_;
  MemberLookup* lookup_;
};

}  // namespace mivo::loader
