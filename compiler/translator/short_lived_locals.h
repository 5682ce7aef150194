// Int locals whose every value lives a short straight stretch: stored, read a few instructions
// later, dead after (booleans and temporaries: `boolean odd = (i & 1) != 0; ... if (odd ^ hit)`).
// Such a local needs no callee-saved home: the translator keeps each of its values in a scratch
// register from the store to its last load (Translator::HoldLocal), and the frame planner gives
// the callee-saved registers to the locals and constants that live across a loop.
//
// A local qualifies when it is no argument, every instruction naming it is an int load or store,
// and every load lies in a run: the instructions from a store of it up to its last load before
// the next store, at most kMostRunInstructions, where
// - every instruction is a simple int one (loads, stores and iinc of int locals, constants, int
//   arithmetic without division, forward int branches, pop, dup): none calls, throws or yields,
// - no branch enters the run after its store from outside it, no backward branch leaves or
//   enters it, and no exception range starts or ends and no handler starts inside it.
// So every path to a load passes its run's store, and the value is dead once the run is over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "compiler/translator/decoded_instructions.h"
#include "loader/classfile/class_file.h"

namespace mivo::compiler {

constexpr size_t kMostRunInstructions = 40;

struct ShortLivedLocals {
  struct Run {
    uint32_t store_pc;      // the store that starts it
    uint32_t last_load_pc;  // its last load (the store's own pc when nothing reads the value)
    int local;
  };
  std::vector<Run> runs;         // by store pc
  std::vector<uint8_t> locals;   // per local word: 1 when its every value lives in a run
  // The scan's working lists, kept from method to method for their storage.
  struct Open {
    size_t start = SIZE_MAX;  // the store's decoded index (SIZE_MAX: no run open)
    size_t checked = 0;       // instructions up to here are checked
    size_t last_load = 0;
  };
  std::vector<uint32_t> first_source;
  std::vector<uint8_t> closed;
  std::vector<uint8_t> state;
  std::vector<Open> open;
};

// An instruction a run may hold: it neither calls, throws nor checks for a yield, and the
// virtual stack translates it with the scratch registers it chooses (a branch must go forwards).
bool SimpleIntInstruction(int op);

// decoded: every instruction of the method, in order; args: its argument words; locals: its
// local words; handlers: its exception table (may be null); branches: the indices of its
// branches and switches in order, as the scan lists them (null: found here).
void FindShortLivedLocals(DecodedInstructions decoded, int args, int locals,
                          const std::vector<loader::ExceptionHandler>* handlers, ShortLivedLocals* out,
                          const std::vector<uint32_t>* branches = nullptr);

}  // namespace mivo::compiler
