// Prologues and epilogues disassembled by the cross toolchain's objdump and compared with
// checked-in listings (MIVO_UPDATE_GOLDEN=1 rewrites them; review the difference first).
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "compiler/emitter/tests/flat_writer.h"
#include "compiler/translator/stack_effects.h"
#include "compiler/translator/translator.h"
#include "compiler/testing/golden_listing.h"
#include "records/object.h"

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
  r.store_array_element = 0x40100160;
  r.alloc_array = 0x40100170;
  r.alloc_object = 0x40100180;
  r.lookup_interface = 0x401001B0;
  r.check_cast = 0x40100190;
  r.multi_new_array = 0x401001C0;
  r.instance_of = 0x401001A0;
  for (int i = 0; i < kArithRoutineCount; ++i) r.arith[i] = 0x40101000 + 16 * static_cast<uint32_t>(i);
  return r;
}

class NoEnvironment : public TranslationEnvironment {
 public:
  Status ResolveCall(int, uint16_t, Callee*) override { return Status::Error(); }
  Status LoadableConstant(uint16_t, PoolConstant*) override { return Status::Error(); }
  Status ResolveField(int, uint16_t, FieldAccess*) override { return Status::Error(); }
  Status ClassOperand(int opcode, uint16_t operand, uint32_t* out) override {
    if (opcode != 0xBC && operand != 1) return Status::Error();
    *out = opcode == 0xBC ? 0x55100000 + operand : 0x55000300;
    return Status::Ok();
  }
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

  // Points the method at its code, handlers and map, and its code word at code_word.
  void Bind(uint32_t* code_word) {
    method.owner = kClass;
    method.code = &code;
    method.handlers = &handlers;
    method.stack_map = &map;
    method.code_word = code_word;
  }
};

// The method's shape: flags, argument words, result type, locals and stack depth.
void Shape(Listed& l, uint32_t flags, std::vector<int> args, int result, int locals, int stack) {
  l.method.flags = flags;
  l.method.arg_types = std::move(args);
  l.method.return_type = result;
  l.method.max_locals = locals;
  l.method.max_stack = stack;
}

void ExpectListing(const std::string& name, Listed& l, TranslationEnvironment* environment = nullptr) {
  std::vector<uint8_t> memory(1 << 16);
  testing::FlatWriter writer(kBase, memory.data(), static_cast<uint32_t>(memory.size()));
  NoEnvironment env;
  Translator t(&writer, Routines(), environment ? environment : &env);
  uint32_t code_word = 0;
  l.Bind(&code_word);
  ASSERT_TRUE(t.CompileMethod(l.method).ok());
  // A method translated again (a loop's synchronized body asking lr back from the reschedule
  // word) starts past its first try's code.
  ASSERT_EQ(code_word, t.code_start()) << name << ": bound to an error entry: " << t.failure();
  uint32_t end = t.emitter().position();
  if (t.handler_table() != 0) {
    end = t.handler_table() + 4;
    while (writer.ReadWord(end - 4) != 0) end += 16;
  }
  testing::ExpectGolden(name, testing::Disassemble(writer.Words(t.code_start(), end), t.code_start()));
}

Listed ReturnOnly(uint32_t flags, int args, int locals, int stack) {
  Listed l;
  l.code = {0xB1};  // return
  l.method.flags = flags;
  l.method.arg_types.assign(static_cast<size_t>(args), kSlotInt);
  if (!(flags & kMethodStatic) && args > 0) l.method.arg_types[0] = kSlotReference;
  l.method.max_locals = locals;
  l.method.max_stack = stack;
  return l;
}

TEST(FrameListing, LeafWithoutFrame) {
  Listed l = ReturnOnly(kMethodStatic, 0, 0, 0);
  ExpectListing("leaf", l);
}

TEST(FrameListing, FourByteAreaPushedAsR0PoppedAsR3) {
  Listed l = ReturnOnly(kMethodStatic, 0, 7, 0);
  ExpectListing("dummy_word", l);
}

TEST(FrameListing, LargeFrameChecksBeforeLoweringSp) {
  Listed large = ReturnOnly(kMethodStatic, 0, 32, 0);  // 104 bytes
  ExpectListing("large_frame", large);
  Listed limit = ReturnOnly(kMethodStatic | kMethodMakesCalls, 0, 31, 0);  // 100 bytes, with calls
  ExpectListing("hundred_bytes", limit);
}

TEST(FrameListing, ArgumentWordsBeyondThree) {
  Listed l = ReturnOnly(0, 6, 6, 1);  // word 4 into a register, word 5 stays at fp + 4
  ExpectListing("six_argument_words", l);
}

TEST(FrameListing, Synchronized) {
  Listed plain = ReturnOnly(kMethodStatic | kMethodSynchronized, 0, 0, 0);
  ExpectListing("synchronized", plain);

  // An instance method without calls enters the lock of this straight from r0.
  Listed instance = ReturnOnly(kMethodSynchronized, 1, 1, 0);
  ExpectListing("synchronized_instance", instance);

  // nop; ireturn covered by a handler at 2 that rethrows.
  Listed handled;
  handled.code = {0x04, 0xAC, 0xBF};  // iconst_1; ireturn; athrow
  handled.handlers = {{0, 2, 2, 0}};
  handled.map = {1, 2, 0, 4, 1, 7};  // one frame at pc 2 with one reference on the stack
  handled.method.flags = kMethodStatic | kMethodSynchronized | kMethodMakesCalls;
  handled.method.return_type = kSlotInt;
  handled.method.max_stack = 1;
  ExpectListing("synchronized_handlers", handled);
}


// A try range over code that fills several small pieces: one handler-list record per piece,
// in order, each ending where its piece's code ends and all naming the same handler.
TEST(HandlerList, RangeAcrossCodePieces) {
  constexpr int kIncrements = 150;
  std::vector<uint8_t> code;
  for (int i = 0; i < kIncrements; ++i) code.insert(code.end(), {0x84, 0x00, 0x01});  // iinc 0, 1
  code.push_back(0xB1);  // return
  code.push_back(0xBF);  // athrow: the handler
  uint16_t handler_pc = static_cast<uint16_t>(code.size() - 1);
  std::vector<loader::ExceptionHandler> handlers = {{0, static_cast<uint16_t>(handler_pc - 1), handler_pc, 0}};
  loader::StackMap map = {1, handler_pc, 4, 6, 1, 1, 1, 7};  // locals [int], stack [a reference]

  std::vector<uint8_t> memory(1 << 16);
  testing::FlatWriter writer(kBase, memory.data(), static_cast<uint32_t>(memory.size()));
  writer.LimitPieces(256);
  NoEnvironment env;
  Translator t(&writer, Routines(), &env);
  uint32_t code_word = 0;
  MethodSource m;
  m.flags = kMethodStatic;
  m.arg_types = {kSlotInt};
  m.max_locals = 1;
  m.max_stack = 1;
  m.owner = kClass;
  m.code = &code;
  m.handlers = &handlers;
  m.stack_map = &map;
  m.code_word = &code_word;
  ASSERT_TRUE(t.CompileMethod(m).ok());
  ASSERT_EQ(code_word, kBase);
  ASSERT_GE(writer.pieces.size(), 3u);

  uint32_t table = t.handler_table();
  ASSERT_NE(table, 0u);
  std::vector<std::array<uint32_t, 4>> records;
  for (uint32_t at = table; writer.ReadWord(at) != 0; at += 16) {
    records.push_back({writer.ReadWord(at), writer.ReadWord(at + 4), writer.ReadWord(at + 8), writer.ReadWord(at + 12)});
  }
  ASSERT_GE(records.size(), 2u);
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_LT(records[i][0], records[i][1]) << i;
    EXPECT_EQ(records[i][2], records[0][2]) << i;
    EXPECT_EQ(records[i][3], 0u) << i;
    if (i > 0) { EXPECT_LT(records[i - 1][1], records[i][0]) << "records out of order"; }
  }
  // Every piece but the first starts a record; the frame word's literal names the list.
  for (size_t i = 1; i < records.size(); ++i) {
    EXPECT_NE(std::find(writer.pieces.begin(), writer.pieces.end(), records[i][0]), writer.pieces.end()) << i;
  }
  uint32_t literal = kBase + 8 + (writer.ReadWord(kBase) & 0xFFF);  // LDR ip, [pc, #offset]
  EXPECT_EQ(writer.ReadWord(literal), table + 1);
}


// Keeps the map of every call site.
class MapWriter : public testing::FlatWriter {
 public:
  using FlatWriter::FlatWriter;
  Status RecordCallSiteMap(uint32_t position, uint32_t map) override {
    maps_by_site.push_back({position, map});
    return Status::Ok();
  }
  std::vector<std::pair<uint32_t, uint32_t>> maps_by_site;
};

