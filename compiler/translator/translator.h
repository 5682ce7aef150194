// The translator: verified bytecode of one method to ARM code in a single forward pass.
//
// It keeps a virtual operand stack: every slot records where its value is (still in a local,
// a constant, in its home: a callee-saved register or frame word, or in a scratch register),
// and code is emitted only when a value must be materialised, consumed or stored. At every
// branch target the stack is canonical: slot 0 in r0, slot 1 in r1, deeper slots in their homes.
//
// The frame and the calling convention are frame_plan.h's. Scratch registers (r0-r3, ip, lr)
// never hold a live value across a call: calls spill them to homes first.
//
// What the translator needs from the class model comes through TranslationEnvironment, so the
// same driver serves the image builder, the installer and the tests.
#pragma once

#include <array>
#include <bitset>
#include <cassert>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "compiler/emitter/arm_emitter.h"
#include "compiler/translator/checked_locals.h"
#include "compiler/translator/held_lengths.h"
#include "compiler/translator/loop_entry_checks.h"
#include "compiler/translator/frame_plan.h"
#include "compiler/translator/loop_ranges.h"
#include "compiler/translator/operand_stack.h"
#include "compiler/translator/reused_values.h"
#include "compiler/translator/short_lived_locals.h"
#include "loader/bytecode/bytecode_decoder.h"
#include "loader/classfile/class_file.h"

