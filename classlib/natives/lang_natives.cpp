// Natives of java.lang: the class of an object, host properties, the bit patterns of Float and
// Double, instances for Class.newInstance and the intern tables' hand-over (the clock is a leaf
// in leaf_natives_arm.S).
#include <cstdint>

#include "classlib/native_prototypes.h"
#include "classlib/natives/natives.h"
#include "host/properties.h"
#include "runtime/native/mutf8.h"
#include "runtime/native/native_interface.h"

using mivo::native::Local;
using mivo::native::LocalRefs;
using mivo::native::Ref;
using mivo::native::StringView;

extern "C" {

Ref Java_java_lang_System_getHostProperty__Ljava_lang_String_2(Ref key) {
  LocalRefs scope;
  StringView text(scope.Keep(key));
  int32_t length = text.length();
  if (length > mivo::classlib::kMaxHostPropertyKeyUnits) return 0;  // cannot fit the key buffer
  uint16_t units[mivo::classlib::kMaxHostPropertyKeyUnits];
  if (!text.CopyOut(0, length, units)) return 0;
  const char* value = mivo::host::GetSystemProperty(units, length);
  // The value stays valid: host property nodes are never freed while the VM runs.
  return value == nullptr ? 0 : mivo::native::NewString(scope, value).get();
}

// The argument words already are the bit patterns.
uint32_t Java_java_lang_Float_intBitsToFloat__I(int32_t bits) { return static_cast<uint32_t>(bits); }
int32_t Java_java_lang_Float_rawBits__F(uint32_t value) { return static_cast<int32_t>(value); }
uint64_t Java_java_lang_Double_longBitsToDouble__J(uint32_t lo, uint32_t hi) { return (uint64_t{hi} << 32) | lo; }
uint64_t Java_java_lang_Double_rawBits__D(uint32_t lo, uint32_t hi) { return (uint64_t{hi} << 32) | lo; }

Ref Java_java_lang_Class_allocInstance__Ljava_lang_Class_2(Ref cls) {
  LocalRefs scope;
  return mivo::native::NewObject(scope, cls).get();
}

void Java_java_lang_String_publishInternTables___3Ljava_lang_String_2_3Ljava_lang_String_2(Ref image, Ref runtime) {
  mivo::native::g_intern.image_strings = image;
  mivo::native::g_intern.intern_table = runtime;
}

}  // extern "C"
