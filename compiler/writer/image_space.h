// The virtual address spaces in which the block writers lay out a compilation unit. Code and
// the unit's objects live at 0x40000000 + 8192 x block + offset (objects above 8192 bytes of
// the in-memory writer below 0x40000000); the data areas are four spaces of at most 4 MB whose
// addresses carry the top byte 0x55. Writers and the stored-image loader map these addresses to
// real ones.
#pragma once

#include <cstdint>

namespace mivo::compiler {

constexpr uint32_t kCodeSpaceBase = 0x40000000;
constexpr uint32_t kBlockShift = 13;
constexpr uint32_t kBlockSize = 1u << kBlockShift;           // 8192: one code page
constexpr uint32_t kBlockOffsetMask = kBlockSize - 1;
constexpr uint32_t kFirstCodeBlock = kCodeSpaceBase >> kBlockShift;  // 0x20000

constexpr uint32_t kReferenceAreaBase = 0x55000000;
constexpr uint32_t kFirstByteAreaBase = 0x55400000;
constexpr uint32_t kImageStaticAreaBase = 0x55800000;
constexpr uint32_t kSecondByteAreaBase = 0x55C00000;
constexpr uint32_t kAreaLimit = 0x400000;

// Large objects of the in-memory writer descend from kCodeSpaceBase; they can never exceed the
// 4 MB heap that holds them.
constexpr uint32_t kLargeObjectFloor = kCodeSpaceBase - 0x400000;

constexpr bool IsDataSpaceAddress(uint32_t value) { return (value >> 24) == 0x55; }
// Addresses a compilation unit's code can have (everything else, the run-time image's routines
// and methods included, is absolute).
constexpr bool IsUnitCodeAddress(uint32_t value) {
  return value >= kLargeObjectFloor && value < kReferenceAreaBase;
}
constexpr uint32_t RoundUp4(uint32_t v) { return (v + 3) & ~3u; }

}  // namespace mivo::compiler
