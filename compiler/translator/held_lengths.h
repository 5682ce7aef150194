// The length of a counted loop's array bound held in a scratch register across the loop.
//
// `for (j = k; j < es.length; j++)` reads es.length at every pass, though a loop that never
// stores into es cannot change it (an array's length never changes). Where the loop makes no
// call that returns, a register of r0-r3 keeps the length from the way in to the loop's closing
// branch: loaded once where the loop starts, then read by every `aload es; arraylength` inside.
// r0-r3 are what no call inside may clobber: the yield check of a back-edge keeps them (the
// run-time's entries save and restore them), a throw entry never comes back, and the finder
// allows only instructions that call nothing else (an invocation only where its body is
// translated in place; the translator gives up the register, and translates again without it,
// where a call is made after all). The length is an int, so no call-site map needs it.
//
// The shape is ecj's counted loop (loop_ranges.h), the test at the bottom:
//     goto COND; BODY: ...; INC; COND: iload n; aload m; arraylength; if_icmplt|if_icmple BODY
// entered only by that goto (the prover refuses any other way in), the length loaded in place
// of it, and only where m is known non-null there, so the load itself cannot fault: a loop over
// a null array throws from its condition as before (the translator checks nothing new). The
// innermost loops only (one register at a time), and no handler starts inside.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/translator/decoded_instructions.h"
#include "compiler/translator/loop_ranges.h"
#include "loader/classfile/class_file.h"

namespace mivo::compiler {

// One loop whose bound's length may be held, by decoded instruction index.
struct HeldLength {
  uint32_t entry = 0;   // ecj's goto into COND: the length is loaded here
  uint32_t branch = 0;  // the loop's closing branch: the register is free again after it
  int array = -1;       // m of `n < m.length`
  // What the loop holds besides (held_values.h): its array's element base, and the int field at
  // field_offset of the object in local field_object (-1: none).
  bool base = false;
  int field_object = -1;
  uint32_t field_offset = 0;
};

// The loops of `ranges` whose bound's length may be held, into *out (emptied first).
void FindHeldLengths(const DecodedInstructions& code, const std::vector<LoopRange>& ranges,
                     const std::vector<loader::ExceptionHandler>* handlers, std::vector<HeldLength>* out);

}  // namespace mivo::compiler
