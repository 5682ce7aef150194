// The run-time image as this builder lays it out: fixed addresses, the header and start-up
// parameter words, the records that only the image carries (link table, native stubs, ImageRoot)
// and the values of the start-up parameters.
//
// The image is placed at kImageBase by the linker, so every address inside it is a plain number
// known to the builder. Layout, in address order:
//   header (144 bytes, zero to +256)  | link table | native stubs | compiled code, part 1 |
//   CodeMap 1 | CodeMap 2 (part 2 is empty) | data | ImageRoot | static area (page-aligned, zero)
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/image_layout.h"

namespace mivo::image {

constexpr uint32_t kImageBase = 0x01000000;
constexpr uint32_t kPageSize = 4096;
constexpr uint32_t kFirstCodeOffset = 256;   // the first routine: the link table
constexpr uint32_t kHeaderSize = 144;
static_assert(kFreeListSizeOffset + 4 <= kHeaderSize);  // the sentinel's size word

// Values of the start-up parameters.
constexpr uint32_t kThreadBudget = 22000;
constexpr uint32_t kStackMax = 32768;
constexpr uint32_t kOptionWord = 0x2440F00;
constexpr uint32_t kStackExtra = 12500;
constexpr uint32_t kThreadTableLength = 64;
constexpr uint32_t kTickMicros = 10000;
constexpr uint32_t kRomLockSpare = 256;       // lock slots beyond the image's own objects
constexpr uint32_t kMinRomLockCount = 2800;

// ImageRoot (records/image_layout.h): both code regions have a CodeMap.
constexpr uint32_t kCodeRegionCount = 2;
static_assert(sizeof(ImageRoot::code_maps) == 4 * kCodeRegionCount);

// Link table entry: LDR pc, [pc, #-4]; .word routine.
constexpr uint32_t kLinkEntrySize = 8;
constexpr uint32_t kLdrPcMinus4 = 0xE51FF004;
// Native stub: LDR ip, [pc, #0]; LDR pc, [pc, #0]; .word native; .word VmRuntime_callNative.
constexpr uint32_t kNativeStubSize = 16;
constexpr uint32_t kLdrIpPc0 = 0xE59FC000;
constexpr uint32_t kLdrPcPc0 = 0xE59FF000;

// Image Strings: the constant-string table's length (buckets = hashCode & (length - 1)).
constexpr uint32_t kStringTableLength = 2048;
// The built-in property table's buckets (hashCode & 15).
constexpr uint32_t kPropertyBuckets = 16;

// Stand-in addresses the writer gives external data symbols; every literal word holding one is
// relocated to the symbol (the image holds 0 there).
constexpr uint32_t kExternalDataStandIn = 0x7FFF0000;

}  // namespace mivo::image
