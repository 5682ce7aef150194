// The values of the reschedule word (mivo_reschedule_flag), which the host's timer sets and
// every compiled loop reads.
//
// A request is 32, not 1: a counted loop whose index is known to be >= 0 closes with
// CMP n, bound, LSL word, and ARM's shift by a register takes the register's bottom byte, so
// a shift by 0 leaves the bound as it is and a shift by 32 makes it 0 (n < 0 then fails and the
// loop falls through to its yield). The other loop gates hold for any positive request; every
// other reader tests only zero against non-zero.
#pragma once

#include <cstdint>

namespace mivo {

constexpr uint32_t kRescheduleIdle = 0;
constexpr uint32_t kRescheduleRequested = 32;

// The running thread's word (mivo_current_thread) lies this many bytes after the reschedule word
// (both defined together in runtime/threads/switch.S): compiled code takes and gives back thin
// locks inline through the one data address it already holds, on every road, with no address of
// its own to relocate.
constexpr uint32_t kRunningThreadAfterRescheduleWord = 4;

}  // namespace mivo
