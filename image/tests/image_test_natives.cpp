// The one native of the image test's fixture classes.
#include <cstdint>

#include "image/tests/native_prototypes.h"

extern "C" int32_t Java_imagetest_Main_probe__IJLjava_lang_String_2(int32_t a, uint32_t, uint32_t, mivo::native::Ref) {
  return a;
}