namespace mivo::compiler {

// The scratch registers in the order ChooseRegister tries them (from r(slot % 4) on).
inline constexpr int kScratchCycle[] = {arm::r0, arm::r1, arm::r2, arm::r3, arm::ip, arm::lr};

// The most argument words a method takes (this included), as the class-file format allows.
constexpr int kMaxArgumentWords = 255;

// Translator option bits (from the compile driver).
constexpr uint32_t kOptionSplitRanges = 0x4;  // a method may continue in separately registered ranges

// The steps of CompileMethod's ladder that translate a method again, each after a failed try for
// its reason: the leaf given its frame, then each choice dropped in turn.
enum class Retranslation : uint8_t {
  kLeafFrame,
  kHeldLengthCall,
  kInlineStack,
  kLrTaken,
  kStretchBroken,
  kHeldValues,
  kHeldLengths,
  kHoldRegisters,
  kPieceEstimate,
  kCallsForBodies,
  kEntryChecks,
  kCount
};
using RetranslationCounts = std::array<uint32_t, static_cast<size_t>(Retranslation::kCount)>;
// A step's name in the measuring tools' lines ("inline-stack").
const char* RetranslationName(Retranslation step);

// The choices a method's translation was made with: what CompileMethod's ladder had left allowed
// when a try succeeded (all allowed and no extra operand-stack words: the first try). A later
// compilation of the same method may start from them (Translator::StartFrom) and skip the tries
// the ladder took back: the image build's measuring pass hands them to the pass it keeps.
struct LadderChoices {
  bool leaf = true;
  bool lr_flag = true;
  bool arms = true;
  bool entry_checks = true;
  bool held_lengths = true;
  bool held_values = true;
  bool inline_bodies = true;
  uint8_t hold_registers = 0xF;
  int inline_stack = 0;           // operand-stack words beyond max_stack for the bodies with branches
  uint32_t inlined_estimate = 0;  // bytes of bodies the method's piece estimate counts
  bool operator==(const LadderChoices& o) const {
    return leaf == o.leaf && lr_flag == o.lr_flag && arms == o.arms && entry_checks == o.entry_checks &&
           held_lengths == o.held_lengths && held_values == o.held_values && inline_bodies == o.inline_bodies &&
           hold_registers == o.hold_registers && inline_stack == o.inline_stack && inlined_estimate == o.inlined_estimate;
  }
};

// The arithmetic routines compiled code calls, by operation (arith_routines.def).
enum ArithRoutine : int {
#define ARITH_ROUTINE(name, symbol) name,
#include "compiler/translator/arith_routines.def"
#undef ARITH_ROUTINE
  kArithRoutineCount,
};

// ladd, lsub, lmul, land, lor, lxor, lneg and lcmp: a few instructions written out, no call.
constexpr bool IsInlineLongOp(int op) {
  using namespace loader;
  return op == kOp_ladd || op == kOp_lsub || op == kOp_lmul || op == kOp_land || op == kOp_lor ||
         op == kOp_lxor || op == kOp_lneg || op == kOp_lcmp;
}

// Entries of the run-time core beyond those the emitter itself calls.
struct TranslatorRoutines {
  RuntimeRoutines emitter;
  uint32_t check_stack = 0;
  uint32_t check_stack_large = 0;
  uint32_t monitor_enter = 0;
  uint32_t monitor_exit = 0;
  uint32_t initialize_class = 0;
  uint32_t athrow = 0;
  uint32_t alloc_object = 0;         // class -> the new object
  uint32_t alloc_array = 0;          // length, array class -> the new array
  uint32_t check_cast = 0;           // object, class -> the object
  uint32_t instance_of = 0;          // object, class -> 0 or 1
  uint32_t store_array_element = 0;  // aastore: array, index, value; checks the element's class
  uint32_t lookup_interface = 0;     // receiver in r0, interface class in ip -> its slots in ip
  // multianewarray: r0 = the array class, r1 = the number of dimensions given, r2 = the address
  // of their counts (outermost first, one word each) -> the new array.
  uint32_t multi_new_array = 0;
  // The entry of a method that could not be translated or of code that does not link: r0 = a
  // String naming the method or member and the reason; throws java.lang.Error with that message,
  // or NoClassDefFoundError when r0's low bit is set. 0: such code gets the plain error entries.
  uint32_t method_not_compiled = 0;
  uint32_t throw_class_cast = 0;  // ClassCastException (0: every type test calls its routine)
  uint32_t arith[kArithRoutineCount] = {};
};

// One method to compile: its record as the class model keeps it.
struct MethodSource {
  uint32_t flags = 0;
  uint32_t owner = 0;              // the declaring class object
  std::vector<int> arg_types;      // slot type code of every argument word, this first
  int return_type = 0;             // slot type of the result (0 void)
  int max_stack = 0;
  int max_locals = 0;
  const std::vector<uint8_t>* code = nullptr;  // null: no bytecode (abstract)
  const std::vector<loader::ExceptionHandler>* handlers = nullptr;
  const loader::StackMap* stack_map = nullptr;
  uint32_t* code_word = nullptr;   // the method's code word: a waiting-call chain, then the code
  std::string name;                // "Class.method", for the failure message
  uint16_t signature = 0;          // the packed signature: the message's descriptor (Descriptor)
};

struct InlineBody;

// A callee as the call site needs it.
struct Callee {
  uint32_t flags = 0;
  int arg_words = 0;     // this included
  int return_type = 0;   // slot type code, 0 void
  uint32_t* code_word = nullptr;  // a code address, or the chain of calls waiting for it
  bool in_unit = true;   // declared by a class of this compilation unit
  bool constructor = false;  // an instance initialiser: its receiver is never null
  // invokestatic: the code word of the static initialiser to call first, or null (no check).
  uint32_t* init_check = nullptr;
  // invokevirtual, invokeinterface: dispatch through the receiver's method slots at this byte
  // offset (-1: a direct call); for an interface method, the interface class, whose slots the
  // run-time lookup finds.
  int32_t slot_offset = -1;
  uint32_t interface_class = 0;
  // invokeinterface: the one class known to implement the interface (its class address, 0 when
  // none or several) and the code word of its implementation. A receiver of exactly that class
  // is called directly after a test of its class; any other takes the lookup. Only a guess:
  // a class made later goes the long way.
  uint32_t sole_class = 0;
  uint32_t* sole_code_word = nullptr;
  // java.lang.Class.newInstance(): the call is rewritten into one of the callee that
  // TranslationEnvironment::NewInstanceChecked names, with the calling class as extra argument.
  bool class_new_instance = false;
  // Why the callee does not link (empty when it does): the call throws java.lang.Error with
  // this text, which names the missing method, when it runs, or NoClassDefFoundError where
  // failure_no_class_def says the class is missing or failed.
  std::string failure;
  bool failure_no_class_def = false;
  // A callee no class overrides whose whole body may stand in for the call (null: a call).
  const InlineBody* inline_body = nullptr;
  // A dispatched call whose synchronized body stands in for it where the receiver is of exactly
  // this class (its class address; 0: the call is direct, no test); any other receiver is
  // called through its slot.
  uint32_t inline_class = 0;
  // Every receiver of the call is of a class whose fields marked kReceiverArrayExact in the
  // body hold exactly Object[]: an image class tested for, or any receiver of a suite that
  // subclasses the callee's class nowhere.
  bool receiver_arrays_exact = false;
};

// Why an instruction does not link: the message that names the class or member, and whether
// the class is missing or failed (NoClassDefFoundError) or a member does not link (Error).
struct LinkFailure {
  std::string message;
  bool no_class_def = false;
  int field_type = 0;  // a field access: the field's storage type, as FieldAccess::type
  // checkcast and instanceof: a null object needs no class, so it answers (null, 0) and only
  // another object throws, as the JVM resolves the class only for an object to test.
  bool unless_null = false;
};

// A loadable constant: int, float bits, a long or double as two words.
struct PoolConstant {
  int type = 0;  // kSlotInt, kSlotFloat, kSlotLong, kSlotDouble, kSlotReference
  uint32_t low = 0;
  uint32_t high = 0;
};

// A resolved field as its access needs it.
struct FieldAccess {
  int type = 0;          // storage type: boolean 4, char 5, float 6, double 7, byte 8, short 9,
                         // int 10, long 11, reference 2
  uint32_t offset = 0;   // instance fields: byte offset in the object
  uint32_t address = 0;  // static fields: absolute address of the field's word(s)
  // Static fields: the code word of the static initialiser to call first (it may still be a
  // waiting-call chain), or null when the class needs no initialisation check here.
  uint32_t* init_check = nullptr;
  // A constant static field (its value kept in the field record): a get pushes the value and a
  // put stores nothing. A long or double takes both words, the others value_low alone. (The
  // two flags lie together: 28 bytes, which a few stores clear, where 32 took a memset call.)
  uint32_t value_low = 0;
  uint32_t value_high = 0;
  bool constant = false;
  // A String constant of this compilation: value_low is its object, written as an object word
  // (it lies elsewhere once the unit is laid out). Otherwise the value is a plain number (an
  // image String keeps its address).
  bool object_constant = false;
};

// A callee small enough to be translated in place of its calls: argument loads, int constants,
// dup, instance field accesses and int arithmetic without division, ending in its return; or,
// with `branches`, such steps joined by forward branches, with returns anywhere, a call of a
// static native and a throw of a new exception made by its no-argument constructor
// (inline_leaves.cpp translates it; the environment decides which callees qualify and resolves
// their fields, classes and callees from the callee's class).
struct InlineStep {
  uint8_t opcode = 0;  // iload or aload (any form: value is the argument word), iconst_0 (value is
                       // the constant), dup, getfield, putfield, an int operation, a branch
                       // (if<cond>, if_icmp<cond>, if_acmp<cond>, ifnull, ifnonnull, goto), a
                       // return, invokestatic (callee), caload (RawMemory.loadChar: the unit
                       // at base + offset, null base address 0) or athrow (the whole throw arm)
  bool label = false;  // a branch of the body lands on this step (its operand stack then empty)
  int32_t value = 0;
  int32_t target = -1;  // a branch: the step it lands on
  FieldAccess field;    // getfield, putfield
  // aastore: value is the address of Object[]'s class where the array is a field declared
  // Object[] (a Vector's elementData), 0 otherwise: an array of exactly that class takes any
  // reference, so only its class is tested before the store (ReferenceArrayStore). Its low bit
  // (kReceiverArrayExact) says the array is a field of the receiver that the image only ever
  // gives `new Object[n]` (ObjectArrayFields): where the call knows every receiver's class writes
  // it so too (Callee::receiver_arrays_exact), the store needs no test at all.
  // invokestatic: a static native; athrow: `new E; dup; invokespecial E.<init>()V; athrow` with
  // the class of E, the static initialiser making it calls first (or null) and the constructor.
  Callee callee;
  uint32_t thrown_class = 0;
  uint32_t* thrown_init_check = nullptr;
};
constexpr int32_t kReceiverArrayExact = 1;  // in an aastore step's value (class addresses are aligned)
// A step of a synchronized body where its way goes on out of line: the whole method called with
// the arguments of the call (a call of another method, or a throw arm, in the callee's code).
constexpr uint8_t kOutOfLineStep = loader::kOp_invokespecial;
struct InlineBody {
  int max_stack = 0;               // the callee's operand-stack words
  // Branches, calls of natives or throw arms: the general translation, with labels (else a
  // straight line).
  bool branches = false;
  // A synchronized instance method (always with branches): it may also hold aaload, aastore,
  // arraylength and out-of-line steps, never a call or a throw arm in line, and it stores into
  // nothing (putfield, aastore) before its last out-of-line step. Its copy runs only while the
  // receiver's lock is free or held once by the running thread, and leaves the lock as it was:
  // green threads switch only inside run-time calls, which such a copy never makes, so no other
  // thread can see whether it was taken. Any other state of the lock goes out of line.
  bool locked = false;
  uint32_t code_bytes = 0;         // the callee's bytecode, for the estimate of the caller's code
  std::vector<InlineStep> steps;   // the last one returns (or throws)
};

// A static field a static initialiser first sets to its constant value.
struct StaticConstant {
  FieldAccess field;   // the field's type and address
  PoolConstant value;  // kSlotReference: value.low is the String's address
};

// What the translator asks of the class model. Each may fail with the resolver's error,
// which binds the method to its error entry.
class TranslationEnvironment {
 public:
  virtual ~TranslationEnvironment() = default;
  virtual Status ResolveCall(int opcode, uint16_t index, Callee* out) = 0;
  virtual Status LoadableConstant(uint16_t index, PoolConstant* out) = 0;
  // The field of a getstatic, putstatic, getfield or putfield (by opcode). A put to a final field
  // of another class fails here with the linker's error.
  virtual Status ResolveField(int opcode, uint16_t index, FieldAccess* out) = 0;
  // Why ResolveField failed with an Error, for the code that throws in its place; an Error here
  // leaves the failure to the whole method.
  virtual Status FieldFailure(int opcode, uint16_t index, LinkFailure* out) {
    (void)opcode, (void)index, (void)out;
    return Status::Error("no field failures");
  }
  // The class operand of newarray (operand: the element type code; the primitive array class),
  // anewarray (operand: the element class's constant-pool index; the array class of that class),
  // new, checkcast and instanceof (operand: the class's index; that class). An Error means the
  // class cannot be resolved.
  virtual Status ClassOperand(int opcode, uint16_t operand, uint32_t* out) = 0;
  // The code word of the static initialiser that `new` of the class at `index` must call first
  // (the class's or a superclass's), or null when none is needed. Asked after ClassOperand
  // resolved the class.
  // Whether an object passes checkcast or instanceof of the class at `index` (resolved) only when
  // it is of exactly that class: the test is then one compare of the object's class.
  virtual bool ExactClass(uint16_t index) {
    (void)index;
    return false;
  }
  virtual uint32_t* NewInitCheck(uint16_t index) {
    (void)index;
    return nullptr;
  }
  // The class object a handler catches. For a class that cannot exist in this run (missing or
  // failed): the message String of the NoClassDefFoundError a throw reaching the handler raises
  // (ExceptionTableEntry), or 0, whose handler catches nothing and is left out of the table.
  virtual Status CatchClass(uint16_t index, uint32_t* out) = 0;
  // The class's static-initialiser entry (after the stub) or its error entry.
  virtual void SetStaticInitialiserEntry(uint32_t owner, uint32_t entry) = 0;

