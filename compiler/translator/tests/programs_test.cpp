// Fixture programs (ecj class files) translated method by method. On the host every method
// must translate; on the target each runs under qemu with the arguments the reference JVM was
// given, and must answer the reference JVM's result word for word.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "compiler/emitter/tests/flat_writer.h"
#include "compiler/translator/translator.h"
#include "compiler/translator/tests/reference_results.h"
#if defined(MIVO_ARM_OBJDUMP)
#include "compiler/testing/golden_listing.h"
#endif
#include "loader/classfile/tests/parse_fixture.h"
#include "records/reschedule_word.h"

#if defined(__arm__)
#include <sys/mman.h>

#include "runtime/arith/entries.h"
extern "C" uint64_t mivo_call_compiled(uint32_t entry, const uint32_t* words, uint32_t count);
extern "C" void mivo_test_yield();
#endif


static const char* g_running = "";  // the expected-results line being run, for the message below

extern "C" void MivoTranslatorUnexpectedEntry() {
  std::fprintf(stderr, "compiled code reached a run-time entry the fixtures never need (called from %p), running: %s\n",
               __builtin_return_address(0), g_running);
  std::abort();
}
static uint32_t g_reschedule_word = 0;
static int g_yields = 0;
extern "C" void MivoTestYield() {
  ++g_yields;
  g_reschedule_word = mivo::kRescheduleIdle;
}

#if defined(__arm__)
// A bump allocator for the fixtures' arrays: the array class's low two bits give the element
// size's log2; the memory is zeroed and never reclaimed.
// Objects of the fixture class take kObjectBytes.
constexpr size_t kObjectBytes = 8 + 8 * 32;
alignas(8) static uint8_t g_heap[4 << 20];
static size_t g_heap_used = 0;

static uint8_t* TestAllocate(size_t bytes) {
  bytes = (bytes + 7) & ~size_t{7};
  if (g_heap_used + bytes > sizeof g_heap) {
    std::fprintf(stderr, "the fixtures' heap is full\n");
    std::abort();
  }
  uint8_t* p = g_heap + g_heap_used;
  g_heap_used += bytes;
  std::memset(p, 0, bytes);
  return p;
}

extern "C" uint32_t MivoTestAllocObject(uint32_t cls) {
  uint8_t* p = TestAllocate(kObjectBytes);
  std::memcpy(p, &cls, 4);
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

extern "C" void MivoTestEmptyConstructor() {}

extern "C" uint32_t MivoTestAllocArray(int32_t length, uint32_t array_class);

// multianewarray: every level's elements are words (the fixtures make int arrays of arrays).
static uint32_t MultiLevel(uint32_t array_class, const int32_t* counts, uint32_t dims) {
  uint32_t array = MivoTestAllocArray(counts[0], array_class);
  for (int32_t i = 0; dims > 1 && i < counts[0]; ++i) {
    uint32_t inner = MultiLevel(array_class, counts + 1, dims - 1);
    std::memcpy(reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(array)) + 16 + 4 * i, &inner, 4);
  }
  return array;
}

extern "C" uint32_t MivoTestMultiArray(uint32_t array_class, uint32_t dims, const int32_t* counts) {
  return MultiLevel(array_class, counts, dims);
}

extern "C" uint32_t MivoTestAllocArray(int32_t length, uint32_t array_class) {
  if (length < 0) {
    std::fprintf(stderr, "fixture array of length %d\n", length);
    std::abort();
  }
  uint8_t* p = TestAllocate(16 + (static_cast<size_t>(length) << (array_class & 3)));
  std::memcpy(p, &array_class, 4);
  std::memcpy(p + 12, &length, 4);
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}
#endif

