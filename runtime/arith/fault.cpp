#include "runtime/arith/fault.h"

#include <cstdio>
#include <cstdlib>

extern "C" {

// The exception core's entry when linked in, else mivo_arith_unwired_fault (entries_arm.S).
void mivo_arith_default_fault_entry(uint32_t kind, uint32_t call_site, uint32_t frame_pointer);

// Read by the division entries when the divisor is zero.
mivo::arith::FaultEntry mivo_arith_fault_entry = mivo_arith_default_fault_entry;

[[noreturn]] void mivo_arith_unwired_fault(uint32_t kind, uint32_t call_site) {
  std::fprintf(stderr, "mivo: arithmetic fault (kind %u) at 0x%08x with no exception entry installed\n",
               static_cast<unsigned>(kind), static_cast<unsigned>(call_site));
  std::abort();
}

}  // extern "C"

namespace mivo::arith {

FaultEntry SetArithmeticFaultEntry(FaultEntry entry) {
  const FaultEntry previous = mivo_arith_fault_entry;
  mivo_arith_fault_entry = entry;
  return previous;
}

}  // namespace mivo::arith