  // The callee that replaces Class.newInstance(): it takes the class and the calling class and
  // checks the caller's access to the no-argument constructor. The environment also marks the
  // calling class as instantiated from compiled code.
  virtual Status NewInstanceChecked(Callee* out) {
    (void)out;
    return Status::Error("Class.newInstanceChecked is not available");
  }
  // The static fields of `owner` that carry a constant value, which its static initialiser stores
  // before its own code runs (fields the translator reads as constants need not be listed).
  virtual Status StaticConstants(uint32_t owner, std::vector<StaticConstant>* out) {
    (void)owner;
    out->clear();
    return Status::Ok();
  }
  // The descriptor text of a packed signature ("" when not known), asked only for a failure.
  virtual std::string Descriptor(uint16_t signature) {
    (void)signature;
    return "";
  }
  // A String object holding `text` (the message of a method that could not be translated).
  virtual Status MessageString(const std::string& text, uint32_t* out) {
    (void)text, (void)out;
    return Status::Error("no String objects");
  }
  // Split mode: registers [start, end) as one code range of the method being compiled (the
  // pair (0, 0) ends the method's list); *id = the range's position in the code-range table.
  virtual Status RegisterCodeRange(uint32_t start, uint32_t end, int32_t* id) {
    (void)start, (void)end, (void)id;
    return Status::Error("no code-range table");
  }
};

// The state of translating one method: the scan of its code, its frame plan, the virtual
// operand stack, the facts, the labels, maps and exception ranges, and the results the caller
// reads afterwards. Reset() makes it fresh for a translation while every list keeps its storage
// (a translator compiles thousands of methods). The Translator derives from it privately, so
// that its members read as the translator's own.
struct MethodState {
  using Slot = StackSlot;
  struct Range {
    int entry;
    uint32_t start, end;
  };
  // The pieces a method's code lies in, in order: [start, end) each.
  struct CodePiece {
    uint32_t start, end;
  };

  void Reset();

