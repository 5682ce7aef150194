/*
 * Expands bytecodes.def at compile time into a 256-row table indexed by opcode, then copies it row
 * by row into kBytecodes, so any byte value has a row.
 */
#include "loader/bytecode/bytecodes.h"

namespace mivo::loader {

namespace {

constexpr BytecodeInfo kUnassigned{nullptr, 0, "", "", kBcRefused};

struct Table {
  BytecodeInfo rows[256];
  constexpr Table() : rows() {
    // Must come before the .def rows: an opcode without one keeps the null name, length 0 and
    // kBcRefused.
    for (BytecodeInfo& r : rows) r = kUnassigned;
#define BYTECODE(code, name, length, operands, stack, flags, family, effects) \
  rows[code] = BytecodeInfo{#name, length, operands, stack, flags};
#include "loader/bytecode/bytecodes.def"
#undef BYTECODE
  }
};

constexpr Table kTable;

}  // namespace

const BytecodeInfo kBytecodes[256] = {
#define ROW(i) kTable.rows[i]
#define ROW8(i) ROW(i), ROW(i + 1), ROW(i + 2), ROW(i + 3), ROW(i + 4), ROW(i + 5), ROW(i + 6), ROW(i + 7)
#define ROW64(i) ROW8(i), ROW8(i + 8), ROW8(i + 16), ROW8(i + 24), ROW8(i + 32), ROW8(i + 40), \
                 ROW8(i + 48), ROW8(i + 56)
    ROW64(0), ROW64(64), ROW64(128), ROW64(192)
#undef ROW64
#undef ROW8
#undef ROW
};

}  // namespace mivo::loader
