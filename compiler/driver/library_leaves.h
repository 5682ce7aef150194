// The class library's leaves for the compilations outside the image: the bodies of the image
// methods a suite may call directly (static, final, or of a final class, and visible to it) that
// qualify to stand in for their calls (InlineBodies), and the synchronized bodies of the others,
// which stand in behind a test of the receiver's class, written by the image builder into a table
// of the run-time image, so that a suite compiled on the device inlines String.charAt or
// String.length as the image's own code does.
//
// The table holds each body already resolved: field offsets, the callees' code addresses and
// shapes, the thrown classes' addresses, all of the image they were written into. It lies inside
// the bytes the image's identity word covers, and so does the code of every method it describes:
// a stored image compiled against one image (whose identity it carries) is refused by any other,
// so an inlined body cannot outlive the library it came from.
//
// Layout (little-endian words, the table 4-aligned): a LeafTableHeader, leaf_count LeafRecords
// sorted by code address, then step_count LeafStepRecords; a leaf's steps are the run
// [first_step, first_step + step_count). Reading checks every record against the table's end and
// every body for the shape InlineBodies makes (the step kinds, forward branches onto labels, the
// operand stack as the translation needs it), so a damaged table inlines nothing rather than
// something malformed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "compiler/translator/translator.h"

namespace mivo::compiler {

struct LeafTableHeader {
  uint32_t leaf_count;
  uint32_t step_count;
};
static_assert(sizeof(LeafTableHeader) == 8);

struct LeafRecord {
  uint32_t code;         // the method's code address: the key
  uint32_t first_step;
  uint16_t step_count;
  uint8_t arg_words;     // this included: a call of another shape never takes the body
  uint8_t max_stack;
  uint16_t code_bytes;
  uint8_t branches;      // InlineBody::branches
  uint8_t kind;          // kLeafLocked, kLeafNoImageOverrider (a table written before holds 0 there)
};
constexpr uint8_t kLeafLocked = 1;             // InlineBody::locked
// No class of the image overrides the method: a unit none of whose classes does either may
// call it directly (a closed suite never meets a receiver from elsewhere).
constexpr uint8_t kLeafNoImageOverrider = 2;
static_assert(sizeof(LeafRecord) == 16);
static_assert(offsetof(LeafRecord, code_bytes) == 12);

struct LeafStepRecord {
  uint8_t opcode;
  uint8_t label;
  uint8_t field_type;       // getfield, putfield: FieldAccess::type
  uint8_t callee_return;    // invokestatic, athrow: the callee's return slot type
  int32_t value;
  int32_t target;
  uint32_t field_offset;    // getfield, putfield: the instance field's offset
  uint32_t callee_code;     // invokestatic: a static native's code; athrow: the constructor's
  uint32_t callee_flags;
  uint32_t thrown_class;    // athrow: the class object of the exception made
  uint8_t callee_arg_words;
  uint8_t reserved[3];
};
static_assert(sizeof(LeafStepRecord) == 32);
static_assert(offsetof(LeafStepRecord, callee_arg_words) == 28);

// One leaf the image builder offers: the body of the method whose code starts at code.
struct LibraryLeaf {
  uint32_t code = 0;
  int arg_words = 0;
  const InlineBody* body = nullptr;
  bool no_image_overrider = false;  // a method that may be dispatched, which no image class overrides
};

// The table's bytes. A body that holds what the table cannot say (an initialisation check, a
// static field, a callee that is dispatched, not linked or still waiting for its code) and a code
// address offered twice are left out: their calls stay calls.
std::vector<uint8_t> EncodeLeafTable(std::vector<LibraryLeaf> leaves);

// What a compilation outside the image asks: the body that may stand in for a direct call of
// the image method at code with arg_words argument words, or null.
class LibraryLeaves {
 public:
  virtual ~LibraryLeaves() = default;
  virtual const InlineBody* Find(uint32_t code, int arg_words) = 0;
  // Whether the image says no class of its own overrides the method of the leaf at code.
  virtual bool NoImageOverrider(uint32_t code) const { return false; }
};

// The table read where it lies: size bytes from table (up to the image's end). Bodies are
// decoded when first asked for and kept, with their callees' code words, for the reader's life.
class LeafTable : public LibraryLeaves {
 public:
  // Borrows table; an empty or damaged header leaves the reader without leaves.
  LeafTable(const uint8_t* table, uint32_t size);

  const InlineBody* Find(uint32_t code, int arg_words) override;
  // Asked after Find of the same code (a leaf never found is taken as overridden).
  bool NoImageOverrider(uint32_t code) const override;
  uint32_t leaf_count() const { return leaf_count_; }

 private:
  struct Decoded {
    int arg_words = 0;
    bool no_image_overrider = false;
    InlineBody body;
    std::vector<uint32_t> code_words;  // the callees' code words, one a step (never resized)
  };
  bool Decode(const LeafRecord& leaf, Decoded* out) const;

  const uint8_t* table_;
  uint32_t leaf_count_ = 0;
  uint32_t step_count_ = 0;
  // By code address; null: refused (damaged, or another shape was asked).
  std::unordered_map<uint32_t, std::unique_ptr<Decoded>> decoded_;
};

}  // namespace mivo::compiler