  const std::vector<uint8_t>* code_ = nullptr;
  FramePlan plan_;
  FramePlanLists plan_lists_;  // PlanFrame's working lists, kept from method to method
  OperandStack stack_;  // the virtual operand stack (operand_stack.h)
  uint32_t temp_registers_ = 0;  // scratch registers taken by the current instruction
  std::vector<uint8_t> local_refs_;
  std::vector<uint16_t> frame_pcs_;
  std::vector<uint32_t> frame_chains_;
  size_t next_frame_ = 0;
  uint32_t pc_ = 0, start_pc_ = 0;  // the next instruction's pc and the current one's
  size_t next_index_ = 0;            // where the scan's list likely holds the instruction at pc_
  loader::BytecodeInstruction peeked_;  // NextInstruction's, for a method not decoded whole
  uint32_t return_chain_ = 0;
  uint32_t code_start_ = 0, code_length_ = 0;
  int unit_calls_with_calls_ = 0;
  bool has_calls_ = false;
  bool this_non_null_ = false;  // local 0 holds this throughout the method
  uint32_t reserved_scratch_ = 0;  // registers no scratch value may take (a leaf's locals, lr)
  // lr holds the reschedule word's address from the end of the prologue on (plan_.flag_register
  // is lr): a method with loops whose locals take every callee-saved register, no returning
  // call inside a loop and no exception handler. lr is then no scratch register, and each
  // returning call or other use of lr is followed by ReloadFlagRegister. A translation that
  // finds no way around lr is redone without (Translator::lr_flag_allowed_ false).
  bool lr_flag_ = false;
  // Why this translation failed, where CompileMethod's ladder answers the failure by translating
  // the method again with one choice fewer (kNone: any other failure, or none).
  enum class Retry : uint8_t { kNone, kLrTaken, kStretchBroken, kHeldLocalInTheWay, kInlineStack, kEntryChecks, kHeldLength };
  Retry retry_ = Retry::kNone;
  // Short-lived int locals (short_lived_locals.h) whose value a scratch register holds, from the
  // store that starts a run to its last load: the local's home is that register meanwhile
  // (plan_.local_homes), which no scratch value may take (reserved_scratch_, held_registers_).
  struct HeldLocal {
    int local;
    int reg;
    uint32_t last_load_pc;
    Location home;  // the planned home, given back at the release
  };
  // An int field of a local's object just stored from a scratch register: reading it back
  // through the same local before anything else runs (only loads of locals and of other fields
  // between) takes that register instead of memory. The register counts as held meanwhile.
  struct StoredField {
    int64_t object_tag = 0;  // 0: none
    int32_t offset = 0;
    int reg = 0;
  };
  StoredField stored_field_;
  void ForgetStoredField() { stored_field_.object_tag = 0; }
  // Per stack-map frame: the branches into it translated so far and the stored field they all
  // carry (none where they differ); the branch being placed carries stored_field_
  // (joined_fields.cpp).
  struct FrameWay {
    uint8_t ways = 0;
    StoredField field;
  };
  std::vector<FrameWay> frame_ways_;
  bool carry_field_ = false;
  // Int fields of locals' objects loaded into r0-r3 and read again through the same local while
  // nothing can write them (kept_loads.cpp), oldest first; their registers count as held.
  std::array<StoredField, 3> kept_loads_{};
  uint8_t kept_load_count_ = 0;
  void ForgetKeptLoads() {
    kept_load_count_ = 0;
    bounded_index_.object_tag = 0;
  }
  // A kept int load known below the length of the array whose tag is array_tag, as long as it
  // stays kept (an inlined body's capacity test, made unsigned: kept_loads.cpp).
  struct BoundedIndex {
    int64_t object_tag = 0;  // 0: none
    int32_t offset = 0;
    int64_t array_tag = 0;
  };
  BoundedIndex bounded_index_;
  std::vector<HeldLocal> held_;
  uint32_t held_registers_ = 0;
  bool held_any_ = false;  // a run was held in this translation (a failure retries without)
  // The short if/else being translated (ConditionalArms): the decoded index of the goto that
  // ends its first arm, the pc after its second arm, the second arm's condition.
  size_t arms_goto_ = SIZE_MAX;
  uint32_t arms_end_ = UINT32_MAX;
  arm::Condition arms_second_ = arm::kAl;
  // The call just translated was an inlined body that took the caller's test of its result
  // along (Translator::ResultTest): the instruction loop steps over the test.
  bool result_tested_ = false;
  // A throw arm of an inlined body placed after the method's epilogue, so that the body's way
  // past it falls through: its label's waiting branches and what its code needs of the state
  // at the call (the stack below the body, the locals' reference flags, the handler entries
  // whose ranges cover the call). A deque: the homes stay where they are while branches wait
  // at them (a page flush hands them over by address). A synchronized body's whole call goes
  // there too (call set): made with the arguments the body found, it jumps back to `back`.
  // The first cold_throw_count_ arms are the method's; the rest are kept from earlier methods
  // with their lists' storage, so that an arm allocates only when a method has more than any before.
  struct ColdThrow {
    uint32_t home = 0;
    const InlineStep* step = nullptr;  // null: placed in line after all
    std::vector<StackSlot> stack;
    std::vector<uint8_t> local_refs;
    std::vector<int> handler_entries;
    std::optional<Callee> call;
    int base = 0;
    int result = 0;
    uint32_t back = 0;  // the address past the body
  };
  std::deque<ColdThrow> cold_throws_;
  size_t cold_throw_count_ = 0;
  // The lists of one InlineBranchingSteps: per label (a step, and the end) its chain's home,
  // where that home is, its throw arm and how the ways into it went; the facts at the body's
  // entry. Kept from call to call, one set per level of bodies being inlined, so that a body
  // allocates only when it has more labels than any before.
  struct InlineLabelLists {
    std::vector<uint32_t> homes;
    std::vector<uint32_t*> label_homes;
    std::vector<ColdThrow*> cold;
    std::vector<uint8_t> killed_into;       // a way into the label passed a call or store
    std::vector<uint8_t> past_out_of_line;  // the label after a call out of line gone round
    std::vector<uint8_t> jumped_into;
    std::vector<int64_t> entry_null_checked;
    std::vector<std::pair<int64_t, int64_t>> entry_bounds_checked;
    std::vector<std::pair<int64_t, int32_t>> entry_known_lengths;
  };
  std::deque<InlineLabelLists> inline_label_lists_;
  size_t inline_label_level_ = 0;
  // Per local (no argument) that one instruction alone stores into (scan_.stores), what that
  // store always puts there. The verifier lets no load see the local unassigned, so the local
  // holds it wherever it is read, across frames too.
  struct AlwaysFacts {
    int32_t length = -1;     // the array length (-1 unknown)
    bool non_null = false;   // a known non-null value
    // A new array whose every element had been stored with a known non-null value, and the
    // method reads that local only for an element or the length (CodeScan::element_reads_only):
    // every aaload from it is known non-null.
    bool elements_non_null = false;
  };
  std::vector<AlwaysFacts> always_;
  // The new array an initialiser is filling (anewarray of a constant length of at most 32, then
  // dup, index, value, aastore for each element, then the store into a local): its tag (0 when
  // none is followed), how many stack slots hold it, its length and the elements stored with a
  // known non-null value (bit k for element k). Any other use of a copy ends the following.
  // serial counts the method's arrays followed, so that no two share a tag.
  struct FillingArray {
    int64_t serial = 0;
    int64_t tag = 0;
    int copies = 0;
    int32_t length = 0;
    uint32_t non_null = 0;
  };
  FillingArray filling_;
  // Counted loops whose index stays inside [lo, hi] in their bodies (loop_ranges.h).
  std::vector<LoopRange> loop_ranges_;
  LoopProofWork loop_proof_work_;
  // Per decoded instruction, the locals known non-null before it (checked_locals.h); empty in a
  // method without loops.
  std::vector<uint64_t> checked_locals_;
  CheckedLocalsWork checked_locals_work_;
  // Null checks moved to the entries of counted loops (loop_entry_checks.h), in the order of
  // their entries; the locals each makes known at its BODY; bit k: the k-th was placed.
  std::vector<LoopEntryCheck> entry_checks_;
  std::vector<CheckedLocalsAt> entry_known_;
  std::vector<uint8_t> entry_checks_entered_;  // FindLoopEntryChecks' storage
  uint64_t entry_checks_placed_ = 0;
  // Loops whose array bound's length a scratch register holds (held_lengths.h), in the order of
  // their entries; the one holding it now (-1: none), its register and the local past the
  // method's own whose home that register is meanwhile (an `aload m; arraylength` inside reads
  // it as that local); whether this translation held any.
  std::vector<HeldLength> held_lengths_;
  int held_length_ = -1;
  int held_length_local_ = -1;
  bool held_length_used_ = false;
  // What that loop holds besides (held_values.h): the locals past the method's own whose homes
  // are the element base's and the field's registers (-1: none), whether the field's load waits
  // for the loop's entry checks, and whether this translation held any.
  int held_base_local_ = -1;
  int held_field_local_ = -1;
  bool held_field_waits_ = false;
  bool held_values_used_ = false;
  // The backward branches (pcs, sorted) of short counted loops, which check for no yield.
  std::vector<uint32_t> unchecked_back_edges_;
  std::vector<int64_t> null_checked_;
  std::vector<std::pair<int64_t, int64_t>> bounds_checked_;
  std::vector<std::pair<int64_t, int32_t>> known_lengths_;
  // (local tag, class): the local's value passes checkcast of that class (type_tests.cpp).
  std::vector<std::pair<int64_t, uint32_t>> casts_known_;
  // The latest instanceof whose test branched for an instance: the frame at pc keeps what that
  // way knew of the local when no other way enters it (JoinBranchCast).
  struct BranchCast {
    uint32_t pc = UINT32_MAX;
    int64_t tag = 0;
    uint32_t cls = 0;
  };
  BranchCast branch_cast_;
  // The pieces of the method's code so far (its names for stack traces; its code ranges in split
  // mode, registered once the method is done).
  std::vector<CodePiece> pieces_;
  // The direct-callable routine calls of this translation: (BL position, link-table entry).
  std::vector<std::pair<uint32_t, uint32_t>> direct_calls_;
  uint32_t length_word_ = 0;
  bool split_ = false;
  // Exception ranges: per handler entry its open range (index into ranges_, or -1) and handler.
  std::vector<int> open_range_;
  std::vector<uint32_t> handler_address_;
  std::vector<Range> ranges_;
  uint32_t next_range_event_ = 0;  // RangeEvents: no boundary of a handler lies below this pc
  uint32_t handler_literal_ = 0;
  // Writer handles of the method's own labels whose branches were handed over at a page flush
  // (by home), the labels of lookupswitch halves being placed, and the patch of a handler-list
  // literal handed over (0 none).
  std::map<const uint32_t*, uint32_t> deferred_labels_;
  std::vector<uint32_t*> open_labels_;
  uint32_t handler_patch_ = 0;
  uint32_t handler_addend_ = 0;
  uint32_t handler_table_ = 0;
  // The lookupswitch being placed: keys, their target offsets and the default's pc; a
  // tableswitch's target offsets. Kept from switch to switch, so no list is made per switch.
  std::vector<int32_t> switch_keys_;
  std::vector<int32_t> switch_offsets_;
  uint32_t switch_default_ = 0;
  // The most a switch being placed still emits, from the room it asks for next on: a piece it
  // switches to holds them besides the code after the switch, which the estimate from the
  // bytecode left covers (a piece reserved for the request alone overran on what followed).
  uint32_t switch_code_left_ = 0;
  int store_target_ = -1;  // the local the current int result is computed into, -1 none
  // Reference argument words 4 and up of the next call (bit k - 4 for word k), for its map.
  // `end` bounds the bits set, so that a call site's map looks at none of them for the usual
  // call with its arguments in registers.
  struct OutgoingReferences {
    std::bitset<kMaxArgumentWords> bits;
    size_t end = 0;
    void set(size_t k) {
      bits.set(k);
      if (k >= end) end = k + 1;
    }
    void reset() {
      if (end != 0) bits.reset();
      end = 0;
    }
  };
  OutgoingReferences outgoing_references_;
  std::string failure_;  // why the method could not be translated (failure())
  // The latest map, recorded again at a piece switch.
  std::vector<uint32_t> last_map_;
  // The map words of the reference locals (local_refs_) alone, as last built, and the
  // map_adjust_ they were built with; stale once a local's reference-ness changes.
  std::vector<uint32_t> locals_map_;
  bool locals_map_stale_ = true;
  int32_t locals_map_adjust_ = 0;
  // The decoded instructions of a method. The decoder fills each in its place, and the places
  // are kept from method to method, so that a method's decoding neither copies nor clears them.
  class DecodedList {
   public:
    void clear() { size_ = 0; }
    size_t size() const { return size_; }
    const loader::BytecodeInstruction& operator[](size_t k) const { return items_[k]; }
    const loader::BytecodeInstruction* begin() const { return items_.data(); }
    const loader::BytecodeInstruction* end() const { return items_.data() + size_; }
    const loader::BytecodeInstruction& back() const { return items_[size_ - 1]; }
    // The next place, which the decoder then fills whole.
    loader::BytecodeInstruction& Append() {
      if (size_ == places_) {
        items_.emplace_back();
        ++places_;
      }
      return items_[size_++];
    }
    void DropLast() { --size_; }

