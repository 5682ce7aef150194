// Reference locals known non-null at a method's branch targets: a local whose current value had
// a field, an array element or the array's length read or written through it on every path to
// an instruction, with no store into the local since, cannot be null there. The translator's
// fact lists hold between stack-map frames only; these carry a local's check across them, so a
// loop does not test a local again that the code before it or its own first pass tested.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/translator/decoded_instructions.h"
#include "loader/classfile/class_file.h"

namespace mivo::compiler {

// The locals the masks can name: local n is bit n.
constexpr int kCheckedLocalsLimit = 64;

// Per decoded instruction, the locals (below kCheckedLocalsLimit) known non-null before it. An
// exception handler's start knows none. handlers: the method's exception table (may be null).
std::vector<uint64_t> CheckedLocalsBefore(const DecodedInstructions& code,
                                          const std::vector<loader::ExceptionHandler>* handlers);

}  // namespace mivo::compiler
