// Type codes and type ids.
//
// A type code is the newarray code of a primitive type (4-11, records/object.h TypeCode), 2 for
// a reference and 0 for none (void). A type id is a type code 4-11 or the class index of the
// declared class: 16 and up for image classes, negative for classes made at run time.
#pragma once

#include <cstdint>

#include "records/object.h"

namespace mivo::loader {

constexpr int32_t kTypeReference = 2;
constexpr int32_t kTypeNone = 0;

// Z C F D B S I J give their codes, L and [ give 2, anything else (V included) 0.
int32_t TypeCodeOfDescriptorChar(char c);

// 0-15 unchanged; any class index (a reference) becomes 2.
constexpr int32_t NormalizeTypeId(int32_t id) { return id >= 0 && id <= 15 ? id : kTypeReference; }

// Bytes of a primitive field of type code 4-11: 1, 2, 4 or 8.
constexpr uint32_t PrimitiveSize(int32_t code) { return 1u << (code & 3); }

}  // namespace mivo::loader