class SelfCall : public NoEnvironment {
 public:
  explicit SelfCall(uint32_t* code_word) : code_word_(code_word) {}
  Status ResolveCall(int, uint16_t, Callee* out) override {
    out->arg_words = 5;
    out->code_word = code_word_;
    return Status::Ok();
  }

 private:
  uint32_t* code_word_;
};

// static void f(int, int, int, int, Object e) { f(a, b, c, d, e); }: e travels in the caller's
// outgoing word sp + 0, which the callee keeps at fp + 0. The call's map must name that word,
// or no map would: the callee's frame has no bit for its caller's area.
TEST(CallSiteMaps, ReferenceArgumentWordsBeyondThree) {
  std::vector<uint8_t> code = {0x1A, 0x1B, 0x1C, 0x1D, 0x19, 0x04, 0xB8, 0x00, 0x01, 0xB1};
  std::vector<loader::ExceptionHandler> handlers;
  loader::StackMap map;
  std::vector<uint8_t> memory(1 << 16);
  MapWriter writer(kBase, memory.data(), static_cast<uint32_t>(memory.size()));
  uint32_t code_word = 0;
  SelfCall env(&code_word);
  Translator t(&writer, Routines(), &env);
  MethodSource m;
  m.flags = kMethodStatic | kMethodMakesCalls;
  m.arg_types = {kSlotInt, kSlotInt, kSlotInt, kSlotInt, kSlotReference};
  m.max_locals = 5;
  m.max_stack = 5;
  m.owner = kClass;
  m.code = &code;
  m.handlers = &handlers;
  m.stack_map = &map;
  m.code_word = &code_word;
  ASSERT_TRUE(t.CompileMethod(m).ok());
  ASSERT_EQ(code_word, kBase);
  ASSERT_EQ(t.plan().Local(4).base, 11) << "the fixture expects e to stay in the caller's area";
  ASSERT_EQ(writer.maps_by_site.size(), 2u);  // the stack check and the call
  EXPECT_EQ(writer.maps_by_site[0].second, 0u);
  EXPECT_EQ(writer.maps_by_site[1].second, 1u << 6);
}


// Pool index 1: a direct instance method of five words; 2: the same through an interface.
class ReceiverCall : public NoEnvironment {
 public:
  Status ResolveCall(int, uint16_t index, Callee* out) override {
    static uint32_t callee = 0x40300000;
    out->arg_words = 5;
    out->code_word = &callee;
    if (index == 2) {
      out->slot_offset = 12;
      out->interface_class = 0x55000400;
    }
    return Status::Ok();
  }
};

// static void f(Object r, int b, int c, int d, Object e) { r.g(b, c, d, e); }, g direct or
// through an interface: the receiver's null check, and the interface lookup, record maps of their
// own between the placing of e in sp + 0 and the call. Every one of them, the call's last, must
// still name that word: the callee may collect, and nothing else holds e for it.
TEST(CallSiteMaps, ReferenceArgumentWordsSurviveTheChecksBeforeTheCall) {
  struct Case {
    const char* name;
    std::vector<uint8_t> call;
    size_t maps;  // the stack check, the null check, (the lookup,) the call
  };
  const Case cases[] = {
      {"direct", {0xB7, 0x00, 0x01}, 3},
      {"interface", {0xB9, 0x00, 0x02, 0x05, 0x00}, 4},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> code = {0x2A, 0x1B, 0x1C, 0x1D, 0x19, 0x04};
    code.insert(code.end(), c.call.begin(), c.call.end());
    code.push_back(0xB1);
    std::vector<loader::ExceptionHandler> handlers;
    loader::StackMap map;
    std::vector<uint8_t> memory(1 << 16);
    MapWriter writer(kBase, memory.data(), static_cast<uint32_t>(memory.size()));
    uint32_t code_word = 0;
    ReceiverCall env;
    Translator t(&writer, Routines(), &env);
    MethodSource m;
    m.flags = kMethodStatic | kMethodMakesCalls;
    m.arg_types = {kSlotReference, kSlotInt, kSlotInt, kSlotInt, kSlotReference};
    m.max_locals = 5;
    m.max_stack = 5;
    m.owner = kClass;
    m.code = &code;
    m.handlers = &handlers;
    m.stack_map = &map;
    m.code_word = &code_word;
    ASSERT_TRUE(t.CompileMethod(m).ok()) << c.name;
    ASSERT_EQ(writer.maps_by_site.size(), c.maps) << c.name;
    for (size_t i = 1; i < c.maps; ++i) {
      EXPECT_NE(writer.maps_by_site[i].second & (1u << 6), 0u) << c.name << ", map " << i;
    }
  }
}


// Fields by constant-pool index: offsets inside and beyond each transfer family's reach.
class Fields : public NoEnvironment {
 public:
  Status ResolveField(int opcode, uint16_t index, FieldAccess* out) override {
    static uint32_t clinit = 0x40200000;
    switch (index) {
      case 1: *out = {kTypeInt, 8}; break;
      case 2: *out = {kTypeByte, 9}; break;
      case 3: *out = {kTypeChar, 300}; break;
      case 4: *out = {kTypeLong, 16}; break;
      case 5: *out = {kTypeShort, 0, 0x58001234, &clinit}; break;
      case 6: *out = {kTypeDouble, 0, 0x58000010}; break;
      case 7: *out = {kSlotReference, 5000}; break;
      case 8: *out = {kTypeInt, 0, 0x58000020, &clinit, 42, 0, true}; break;
      case 9: *out = {kTypeDouble, 0, 0x58000028, nullptr, 0, 0x3FF00000, true}; break;
      default: return Status::Error();
    }
    seen.push_back(opcode);
    return Status::Ok();
  }
  Status ResolveCall(int, uint16_t, Callee* out) override {
    static uint32_t clinit = 0x40200000, callee = 0x40300000;
    out->arg_words = 1;
    out->return_type = kSlotInt;
    out->code_word = &callee;
    out->init_check = &clinit;
    return Status::Ok();
  }
  std::vector<int> seen;
};

// static void f(Object o, int x, long y): every access family, the null checks of instance
// accesses, the initialisation check of a static access and pair transfers through a base.
TEST(FieldListing, EveryAccessFamily) {
  Listed l;
  l.code = {
      0x2A, 0xB4, 0x00, 0x01, 0x1B, 0x60, 0x3C,  // x += o.i
      0x2A, 0x1B, 0xB5, 0x00, 0x02,              // o.b = x
      0x2A, 0x2A, 0xB4, 0x00, 0x03, 0xB5, 0x00, 0x03,  // o.c = o.c (offset 300)
      0x2A, 0x20, 0xB5, 0x00, 0x04,              // o.l = y
      0x2A, 0xB4, 0x00, 0x04, 0x41,              // y = o.l
      0xB2, 0x00, 0x05, 0x1B, 0x60, 0xB3, 0x00, 0x05,  // S.s += x (initialisation check)
      0xB2, 0x00, 0x06, 0xB3, 0x00, 0x06,        // S.d = S.d
      0x2A, 0x2A, 0xB4, 0x00, 0x07, 0xB5, 0x00, 0x07,  // o.r = o.r (offset 5000)
      0xB1,
  };
  Shape(l, kMethodStatic | kMethodMakesCalls, {kSlotReference, kSlotInt, kSlotLong, kSlotLongHigh}, 0, 4, 4);
  Fields env;
  ExpectListing("fields", l, &env);
  std::vector<int> asked = {0xB4, 0xB5, 0xB4, 0xB5, 0xB5, 0xB4, 0xB2, 0xB3, 0xB2, 0xB3, 0xB4, 0xB5};
  if (kStackEffectsChecked) {  // the test build's stack check asks for each field again
    std::vector<int> twice;
    for (int op : asked) twice.insert(twice.end(), {op, op});
    asked = twice;
  }
  EXPECT_EQ(env.seen, asked);
}

// static int f(int x): constant fields become constants (a put stores nothing, the check still
// runs), and an invokestatic calls the callee's static initialiser first with x kept home.
TEST(FieldListing, ConstantFieldsAndStaticCallCheck) {
  Listed l;
  l.code = {
      0xB2, 0x00, 0x08, 0x3B,        // x0 = K (42)
      0xB2, 0x00, 0x09, 0x48,        // locals 1-2 = D (1.0)
      0x1A, 0xB3, 0x00, 0x08,        // K = x0: no store
      0x1A, 0x1A, 0xB8, 0x00, 0x01,  // x0, g(x0)
      0x60, 0xAC,                    // return x0 + g(x0)
  };
  Shape(l, kMethodStatic | kMethodMakesCalls, {kSlotInt}, kSlotInt, 3, 2);
  Fields env;
  ExpectListing("constant_fields", l, &env);
}


