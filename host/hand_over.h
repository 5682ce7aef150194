// The hand-over buffer: bytes one VM life leaves for the next life of the same process (the
// application manager's command state across a restart). Small data lives in a static area,
// larger data in a heap block of its own. Only the VM thread uses it (at the end of a life and
// at the start of the next), so it takes no lock.
#pragma once

#include <cstdint>
#include <vector>

namespace mivo::host {

// Bytes that fit the static area; longer data gets a heap block.
constexpr uint32_t kHandOverStaticBytes = 4096;

// Replaces what is kept by a copy of the bytes; false when memory for them is short (nothing is
// kept then).
bool KeepHandOver(const uint8_t* bytes, uint32_t count);
// The bytes kept, or false when none are.
bool PeekHandOver(const uint8_t** bytes, uint32_t* count);
// Forgets what is kept (and frees its heap block).
void ClearHandOver();

}  // namespace mivo::host