namespace mivo::compiler {
namespace {

#if defined(__arm__)
uint32_t Address(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
#endif

// Words and maps go to a flat run of memory; maps are only counted.
class ProgramWriter : public testing::FlatWriter {
 public:
  using FlatWriter::FlatWriter;
  Status RecordCallSiteMapWords(uint32_t position, const uint32_t*, uint32_t) override {
    maps.push_back(position);
    return Status::Ok();
  }
};

int SlotTypeOf(int32_t element) {
  switch (element) {
    case kTypeFloat: return kSlotFloat;
    case kTypeDouble: return kSlotDouble;
    case kTypeLong: return kSlotLong;
    case kTypeBoolean: case kTypeByte: case kTypeChar: case kTypeShort: case kTypeInt: return kSlotInt;
    default: return kSlotReference;
  }
}

// One class's methods, translated into memory through the loader's parsed model.
class Program : public TranslationEnvironment {
 public:
  bool Load(const std::string& path, std::string* error) {
    auto bytes = loader::testing::ReadFile(path);
    if (bytes.empty()) {
      *error = "cannot read " + path;
      return false;
    }
    if (!loader_.Parse(bytes, "fixtures.Programs", &parsed_).ok()) {
      *error = "parse failed";
      return false;
    }
    code_words_.assign(parsed_.methods.size(), 0);
    static_area_.assign(2 * parsed_.fields.size() + 2, 0);
    type_record_.assign(2 + parsed_.methods.size(), 0);
    return true;
  }

  // Argument slot types and the result type of a signature id.
  void Shape(uint16_t signature, std::vector<int>* args, int* result) {
    std::vector<int32_t> elements;
    loader_.codec.Begin(signature);
    int32_t e;
    while ((e = loader_.codec.Next()) != loader::kSignatureElementEnd && e != loader::kSignatureElementVoid) {
      elements.push_back(e);
    }
    *result = 0;
    if (e == loader::kSignatureElementEnd) {
      *result = SlotTypeOf(elements.back());
      elements.pop_back();
    }
    for (int32_t element : elements) {
      int type = SlotTypeOf(element);
      args->push_back(type);
      if (type == kSlotLong) args->push_back(kSlotLongHigh);
      if (type == kSlotDouble) args->push_back(kSlotDoubleHigh);
    }
  }

  Status CompileAll(Translator& t) {
    for (size_t i = 0; i < parsed_.methods.size(); ++i) {
      const loader::MethodInfo& info = parsed_.methods[i];
      MethodSource m;
      m.flags = info.flags | kMethodMakesCalls;
      m.owner = 0x55000100;
      if (!(info.flags & kMethodStatic)) m.arg_types.push_back(kSlotReference);
      Shape(info.signature, &m.arg_types, &m.return_type);
      m.max_stack = info.max_stack;
      m.max_locals = info.max_locals;
      m.code = info.has_code ? &info.code : nullptr;
      m.handlers = &info.handlers;
      m.stack_map = &info.stack_map;
      m.code_word = &code_words_[i];
      COMPILER_TRY(t.CompileMethod(m));
      extents_.push_back({t.code_start(), t.code_length()});
      index_[loader_.MethodName(info.name) + Descriptor(info.signature)] = i;
    }
    for (size_t i = 0; i < code_words_.size(); ++i) type_record_[2 + i] = code_words_[i];
    return Status::Ok();
  }

  std::string Descriptor(uint16_t signature) {
    std::string d;
    loader_.codec.Decode(signature, &d);
    return d;
  }
  std::string Name(size_t i) { return loader_.MethodName(parsed_.methods[i].name); }
  size_t size() const { return parsed_.methods.size(); }
  uint32_t entry(size_t i) const { return code_words_[i]; }
  // Start and length of a method's code (its pool and stubs excluded).
  std::pair<uint32_t, uint32_t> extent(size_t i) const { return extents_[i]; }
  // The method of "name" + descriptor, or -1.
  int Find(const std::string& key) const {
    auto at = index_.find(key);
    return at == index_.end() ? -1 : static_cast<int>(at->second);
  }

  // Calls within the fixture class; every constructor call goes to an empty routine (the
  // fixture's constructors do nothing but call their superclass's).
  Status ResolveCall(int opcode, uint16_t index, Callee* out) override {
    uint32_t nat = parsed_.pool.word(parsed_.pool.word(index) & 0xFFFF);
    if (opcode == 0xB7 && loader_.MethodName(static_cast<uint16_t>(nat >> 16)) == "<init>") {
      out->arg_words = 1;
      out->constructor = true;
      out->code_word = &empty_constructor_;
      return Status::Ok();
    }
    for (size_t i = 0; i < parsed_.methods.size(); ++i) {
      const loader::MethodInfo& info = parsed_.methods[i];
      if (info.name != nat >> 16 || info.signature != (nat & 0xFFFF)) continue;
      std::vector<int> args;
      Shape(info.signature, &args, &out->return_type);
      out->arg_words = static_cast<int>(args.size()) + ((info.flags & kMethodStatic) ? 0 : 1);
      out->flags = info.flags | kMethodMakesCalls;
      out->code_word = &code_words_[i];
      if (opcode == 0xB6) out->slot_offset = 8 + 4 * static_cast<int32_t>(i);
      return Status::Ok();
    }
    return Status::Error("callee outside the fixture class");
  }
  Status LoadableConstant(uint16_t index, PoolConstant* out) override {
    const loader::ConstantPool& pool = parsed_.pool;
    switch (pool.tag(index)) {
      case loader::kConstantInteger: *out = {kSlotInt, pool.word(index), 0}; return Status::Ok();
      case loader::kConstantFloat: *out = {kSlotFloat, pool.word(index), 0}; return Status::Ok();
      case loader::kConstantLong: *out = {kSlotLong, pool.word(index + 1), pool.word(index)}; return Status::Ok();
      case loader::kConstantDouble: *out = {kSlotDouble, pool.word(index + 1), pool.word(index)}; return Status::Ok();
      default: return Status::Error("object constant");
    }
  }
  // The fixture's static fields, two words each (on the host the address is only listed).
  // Instance fields sit at 8 + 8 x their index in objects of kObjectBytes.
  Status ResolveField(int opcode, uint16_t index, FieldAccess* out) override {
    bool is_static = opcode == 0xB2 || opcode == 0xB3;
    uint32_t nat = parsed_.pool.word(parsed_.pool.word(index) & 0xFFFF);
    for (size_t i = 0; i < parsed_.fields.size(); ++i) {
      const loader::FieldInfo& info = parsed_.fields[i];
      if (info.name != nat >> 16) continue;
      out->type = info.type >= kTypeBoolean && info.type <= kTypeLong ? info.type : kSlotReference;
      if (!is_static) {
        out->offset = 8 + 8 * static_cast<uint32_t>(i);
        return Status::Ok();
      }
#if defined(__arm__)
      out->address = Address(&static_area_[2 * i]);
#else
      out->address = 0x58000000u + 8u * static_cast<uint32_t>(i);
#endif
      return Status::Ok();
    }
    return Status::Error("field outside the fixture class");
  }
  // Primitive array classes only; the low two bits carry the element size's log2.
  Status ClassOperand(int opcode, uint16_t operand, uint32_t* out) override {
    if (opcode == 0xBB) {  // new: only the fixture class itself
#if defined(__arm__)
      *out = Address(type_record_.data());
#else
      *out = 0x58200000;
#endif
      return Status::Ok();
    }
    if (opcode == 0xC5) {  // arrays of arrays of words
      *out = 0x58300002;
      return Status::Ok();
    }
    if (opcode != 0xBC) return Status::Error("no classes");
    static constexpr uint32_t kShiftByType[] = {0, 1, 2, 3, 0, 1, 2, 3};  // types 4..11
    *out = 0x58100000u + 16u * operand + kShiftByType[operand - 4];
    return Status::Ok();
  }
  Status CatchClass(uint16_t, uint32_t*) override { return Status::Error("no classes"); }
  void SetStaticInitialiserEntry(uint32_t, uint32_t) override {}

 private:
  loader::testing::Loader loader_;
  loader::ParsedClass parsed_;
  std::vector<uint32_t> code_words_;
  std::vector<uint32_t> static_area_;
  // The fixture class's type record as virtual calls read it: method i's entry in slot i.
  std::vector<uint32_t> type_record_;
#if defined(__arm__)
  uint32_t empty_constructor_ = Address(reinterpret_cast<const void*>(&MivoTestEmptyConstructor));
#else
  uint32_t empty_constructor_ = 0x00030000;
#endif
  std::vector<std::pair<uint32_t, uint32_t>> extents_;
  std::map<std::string, size_t> index_;
};

TranslatorRoutines Routines() {
  TranslatorRoutines r;
#if defined(__arm__)
  uint32_t unexpected = Address(reinterpret_cast<const void*>(&MivoTranslatorUnexpectedEntry));
  uint32_t reschedule_word = Address(&g_reschedule_word);
#else
  // The host never runs the code: fixed stand-ins keep the listings independent of where the
  // test binary happens to load.
  uint32_t unexpected = 0x00010000;
  uint32_t reschedule_word = 0x00011000;
#endif
  r.emitter.throw_null_pointer = r.emitter.throw_array_index = r.emitter.throw_error = unexpected;
  r.emitter.throw_no_class_def = unexpected + 4;  // another entry: the two get separate stubs
  r.emitter.yield = unexpected;
#if defined(__arm__)
  r.emitter.yield = Address(reinterpret_cast<const void*>(&mivo_test_yield));
#endif
  r.emitter.reschedule_word = reschedule_word;
  r.check_stack = r.check_stack_large = r.monitor_enter = r.monitor_exit = unexpected;
  r.initialize_class = r.athrow = r.store_array_element = unexpected;
  r.check_cast = r.instance_of = r.lookup_interface = r.multi_new_array = unexpected;
#if defined(__arm__)
  r.alloc_array = Address(reinterpret_cast<const void*>(&MivoTestAllocArray));
  r.alloc_object = Address(reinterpret_cast<const void*>(&MivoTestAllocObject));
  r.multi_new_array = Address(reinterpret_cast<const void*>(&MivoTestMultiArray));
#else
  r.alloc_object = unexpected;
  r.alloc_array = unexpected;
#endif
#if defined(__arm__)
  const void* arith[kArithRoutineCount] = {
#define ARITH_ROUTINE(name, symbol) reinterpret_cast<const void*>(&symbol),
#include "compiler/translator/arith_routines.def"
#undef ARITH_ROUTINE
  };
  for (int i = 0; i < kArithRoutineCount; ++i) r.arith[i] = Address(arith[i]);
#else
  for (int i = 0; i < kArithRoutineCount; ++i) r.arith[i] = 0x00020000u + 16u * static_cast<uint32_t>(i);
#endif
  return r;
}

constexpr uint32_t kCodeBytes = 1 << 20;

struct Compiled {
  std::vector<uint8_t> host_memory;
  void* mapped = nullptr;
  uint32_t base = 0x40000000;
  std::unique_ptr<ProgramWriter> writer;
  Program program;

  ~Compiled() {
#if defined(__arm__)
    if (mapped) munmap(mapped, kCodeBytes);
#endif
  }

  void Build() {
    std::string error;
    const std::vector<std::string>& argv = ::testing::internal::GetArgvs();
    ASSERT_GE(argv.size(), 3u) << "usage: translator_programs_test Programs.class expected.txt";
    ASSERT_TRUE(program.Load(argv[1], &error)) << error;
    uint8_t* memory;
#if defined(__arm__)
    mapped = mmap(reinterpret_cast<void*>(0x50000000), kCodeBytes, PROT_READ | PROT_WRITE | PROT_EXEC,
                  MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    memory = static_cast<uint8_t*>(mapped);
    base = Address(mapped);
#else
    host_memory.assign(kCodeBytes, 0);
    memory = host_memory.data();
#endif
    writer = std::make_unique<ProgramWriter>(base, memory, kCodeBytes);
    Translator t(writer.get(), Routines(), &program);
    Status status = program.CompileAll(t);
    ASSERT_TRUE(status.ok()) << status.message();
#if defined(__arm__)
    __builtin___clear_cache(reinterpret_cast<char*>(memory), reinterpret_cast<char*>(memory) + kCodeBytes);
#endif
  }
};

TEST(TranslatedPrograms, EveryStaticMethodTranslates) {
  Compiled c;
  ASSERT_NO_FATAL_FAILURE(c.Build());
  uint32_t error_entry = Routines().emitter.throw_error;
  int translated = 0;
  for (size_t i = 0; i < c.program.size(); ++i) {
    std::string name = c.program.Name(i);
    EXPECT_NE(c.program.entry(i), error_entry) << name;
    ++translated;
  }
  EXPECT_GT(translated, 100);
  int large = c.program.Find("large(I)I");
  ASSERT_GE(large, 0);
  EXPECT_GT(c.program.extent(static_cast<size_t>(large)).second, 8192u) << "the large fixture shrank";
  EXPECT_FALSE(c.writer->maps.empty());
}

#if defined(MIVO_ARM_OBJDUMP)
// The code of the int idioms, the switch layouts, loops (the yield check in their condition, the
// homes of their locals, counted loops without bounds checks), and field accesses with their null
// checks around a private call (none for this).
TEST(TranslatedPrograms, IdiomListings) {
  Compiled c;
  ASSERT_NO_FATAL_FAILURE(c.Build());
  const char* methods[] = {"mulZero(I)I", "mulEight(I)I", "mulNine(I)I", "mulTen(I)I", "divFour(I)I",
                           "divSeven(I)I", "remSeven(I)I", "divMinusFour(I)I", "remFour(I)I", "remFiveTwelve(I)I", "shlThirtyTwo(I)I", "shl(II)I",
                           "fiveMinus(I)I", "andHigh(I)I", "offsetDense(I)I", "sparse(I)I", "runs(I)I",
                           "sum(I)I", "sieveCount(I)I", "spreadArgs(IIII)I", "loopConditions(I)I", "countedBounds(I)I",
                           "words6(IJIJ)J",
                           "instanceNarrow(I)I", "weighted(I)I", "shiftOps(II)I", "zeroTests(II)I", "loopConstants(I)I",
                           "busyRegisters(I)I", "digitSums(I)I", "escapeSteps(DD)I", "floatProducts(FF)F", "bitTests(I)I"};
  std::string listing;
  for (const char* key : methods) {
    int method = c.program.Find(key);
    ASSERT_GE(method, 0) << key;
    auto [start, length] = c.program.extent(static_cast<size_t>(method));
    listing += std::string("== ") + key + "\n" + testing::Disassemble(c.writer->Words(start, start + length), start);
  }
  testing::ExpectGolden("fixture_methods", listing);
}
#endif

#if defined(MIVO_ARM_OBJDUMP)
// A game's entities: pairs of objects compared on int fields (the outer element inside the inner
// loop), a field stored and read back.
TEST(TranslatedPrograms, EntityListings) {
  Compiled c;
  ASSERT_NO_FATAL_FAILURE(c.Build());
  std::string listing;
  for (const char* key : {"entityPairs([Lfixtures.Programs;)I", "entityMove()V", "entityTick()I",
                          "entityOverlaps(Lfixtures.Programs;)Z"}) {
    int method = c.program.Find(key);
    ASSERT_GE(method, 0) << key;
    auto [start, length] = c.program.extent(static_cast<size_t>(method));
    listing += std::string("== ") + key + "\n" + testing::Disassemble(c.writer->Words(start, start + length), start);
  }
  testing::ExpectGolden("entity_fields", listing);
}
#endif

#if defined(__arm__)
TEST(TranslatedPrograms, ResultsMatchTheReferenceJvm) {
  Compiled c;
  ASSERT_NO_FATAL_FAILURE(c.Build());
  std::string expected_path = ::testing::internal::GetArgvs()[2];
  std::ifstream in(expected_path);
  ASSERT_TRUE(in) << expected_path;
  std::string line;
  int calls = 0, failures = 0;
  while (std::getline(in, line)) {
    testing::ReferenceCall call = testing::ParseReferenceCall(line);
    int method = c.program.Find(call.name + call.descriptor);
    ASSERT_GE(method, 0) << line;
    uint32_t count = static_cast<uint32_t>(call.args.size());
    while (call.args.size() < 4) call.args.push_back(0);
    g_running = line.c_str();
    // Twice: without a reschedule request, and with one waiting (the scheduler's value), so that
    // the first backward branch of the call takes the way through the yield and comes back into
    // its loop.
    for (uint32_t requested : {kRescheduleIdle, kRescheduleRequested}) {
      g_reschedule_word = requested;
      uint64_t got = mivo_call_compiled(c.program.entry(static_cast<size_t>(method)), call.args.data(), count);
      ++calls;
      if (!testing::MatchesReference(call, got) && ++failures <= 40) {
        ADD_FAILURE() << line << (requested ? " (yield requested)" : "") << "  got " << std::hex
                      << static_cast<uint32_t>(got) << " " << static_cast<uint32_t>(got >> 32);
      }
    }
  }
  EXPECT_GT(calls, 2000);
  EXPECT_GT(g_yields, 100) << "the loops took the way through the yield";
  EXPECT_EQ(failures, 0);
}
#endif

}  // namespace
}  // namespace mivo::compiler
