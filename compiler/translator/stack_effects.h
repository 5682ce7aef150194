// The operand-stack words an instruction takes and leaves, against which the test build checks
// every translated instruction's change of depth (the translator's own bookkeeping is by hand in
// each family; this is the bytecode's own account of it).
//
// Where bytecodes.def's stack column gives the typing ("II>I"), its words decide: a long or a
// double (J, D) is two words, anything else one. The rows it leaves empty follow their family's
// rule: loads and stores by the local's type, ldc2_w two words and the other ldc forms one, the
// stack shuffles by their shape, aaload, baload, aastore and bastore as their typed twins, a
// switch takes its key, a return its result, new leaves a reference, newarray, anewarray and
// checkcast one for one, multianewarray its counts for the array; a field access and a call by
// what the environment resolves (the field's type; the callee's argument words, this included,
// and its result). jsr, ret, wide and the unassigned codes have none: the verifier refuses the
// first, the decoder folds wide into the instruction it widens.
#pragma once

#include "compiler/support/status.h"
#include "compiler/translator/translator.h"
#include "loader/bytecode/bytecode_decoder.h"

namespace mivo::compiler {

// The change of the operand stack's depth, in words, that `in` makes when it falls through
// (taken branches leave the same depth). A field access or a call asks env for its field or
// callee, as the translation did; an Error means the instruction does not link in a way the
// translation would not have got past either.
Status StackWordsChange(const loader::BytecodeInstruction& in, TranslationEnvironment* env, int* change);

// A translated instruction, or a group of them translated as one, changed the depth by `made`:
// a Fatal status naming the first's pc and opcode where its words (along one path through a
// group: each branch falling through, a goto jumping) say otherwise.
Status CheckStackWords(const loader::BytecodeInstruction* group, size_t count, TranslationEnvironment* env, int made);

// The test build (the sanitized host tree, where the translator's tests run) checks every
// instruction the translator translates; a mismatch fails the compilation.
#ifdef MIVO_CHECK_STACK_EFFECTS
inline constexpr bool kStackEffectsChecked = true;
#else
inline constexpr bool kStackEffectsChecked = false;
#endif

}  // namespace mivo::compiler
