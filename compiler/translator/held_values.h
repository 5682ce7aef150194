// Values a loop that holds its length (held_lengths.h) keeps in scratch registers besides it:
// the address of its array's first element and one int field of an unchanging local.
//
// In `for (j = i + 1; j < es.length; j++) { Entity b = es[j]; if (a.x < b.x + b.w) ... }` each
// pass made the element's address (ADD) before loading it and read a.x again, though neither es
// nor a changes in the loop. The element base (es plus the array header) lets an element read be
// one `LDR rd, [rBase, rj, LSL #2]`, and the field's register stands for every `a.x` inside.
//
// Both live in r0-r3 beside the length, which the back-edge's yield call keeps, but they are not
// values of the loop alone: the collector may move the array, and another thread may write the
// field, while this one yields. So the yield's slow way computes both again before it goes back
// to the loop's test (the call-site map names es and a in their homes, so those are current):
// the base from es, the field from a where a is not null. Nothing else in such a loop may move an
// object or let another thread run: it calls nothing that returns, allocates nothing, and a
// throw never comes back into it.
//
// The field is held only where no putfield inside the loop writes a field at its offset (an
// object written through another reference may be a itself) and the local is stored nowhere in
// the loop; its reads are the loop's `aload a; getfield f` and those of bodies translated in
// place of their calls whose argument is a (`a.overlaps(b)`, whose `x` is a.x). The field is
// loaded where the loop's way in knows a non-null: at the length's load, or after the loop's
// entry checks (loop_entry_checks.h) where those check it. The translator refuses, and
// translates again without these values, a putfield of that offset it meets all the same.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/translator/decoded_instructions.h"
#include "compiler/translator/held_lengths.h"

namespace mivo::compiler {

// What the finder asks of the class model: the same questions the translation asks of those
// instructions (the environment keeps the answers).
class HeldValuesModel {
 public:
  virtual ~HeldValuesModel() = default;
  // getfield or putfield at `index`: the field's offset and whether it is an int field of an
  // object; false when it does not link.
  virtual bool InstanceField(int opcode, uint16_t index, uint32_t* offset, bool* is_int) = 0;
  // An invocation whose body is translated in place: its argument words and, for each int field
  // read or written in the body, a call of `visit` (argument word whose object it reads, or -1
  // where the object is no argument; offset; whether it writes). False: no body to stand in.
  struct BodyField {
    int argument = -1;
    uint32_t offset = 0;
    bool is_int = false;
    bool put = false;
  };
  virtual bool InlinedFields(int opcode, uint16_t index, int* arg_words, std::vector<BodyField>* fields) = 0;
};

// For each loop of *held: whether its body reads word elements of its array (the base is then
// worth a register) and which int field, if any, it may hold (HeldLength::field_object,
// field_offset): the one read most often, the first of those read as often.
void FindHeldValues(const DecodedInstructions& code, HeldValuesModel* model, std::vector<HeldLength>* held);

}  // namespace mivo::compiler
