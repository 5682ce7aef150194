// Float and double results computed again from the same operands: `zr * zr` in a loop's test
// and again in the body the test branches to. The soft-float operations are calls, and Java's
// float and double arithmetic is exact to the bit (round to nearest on every operation), so a
// second evaluation may take the first one's result.
//
// The scan finds, per method, operations (fadd, fsub, fmul, fdiv and their double forms) whose
// two operands are pushed right before them by loads of locals or constants, and pairs a
// later one with an earlier one of the same operation on the same operands when
// - control reaches the later one only through the earlier one: both lie in one stretch of
//   basic blocks each entered by one edge alone from the one before (no join, no handler entry),
// - and no instruction between them stores into a local the operands read.
// The earlier one (the producer) keeps its result in a local of its own past the method's
// locals; the later ones (consumers) load that local instead of calling. A consumer may still
// compute the value (the same bits) when its operands are not where the scan expects them.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/translator/decoded_instructions.h"
#include "loader/bytecode/bytecode_decoder.h"
#include "loader/classfile/class_file.h"

namespace mivo::compiler {

// The most results a method keeps (each a local of one or two words past its own).
constexpr int kMostReusedValues = 8;

struct ReusedValues {
  struct Value {
    bool wide = false;   // a double (two words)
    int local = 0;       // its local (the first of two for a double)
    uint32_t weight = 0; // its uses weighed by loop depth, like a local's loads and stores
  };
  enum Role : uint8_t { kNone = 0, kProducer = 1, kConsumer = 2 };
  // Per decoded instruction: its role, and the value it produces or consumes (both empty in a
  // method without a float or double operation: every role none).
  std::vector<uint8_t> role;
  std::vector<uint8_t> value;
  std::vector<Value> values;
  int first_local = 0;  // the method's locals: values live from here on
  int words() const {
    int n = 0;
    for (const Value& v : values) n += v.wide ? 2 : 1;
    return n;
  }
};

// decoded: every instruction of the method, in order (the scan's); locals: its local words;
// handlers: its exception table (may be null); depth: the loop depth at every pc (empty: none).
void FindReusedValues(DecodedInstructions decoded, int locals,
                      const std::vector<loader::ExceptionHandler>* handlers, const std::vector<int32_t>& depth,
                      ReusedValues* out);

}  // namespace mivo::compiler