   private:
    std::vector<loader::BytecodeInstruction> items_;
    size_t size_ = 0;
    size_t places_ = 0;  // items_.size(), which would divide by the record's size at every append
  };
  // What the frame plan and the facts need to know of the code before translating it.
  struct CodeScan {
    std::vector<uint8_t> stores;  // per local: how many instructions store into it (at most 2)
    // Per local: every load of it reads an array element or length and nothing else
    // (MarkElementReadsOnly in code_scan.cpp); empty in a method without anewarray.
    std::vector<uint8_t> element_reads_only;
    int count_words = 0;          // the most dimensions of a multianewarray
    std::vector<uint32_t> loop_weights;  // per local: FrameShape::loop_weights (empty: no loops)
    bool straight_line = true;    // only instructions a leaf without a frame may hold
    bool counted_loops = false;   // a backward if_icmplt or if_icmple: a counted loop may be proven
    bool backward_branches = false;  // a loop: its back-edges check for a yield
    bool calls_in_loops = false;     // an instruction inside a loop may make a call that returns
    bool object_arrays = false;      // an anewarray: an initialiser may fill one
    bool dispatched_calls = false;   // an invokevirtual or invokeinterface: a loop's call may test a held class
    // The locals (below kCheckedLocalsLimit) an aload pushes one or two instructions before a
    // getfield, putfield, arraylength or element load: every local the checked locals may find
    // dereferenced, and maybe more.
    uint64_t dereferenced = 0;
    std::vector<std::pair<uint32_t, uint32_t>> loops;  // {target, backward branch's pc} of each loop
    // Per loop: its back-edge weighed like the loads of locals (FrameShape::back_edge_weight
    // sums those that check for a yield).
    std::vector<uint32_t> loop_weights_by_edge;
    std::vector<std::pair<uint32_t, uint32_t>> constant_weights;  // FrameShape::constant_weights
    uint32_t extra_code = 0;  // bytecode bytes added to the code estimate for the long inline sequences
    // Per decoded instruction: the first of a group translated as one (kFused...), else 0.
    std::vector<uint8_t> fused;
    std::vector<uint8_t> fused_length;  // the instructions of each group (where fused is not 0)
    ScannedCode code;             // the loop prover's view of `decoded` and its edges (counted_loops)
    DecodedList decoded;           // every instruction, for the translation
    // The indices of the branches and switches, in order: FindFusedGroups counts the entries
    // through them, the checked locals take their edges from them.
    std::vector<uint32_t> branches;
    std::vector<uint32_t> group_starts;  // the indices of the instructions that may start a fused group
    std::vector<uint8_t> entries;  // FindFusedGroups: branches into each pc, kept from method to method
    std::vector<int32_t> depth;    // methods with loops: the loop depth at every pc
    // Methods with loops: the decoded instructions [loop_first, loop_end) from the first loop's
    // start to the last loop's backward branch; the depth is 0 everywhere else.
    size_t loop_first = 0, loop_end = 0;
  };
  CodeScan scan_;
  ReusedValues reused_;  // float and double results used again (reused_values.h)
  ShortLivedLocals short_lived_;  // empty where no run may be held
  // The classes that loops' interface calls guess (WeighGuessedClasses), loaded as object
  // literals where a register holds one.
  std::vector<uint32_t> guessed_classes_;
  int32_t map_adjust_ = 0;  // bytes by which sp is still above its final place (prologue check)
};

class Translator : public EmitterClient, private MethodState {
 public:
  // Borrows writer, routines and environment.
  // options: kOptionSplitRanges or 0.
  Translator(ImageWriter* writer, const TranslatorRoutines& routines, TranslationEnvironment* env,
             int callee_saved = 6, uint32_t options = 0);

  ArmEmitter& emitter() { return emitter_; }

  // Compiles one method and installs its code (binding the calls that waited for it). A method
  // that cannot be translated is bound to its error entry; only CompilerOutOfMemory and
  // fatal stops are passed on.
  Status CompileMethod(const MethodSource& method);

  // Page-flush hand-over of a paged writer, before the pages below limit are written out: the
  // waiting calls below limit of a method's code word (code_word: its home) go to the writer
  // as deferred call sites, completed once the method's code is installed.
  Status SettleCodeWord(uint32_t* code_word, uint32_t limit);
  // The same for the translator's own chains: the far-branch stubs', the calls that waited for
  // the method being compiled, and the method's labels still waiting (branches to stack-map
  // frames, the return point, a lookupswitch's upper half), so a method may be longer than the
  // writer's ring. The handler-list literal, once below limit, is completed through a patch.
  Status SettleOwnChains(uint32_t limit);

  // Start and length of the last compiled method's code, its frame plan and handler list.
  uint32_t code_start() const { return code_start_; }
  uint32_t code_length() const { return code_length_; }
  // The pieces the last compiled method's code lies in, in order: [start, end) each.
  using CodePiece = MethodState::CodePiece;
  const std::vector<CodePiece>& pieces() const { return pieces_; }
  const FramePlan& plan() const { return plan_; }
  uint32_t handler_table() const { return handler_table_; }
  // What the method's length word receives: min(code length, 0xFFFF), or in split mode the
  // first code-range id when the code was registered in ranges (then split_into_ranges(): the
  // method gets kMethodSplitIntoRanges). 0 for a method bound to its error entry.
  uint32_t length_word() const { return length_word_; }
  bool split_into_ranges() const { return split_; }
  // Why the last method could not be translated (it was bound to its failure entry); empty
  // when it was translated.
  const std::string& failure() const { return failure_; }
  // How often each ladder step translated a method again, over every method compiled so far.
  const RetranslationCounts& retranslations() const { return retranslations_; }
  // The next CompileMethod's first try is made with these choices instead of all of them
  // allowed (a try that fails still goes down the ladder from there). Once.
  void StartFrom(const LadderChoices& choices) { start_from_ = choices; }
  // The choices the last method's code was translated with (its first try's when it failed).
  const LadderChoices& last_choices() const { return last_choices_; }

