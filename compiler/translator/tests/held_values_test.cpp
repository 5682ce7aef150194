// Held values on hand-assembled bytecode: which held-length loops read their array's elements,
// and which int field each may hold (a table of bodies): the one read most, through the loop's
// own reads or a body translated in place of its call, none where a store may write it or its
// object changes.
#include <gtest/gtest.h>

#include "compiler/translator/held_values.h"
#include "compiler/translator/tests/bytecode_asm.h"

namespace mivo::compiler {
namespace {

constexpr int kIconst0 = 0x03, kIload2 = 0x1C, kIload3 = 0x1D, kAload = 0x19, kAload0 = 0x2A, kAload1 = 0x2B,
              kIaload = 0x2E, kAaload = 0x32, kIstore2 = 0x3D, kIstore3 = 0x3E, kAstore = 0x3A, kAstore0 = 0x4B,
              kPop = 0x57, kIadd = 0x60, kIinc = 0x84, kIfIcmplt = 0xA1, kGoto = 0xA7, kReturn = 0xB1,
              kGetfield = 0xB4, kPutfield = 0xB5, kInvokevirtual = 0xB6, kArraylength = 0xBE;

// Fields by constant-pool index: the index is the offset, an int field below 90. Calls: index 5
// reads offset 8 of both its arguments, index 6 reads it of its receiver and writes it, any
// other has no body to stand in.
class Model final : public HeldValuesModel {
 public:
  bool InstanceField(int, uint16_t index, uint32_t* offset, bool* is_int) override {
    *offset = index;
    *is_int = index < 90;
    return true;
  }
  bool InlinedFields(int, uint16_t index, int* arg_words, std::vector<BodyField>* fields) override {
    fields->clear();
    *arg_words = 2;
    if (index == 5) {
      fields->push_back({0, 8, true, false});
      fields->push_back({1, 8, true, false});
    } else if (index == 6) {
      fields->push_back({0, 8, true, false});
      fields->push_back({-1, 8, true, true});
    }
    return index == 5 || index == 6;
  }
};

// for (j = 0; j < a.length; j++) { <body> } over local 1 in ecj's shape, its length held.
HeldLength Find(std::initializer_list<int> body) {
  Asm a;
  a.op({kIconst0, kIstore3}).branch(kGoto, "cond").label("body").op(body).op({kIinc, 3, 1});
  a.label("cond").op({kIload3, kAload1, kArraylength}).branch(kIfIcmplt, "body");
  a.op({kReturn});
  const std::vector<uint8_t> code = a.Done();
  const std::vector<loader::BytecodeInstruction> decoded = Decode(code);
  const std::vector<loader::ExceptionHandler> handlers;
  std::vector<HeldLength> held;
  FindHeldLengths(decoded, ProveLoopRanges(code, &handlers), &handlers, &held);
  if (held.size() != 1) return HeldLength{};
  Model model;
  FindHeldValues(decoded, &model, &held);
  return held[0];
}

TEST(HeldValues, WhatALoopHolds) {
  struct Case {
    const char* what;
    std::initializer_list<int> body;
    bool base;
    int object;
    uint32_t offset;
  };
  const Case cases[] = {
      {"an element read", {kAload1, kIload3, kIaload, kIstore2}, true, -1, 0},
      {"an element stored", {kAload1, kIload3, kIload2, 0x4F}, true, -1, 0},
      {"the field read most",
       {kAload0, kGetfield, 0, 12, kAload0, kGetfield, 0, 8, kIadd, kAload0, kGetfield, 0, 8, kIadd, kIstore2}, false,
       0, 8},
      {"not an int field", {kAload0, kGetfield, 0, 95, kPop}, false, -1, 0},
      {"its offset written through an element",
       {kAload0, kGetfield, 0, 8, kIstore2, kAload1, kIload3, kAaload, kIload2, kPutfield, 0, 8}, true, -1, 0},
      {"its object stored in the loop",
       {kAload1, kIload3, kAaload, kAstore0, kAload0, kGetfield, 0, 8, kIstore2}, true, -1, 0},
      {"read by a body in place of its call, through the receiver",
       {kAload1, kIload3, kAaload, kAstore, 4, kAload0, kAload, 4, kInvokevirtual, 0, 5, kPop}, true, 0, 8},
      {"the body writes its offset",
       {kAload1, kIload3, kAaload, kAstore, 4, kAload0, kAload, 4, kInvokevirtual, 0, 6, kPop}, true, -1, 0},
      {"a call without a body in place",
       {kAload0, kGetfield, 0, 8, kIstore2, kAload0, kAload1, kInvokevirtual, 0, 7, kPop}, false, -1, 0},
  };
  for (const Case& c : cases) {
    const HeldLength h = Find(c.body);
    ASSERT_EQ(h.array, 1) << c.what;
    EXPECT_EQ(h.base, c.base) << c.what;
    EXPECT_EQ(h.field_object, c.object) << c.what;
    if (c.object >= 0) EXPECT_EQ(h.field_offset, c.offset) << c.what;
  }
}

}  // namespace
}  // namespace mivo::compiler
