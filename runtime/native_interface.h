// The native interface: what every native method's C++ sees of the VM.
//
// A native is one row of its component's natives table (<component>/natives.def) and one C++
// function under the prototype scripts/natives.py generates from that row
// (<component>/native_prototypes.h). Arguments are 32-bit words: a long or double arrives as two
// words, low first (`a1_lo`, `a1_hi`); a 64-bit result is returned as uint64_t; a reference
// arrives as a Ref.
#pragma once

#include <cstdint>

namespace mivo::native {

// A Java reference as natives receive and answer it: the object's address, 0 for null. Valid
// only until the next call that may collect: the collector moves objects.
using Ref = uint32_t;

}  // namespace mivo::native
