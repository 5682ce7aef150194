// Raw memory routines of the run time: forward and backward copy, zero fill, byte comparison.
// Word-wise with 32-byte blocks where both sides are aligned; a misaligned source is read by
// aligned words and shifted. Reads never leave the words that hold the source range.
#pragma once

#include <cstdint>

#include "runtime/heap/heap_memory.h"

namespace mivo::runtime {

// Forward copy of n bytes: correct for overlapping ranges with the destination below the source.
void CopyMemory(const void* source, void* destination, uint32_t n);
// Backward copy: correct for overlapping ranges with the destination above the source.
void CopyMemoryBackward(const void* source, void* destination, uint32_t n);
void ZeroMemory(void* destination, uint32_t n);
bool BytesEqual(const void* a, const void* b, uint32_t n);

inline void CopyMemory(Address source, Address destination, uint32_t n) {
  CopyMemory(WordPtr(source), WordPtr(destination), n);
}
inline void ZeroMemory(Address destination, uint32_t n) { ZeroMemory(WordPtr(destination), n); }

}  // namespace mivo::runtime
