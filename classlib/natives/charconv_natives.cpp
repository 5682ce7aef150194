// The natives of com.mivo.io.CharConvCodePage: array ranges checked here, the conversion itself
// in codepages/ on plain buffers. Neither allocates, so the arrays stay where they are.
#include <cstdint>

#include "classlib/native_prototypes.h"
#include "classlib/natives/codepages/codepages.h"
#include "runtime/native/native_interface.h"
#include "records/object.h"

using mivo::native::Ref;

namespace {

template <typename T>
T* At(uint32_t address) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}

// The elements array[off .. off + len - 1]; null (with the failure pending) for a null array or
// a range outside it.
template <typename T>
T* Elements(Ref array, int32_t off, int32_t len) {
  if (array == 0) return mivo::native::Fail("java/lang/NullPointerException"), nullptr;
  int32_t length = *At<int32_t>(array + mivo::kArrayLengthOffset);
  if (off < 0 || len < 0 || off > length - len) {
    return mivo::native::Fail("java/lang/ArrayIndexOutOfBoundsException"), nullptr;
  }
  return At<T>(array + mivo::kArrayElementsOffset) + off;
}

int32_t LengthOf(Ref array) { return array == 0 ? 0 : *At<int32_t>(array + mivo::kArrayLengthOffset); }

}  // namespace

extern "C" {

int32_t Java_com_mivo_io_CharConvCodePage_decode__I_3BII_3CII_3I(int32_t code_page, Ref src, int32_t src_off,
                                                                  int32_t src_len, Ref dst, int32_t dst_off,
                                                                  int32_t dst_len, Ref consumed) {
  const uint8_t* bytes = Elements<uint8_t>(src, src_off, src_len);
  uint16_t* chars = bytes == nullptr ? nullptr : Elements<uint16_t>(dst, dst_off, dst_len);
  int32_t* used = chars == nullptr ? nullptr : Elements<int32_t>(consumed, 0, 1);
  if (used == nullptr) return 0;
  return OPL_charconv_decode(code_page, bytes, src_len, chars, dst_len, used);
}

int32_t Java_com_mivo_io_CharConvCodePage_encode__I_3CII_3BI(int32_t code_page, Ref src, int32_t src_off,
                                                              int32_t src_len, Ref dst, int32_t dst_off) {
  const uint16_t* chars = Elements<uint16_t>(src, src_off, src_len);
  int32_t room = LengthOf(dst) - dst_off;
  uint8_t* bytes = chars == nullptr ? nullptr : Elements<uint8_t>(dst, dst_off, room);
  if (bytes == nullptr) return 0;
  return OPL_charconv_encode(code_page, chars, src_len, bytes, room);
}

}  // extern "C"