// static void f(int[] a, int i, long[] l, byte[] b, char[] c, short[] s, Object[] o, float[] f,
// double[] d): each element type's load and store with the null and bounds checks, constant
// indices inside and beyond the directly checked range, and arraylength.
TEST(ArrayListing, EveryElementType) {
  Listed l;
  l.code = {
      0x2A, 0x1B, 0x2A, 0x1B, 0x2E, 0x4F,        // a[i] = a[i]
      0x2C, 0x1B, 0x2C, 0x04, 0x2F, 0x50,        // l[i] = l[1]
      0x19, 0x03, 0x11, 0x01, 0x2C, 0x19, 0x03, 0x03, 0x33, 0x54,  // b[300] = b[0]
      0x19, 0x04, 0x1B, 0x19, 0x04, 0x1B, 0x34, 0x55,  // c[i] = c[i]
      0x19, 0x05, 0x02, 0x19, 0x05, 0x1B, 0x35, 0x56,  // s[-1] = s[i]
      0x19, 0x06, 0x03, 0x19, 0x06, 0x1B, 0x32, 0x53,  // o[0] = o[i] (checked store)
      0x19, 0x07, 0x1B, 0x19, 0x07, 0x05, 0x30, 0x51,  // f[i] = f[2]
      0x19, 0x08, 0x1B, 0x19, 0x08, 0x1B, 0x31, 0x52,  // d[i] = d[i]
      0x2A, 0xBE, 0x3C,                          // i = a.length
      0x1B, 0xBC, 0x0A, 0x4B,                    // a = new int[i]
      0x10, 0x03, 0xBD, 0x00, 0x09, 0x3A, 0x06,  // o = new Unresolved[3]: faults when run
      0xB1,
  };
  Shape(l, kMethodStatic | kMethodMakesCalls,
        {kSlotReference, kSlotInt, kSlotReference, kSlotReference, kSlotReference, kSlotReference, kSlotReference,
         kSlotReference, kSlotReference},
        0, 9, 6);
  ExpectListing("arrays", l);
}


// static Object f(Object o): new, checkcast and instanceof call their routines with the class
// operand last; an unresolved class calls the no-class-definition entry and compiling goes on.
TEST(ClassListing, CreationAndTypeChecks) {
  Listed l;
  l.code = {
      0xBB, 0x00, 0x01, 0x4C,                    // o1 = new C
      0x2A, 0xC0, 0x00, 0x01, 0xC1, 0x00, 0x01, 0x3D,  // i2 = (C) o instanceof C
      0x2A, 0xC0, 0x00, 0x02, 0xB0,              // return (Unresolved) o
  };
  Shape(l, kMethodStatic | kMethodMakesCalls, {kSlotReference}, kSlotReference, 3, 2);
  ExpectListing("class_operands", l);
}


