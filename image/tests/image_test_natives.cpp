// The one native of the image test's fixture classes.
#include <cstdint>

extern "C" uint32_t Java_imagetest_Main_probe__IJLjava_lang_String_2(uint32_t a, uint32_t, uint32_t, uint32_t) {
  return a;
}
