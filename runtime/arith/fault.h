// How a division by zero in compiled code becomes an ArithmeticException.
//
// The division entries (IntMath_div, IntMath_rem, LongMath_div, LongMath_rem) test the divisor
// first. On zero they branch, without a frame of their own and with lr, sp, fp (r11) and the
// callee-saved registers exactly as the compiled caller left them, to the installed fault entry
// with r0 = kFaultArithmetic, r1 = the call site (return address - 4) and r2 = fp. To the fault
// entry this looks as if compiled code had called it directly at the division's call site, so
// the exception is raised at the caller.
//
// The fault entry must not return; it is called with sp only word-aligned. By default it is the
// exception core's VmRuntime_throwArithmetic when the executable contains it (a weak reference:
// the arithmetic routines do not pull the exception core into an executable); without it, the
// default ends the process with a message naming the call site. Tests install their own.
#pragma once

#include <cstdint>

namespace mivo::arith {

constexpr uint32_t kFaultArithmetic = 1;  // the fault kind of ArithmeticException

// Entered with the compiled-code convention described above; an assembly routine in practice.
using FaultEntry = void (*)(uint32_t kind, uint32_t call_site, uint32_t frame_pointer);

// Installs the fault entry and answers the previous one.
FaultEntry SetArithmeticFaultEntry(FaultEntry entry);

}  // namespace mivo::arith
