// What the class library's natives share. The natives themselves are the rows of
// classlib/natives.def; their prototypes are generated (classlib/native_prototypes.h).
//
// Target only: object references are 32-bit addresses, reached by casting.
#pragma once

#include <cstdint>

#include "records/image_layout.h"

extern "C" {
// The image's first byte: defined by the run-time image linked into the executable. Weak here,
// so that an executable without an image (and the tests) links; it is then null.
extern uint8_t mivo_image_start[] __attribute__((weak));
}

namespace mivo::classlib {

// Longest host property key: the host's key buffer holds 127 bytes of modified UTF-8 and a 0,
// and every unit takes at least one byte.
constexpr int32_t kMaxHostPropertyKeyUnits = 127;

}  // namespace mivo::classlib