// this needs no null check, unless the method may store into local 0.
TEST(FieldListing, ThisIsKnownNonNullWhileUnchanged) {
  struct Case {
    const char* name;
    uint32_t flags;
    std::vector<uint8_t> code;
    int checks;
  } cases[] = {
      {"this.i", 0, {0x2A, 0xB4, 0x00, 0x01, 0x57, 0xB1}, 0},
      {"static o.i", kMethodStatic, {0x2A, 0xB4, 0x00, 0x01, 0x57, 0xB1}, 1},
      {"this = null; this.i", 0, {0x01, 0x4B, 0x2A, 0xB4, 0x00, 0x01, 0x57, 0xB1}, 1},
      {"astore 0; this.i", 0, {0x2A, 0x3A, 0x00, 0x2A, 0xB4, 0x00, 0x01, 0x57, 0xB1}, 1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> memory(1 << 16);
    testing::FlatWriter writer(kBase, memory.data(), static_cast<uint32_t>(memory.size()));
    Fields env;
    Translator t(&writer, Routines(), &env);
    std::vector<loader::ExceptionHandler> handlers;
    loader::StackMap map;
    uint32_t code_word = 0;
    MethodSource m;
    m.flags = c.flags;
    m.arg_types = {kSlotReference};
    m.max_locals = 1;
    m.max_stack = 1;
    m.owner = kClass;
    m.code = &c.code;
    m.handlers = &handlers;
    m.stack_map = &map;
    m.code_word = &code_word;
    ASSERT_TRUE(t.CompileMethod(m).ok()) << c.name;
    ASSERT_EQ(code_word, kBase) << c.name;
    std::string listing = testing::Disassemble(writer.Words(kBase, t.code_start() + t.code_length()), kBase);
    int checks = 0;
    for (size_t at = 0; (at = listing.find("bleq\t0x40100000", at)) != std::string::npos; ++at) ++checks;
    EXPECT_EQ(checks, c.checks) << c.name;
  }
}


// Dispatch by pool index: 1 virtual (slot offset 16), 2 interface, 3 virtual beyond 4095, 4 a
// direct (final) method.
class Dispatch : public NoEnvironment {
 public:
  Status ResolveCall(int, uint16_t index, Callee* out) override {
    static uint32_t direct = 0x40300000;
    out->arg_words = 2;
    out->return_type = kSlotInt;
    out->code_word = &direct;
    if (index == 1) out->slot_offset = 16;
    if (index == 2) {
      out->slot_offset = 12;
      out->interface_class = 0x55000400;
    }
    if (index == 3) out->slot_offset = 8 + 4 * 1100;
    return Status::Ok();
  }
};

// int f(Object o, int x): o.v(x) + o.i(x) + o.far(x) + this.direct(x): every receiver but this
// is null-checked in r0 after the arguments are placed.
TEST(CallListing, VirtualInterfaceAndDirect) {
  Listed l;
  l.code = {
      0x2B, 0x1C, 0xB6, 0x00, 0x01,              // o.v(x)
      0x2B, 0x1C, 0xB9, 0x00, 0x02, 0x02, 0x00,  // + o.i(x)
      0x60,
      0x2B, 0x1C, 0xB6, 0x00, 0x03, 0x60,        // + o.far(x)
      0x2A, 0x1C, 0xB6, 0x00, 0x04, 0x60,        // + this.direct(x)
      0xAC,
  };
  Shape(l, kMethodMakesCalls, {kSlotReference, kSlotReference, kSlotInt}, kSlotInt, 3, 3);
  Dispatch env;
  ExpectListing("calls", l, &env);
}

// Small callees whose bodies stand in for their calls, by pool index: 1 set(int) (this.v = x),
// 2 bump() (this.v++), 3 get() (return this.v), 4 plus(int) (return this.w + x), 5 less(Obj o)
// (return this.v < o.v, with branches as ecj makes it), 6 at(int i) (if (i < 0) throw new E();
// return i).
class InlinedLeaves : public NoEnvironment {
 public:
  InlinedLeaves() {
    const FieldAccess v = Field(12), w = Field(16);
    set_.max_stack = 2;
    set_.steps = {Load(kOp_aload, 0), Load(kOp_iload, 1), Access(kOp_putfield, v), Op(kOp_return)};
    bump_.max_stack = 3;
    bump_.steps = {Load(kOp_aload, 0), Op(kOp_dup), Access(kOp_getfield, v), Load(kOp_iconst_0, 1), Op(kOp_iadd),
                   Access(kOp_putfield, v), Op(kOp_return)};
    get_.max_stack = 1;
    get_.steps = {Load(kOp_aload, 0), Access(kOp_getfield, v), Op(kOp_ireturn)};
    plus_.max_stack = 2;
    plus_.steps = {Load(kOp_aload, 0), Access(kOp_getfield, w), Load(kOp_iload, 1), Op(kOp_iadd), Op(kOp_ireturn)};
    less_.max_stack = 2;
    less_.branches = true;
    less_.steps = {Load(kOp_aload, 0), Access(kOp_getfield, v), Load(kOp_aload, 1), Access(kOp_getfield, v),
                   Op(kOp_if_icmpge), Load(kOp_iconst_0, 1), Op(kOp_ireturn), Load(kOp_iconst_0, 0), Op(kOp_ireturn)};
    less_.steps[4].target = 7;
    less_.steps[7].label = true;
    static uint32_t init = 0x40300100;
    InlineStep arm = Op(kOp_athrow);
    arm.thrown_class = 0x55000300;
    arm.callee.code_word = &init;
    arm.callee.constructor = true;
    arm.callee.arg_words = 1;
    at_.max_stack = 2;
    at_.branches = true;
    at_.steps = {Load(kOp_iload, 1), Op(kOp_ifge), arm, Load(kOp_iload, 1), Op(kOp_ireturn)};
    at_.steps[1].target = 3;
    at_.steps[3].label = true;
  }
  Status ResolveCall(int, uint16_t index, Callee* out) override {
    static uint32_t direct = 0x40300000;
    const InlineBody* bodies[] = {&set_, &bump_, &get_, &plus_, &less_, &at_};
    out->arg_words = index == 2 || index == 3 ? 1 : 2;
    out->return_type = index >= 3 ? kSlotInt : 0;
    out->code_word = &direct;
    out->inline_body = bodies[index - 1];
    return Status::Ok();
  }

 protected:
  static FieldAccess Field(uint32_t offset) {
    FieldAccess f;
    f.type = mivo::kTypeInt;
    f.offset = offset;
    return f;
  }
  static InlineStep Op(int op) { return Load(op, 0); }
  static InlineStep Load(int op, int32_t value) {
    InlineStep s;
    s.opcode = static_cast<uint8_t>(op);
    s.value = value;
    return s;
  }
  static InlineStep Access(int op, const FieldAccess& f) {
    InlineStep s = Op(op);
    s.field = f;
    return s;
  }

 private:
  InlineBody set_, bump_, get_, plus_, less_, at_;
};

// int f(Obj o, int x): o.set(x); o.bump(); return o.get() + this.plus(x): no call is left; o is
// null-checked once (by set's store), this never.
TEST(CallListing, InlinedLeaves) {
  Listed l;
  l.code = {
      0x2B, 0x1C, 0xB6, 0x00, 0x01,  // o.set(x)
      0x2B, 0xB6, 0x00, 0x02,        // o.bump()
      0x2B, 0xB6, 0x00, 0x03,        // o.get()
      0x2A, 0x1C, 0xB6, 0x00, 0x04,  // this.plus(x)
      0x60, 0xAC,
  };
  Shape(l, kMethodMakesCalls, {kSlotReference, kSlotReference, kSlotInt}, kSlotInt, 3, 5);
  InlinedLeaves env;
  ExpectListing("inlined_leaves", l, &env);
}

// int f(Object[] a, int x): a[x].v(x): the element is loaded straight into r0, the receiver's
// register, with no move before the call.
TEST(CallListing, ElementAsReceiver) {
  Listed l;
  l.code = {0x2B, 0x1C, 0x32, 0x1C, 0xB6, 0x00, 0x01, 0xAC};
  Shape(l, kMethodMakesCalls, {kSlotReference, kSlotReference, kSlotInt}, kSlotInt, 3, 2);
  Dispatch env;
  ExpectListing("element_receiver", l, &env);
}


// The listing of one method's code (without its pool and stubs).
std::string MethodListing(Listed& l, TranslationEnvironment* env, uint32_t options = 0) {
  std::vector<uint8_t> memory(1 << 16);
  testing::FlatWriter writer(kBase, memory.data(), static_cast<uint32_t>(memory.size()));
  Translator t(&writer, Routines(), env, 6, options);
  uint32_t code_word = 0;
  l.Bind(&code_word);
  EXPECT_TRUE(t.CompileMethod(l.method).ok());
  EXPECT_EQ(code_word, kBase) << "bound to an error entry";
  return testing::Disassemble(writer.Words(kBase, t.code_start() + t.code_length()), kBase);
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// int f(Obj a, Obj b) with a boolean leaf inlined: tested at once by if and by if-not, its
// compare branches to the caller's target and its returns make no 0 or 1; stored, it makes one.
TEST(CallListing, InlinedBooleanTested) {
  struct Case {
    const char* name;
    std::vector<uint8_t> code;
    loader::StackMap map;
  } cases[] = {
      // if (a.less(b)) return 1; return 2;
      {"if", {0x2B, 0x2C, 0xB6, 0x00, 0x05, 0x99, 0x00, 0x05, 0x04, 0xAC, 0x05, 0xAC}, {1, 10, 4, 0, 3, 7, 7, 7}},
      // if (!a.less(b)) return 1; return 2;
      {"if not", {0x2B, 0x2C, 0xB6, 0x00, 0x05, 0x9A, 0x00, 0x05, 0x04, 0xAC, 0x05, 0xAC}, {1, 10, 4, 0, 3, 7, 7, 7}},
      // boolean r = a.less(b); return r;
      {"stored", {0x2B, 0x2C, 0xB6, 0x00, 0x05, 0x3E, 0x1D, 0xAC}, {}},
  };
  std::string listing;
  for (Case& c : cases) {
    Listed l;
    l.code = c.code;
    l.map = c.map;
    Shape(l, kMethodMakesCalls, {kSlotReference, kSlotReference, kSlotReference}, kSlotInt, 4, 4);
    InlinedLeaves env;
    listing += std::string("== ") + c.name + "\n" + MethodListing(l, &env);
  }
  testing::ExpectGolden("tested_leaves", listing);
}

// int f(Obj a, int i): a.at(i) + 1: the leaf's bounds test branches to its throw arm, which lies
// after the method's epilogue, so the way on falls through.
TEST(CallListing, ThrowArmAfterTheEpilogue) {
  Listed l;
  l.code = {0x2B, 0x1C, 0xB6, 0x00, 0x06, 0x04, 0x60, 0xAC};
  Shape(l, kMethodMakesCalls, {kSlotReference, kSlotReference, kSlotInt}, kSlotInt, 3, 4);
  InlinedLeaves env;
  testing::ExpectGolden("cold_throw_arm", MethodListing(l, &env));
}

// int f(Obj a, int i): a.at(i) + 1 with max_stack 2: the body's bounds test wants two operand-stack
// words beyond the method's. A method started from no extra words, or from too few (choices
// recorded elsewhere that fall short), ends its first try at the call and is translated again
// with them, the first try's code left behind; started from the words its code was made with,
// the first try is its code. Each way the body stands in for the call, in the same code.
TEST(CallListing, OperandStackWordsForBodiesFromChoices) {
  struct Case {
    int start_words;
    bool retried;
  } cases[] = {{0, true}, {1, true}, {2, false}};
  uint32_t length = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start_words);
    Listed l;
    l.code = {0x2B, 0x1C, 0xB6, 0x00, 0x06, 0x04, 0x60, 0xAC};
    Shape(l, kMethodMakesCalls, {kSlotReference, kSlotReference, kSlotInt}, kSlotInt, 3, 2);
    std::vector<uint8_t> memory(1 << 16);
    testing::FlatWriter writer(kBase, memory.data(), static_cast<uint32_t>(memory.size()));
    InlinedLeaves env;
    Translator t(&writer, Routines(), &env);
    uint32_t code_word = 0;
    l.Bind(&code_word);
    LadderChoices start;
    start.inline_stack = c.start_words;
    t.StartFrom(start);
    ASSERT_TRUE(t.CompileMethod(l.method).ok());
    EXPECT_EQ(code_word, t.code_start()) << "bound to an error entry: " << t.failure();
    EXPECT_EQ(t.code_start() != kBase, c.retried);
    EXPECT_EQ(t.retranslations()[static_cast<size_t>(Retranslation::kInlineStack)], c.retried ? 1u : 0u);
    EXPECT_EQ(t.last_choices().inline_stack, 2);
    const std::string code = testing::Disassemble(writer.Words(t.code_start(), t.code_start() + t.code_length()), t.code_start());
    EXPECT_EQ(Count(code, "0x40300000"), 0) << code;  // the body stood in for the call
    if (length == 0) length = t.code_length();
    EXPECT_EQ(t.code_length(), length);
  }
}

// Synchronized leaves by pool index: 7 elementAt(int i) (if (i >= count) return data[-1];
// return data[i]), dispatched, its body behind a test of the receiver's class; 8 addElement(Object
// o) (if (count >= data.length) grow(...); data[count] = o; count = count + 1), direct, its grow
// out of line.
class LockedLeaves : public InlinedLeaves {
 public:
  LockedLeaves() {
    const FieldAccess count = Field(16);
    FieldAccess data = Field(12);
    data.type = kSlotReference;
    element_at_.max_stack = 2;
    element_at_.branches = element_at_.locked = true;
    element_at_.steps = {Load(kOp_iload, 1), Load(kOp_aload, 0), Access(kOp_getfield, count), Op(kOp_if_icmplt),
                         Load(kOp_aload, 0), Access(kOp_getfield, data), Load(kOp_iconst_0, -1), Op(kOp_aaload),
                         Op(kOp_areturn), Load(kOp_aload, 0), Access(kOp_getfield, data), Load(kOp_iload, 1),
                         Op(kOp_aaload), Op(kOp_areturn)};
    element_at_.steps[3].target = 9;
    element_at_.steps[9].label = true;
    add_.max_stack = 3;
    add_.branches = add_.locked = true;
    add_.steps = {Load(kOp_aload, 0), Access(kOp_getfield, count), Load(kOp_aload, 0), Access(kOp_getfield, data),
                  Op(kOp_arraylength), Op(kOp_if_icmplt), Op(kOutOfLineStep), Load(kOp_aload, 0),
                  Access(kOp_getfield, data), Load(kOp_aload, 0), Access(kOp_getfield, count), Load(kOp_aload, 1),
                  Op(kOp_aastore), Load(kOp_aload, 0), Load(kOp_aload, 0), Access(kOp_getfield, count),
                  Load(kOp_iconst_0, 1), Op(kOp_iadd), Access(kOp_putfield, count), Op(kOp_return)};
    add_.steps[5].target = 7;
    add_.steps[7].label = true;
  }
  Status ResolveCall(int, uint16_t index, Callee* out) override {
    static uint32_t code = 0x40300000;
    out->arg_words = 2;
    out->code_word = &code;
    out->flags = kMethodSynchronized;
    if (index == 7) {
      out->return_type = kSlotReference;
      out->slot_offset = 16;
      out->inline_class = 0x55000500;
      out->inline_body = &element_at_;
    } else {
      out->inline_body = &add_;
    }
    return Status::Ok();
  }