  // EmitterClient.
  Status RecordCallSite(uint32_t return_address, int depth) override;
  uint32_t ContinuationEstimate() override;
  Status PieceSwitched(uint32_t piece_start, uint32_t end, uint32_t next_start) override;
  void HandlerTableLiteralPlaced(uint32_t position, uint32_t addend) override;

 private:
  // The family structs (FamilySteps in instruction_support.h): each family file keeps in its own
  // the helpers that only it calls; what the families share is declared below.
  friend struct LongFloatFamily;
  friend struct SwitchFamily;
  friend struct ConstantsLocalsStackFamily;
  friend struct BranchFamily;
  friend struct IntArithmeticFamily;
  friend struct CallFamily;
  friend struct FieldArrayFamily;
  friend struct CodeMapFamily;
  friend struct DriverFamily;
  friend struct TypeTestFamily;

  // Ends the try of a leaf without a frame: the method is translated again with its frame (as
  // after any Error of the try).
  Status LeafNeedsFrame();
  Status Instruction(const loader::BytecodeInstruction& in);
  // An instruction the reused-values scan gave a role (decoded index k): a producer keeps its
  // result in its value's local, a consumer loads it from there.
  Status ReusedInstruction(const loader::BytecodeInstruction& in, size_t k);

  // Operand stack: its registers (virtual_stack.cpp).
  uint32_t HeldRegisters(int below) const;
  uint32_t HeldBesideKeptLoads(int below) const;  // the same but the kept loads' registers
  // The current instruction lies inside a loop.
  bool InLoop() const {
    return !scan_.loops.empty() && start_pc_ < scan_.depth.size() && scan_.depth[start_pc_] > 0;
  }
  // The register holding the slot's value, loading it into a scratch register when needed.
  // Inline for a value that has a register already (most calls).
  Status Register(int slot, int* reg) {
    Slot& s = stack_[slot];
    if (s.kind == kInScratch) {
      *reg = s.value;
      temp_registers_ |= 1u << s.value;
      return Status::Ok();
    }
    if (s.kind == kInLocal || s.kind == kInHome) {
      Location at = s.kind == kInLocal ? plan_.Local(s.value) : plan_.Slot(slot);
      if (at.in_register()) {
        *reg = at.reg;
        return Status::Ok();
      }
    }
    return RegisterLoaded(slot, reg);
  }
  // Register for the other values: a constant held since the prologue, else a scratch register
  // loaded with the value.
  Status RegisterLoaded(int slot, int* reg);
  Status ChooseRegister(int slot, int* reg);
  Status ChooseFree(uint32_t avoid, int* reg);
  Status Spill(int slot);
  Status StoreHome(int reg, const Location& at);
  Status LoadInto(int reg, int slot);
  // The register holding constant `value` since the prologue (kNoRegister: none).
  int ConstantRegister(uint32_t value) const;
  Status Canonicalise(int below, int kept);
  // A parallel move into registers: (destination register, slot) pairs, at most the four
  // argument registers, kept in place because every call and branch target makes one.
  struct RegisterMoves {
    static constexpr int kMax = 4;
    struct Move {
      int dst, slot;
    };
    Move items[kMax];  // the first `count` are set
    int count = 0;
    void Add(int dst, int slot) {
      assert(count < kMax);
      items[count++] = {dst, slot};
    }
    const Move* begin() const { return items; }
    const Move* end() const { return items + count; }
  };
  Status MoveSlotsTo(const RegisterMoves& moves, uint32_t avoid);
  Status MaterialiseReferents(int local);
  // A reference slot that cannot be null: an object constant, this while it is unchanged, a
  // new object, or a value whose origin is in the null-checked list.
  // Inline: asked for every access through a reference.
  bool KnownNonNull(int slot) const {
    const Slot& s = stack_[slot];
    if (s.kind == kObjectConstant || s.non_null) return true;
    if (s.kind == kInLocal && s.value == 0 && this_non_null_) return true;
    if (s.kind == kInLocal && s.value >= 0 && static_cast<size_t>(s.value) < always_.size() &&
        always_[static_cast<size_t>(s.value)].non_null) {
      return true;
    }
    if (s.tag == 0) return false;
    for (int64_t tag : null_checked_) {
      if (tag == s.tag) return true;
    }
    return false;
  }

  // Fact lists: tags known non-null, (array tag, index tag) pairs already bounds-checked, and
  // the known lengths of arrays in locals. They hold between stack-map frames only.
  // Inline: at every frame and method start.
  void ClearFacts() {
    null_checked_.clear();
    bounds_checked_.clear();
    known_lengths_.clear();
    casts_known_.clear();
  }
  void NoteNonNull(int64_t tag);
  void NoteChecked(int slot);  // the slot's value passed a null check
  void EnterCheckedLocals(uint64_t locals);  // at a frame: these locals are known non-null
  void ForgetLocal(int n);     // local n changes
  void ForgetField(int32_t offset);  // a reference field at this offset changes
  void ForgetFieldFacts();     // after a call: any field may have changed
  bool BoundsKnown(int64_t array_tag, int64_t index_tag);
  // The index slot holds the index of a proven counted loop, inside its body, and the bound
  // the loop checks keeps it below the array's length.
  bool IndexInLoopBounds(int array_slot, int index_slot) const;
  int32_t KnownLength(int slot) const;
  // The array initialiser being followed (filling_): StartFilling at its anewarray, FollowFilling
  // at every instruction boundary (a copy gone other than by FillElement ends it), FillElement
  // at an aastore, FilledInto at the store into local n.
  void FollowFilling();
  void FillElement();
  void FilledInto(int n);

