// Prologues and epilogues disassembled by the cross toolchain's objdump and compared with
// checked-in listings (MIVO_UPDATE_GOLDEN=1 rewrites them; review the difference first).
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "compiler/emitter/tests/flat_writer.h"
#include "compiler/translator/translator.h"
#include "compiler/translator/tests/disassemble.h"

namespace mivo::compiler {
namespace {

constexpr uint32_t kBase = 0x40000000;
constexpr uint32_t kClass = 0x55000100;

TranslatorRoutines Routines() {
  TranslatorRoutines r;
  r.emitter.throw_null_pointer = 0x40100000;
  r.emitter.throw_array_index = 0x40100010;
  r.emitter.yield = 0x40100020;
  r.emitter.throw_error = 0x40100030;
  r.emitter.throw_no_class_def = 0x40100040;
  r.emitter.reschedule_word = 0x55800040;
  r.check_stack = 0x40100100;
  r.check_stack_large = 0x40100110;
  r.monitor_enter = 0x40100120;
  r.monitor_exit = 0x40100130;
  r.initialize_class = 0x40100140;
  r.athrow = 0x40100150;
  return r;
}

class NoEnvironment : public TranslationEnvironment {
 public:
  Status ResolveCall(int, uint16_t, Callee*) override { return Status::Error(); }
  Status LoadableConstant(uint16_t, PoolConstant*) override { return Status::Error(); }
  Status CatchClass(uint16_t, uint32_t* out) override {
    *out = 0x55000200;
    return Status::Ok();
  }
  void SetStaticInitialiserEntry(uint32_t, uint32_t entry) override { clinit_entry = entry; }
  uint32_t clinit_entry = 0;
};

struct Listed {
  std::vector<uint8_t> code;
  std::vector<loader::ExceptionHandler> handlers;
  loader::StackMap map;
  MethodSource method;
};

void ExpectListing(const std::string& name, Listed& l) {
  std::vector<uint8_t> memory(1 << 16);
  testing::FlatWriter writer(kBase, memory.data(), static_cast<uint32_t>(memory.size()));
  NoEnvironment env;
  Translator t(&writer, Routines(), &env);
  uint32_t code_word = 0;
  l.method.owner = kClass;
  l.method.code = &l.code;
  l.method.handlers = &l.handlers;
  l.method.stack_map = &l.map;
  l.method.code_word = &code_word;
  ASSERT_TRUE(t.CompileMethod(l.method).ok());
  ASSERT_EQ(code_word, kBase) << name << ": bound to an error entry";
  uint32_t end = t.emitter().position();
  if (t.handler_table() != 0) {
    end = t.handler_table() + 4;
    while (writer.ReadWord(end - 4) != 0) end += 16;
  }
  testing::ExpectGolden(name, testing::Disassemble(writer.Words(kBase, end), kBase));
}

Listed ReturnOnly(uint32_t flags, int args, int locals, int stack) {
  Listed l;
  l.code = {0xB1};  // return
  l.method.flags = flags;
  l.method.arg_types.assign(static_cast<size_t>(args), kSlotInt);
  if (!(flags & kAccStatic) && args > 0) l.method.arg_types[0] = kSlotReference;
  l.method.max_locals = locals;
  l.method.max_stack = stack;
  return l;
}

TEST(FrameListing, LeafWithoutFrame) {
  Listed l = ReturnOnly(kAccStatic, 0, 0, 0);
  ExpectListing("leaf", l);
}

TEST(FrameListing, FourByteAreaPushedAsR0PoppedAsR3) {
  Listed l = ReturnOnly(kAccStatic, 0, 7, 0);
  ExpectListing("dummy_word", l);
}

TEST(FrameListing, LargeFrameChecksBeforeLoweringSp) {
  Listed large = ReturnOnly(kAccStatic, 0, 32, 0);  // 104 bytes
  ExpectListing("large_frame", large);
  Listed limit = ReturnOnly(kAccStatic | kMethodContainsCalls, 0, 31, 0);  // 100 bytes, with calls
  ExpectListing("hundred_bytes", limit);
}

TEST(FrameListing, ArgumentWordsBeyondThree) {
  Listed l = ReturnOnly(0, 6, 6, 1);  // word 4 into a register, word 5 stays at fp + 4
  ExpectListing("six_argument_words", l);
}

TEST(FrameListing, Synchronized) {
  Listed plain = ReturnOnly(kAccStatic | kAccSynchronized, 0, 0, 0);
  ExpectListing("synchronized", plain);

  // nop; ireturn covered by a handler at 2 that rethrows.
  Listed handled;
  handled.code = {0x04, 0xAC, 0xBF};  // iconst_1; ireturn; athrow
  handled.handlers = {{0, 2, 2, 0}};
  handled.map = {1, 2, 0, 4, 1, 7};  // one frame at pc 2 with one reference on the stack
  handled.method.flags = kAccStatic | kAccSynchronized | kMethodContainsCalls;
  handled.method.return_type = kSlotInt;
  handled.method.max_stack = 1;
  ExpectListing("synchronized_handlers", handled);
}

}  // namespace
}  // namespace mivo::compiler