 private:
  InlineBody element_at_, add_;
};

// Object f(Vector v, int i, Object o): v.addElement(o); return v.elementAt(i): each body runs
// where the lock is free or this thread's once (and elementAt's where v is of exactly its class),
// else the whole method is called; neither takes or frees the lock. The nops stand for the rest
// of a caller, whose code's estimate takes the bodies in (alone, the method would outgrow its
// piece and be translated again in a larger one), and the stack's depth gives the bodies' words
// their homes at once.
TEST(CallListing, LockedLeaves) {
  Listed l;
  l.code.assign(24, 0x00);
  l.code.insert(l.code.end(), {0x2B, 0x2D, 0xB6, 0x00, 0x08, 0x2B, 0x1C, 0xB6, 0x00, 0x07, 0xB0});
  Shape(l, kMethodMakesCalls, {kSlotReference, kSlotReference, kSlotInt, kSlotReference}, kSlotReference, 4, 5);
  LockedLeaves env;
  ExpectListing("locked_leaves", l, &env);
  // static Object g(Vector v, int n): for (i = 0; i < n; i++) o = v.elementAt(i): the class the
  // receiver is tested against waits in a register the prologue loaded, in a method that makes
  // no interface call; the loop loads no literal.
  Listed loop;
  loop.code = {
      0x01, 0x4D, 0x03, 0x3E, 0xA7, 0x00, 0x0C,  // o = null; i = 0; goto test
      0x2A, 0x1D, 0xB6, 0x00, 0x07, 0x4D,        // o = v.elementAt(i)
      0x84, 0x03, 0x01,                          // i++
      0x1D, 0x1B, 0xA1, 0xFF, 0xF5,              // test: i < n
      0x2C, 0xB0,
  };
  loop.map = {2, 7, 16, 7, 0, 7, 0, 4, 8, 1, 8, 1};  // locals [v, n, o, i], empty stack
  Shape(loop, kMethodStatic | kMethodMakesCalls, {kSlotReference, kSlotInt}, kSlotReference, 4, 2);
  ExpectListing("locked_leaf_loop", loop, &env);
}