  // Bytecode families (Instruction picks one by the row's family in bytecodes.def).
  // Inline: the loads of locals are the most frequent instructions. The slot's tag names local
  // n (n + 1, see the tags in instruction_support.h).
  [[gnu::always_inline]] Status LoadLocal(int type, int n) {
    stack_.Push(kInLocal, n, type);
    if (type == kSlotLong || type == kSlotDouble) {
      stack_.Push(kInLocal, n + 1, type == kSlotLong ? kSlotLongHigh : kSlotDoubleHigh);
      return Status::Ok();
    }
    Slot& s = stack_.Peek(0);
    s.tag = n + 1;
    if (type == kSlotReference) {
      for (const auto& [tag, length] : known_lengths_) {
        if (tag == s.tag) s.length = length;
      }
      if (static_cast<size_t>(n) < always_.size() && always_[static_cast<size_t>(n)].length >= 0) {
        s.length = always_[static_cast<size_t>(n)].length;
      }
    }
    return Status::Ok();
  }
  // The constants, locals and stack family (constants_locals_stack.cpp).
  Status ConstantInstruction(const loader::BytecodeInstruction& in);
  Status LocalStoreInstruction(const loader::BytecodeInstruction& in);  // xstore, iinc
  Status StackInstruction(int op);
  Status StoreLocal(int type, int n);
  // At an instruction boundary: the held locals past their last load whose value no slot still
  // reads (or, where a frame starts or the next instruction is not a simple int one, after
  // such slots took a copy) get their planned home back.
  Status ReleaseHeldLocals(bool frame, int next_op);
  Status ResultRegister(int base, uint32_t operands, bool one_instruction, int* d);
  void PushIntResult(int d);
  Status IntInstruction(int op);       // the int arithmetic family (int_arithmetic.cpp)
  Status LongFloatInstruction(int op);  // the long and float family (long_float.cpp)
  Status Shifted(int d, int x, arm::Shift shift, unsigned count);
  const loader::BytecodeInstruction* NextInstruction();  // null where a frame starts
  // direct: an arithmetic routine, whose call the writer may aim past the link table.
  Status CallRoutine(uint32_t address, int arg_words, int result_type, bool direct = false);
  Status PrepareCall(int arg_words, int* live);
  Status InlineMonitor(bool enter, bool non_null, int map_depth);  // the object in r0
  void BindResult(int result_type);
  Status Invoke(int op, uint16_t index);
  // A direct call whose callee's body is translated in its place (inline_leaves.cpp).
  bool CanInline(const Callee& callee);
  Status InlineCall(const Callee& callee, bool check_receiver);
  Status InlineSteps(const InlineBody& body, int base);
  Status InlineStraightStep(const InlineStep& step, int base);
  // The caller's test of an inlined body's int result taken along with the body: ifeq or ifne
  // right after the call, forward to target, no other way entering it (ResultTestAfter).
  struct ResultTest {
    int opcode = 0;
    uint32_t target = 0;
  };
  bool ResultTestAfter(const Callee& callee, int base, ResultTest* out);
  Status InlineBranchingSteps(const Callee& callee, int base, const ResultTest* test);
  // Step k loads an int argument that the instruction after it may read in its register home.
  bool ReadInHome(const InlineBody& body, size_t k, int base);
  static size_t OutOfLineCallAhead(const InlineBody& body, size_t from);
  // An inlined body's aaload just before its areturn loads into the body's result register.
  int element_into_ = arm::kNoRegister;
  bool ElementIntoFree(int reg, int array_slot) const;
  // A synchronized body's entry: the receiver's class and lock tested, out of line unless both
  // let the copy run.
  Status LockedEntry(const Callee& callee, int base, uint32_t* out_of_line);
  // The call a synchronized body's copy leaves: made with the arguments as they were at its
  // entry, its result into `result`.
  Status OutOfLineCall(const Callee& callee, const std::vector<Slot>& arguments, int base, int result);
  ColdThrow* NewColdThrow(const InlineStep* step, int depth);
  Status PlaceColdThrows();  // after the epilogue: the arms some branch leads to
  Status InlineThrow(const InlineStep& step);
  Status InlineRawCharLoad();
  Status InvokeCallee(int op, const Callee& callee);
  Status InlineResult(int base);
  Status InScratch(int from, int chosen_for, Slot* slot);
  Status ThrowLinkFailure(const LinkFailure& failure, int arg_words, int result_type, uint32_t fallback);
  Status FieldOp(int op, uint16_t index);
  Status InitCheck(uint32_t* entry);
  Status ArrayOp(int op);
  // aastore; object_array_class: Object[]'s class where the array is likely exactly one (else 0).
  Status ReferenceArrayStore(uint32_t object_array_class = 0);
  Status FinishReferenceStore(const MemOperand& at, int live);
  Status ArrayLength();
  // Held lengths (held_lengths.h): at decoded instruction `next`, the length loaded where a
  // loop starts, and the register given back after its closing branch.
  Status HoldLengthAt(size_t next);
  Status ReleaseHeldLength(size_t next);
  // Held values (held_values.h, held_value_code.cpp): taken where the length is (the array in
  // `array`, at the loop's entry `next`); the field's load after the entry checks that make its
  // object known (jumped: they fell into BODY); both made again after the back-edge's yield
  // (and the bytes that takes); an element of the held array through the base (the register,
  // else kNoRegister); a getfield or putfield of the held field's offset.
  Status HoldValuesAt(const HeldLength& h, int array, size_t next);
  Status LoadWaitingField(bool jumped);
  Status LoadHeldField(bool guarded);
  Status HeldSource(int n, int reg, int* source);
  Status ReloadHeldValues();
  uint32_t HeldReloadBytes() const;
  int HeldElementBase(int array_slot, int index_slot, int op) const;
  Status HeldFieldAccess(bool put, const FieldAccess& field, int object, bool* done);
  Status ClassCall(int op, uint16_t operand);
  // checkcast or instanceof of the resolved class cls (type_tests.cpp); the casts known to pass.
  Status TypeTest(int op, uint16_t operand, uint32_t cls);
  void NoteCast(int64_t tag, uint32_t cls);
  bool CastKnown(int64_t tag, uint32_t cls) const;
  // At the frame just started (falls_in: the code before falls into it).
  void JoinBranchCast(bool falls_in);
  Status NewObject(uint32_t cls, uint32_t* init_check);
  Status MultiNewArray(uint16_t index, int dimensions);
  Status StoreStaticConstants(const std::vector<StaticConstant>& constants);
  Status FieldAccessOp(int op, const FieldAccess& field);
  Status BranchOp(int op, int32_t offset);
  Status BackwardYieldCheck();  // before a backward branch the loop form does not fold it into
  bool UncheckedBackEdge(uint32_t pc) const;
  Status TableSwitch(const loader::SwitchTable& table);
  Status LookupSwitch(const loader::SwitchTable& table);
  Status ReturnValue(int op);
  Status CallTarget(uint32_t* home);  // BL joining a chain home
  // Loads lr with the reschedule word's address again after a call or a use of lr, when lr
  // holds it (lr_flag_). Inline: asked after every call, and lr seldom holds the address.
  Status ReloadFlagRegister() {
    if (!lr_flag_) return Status::Ok();
    return emitter_.LoadLiteral(arm::lr, routines_.emitter.reschedule_word, LiteralKind::kDataAddress);
  }
  // Labels: a chain home of branches waiting for a place in this method. BindLabel binds the
  // waiting branches here, those handed to the writer at a page flush included.
  Status BindLabel(uint32_t* home, uint32_t* bound);
  // A method that failed after a page flush: the sites handed over still need a value.
  void DropDeferredLabels();

  // Stack-map frames.
  void EnterFrame(int frame);
  Status BranchToFrame(arm::Condition cond, uint32_t pc);
  // A stored field across forward branches and the frames they join at (joined_fields.cpp): the
  // decoded instruction `next` leaves it in its register; a branch to the frame noted; at the
  // frame just started, the field all its ways hold (fall_in: the fall's, where the code falls in).
  bool KeepsStoredField(size_t next) const;
  void NoteWayToFrame(int frame);
  void JoinStoredField(size_t next, bool falls_in, const StoredField& fall_in);
  // Loaded int fields kept in their registers (kept_loads.cpp): op (its branch offset) with the
  // operand stack as it stands leaves them; the decoded instruction `next` does.
  void NoteKeptLoad(int64_t object_tag, int32_t offset, int reg);
  int KeptLoadRegister(int64_t object_tag, int32_t offset) const;
  uint32_t KeptLoadRegisters() const;
  bool KeptLoadIn(int reg, StoredField* out) const;  // the kept load in reg, if any
  bool IndexBelowKeptLength(int array_slot, int index_slot) const;
  void ForgetKeptLoadIn(int reg);
  bool LeavesKeptLoads(int op, int32_t branch, bool compare_in_place) const;
  bool KeepsKeptLoads(size_t next) const;
  int ResultBesideKeptLoad(int first, int base);
  void KeptLoadGivesWay(int slot);  // ChooseRegister's choice for slot, made as if none were kept