// The elements of an array initialiser stored into a local: a call on one needs no receiver
// check when every element is a new object, no copy of the array went elsewhere and the local
// is read only for its elements; otherwise it keeps its check.
TEST(CallListing, InitialisedElementsAsReceivers) {
  class Calls : public NoEnvironment {
   public:
    Status ResolveCall(int, uint16_t, Callee* out) override {
      static uint32_t callee = 0x40300000;
      out->arg_words = 1;
      out->return_type = kSlotInt;
      out->code_word = &callee;
      out->slot_offset = 16;
      return Status::Ok();
    }
  };
  // static int f(int k): Object[] a = {new C, new C}; ...; return a[k].v()
  const std::vector<uint8_t> kMake = {0x05, 0xBD, 0x00, 0x01};  // new C[2]
  const std::vector<uint8_t> kFill = {0x59, 0x03, 0xBB, 0x00, 0x01, 0x53,   // [0] = new C
                                      0x59, 0x04, 0xBB, 0x00, 0x01, 0x53};  // [1] = new C
  const std::vector<uint8_t> kCall = {0x2B, 0x1A, 0x32, 0xB6, 0x00, 0x01, 0xAC};  // return a[k].v()
  struct Case {
    const char* name;
    std::vector<std::vector<uint8_t>> parts;
    int checks;
  } cases[] = {
      {"filled", {kMake, kFill, {0x4C}, kCall}, 0},
      {"index by arithmetic", {kMake, kFill, {0x4C, 0x2B, 0x1A, 0x04, 0x7E, 0x32, 0xB6, 0x00, 0x01, 0xAC}}, 0},
      {"a null element", {kMake, {0x59, 0x03, 0xBB, 0x00, 0x01, 0x53, 0x59, 0x04, 0x01, 0x53, 0x4C}, kCall}, 1},
      {"an element left out", {{0x06, 0xBD, 0x00, 0x01}, kFill, {0x4C}, kCall}, 1},
      {"null stored last", {kMake, kFill, {0x59, 0x04, 0x01, 0x53, 0x4C}, kCall}, 1},
      {"a copy in another local", {kMake, kFill, {0x59, 0x4D, 0x4C}, kCall}, 1},
      {"a copy left on the stack", {kMake, kFill, {0x59, 0x4C, 0x57}, kCall}, 1},
      {"the local read otherwise", {kMake, kFill, {0x4C, 0x2B, 0x4D}, kCall}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Listed l;
    for (const auto& part : c.parts) l.code.insert(l.code.end(), part.begin(), part.end());
    Shape(l, kMethodStatic | kMethodMakesCalls, {kSlotInt}, kSlotInt, 3, 4);
    Calls env;
    EXPECT_EQ(Count(MethodListing(l, &env), "bleq\t0x40100000"), c.checks);
  }
}

// Field 1: a reference at offset 12; field 2: an int at offset 16; call 1: static void g().
class FactFields : public NoEnvironment {
 public:
  Status ResolveField(int, uint16_t index, FieldAccess* out) override {
    if (index == 1) *out = {kSlotReference, 12};
    if (index == 2) *out = {kTypeInt, 16};
    return index == 1 || index == 2 ? Status::Ok() : Status::Error();
  }
  Status ResolveCall(int, uint16_t, Callee* out) override {
    static uint32_t g = 0x40300000;
    out->code_word = &g;
    return Status::Ok();
  }
};

// static void f(Object o, int[] a, int i, Object p), local 4 an int[]: which null checks (BLEQ to
// the null-pointer entry) and bounds checks (BLLE/BLLS to the index entry) the fact lists leave.
// "|" marks a stack-map frame (at pc 6, after "b = ..."), where the fact lists end.
TEST(FactLists, NullAndBoundsChecksLeftOut) {
  // One frame at pc 6: locals o, a, i, p, b; empty stack.
  const loader::StackMap frame_at_6 = {1, 6, 4, 0, 5, 8, 8, 1, 8, 8};
  struct Case {
    const char* name;
    std::vector<uint8_t> code;
    int null_checks, bounds_checks;
    loader::StackMap map = {};
  } cases[] = {
      // A local stored once, with a new array, stays non-null past the frame; an argument, a
      // local stored twice or with an unknown value does not.
      {"b = new int[10] | b[i]", {0x10, 0x0A, 0xBC, 0x0A, 0x3A, 0x04, 0x19, 0x04, 0x1C, 0x2E, 0x57}, 0, 1, frame_at_6},
      {"a = new int[10]; nop | a[i]", {0x10, 0x0A, 0xBC, 0x0A, 0x4C, 0x00, 0x2B, 0x1C, 0x2E, 0x57}, 1, 1, frame_at_6},
      {"b = new int[10] | b[i]; b = a",
       {0x10, 0x0A, 0xBC, 0x0A, 0x3A, 0x04, 0x19, 0x04, 0x1C, 0x2E, 0x57, 0x2B, 0x3A, 0x04},
       1, 1, frame_at_6},
      {"b = (int[]) p | b[i]", {0x2D, 0xC0, 0x00, 0x01, 0x3A, 0x04, 0x19, 0x04, 0x1C, 0x2E, 0x57}, 1, 1, frame_at_6},
      {"a[i] twice", {0x2B, 0x1C, 0x2E, 0x57, 0x2B, 0x1C, 0x2E, 0x57}, 1, 1},
      {"a[i]; i = 0; a[i]", {0x2B, 0x1C, 0x2E, 0x57, 0x03, 0x3D, 0x2B, 0x1C, 0x2E, 0x57}, 1, 2},
      {"a[i + 1] twice", {0x2B, 0x1C, 0x04, 0x60, 0x2E, 0x57, 0x2B, 0x1C, 0x04, 0x60, 0x2E, 0x57}, 1, 1},
      {"a[i + 1]; a[i + 2]", {0x2B, 0x1C, 0x04, 0x60, 0x2E, 0x57, 0x2B, 0x1C, 0x05, 0x60, 0x2E, 0x57}, 1, 2},
      {"a[3] twice", {0x2B, 0x06, 0x2E, 0x57, 0x2B, 0x06, 0x2E, 0x57}, 1, 1},
      {"a = new int[10]; a[3] = 1", {0x10, 0x0A, 0xBC, 0x0A, 0x4C, 0x2B, 0x06, 0x04, 0x4F}, 0, 0},
      {"o.f.x twice", {0x2A, 0xB4, 0, 1, 0xB4, 0, 2, 0x57, 0x2A, 0xB4, 0, 1, 0xB4, 0, 2, 0x57}, 2, 0},
      {"o.f.x; g(); o.f.x",
       {0x2A, 0xB4, 0, 1, 0xB4, 0, 2, 0x57, 0xB8, 0, 1, 0x2A, 0xB4, 0, 1, 0xB4, 0, 2, 0x57}, 3, 0},
      {"o.f.x; o.f = p; o.f.x",
       {0x2A, 0xB4, 0, 1, 0xB4, 0, 2, 0x57, 0x2A, 0x2D, 0xB5, 0, 1, 0x2A, 0xB4, 0, 1, 0xB4, 0, 2, 0x57}, 3, 0},
      {"p.x; o.f = p; o.f.x", {0x2D, 0xB4, 0, 2, 0x57, 0x2A, 0x2D, 0xB5, 0, 1, 0x2A, 0xB4, 0, 1, 0xB4, 0, 2, 0x57}, 2, 0},
      // A value read from o.f before o.f changes is checked: that says nothing of the new o.f.
      {"v = o.f; o.f = null; v.x; o.f.x",
       {0x2A, 0xB4, 0, 1, 0x2A, 0x01, 0xB5, 0, 1, 0xB4, 0, 2, 0x57, 0x2A, 0xB4, 0, 1, 0xB4, 0, 2, 0x57}, 3, 0},
      // Nor does a copy of p taken before p changes.
      {"v = p; p = null; v.x; p.x", {0x2D, 0x01, 0x4E, 0xB4, 0, 2, 0x57, 0x2D, 0xB4, 0, 2, 0x57}, 2, 0},
  };
  for (Case& c : cases) {
    Listed l;
    l.code = c.code;
    l.code.push_back(0xB1);
    l.map = c.map;
    Shape(l, kMethodStatic | kMethodMakesCalls, {kSlotReference, kSlotReference, kSlotInt, kSlotReference}, 0, 5, 3);
    FactFields env;
    std::string listing = MethodListing(l, &env);
    EXPECT_EQ(Count(listing, "bleq\t0x40100000"), c.null_checks) << c.name << "\n" << listing;
    EXPECT_EQ(Count(listing, "0x40100010"), c.bounds_checks) << c.name << "\n" << listing;
  }
}

// An index masked by a constant below the known length of the array a local holds (stored once
// with a new array) needs no bounds check, past a frame too; a mask as large as the length or
// negative keeps it.
TEST(FactLists, MaskedIndexBelowKnownLength) {
  const loader::StackMap frame_at_6 = {1, 6, 4, 0, 5, 8, 8, 1, 8, 8};
  const std::vector<uint8_t> kNew4 = {0x10, 0x04, 0xBC, 0x0A, 0x3A, 0x04};  // b = new int[4]
  const std::vector<uint8_t> kNew3 = {0x10, 0x03, 0xBC, 0x0A, 0x3A, 0x04};  // b = new int[3]
  struct Case {
    const char* name;
    std::vector<uint8_t> make, use;
    int bounds_checks;
  } cases[] = {
      {"new int[4] | b[i & 3]", kNew4, {0x19, 0x04, 0x1C, 0x06, 0x7E, 0x2E, 0x57}, 0},
      {"new int[4] | b[3 & i] = i", kNew4, {0x19, 0x04, 0x06, 0x1C, 0x7E, 0x1C, 0x4F}, 0},
      {"new int[3] | b[i & 3]", kNew3, {0x19, 0x04, 0x1C, 0x06, 0x7E, 0x2E, 0x57}, 1},
      {"new int[4] | b[i & 4]", kNew4, {0x19, 0x04, 0x1C, 0x07, 0x7E, 0x2E, 0x57}, 1},
      {"new int[4] | b[i & -1]", kNew4, {0x19, 0x04, 0x1C, 0x02, 0x7E, 0x2E, 0x57}, 1},
      {"new int[4] | b[i | 3]", kNew4, {0x19, 0x04, 0x1C, 0x06, 0x80, 0x2E, 0x57}, 1},
  };
  for (Case& c : cases) {
    Listed l;
    l.code = c.make;
    l.code.insert(l.code.end(), c.use.begin(), c.use.end());
    l.code.push_back(0xB1);
    l.map = frame_at_6;
    Shape(l, kMethodStatic | kMethodMakesCalls, {kSlotReference, kSlotReference, kSlotInt, kSlotReference}, 0, 5, 3);
    FactFields env;
    std::string listing = MethodListing(l, &env);
    EXPECT_EQ(Count(listing, "0x40100010"), c.bounds_checks) << c.name << "\n" << listing;
  }
}

// int f(int i): Object[] a = new Object[4]; return a[i & 3].i(i) + this.i(i), both interface
// calls guessing one class: the element's test folds its null check (CMP r0, #1; the loads
// under HS), this needs none; a receiver of the class is called directly, any other takes the
// null check and the interface lookup and comes back.
TEST(CallListing, GuessedInterfaceCalls) {
  class Guessing : public NoEnvironment {
   public:
    Status ResolveCall(int, uint16_t, Callee* out) override {
      static uint32_t direct = 0x40300000, implementation = 0x40310000;
      out->arg_words = 2;
      out->return_type = kSlotInt;
      out->code_word = &direct;
      out->slot_offset = 12;
      out->interface_class = 0x55000400;
      out->sole_class = 0x55000500;
      out->sole_code_word = &implementation;
      return Status::Ok();
    }
  };
  Listed l;
  l.code = {
      0x07, 0xBD, 0x00, 0x01, 0x4D,              // a = new Object[4]
      0x2C, 0x1B, 0x06, 0x7E, 0x32,              // a[i & 3]
      0x1B, 0xB9, 0x00, 0x02, 0x02, 0x00,        // .i(i)
      0x2A, 0x1B, 0xB9, 0x00, 0x02, 0x02, 0x00,  // + this.i(i)
      0x60, 0xAC,
  };
  Shape(l, kMethodMakesCalls, {kSlotReference, kSlotInt}, kSlotInt, 3, 3);
  Guessing env;
  ExpectListing("guessed_interface_calls", l, &env);
  // static int g(Object o, int n): for (i = 0; i < n; i++) s += o.i(i): inside the loop the
  // guessed class waits in a register loaded once by the prologue.
  Listed loop;
  loop.code = {
      0x03, 0x3D, 0x03, 0x3E, 0xA7, 0x00, 0x10,        // s = 0; i = 0; goto test
      0x1C, 0x2A, 0x1D, 0xB9, 0x00, 0x02, 0x02, 0x00,  // s + o.i(i)
      0x60, 0x3D, 0x84, 0x03, 0x01,                    // s = ...; i++
      0x1D, 0x1B, 0xA1, 0xFF, 0xF1,                    // test: i < n
      0x1C, 0xAC,
  };
  loop.map = {2, 7, 20, 7, 0, 7, 0, 4, 8, 1, 1, 1};  // locals [o, n, s, i], empty stack
  Shape(loop, kMethodStatic | kMethodMakesCalls, {kSlotReference, kSlotInt}, kSlotInt, 4, 3);
  ExpectListing("guessed_interface_call_loop", loop, &env);
}

// static int f(int x, int y): short if/else statements with their arms as conditional
// instructions: `if (x < y) s = x + y; else s = y - 0x1234;` (a compare; a two-word constant
// under the condition); `if ((x | y) == 0) t = s; else t += 3;` (ORRS; a move and an add);
// then, with s below on the stack (`s + (x < y ? ...)` as javac never makes it, so the arms
// would spill on one path only), the same shape keeps its branches.
TEST(BranchListing, ConditionalArms) {
  Listed l;
  l.code = {
      0x10, 0x07, 0x3E,                          // t = 7
      0x1A, 0x1B, 0xA2, 0x00, 0x0A,              // if (x < y)
      0x1A, 0x1B, 0x60, 0x3D, 0xA7, 0x00, 0x09,  //   s = x + y
      0x1B, 0x11, 0x12, 0x34, 0x64, 0x3D,        // else s = y - 0x1234
      0x1A, 0x1B, 0x80, 0x9A, 0x00, 0x08,        // if ((x | y) == 0)
      0x1C, 0x3E, 0xA7, 0x00, 0x06,              //   t = s
      0x84, 0x03, 0x03,                          // else t += 3
      0x1C,                                      // s below
      0x1A, 0x1B, 0xA2, 0x00, 0x09,              // if (x < y)
      0x84, 0x02, 0x01, 0xA7, 0x00, 0x06,        //   s++
      0x84, 0x02, 0x02,                          // else s += 2
      0x1D, 0x82, 0x1C, 0x60, 0xAC,              // return (s_before ^ t) + s
  };
  // Frames at 15, 21, 32, 35 (locals [x, y, s, t], s unset at 15) and 47, 50 (an int on the
  // stack).
  l.map = {6, 15, 21, 32, 35, 47, 50, 19, 0, 24, 0, 24, 0, 24, 0, 24, 29, 24, 29,
           4, 1, 1, 0, 1, 4, 1, 1, 1, 1, 1, 1};
  Shape(l, kMethodStatic, {kSlotInt, kSlotInt}, kSlotInt, 4, 3);
  ExpectListing("conditional_arms", l);
}

// static int f(int x, int y): booleans from bit tests without a branch: (x & 4) != 0 (the bit
// itself, shifted down);
// (x & 0x300) == 0 && (y & 0x44) != 0 (the first answer kept in the result register, the
// second test under EQ); (x & 0x40) == 0 || (y & 0x1234) == 0 (the second test under NE, the
// flags alone give the answer); the sum of the three.
TEST(BooleanListing, BitTests) {
  Listed l;
  l.code = {
      0x1A, 0x07, 0x7E, 0x99, 0x00, 0x07, 0x04, 0xA7, 0x00, 0x04, 0x03, 0x3D,
      0x1A, 0x11, 0x03, 0x00, 0x7E, 0x9A, 0x00, 0x0E, 0x1B, 0x10, 0x44, 0x7E, 0x99, 0x00, 0x07,
      0x04, 0xA7, 0x00, 0x04, 0x03, 0x3E,
      0x1A, 0x10, 0x40, 0x7E, 0x99, 0x00, 0x0B, 0x1B, 0x11, 0x12, 0x34, 0x7E, 0x9A, 0x00, 0x07,
      0x04, 0xA7, 0x00, 0x04, 0x03, 0x36, 0x04,
      0x1C, 0x1D, 0x60, 0x15, 0x04, 0x60, 0xAC,
  };
  Shape(l, kMethodStatic, {kSlotInt, kSlotInt}, kSlotInt, 5, 2);
  ExpectListing("bit_booleans", l);
}

// static int f(int x, int y): k = 0; if ((x & 4) != 0) k++; if (x < y) k += 5; return k: each
// increment under the inverse of its branch's condition, without a branch.
TEST(BooleanListing, ConditionalIncrements) {
  Listed l;
  l.code = {
      0x03, 0x3D,                                      // k = 0
      0x1A, 0x07, 0x7E, 0x99, 0x00, 0x06, 0x84, 0x02, 0x01,  // if ((x & 4) != 0) k++
      0x1A, 0x1B, 0xA2, 0x00, 0x06, 0x84, 0x02, 0x05,  // if (x < y) k += 5
      0x1C, 0xAC,
  };
  Shape(l, kMethodStatic, {kSlotInt, kSlotInt}, kSlotInt, 3, 2);
  ExpectListing("conditional_increments", l);
}

// static int f(int x, int y, int z): z + x * y, then x * y + z, then x * x + z, each one MLA
// (the square's result register differs from its factor); x * 3 + z keeps its shifted add.
TEST(ArithmeticListing, MultiplyAdd) {
  Listed l;
  l.code = {
      0x1C, 0x1A, 0x1B, 0x68, 0x60,  // z + x * y
      0x1A, 0x1B, 0x68, 0x1C, 0x60,  // + (x * y + z)
      0x60,
      0x1A, 0x1A, 0x68, 0x1C, 0x60,  // + (x * x + z)
      0x60,
      0x1A, 0x06, 0x68, 0x1C, 0x60,  // + (x * 3 + z)
      0x60, 0xAC,
  };
  Shape(l, kMethodStatic, {kSlotInt, kSlotInt, kSlotInt}, kSlotInt, 3, 4);
  ExpectListing("multiply_add", l);
}

// Pool constants by index: 1 the int 0x12345678, 2 a String, 3 the long 0x100000002, 4 the long
// 10, 5 the long -7, 6 the double 2.0.
class PoolConstants : public NoEnvironment {
 public:
  Status LoadableConstant(uint16_t index, PoolConstant* out) override {
    switch (index) {
      case 1: *out = {kSlotInt, 0x12345678, 0}; break;
      case 2: *out = {kSlotReference, 0x56000010, 0}; break;
      case 3: *out = {kSlotLong, 2, 1}; break;
      case 4: *out = {kSlotLong, 10, 0}; break;
      case 5: *out = {kSlotLong, 0xFFFFFFF9u, 0xFFFFFFFFu}; break;
      case 6: *out = {kSlotDouble, 0, 0x40000000}; break;
      default: return Status::Error();
    }
    return Status::Ok();
  }
};

// static int f(int x, int y): every kind of constant stored into a local (held in a register or
// in the frame), iinc in place and through a frame word, and the stack shuffles (swap, dup,
// dup_x1, dup2, pop) on values still in locals: they cost nothing until an operation uses them.
TEST(ConstantsLocalsStackListing, ConstantsStoresAndShuffles) {
  Listed l;
  l.code = {
      0x02, 0x3D,                          // k2 = -1
      0x11, 0x12, 0x34, 0x3E,              // k3 = 0x1234
      0x12, 0x01, 0x36, 0x04,              // k4 = 0x12345678 (ldc)
      0x0A, 0x37, 0x05,                    // l5 = 1L
      0x0F, 0x39, 0x07,                    // d7 = 1.0
      0x0D, 0x38, 0x09,                    // f9 = 2.0f
      0x12, 0x02, 0x3A, 0x0A,              // a10 = "..." (ldc)
      0x14, 0x00, 0x03, 0x37, 0x05,        // l5 = 0x100000002L (ldc2_w)
      0x84, 0x02, 0x01,                    // k2 += 1
      0x84, 0x04, 0x9C,                    // k4 -= 100
      0x84, 0x00, 0x05,                    // x += 5 (a frame word)
      0x1A, 0x1B, 0x5F, 0x64, 0x3B,        // x = y - x (swap)
      0x1A, 0x59, 0x60, 0x3C,              // y = x + x (dup)
      0x1A, 0x1B, 0x5A, 0x60, 0x60, 0x3D,  // k2 = y + x + y (dup_x1)
      0x16, 0x05, 0x5C, 0x61, 0x37, 0x05,  // l5 += l5 (dup2)
      0x1C, 0x1D, 0x57, 0xAC,              // return k2 (k3 popped)
  };
  Shape(l, kMethodStatic, {kSlotInt, kSlotInt}, kSlotInt, 11, 4);
  PoolConstants env;
  ExpectListing("constants_locals_stack", l, &env);
}

// static long f(long a, long b, float x, double d): the long operations written out (add,
// subtract, multiply, and, negate, compare), division and remainder by constants without a call,
// and the routine calls of the others (a shift, float and double arithmetic, conversions); fmul
// and dmul by 2.0 call the add.
TEST(ArithmeticListing, LongAndFloat) {
  Listed l;
  l.code = {
      0x1E, 0x20, 0x61,              // a + b
      0x1E, 0x20, 0x65, 0x69,        // * (a - b)
      0x20, 0x7F, 0x75,              // -(... & b)
      0x14, 0x00, 0x04, 0x6D,        // / 10L
      0x14, 0x00, 0x05, 0x71,        // % -7L
      0x1E, 0x20, 0x94, 0x79,        // << lcmp(a, b)
      0x37, 0x07,                    // l7 = ...
      0x17, 0x04, 0x0D, 0x6A,        // x * 2.0f
      0x17, 0x04, 0x6E, 0x8D,        // (double) (... / x)
      0x18, 0x05, 0x63,              // + d
      0x14, 0x00, 0x06, 0x6B, 0x8F,  // (long) (... * 2.0)
      0x16, 0x07, 0x61, 0xAD,        // return ... + l7
  };
  Shape(l, kMethodStatic | kMethodMakesCalls,
        {kSlotLong, kSlotLongHigh, kSlotLong, kSlotLongHigh, kSlotFloat, kSlotDouble, kSlotDoubleHigh}, kSlotLong, 9,
        6);
  PoolConstants env;
  ExpectListing("long_float", l, &env);
}

// Call 1 is Class.newInstance(), rewritten to the checking form with the calling class; call 2
// a native method, called like any other through its code word (its stub).
class RewrittenCalls : public NoEnvironment {
 public:
  Status ResolveCall(int, uint16_t index, Callee* out) override {
    static uint32_t new_instance = 0x40300000, native = 0x40310000;
    out->arg_words = 1;
    if (index == 1) {
      out->return_type = kSlotReference;
      out->code_word = &new_instance;
      out->slot_offset = 24;
      out->class_new_instance = true;
    } else {
      out->flags = kMethodNative | kMethodStatic;
      out->code_word = &native;
    }
    return Status::Ok();
  }
  Status NewInstanceChecked(Callee* out) override {
    static uint32_t checked = 0x40320000;
    *out = Callee();
    out->arg_words = 2;
    out->return_type = kSlotReference;
    out->code_word = &checked;
    return Status::Ok();
  }
};

// static Object f(Class c) { g(c); return c.newInstance(); }
TEST(CallListing, NewInstanceRewriteAndNativeCallee) {
  Listed l;
  l.code = {0x2A, 0xB8, 0x00, 0x02, 0x2A, 0xB6, 0x00, 0x01, 0xB0};
  Shape(l, kMethodStatic | kMethodMakesCalls, {kSlotReference}, kSlotReference, 1, 1);
  RewrittenCalls env;
  ExpectListing("rewritten_calls", l, &env);
}

// A static initialiser first stores the constants of its class's fields: an int, a long, a
// String and a float.
class Constants : public NoEnvironment {
 public:
  Status StaticConstants(uint32_t owner, std::vector<StaticConstant>* out) override {
    EXPECT_EQ(owner, kClass);
    *out = {{{kTypeInt, 0, 0x58000040}, {kSlotInt, 42}},
            {{kTypeLong, 0, 0x58000048}, {kSlotLong, 2, 1}},
            {{kSlotReference, 0, 0x58000050}, {kSlotReference, 0x55000500}},
            {{kTypeFloat, 0, 0x58001054}, {kSlotFloat, 0x3FC00000}}};
    return Status::Ok();
  }
};

TEST(FrameListing, StaticInitialiserStoresConstantsFirst) {
  Listed l;
  l.code = {0xB1};
  Shape(l, kMethodStatic | kMethodStaticInitialiser, {}, 0, 0, 0);
  Constants env;
  ExpectListing("static_constants", l, &env);
  EXPECT_EQ(env.clinit_entry, kBase + 12);
}

// static Object f(int n, Object o) { Object a = new int[n][3][]; return a; } with o live below
// the counts: they go to sp + 0 and sp + 4 of a frame grown for them.
TEST(ClassListing, MultiNewArray) {
  Listed l;
  l.code = {0x2B, 0x1A, 0x06, 0xC5, 0x00, 0x01, 0x02, 0x5F, 0x57, 0xB0};
  Shape(l, kMethodStatic | kMethodMakesCalls, {kSlotInt, kSlotReference}, kSlotReference, 2, 3);
  ExpectListing("multi_new_array", l);

  // A caller that maps no multianewarray routine gets the method bound to its error entry rather
  // than a call to address 0.
  std::vector<uint8_t> memory(1 << 16);
  testing::FlatWriter writer(kBase, memory.data(), static_cast<uint32_t>(memory.size()));
  TranslatorRoutines without = Routines();
  without.multi_new_array = 0;
  NoEnvironment env;
  Translator t(&writer, without, &env);
  uint32_t code_word = 0;
  l.method.code_word = &code_word;
  ASSERT_TRUE(t.CompileMethod(l.method).ok());
  EXPECT_EQ(code_word, without.emitter.throw_error);
  EXPECT_EQ(t.failure(), "no multianewarray routine");

  // With the run-time's method-not-compiled entry and a String for the message, the method's
  // entry is a stub: LDR r0 with the message, B to that entry; the message names the method.
  class Messages : public NoEnvironment {
   public:
    Status MessageString(const std::string& text, uint32_t* out) override {
      message = text;
      *out = 0x55000400;
      return Status::Ok();
    }
    std::string message;
  } messages;
  without.method_not_compiled = kBase + 0x8000;
  Translator stubbed(&writer, without, &messages);
  l.method.name = "p.Q.f(ILjava/lang/Object;)Ljava/lang/Object;";
  ASSERT_TRUE(stubbed.CompileMethod(l.method).ok());
  EXPECT_EQ(messages.message,
            "method not compiled: p.Q.f(ILjava/lang/Object;)Ljava/lang/Object;: no multianewarray routine");
  ASSERT_NE(code_word, without.emitter.throw_error);
  uint32_t ldr = writer.ReadWord(code_word), branch = writer.ReadWord(code_word + 4);
  EXPECT_EQ(ldr & 0xFFFFF000u, 0xE59F0000u);  // LDR r0, [pc, #n]
  EXPECT_EQ(writer.ReadWord(code_word + 8 + (ldr & 0xFFF)), 0x55000400u);
  EXPECT_EQ(branch >> 24, 0xEAu);  // B
  EXPECT_EQ(code_word + 12 + (static_cast<uint32_t>(static_cast<int32_t>(branch << 8) >> 6)), kBase + 0x8000);
}


// Keeps the code ranges registered, numbering them from 40.
class RangeTable : public NoEnvironment {
 public:
  Status RegisterCodeRange(uint32_t start, uint32_t end, int32_t* id) override {
    *id = 40 + static_cast<int32_t>(ranges.size());
    ranges.push_back({start, end});
    return Status::Ok();
  }
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
};

// In split mode a method that fills several pieces registers each piece, in order, then (0, 0);
// its length word is the first range's id. A method in one piece registers nothing, and
// without split mode nothing is registered either.
TEST(CodeRanges, SplitMethodsRegisterEveryPiece) {
  auto compile = [](int increments, uint32_t options, RangeTable* env, std::vector<uint32_t>* pieces,
                    Translator** unused) -> std::pair<uint32_t, bool> {
    (void)unused;
    std::vector<uint8_t> code;
    for (int i = 0; i < increments; ++i) code.insert(code.end(), {0x84, 0x00, 0x01});  // iinc 0, 1
    code.push_back(0xB1);
    std::vector<loader::ExceptionHandler> handlers;
    loader::StackMap map;
    std::vector<uint8_t> memory(1 << 16);
    testing::FlatWriter writer(kBase, memory.data(), static_cast<uint32_t>(memory.size()));
    writer.LimitPieces(256);
    Translator t(&writer, Routines(), env, 6, options);
    uint32_t code_word = 0;
    MethodSource m;
    m.flags = kMethodStatic;
    m.arg_types = {kSlotInt};
    m.max_locals = 1;
    m.owner = kClass;
    m.code = &code;
    m.handlers = &handlers;
    m.stack_map = &map;
    m.code_word = &code_word;
    EXPECT_TRUE(t.CompileMethod(m).ok());
    EXPECT_EQ(code_word, kBase);
    *pieces = writer.pieces;
    return {t.length_word(), t.split_into_ranges()};
  };
  std::vector<uint32_t> pieces;
  RangeTable split;
  auto [word, is_split] = compile(150, kOptionSplitRanges, &split, &pieces, nullptr);
  ASSERT_GE(pieces.size(), 3u);
  ASSERT_EQ(split.ranges.size(), pieces.size() + 1);
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(split.ranges[i].first, pieces[i]) << i;
    EXPECT_GT(split.ranges[i].second, split.ranges[i].first) << i;
    if (i + 1 < pieces.size()) { EXPECT_LT(split.ranges[i].second, pieces[i + 1]) << i; }
  }
  EXPECT_EQ(split.ranges.back(), (std::pair<uint32_t, uint32_t>{0, 0}));
  EXPECT_EQ(word, 40u);
  EXPECT_TRUE(is_split);

  RangeTable short_method;
  auto [short_word, short_split] = compile(3, kOptionSplitRanges, &short_method, &pieces, nullptr);
  EXPECT_TRUE(short_method.ranges.empty());
  EXPECT_FALSE(short_split);
  EXPECT_GT(short_word, 12u);
  EXPECT_LT(short_word, 64u);

  RangeTable not_split;
  auto [plain_word, plain_split] = compile(150, 0, &not_split, &pieces, nullptr);
  EXPECT_TRUE(not_split.ranges.empty());
  EXPECT_FALSE(plain_split);
  EXPECT_GT(plain_word, 600u);
}

// Frames the other listings do not show: a synchronized instance method returning a long across
// its monitor exit (r5 and r6) with a handler, and a single argument register spilled to the
// frame and freed by popping it into r3.
TEST(FrameListing, SynchronizedInstanceLongAndSpilledArgument) {
  Listed sync;
  sync.code = {0x09, 0xAD, 0xBF};  // lconst_0; lreturn; athrow (the handler)
  sync.handlers = {{0, 2, 2, 0}};
  sync.map = {1, 2, 0, 4, 1, 7};  // a frame at pc 2 with one reference on the stack
  Shape(sync, kMethodSynchronized | kMethodMakesCalls, {kSlotReference}, kSlotLong, 1, 2);
  ExpectListing("synchronized_instance_long", sync);

  // Synchronized static: r4 is the lock and the method's five other locals take r5-r9, so its
  // one argument word is pushed from r0 and is all its frame holds.
  Listed spilled = ReturnOnly(kMethodStatic | kMethodSynchronized, 1, 6, 0);
  ExpectListing("spilled_argument", spilled);
}

}  // namespace
}  // namespace mivo::compiler