  // Exception ranges.
  void RangeEvents(uint32_t pc) {
    // Asked at every instruction; most have no handler boundary.
    if (pc >= next_range_event_) RangeEventsAt(pc);
  }
  void RangeEventsAt(uint32_t pc);
  Status EmitHandlerTable();

  ImageWriter* writer_;
  TranslatorRoutines routines_;
  TranslationEnvironment* env_;
  int callee_saved_;
  uint32_t options_;
  ArmEmitter emitter_;
  // The method being compiled.
  const MethodSource* method_ = nullptr;
  // Leaves without a frame: a straight-line method is first tried without one (plan_.leaf);
  // a call site or a spill ends the try and the method is translated again with its frame, in
  // the same piece when the try did not leave it.
  bool leaf_allowed_ = true;
  bool keep_piece_ = false;
  // A translation that finds no way around lr holding the reschedule word's address (lr_flag_)
  // is redone without.
  bool lr_flag_allowed_ = true;
  bool inline_allowed_ = true;  // small callees' bodies stand in for their calls (CanInline)
  bool inlined_any_ = false;    // one did in a try of this method
  bool inlining_ = false;       // such a body is being translated (InlineCall)
  // The bytecode of the bodies with branches inlined in a try, and what a try after one that
  // overran its piece adds to the method's own for the estimate of its code.
  uint32_t inlined_bytes_ = 0;
  uint32_t inlined_estimate_ = 0;
  // Operand-stack words the frame has beyond max_stack for the bodies with branches, and how
  // many the first such body that wants some found it wanted beyond them (the try then ends,
  // and the method is translated again with them); deeper_body_met_: a try met that body.
  int inline_stack_ = 0;
  int inline_stack_wanted_ = 0;
  bool deeper_body_met_ = false;
  RetranslationCounts retranslations_{};
  LadderChoices start_from_;
  LadderChoices last_choices_;
  // Fails the translation for one of the ladder's reasons (retry_), with the text a method that
  // fails for good would show.
  Status RetryWithout(Retry reason);
  // A translation whose if/else arms emit what cannot run conditionally
  // (ArmEmitter::kStretchBroken) is redone with branches.
  bool arms_allowed_ = true;
  // Null checks may move to loops' entries; a translation that reaches a loop's BODY without
  // having placed its entry's checks (a shape the instruction loop did not expect) is redone
  // without them.
  bool entry_checks_allowed_ = true;
  // Loops may hold their bound's length in a scratch register; a translation that met a call
  // inside such a loop, or ran short of registers while holding one, is redone without.
  bool held_lengths_allowed_ = true;
  // Such loops may hold their element base and a field too; a translation that failed while
  // holding them is redone without (the length alone first).
  bool held_values_allowed_ = true;
  // The scratch registers a short-lived local's run may be held in: r0-r3, then (after a
  // translation met a branch layout or a register shortage it could not meet) r2 and r3, then
  // none.
  uint32_t hold_registers_allowed_ = 0xF;
  // Calls waiting for the method being compiled (its code word's chain on entry).
  uint32_t waiting_ = 0;
  // Writer handles of code words whose calls were handed over at a page flush (kept from
  // method to method: the calls wait for a method compiled later).
  std::map<const uint32_t*, uint32_t> deferred_calls_;

  // env: for the int constants of ldc inside loops (null: those are not weighed).
  static void ScanCode(const std::vector<uint8_t>& code, int locals, TranslationEnvironment* env, CodeScan* out);
  static void FindFusedGroups(CodeScan* scan);
  // depth: the loop depth at every pc.
  static void WeighLoopConstants(const std::vector<int32_t>& depth, CodeScan* scan, TranslationEnvironment* env);
  // The instructions a fused group at decoded index k spans (0: none there, or a handler
  // boundary inside it).
  size_t FusedLength(size_t k) const {
    return k < scan_.fused.size() && scan_.fused[k] != 0 ? GroupLength(k) : 0;
  }
  size_t GroupLength(size_t k) const;  // FusedLength where a group starts
  Status BooleanFromCompare(const loader::BytecodeInstruction& branch, int when_false, int when_true);
  Status TestAndBranch(int op, const loader::BytecodeInstruction& branch);
  Status BooleanFromBitTests(const loader::BytecodeInstruction* group, size_t count);
  // `(x & 2^k) != 0` (iand; ifeq|ifne; iconst; goto; iconst) as the bit itself where that is
  // shorter than the test: *done, else nothing emitted.
  Status BooleanFromOneBit(const loader::BytecodeInstruction* group, bool* done);
  Status MultiplyAdd(const loader::BytecodeInstruction* group, size_t count);
  // group[from, to) one by one, as the instruction loop translates them.
  Status PlainInstructions(const loader::BytecodeInstruction* group, size_t from, size_t to);
  Status ConditionalIncrement(const loader::BytecodeInstruction* group, size_t count);
  // The flags of a test and its branch (ifeq or ifne after iand, ixor or ior; an int compare
  // alone): *taken holds where the branch is taken. The operands leave the stack.
  Status BranchFlags(const loader::BytecodeInstruction* test, size_t count, arm::Condition* taken);
  // A short if/else (FindFusedGroups) whose test and branch are group[0, count): its arms run
  // as conditional instructions, without a branch. GroupLength's for such a group: count, or 0
  // where it is translated with branches (arms_allowed_ off, operands below the test's on the
  // stack, a handler boundary inside).
  Status ConditionalArms(const loader::BytecodeInstruction* group, size_t count);
  size_t ArmsLength(size_t k, size_t count) const;
  void SecondArm();
  void EndArms();
  void WeighGuessedClasses(CodeScan* scan);
  // A constant register value that is the address of a class a loop's interface call guesses
  // (loaded as an object literal), not an int.
  bool GuessedClassConstant(uint32_t value) const {
    return std::find(guessed_classes_.begin(), guessed_classes_.end(), value) != guessed_classes_.end();
  }
  int GuessedClassRegister(uint32_t address) const;
  // The flags of ifeq/ifne on x & y (iand), x ^ y (ixor) or, op 0, on the top slot itself,
  // set under `when`; the operands are popped.
  Status BitTestFlags(int op, arm::Condition when);
  Status ShiftIntoOperand(const loader::BytecodeInstruction* group, size_t count);
  Status RemainderThenQuotient(const loader::BytecodeInstruction* group, size_t count);
  Status Compare(int op, int operands, arm::Condition* cond);
  // A loop's entry checks (loop_entry_checks.h): the condition translated once more, and where
  // it lets the body run, the null checks of the locals; *jumped: falls into BODY (ecj's goto done).
  Status LoopEntryCheckCode(const LoopEntryCheck& check, bool* jumped);
};

}  // namespace mivo::compiler
