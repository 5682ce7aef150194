#include "runtime/vm/vm.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "records/codemap/code_map.h"
#include "runtime/exceptions/throw.h"
#include "runtime/heap/collector.h"
#include "runtime/heap/compactor.h"
#include "runtime/heap/multi_array.h"
#include "runtime/monitor/monitor.h"
#include "runtime/native/class_table.h"
#include "runtime/native/fields.h"
#include "runtime/native/mutf8.h"
#include "runtime/native/native_cleanup.h"
#include "runtime/native/services.h"
#include "runtime/threads/heap_roots.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/stacks.h"
#include "runtime/threads/transition.h"
#include "runtime/vm/image.h"
#include "records/well_known_classes.h"

extern "C" {
// The image linked into the executable (weak: an executable without one still links).
extern uint8_t mivo_image_start[] __attribute__((weak));
extern uint8_t mivo_image_end[] __attribute__((weak));
// Glue routines whose frames are walked like compiled ones (six-word code maps).
extern const uint32_t mivo_thread_entry_code_map[];
extern const uint32_t mivo_class_init_code_map[];
extern uint32_t mivo_uncaught_print_slot;
extern uint32_t mivo_runnable_class;
extern uint32_t mivo_string_types[2];  // String's and char[]'s type records (entries.S)
extern mivo::runtime::AllocationWindow mivo_alloc_window;
void mivo_run_thread();
}

namespace mivo::vm {

using threads::Addr;
using threads::At;
using threads::Word;

VmStatics g_vm;

namespace {

constexpr uint32_t kGlueCodeMapWords = 6;
// Throwable's virtual slots: 3 getMessage, 4 printStackTrace, 5 uncaught (what the thread entry
// calls for a throwable that escapes a thread's run).
constexpr uint32_t kUncaughtSlot = 5;
constexpr int kFatalExitStatus = 70;
constexpr int32_t kStartFailedStatus = -1;  // as a failed static initialiser: no restart
// Allocation between collections while the live set is small (HeapConfig::young_bytes): a
// quarter of the default heap. Smaller budgets touch less but collect more often (guest
// instructions of the alloc kernel +3% at 512 KB against +1.7% at 1 MB).
constexpr uint32_t kYoungHeapBytes = 1024 * 1024;

VmHost g_host_services;
uint32_t g_image_start = 0;
uint32_t g_image_end = 0;


// A class made here when the image has none of that name: a class object and a type record in
// static memory (never moves, never collected), a subclass of java.lang.Object.
constexpr uint32_t kSyntheticMaxRefs = 4;
// Words in front of the type record: its reference map (the offsets and the terminator, 16 bits
// each, downwards from kTypeRecordRefMapStart) fits above the block's start.
constexpr uint32_t kSyntheticRecordAt = (2 * (kSyntheticMaxRefs + 1) - kTypeRecordRefMapStart - 2 + 3) / 4;
struct SyntheticClass {
  ClassObject cls;
  uint32_t words[kSyntheticRecordAt + 4];  // the type record from words + kSyntheticRecordAt
};
SyntheticClass g_synthetic[6];
uint32_t g_synthetic_count = 0;

uint32_t MakeSyntheticClass(uint32_t object_class, int32_t size, std::initializer_list<int16_t> refs) {
  if (g_synthetic_count == sizeof(g_synthetic) / sizeof(g_synthetic[0])) threads::Fatal("too many synthetic classes");
  SyntheticClass& s = g_synthetic[g_synthetic_count++];
  std::memset(&s, 0, sizeof(s));
  if (refs.size() > kSyntheticMaxRefs) threads::Fatal("synthetic class with too many references");
  uint32_t tr = Addr(&s.words[kSyntheticRecordAt]);
  // Reference offsets read downwards from the map's start, then the terminator -2 x count.
  int16_t* map = reinterpret_cast<int16_t*>(tr + kTypeRecordRefMapStart);
  int i = 0;
  for (int16_t r : refs) *(map - i++) = r;
  *(map - i) = static_cast<int16_t>(-2 * static_cast<int>(refs.size()));
  Word(tr + kTypeRecordSizeOffset) = static_cast<uint32_t>(size);
  Word(tr + TypeRecordDisplayOffset(1)) = Addr(&s.cls);
  Word(tr + kTypeRecordClassOffset) = Addr(&s.cls);
  s.cls.header.type_record = At<ClassObject>(object_class)->header.type_record;
  s.cls.header.status = kStatusImageBits;
  s.cls.flags = kClassImageStateBits;
  s.cls.super_class = object_class;
  s.cls.instance_size = size;
  s.cls.depth = 1;
  s.cls.type_record = tr;
  return tr;
}

class VmHooks : public runtime::RuntimeHooks {
 public:
  void ThrowNew(runtime::JavaThrowable kind, const char* message) override {
    uint32_t text = message == nullptr ? 0 : native::ToString(reinterpret_cast<const uint8_t*>(message));
    exceptions::Throw(exceptions::NewThrowable(TypeRecordOf(kind), text));
  }
  void Throw(runtime::Address throwable) override { exceptions::Throw(throwable); }
  void CaptureStackTrace(runtime::Address throwable) override {
    threads::NativeRefs refs;
    refs.Push(&throwable);
    exceptions::CaptureStackTrace(throwable);
  }
  // CLDC classes have no finalize(): the finalisable classes are those that implement
  // com.mivo.vm.NativeCleanup, whose component gives their native handles back.
  void RunFinalizer(runtime::Address object) override { native::RunNativeCleanup(object); }
  [[noreturn]] void Fatal(const char* message) override { threads::Fatal(message); }

 private:
  static uint32_t TypeRecordOf(runtime::JavaThrowable kind) {
    const threads::CoreTypes& t = threads::g_types;
    switch (kind) {
#define NAMED_CLASS(id, name)
#define CORE_TYPE(id, name, field, find, thrown) thrown(id, field)
#define THROWN(id, field) \
  case runtime::JavaThrowable::id: return t.field;
#define NOT_THROWN(id, field)
#include "records/well_known_classes.def"
#undef NAMED_CLASS
#undef CORE_TYPE
#undef THROWN
#undef NOT_THROWN
    }
    return t.error;
  }
};
VmHooks g_hooks;

struct Life {
  bool running = false;
  uint8_t params[kParamsBytes] = {};
  std::unique_ptr<runtime::MappedHeapMemory> own_memory;
  std::unique_ptr<runtime::HeapAllocator> heap;
  runtime::CodeMapRegistry maps;
  std::unique_ptr<threads::ThreadHeapRoots> roots;
  std::unique_ptr<runtime::Collector> collector;
  std::unique_ptr<runtime::Compactor> compactor;
  loader::SymbolTable method_names{loader::kMethodNameShape, {}};
  loader::SymbolTable field_names{loader::kFieldNameShape, {}};
  std::vector<void (*)()> stop_hooks;
};
Life g_life;

void Log(const char* line) {
  if (g_host_services.log != nullptr) {
    g_host_services.log(line);
  } else {
    std::printf("%s\n", line);
    std::fflush(stdout);
  }
}

[[noreturn]] void VmFatal(const char* message, uint32_t) {
  if (g_host_services.fatal_report != nullptr) {
    g_host_services.fatal_report(message);
  } else {
    std::fprintf(stderr, "OPL_os_fatalError: %s\n", message);
  }
  std::fflush(nullptr);
  // The VM thread never continues after a fatal error; in this process that ends the process.
  std::_Exit(kFatalExitStatus);
}

// --- Classes of the image

uint32_t TypeRecordOrFatal(const ImageView& image, const char* name) {
  uint32_t cls = image.FindClass(name);
  uint32_t tr = cls == 0 ? 0 : At<ClassObject>(cls)->type_record;
  if (tr == 0) {
    static char message[160];
    std::snprintf(message, sizeof(message), "the run-time image has no instantiable class %s", name);
    threads::Fatal(message);
  }
  return tr;
}

// The first class of the list that the image has (with a type record), else `fallback`.
uint32_t FirstTypeRecord(const ImageView& image, std::initializer_list<const char*> names, uint32_t fallback) {
  for (const char* n : names) {
    if (uint32_t tr = image.FindTypeRecord(n)) return tr;
  }
  return fallback;
}

// How start-up finds each well-known class (the CORE_TYPE rows of well_known_classes.def).
enum class FindKind { kRequired, kFallback, kOwnRecord, kClassOfClasses };
struct CoreTypeRow {
  uint32_t threads::CoreTypes::*field;
  const char* name;
  FindKind find;
  const char* also;                        // a second name, tried after the first, or null
  uint32_t threads::CoreTypes::*fallback;  // kFallback: the row whose record stands in
};
constexpr CoreTypeRow kCoreTypeRows[] = {
#define REQUIRED FindKind::kRequired, nullptr, nullptr
#define FALLBACK(other) FindKind::kFallback, nullptr, &threads::CoreTypes::other
#define FALLBACK_NAMED(other, second) FindKind::kFallback, second, &threads::CoreTypes::other
#define OWN_RECORD FindKind::kOwnRecord, nullptr, nullptr
#define CLASS_OF_CLASSES FindKind::kClassOfClasses, nullptr, nullptr
#define NAMED_CLASS(id, name)
#define CORE_TYPE(id, name, field, find, thrown) {&threads::CoreTypes::field, name, find},
#include "records/well_known_classes.def"
#undef REQUIRED
#undef FALLBACK
#undef FALLBACK_NAMED
#undef OWN_RECORD
#undef CLASS_OF_CLASSES
#undef NAMED_CLASS
#undef CORE_TYPE
};

// Every fallback is a row above the one that falls back to it, so it is found first.
constexpr bool FallbacksComeFirst() {
  for (size_t k = 0; k < std::size(kCoreTypeRows); ++k) {
    if (kCoreTypeRows[k].find != FindKind::kFallback) continue;
    bool found = false;
    for (size_t j = 0; j < k; ++j) found |= kCoreTypeRows[j].field == kCoreTypeRows[k].fallback;
    if (!found) return false;
  }
  return true;
}
static_assert(FallbacksComeFirst(), "a FALLBACK in well_known_classes.def names a row below it");

// The type records of the well-known classes, in row order.
void FindTypes(const ImageView& image) {
  threads::CoreTypes& t = threads::g_types;
  t = threads::CoreTypes{};
  g_synthetic_count = 0;
  uint32_t object_class = image.FindClass(well_known::kObject);
  for (const CoreTypeRow& row : kCoreTypeRows) {
    uint32_t& slot = t.*row.field;
    switch (row.find) {
      case FindKind::kRequired: slot = TypeRecordOrFatal(image, row.name); break;
      case FindKind::kFallback:
        slot = row.also != nullptr ? FirstTypeRecord(image, {row.name, row.also}, t.*row.fallback)
                                   : FirstTypeRecord(image, {row.name}, t.*row.fallback);
        break;
      case FindKind::kOwnRecord: slot = FirstTypeRecord(image, {row.name}, 0); break;
      case FindKind::kClassOfClasses: slot = At<ClassObject>(object_class)->header.type_record; break;
    }
  }
  // Records of the run-time that the class library need not declare: made here when absent.
  using threads::SignalEvent;
  using threads::StackTraceRecord;
  using threads::TransitionFrameStack;
  if (t.transition_frame_stack == 0) {
    t.transition_frame_stack =
        MakeSyntheticClass(object_class, sizeof(TransitionFrameStack), {offsetof(TransitionFrameStack, region)});
  }
  if (t.stack_trace_record == 0) {
    t.stack_trace_record = MakeSyntheticClass(object_class, sizeof(StackTraceRecord), {offsetof(StackTraceRecord, next)});
  }
  if (t.signal_event == 0) {
    t.signal_event = MakeSyntheticClass(object_class, sizeof(SignalEvent),
                                        {offsetof(SignalEvent, next), offsetof(SignalEvent, prev),
                                         offsetof(SignalEvent, monitor), offsetof(SignalEvent, buffer)});
  }
  if (t.async_call_state == 0) t.async_call_state = t.signal_event;
  if (t.heap_chunk == 0) t.heap_chunk = MakeSyntheticClass(object_class, runtime::kHeapChunkInstanceSize, {});
}

// Every static reference field of the image classes (field entries with the static flag whose
// type is a class), outside the range the start-up block names.
std::vector<uint32_t> ReferenceStatics(const ImageView& image, uint32_t begin, uint32_t end) {
  std::vector<uint32_t> slots;
  for (int32_t i = 0, n = image.ClassCount(); i < n; ++i) {
    uint32_t cls = image.ClassAt(i);
    if (cls == 0) continue;
    const ClassObject* c = At<ClassObject>(cls);
    if (c->flags & (kClassArray | kClassPrimitive)) continue;
    const FieldEntry* fields = At<FieldEntry>(cls + kImageClassMembersOffset + sizeof(MethodEntry) * c->method_count);
    for (uint32_t k = 0; k < c->field_count; ++k) {
      const FieldEntry& f = fields[k];
      if ((f.flags & kFieldStatic) == 0 || (f.flags & kFieldConstant) != 0) continue;
      int16_t type = static_cast<int16_t>(f.type);
      bool reference = type >= kFirstTableClassIndex || type < 0;
      if (reference && (f.value < begin || f.value >= end)) slots.push_back(f.value);
    }
  }
  return slots;
}

// System.out and System.err: the first two static PrintStream fields of java.lang.System.
void FindStandardStreams(const ImageView& image) {
  uint32_t system = image.FindClass(well_known::kSystem);
  uint32_t print_stream = image.FindClass(well_known::kPrintStream);
  if (system == 0 || print_stream == 0) return;
  int16_t stream_index = At<ClassObject>(print_stream)->class_index;
  const ClassObject* c = At<ClassObject>(system);
  const FieldEntry* fields = At<FieldEntry>(system + kImageClassMembersOffset + sizeof(MethodEntry) * c->method_count);
  for (uint32_t k = 0; k < c->field_count; ++k) {
    const FieldEntry& f = fields[k];
    if ((f.flags & kFieldStatic) == 0 || static_cast<int16_t>(f.type) != stream_index) continue;
    if (g_vm.stdout_slot == 0) {
      g_vm.stdout_slot = f.value;
    } else if (g_vm.stderr_slot == 0) {
      g_vm.stderr_slot = f.value;
    }
  }
}

// --- Heap services for the threads layer

uint32_t NewObjectOnHeap(uint32_t type_record, bool pinned) {
  if (type_record == 0) return 0;
  if (pinned) g_life.heap->setPinnedMode();
  return g_life.heap->allocObjectOrNull(Word(type_record));
}

uint32_t NewArrayOnHeap(uint32_t type_record, int32_t length, bool pinned) {
  if (pinned) g_life.heap->setPinnedMode();
  return g_life.heap->allocArrayOrNull(length, Word(type_record));
}

// "-Xexcept": the text Throwable.printStackTrace would print on System.err, after "\nThrowing ",
// written to System.err's console (nothing while System.err is not set). Made here and not by
// calling printStackTrace: the hook runs in the middle of a throw, where no Java code may run.
void ExceptTrace(uint32_t throwable) {
  if (g_vm.stderr_slot == 0 || Word(g_vm.stderr_slot) == 0) return;
  char name[128];
  StringToLatin1(At<ClassObject>(Word(Word(throwable)))->name, name, sizeof(name));
  std::string text = std::string("\nThrowing ") + name;
  uint32_t message = Word(throwable + kThrowableMessageOffset);
  if (message != 0) {
    char chars[256];
    StringToLatin1(message, chars, sizeof(chars));
    text += std::string(": ") + chars;
  }
  text += "\n";
  for (uint32_t r = Word(throwable + kThrowableTraceOffset); r != 0; r = At<threads::StackTraceRecord>(r)->next) {
    for (uint32_t pc : At<threads::StackTraceRecord>(r)->pcs) {
      if (pc == 0) continue;
      std::string where = QualifiedName(pc);
      text += "\tat " + (where.empty() ? std::string("unknown") : where) + "\n";
    }
  }
  if (g_host_services.console != nullptr) {
    g_host_services.console(text.c_str());
  } else {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  }
}

void RegisterCodeMaps(const ImageView& image) {
  g_life.maps.Clear();
  uint32_t root = image.Param(kParamImageRoot);
  uint32_t end = g_image_end != 0 ? g_image_end : image.start() + 0x1000000;
  if (root != 0) {
    const ImageRoot* r = At<ImageRoot>(root);
    uint32_t regions = r->region_count < 2 ? r->region_count : 2;
    for (uint32_t i = 0; i < regions; ++i) {
      uint32_t map = r->code_maps[i];
      if (map == 0 || map >= end) continue;
      if (g_life.maps.Register(At<uint32_t>(map), (end - map) / 4) != runtime::MapStatus::kOk) {
        threads::Fatal("bad code map in the run-time image");
      }
    }
  }
  for (const uint32_t* glue : {mivo_thread_entry_code_map, mivo_class_init_code_map}) {
    if (g_life.maps.Register(glue, kGlueCodeMapWords) != runtime::MapStatus::kOk) threads::Fatal("bad glue code map");
  }
}

// The symbol areas the start-up block names (word 40: method names, field names, signatures),
// read in place up to the image's end.
void SetUpSymbols(const ImageView& image) {
  uint32_t areas = image.Param(kParamSymbolAreas);
  uint32_t end = g_image_end;
  auto area = [&](uint32_t k) {
    loader::ImageSymbolArea a;
    uint32_t address = areas == 0 ? 0 : Word(areas + 4 * k);
    if (address != 0 && address < end) a = {At<uint8_t>(address), end - address, address};
    return a;
  };
  g_life.method_names = loader::SymbolTable(loader::kMethodNameShape, area(0));
  g_life.field_names = loader::SymbolTable(loader::kFieldNameShape, area(1));
  native::g_field_names = &g_life.field_names;
}

void ResetStatics() {
  threads::ResetForNewLife();
  exceptions::g_core = exceptions::CoreStatics{};
  monitor::g_monitors = monitor::MonitorStatics{};
  native::g_intern = native::InternTables{};
  mivo_tf_base = 0;
  g_vm = VmStatics{};
}

// Step 1: static area, start-up block, configuration, classes, heap.
void SetUpHeap(const ImageView& image) {
  uint32_t statics = image.Param(kParamStaticStart);
  uint32_t statics_end = image.Param(kParamStaticEnd);
  if (statics_end > statics) std::memset(At<void>(statics), 0, statics_end - statics);
  std::memcpy(g_life.params, At<void>(image.params()), kParamsBytes);
  threads::ThreadConfig& config = threads::g_config;
  config = threads::ThreadConfig{};
  if (uint32_t v = image.Param(kParamThreadTableLength)) config.thread_table_length = v;
  if (uint32_t v = image.Param(kParamStackBudget)) config.stack_size = v;
  if (uint32_t v = image.Param(kParamStackMax)) config.stack_max = v;
  if (uint32_t v = image.Param(kParamStackExtra)) config.stack_margin = v;
  if (uint32_t v = image.Param(kParamTickMicros)) config.tick_micros = v;
  FindTypes(image);
  runtime::HeapConfig heap_config;
  heap_config.sentinel = image.params() + kParamFreeListSentinel;
  heap_config.chunk_type_record = threads::g_types.heap_chunk;
  heap_config.out_of_memory_class = image.FindClass(well_known::kOutOfMemoryError);
  heap_config.hooks = &g_hooks;
  heap_config.window = &mivo_alloc_window;
  heap_config.young_bytes = kYoungHeapBytes;
  heap_config.host = g_host_services.heap_memory;
  if (heap_config.host == nullptr) {
    g_life.own_memory = std::make_unique<runtime::MappedHeapMemory>();
    heap_config.host = g_life.own_memory.get();
  }
  g_life.heap = std::make_unique<runtime::HeapAllocator>(heap_config);
  threads::g_heap.new_object = NewObjectOnHeap;
  threads::g_heap.new_array = NewArrayOnHeap;
  if (!g_life.heap->initialize()) threads::Fatal("no heap area");
  native::g_heap_allocator = g_life.heap.get();
  native::g_class_tables = native::ClassTables{};
  native::g_class_tables.image = image.Param(kParamClassTable);
  runtime::g_multi_array_entry = {g_life.heap.get(), [](uint32_t array) { threads::SetResult(array); }};
}

// Step 2: monitors, transition frames, threads and scheduler, preallocated throwables,
// collector, compactor.
void SetUpCore(const ImageView& image) {
  threads::HostServices& host = threads::g_host;
  host = threads::HostServices{};
  host.now_micros = g_host_services.now_micros;
  host.arm_timer = g_host_services.arm_timer;
  host.set_timer_period = g_host_services.set_timer_period;
  host.fatal = VmFatal;
  mivo_thread_body = Addr(reinterpret_cast<void*>(&mivo_run_thread));
  mivo_runnable_class = image.FindClass(well_known::kRunnable);
  mivo_string_types[0] = threads::g_types.string;
  mivo_string_types[1] = threads::g_types.char_array;
  mivo_uncaught_print_slot = static_cast<uint32_t>(TypeRecordSlotOffset(kUncaughtSlot));
  threads::InitTransitionFrames();
  threads::SetUp();
  threads::Initialize();
  exceptions::InitCore();
  uint32_t locks = image.Param(kParamRomLockCount);
  monitor::g_monitors.rom_lock_table = threads::NewArray(threads::g_types.object_array, static_cast<int32_t>(locks));
  FindStandardStreams(image);
  RegisterCodeMaps(image);
  uint32_t refs_begin = image.Param(kParamReferenceStatics);
  uint32_t refs_end = image.Param(kParamReferenceStaticsEnd);
  if (refs_end < refs_begin || refs_end > image.Param(kParamStaticEnd)) refs_end = refs_begin;
  g_life.roots = std::make_unique<threads::ThreadHeapRoots>(At<uint32_t>(refs_begin), At<uint32_t>(refs_end));
  g_life.roots->AddSlots(ReferenceStatics(image, refs_begin, refs_end));
  g_life.roots->AddSlots({Addr(&g_vm.startup_object), Addr(&g_vm.device_state)});
  uint32_t reference_class = image.FindClass(well_known::kReference);
  g_life.collector = std::make_unique<runtime::Collector>(*g_life.heap, *g_life.roots, g_life.maps, reference_class);
  g_life.heap->registerCollector(g_life.collector.get());
  g_life.compactor = std::make_unique<runtime::Compactor>(*g_life.heap, *g_life.roots, g_life.maps,
                                                          image.FindClass(well_known::kIntArray));
  if (!g_life.compactor->created()) threads::Fatal("no room for the compactor");
  g_life.heap->registerCompactor(g_life.compactor.get());
}

// Step 3: the argument vector as a String[].
uint32_t ArgumentVector(int32_t argc, char** argv) {
  threads::NativeRefs refs;
  uint32_t array = threads::NewArray(threads::g_types.string_array, argc < 0 ? 0 : argc);
  refs.Push(&array);
  for (int32_t i = 0; i < argc; ++i) {
    uint32_t s = native::ToString(reinterpret_cast<const uint8_t*>(argv[i]));
    Word(array + kArrayElementsOffset + 4 * static_cast<uint32_t>(i)) = s;
  }
  return array;
}

// Step 4: the start-up object, constructed through an entry stub; 0 when that throws.
uint32_t NewStartupObject(const ImageView& image, uint32_t args) {
  uint32_t cls = image.Param(kParamStartupClass);
  if (cls == 0 || At<ClassObject>(cls)->type_record == 0) {
    Log("mivo: the run-time image has no start-up class; nothing runs");
    return 0;
  }
  threads::NativeRefs refs;
  refs.Push(&args);
  uint32_t object = threads::NewObject(At<ClassObject>(cls)->type_record);
  refs.Push(&object);
  uint32_t constructor = At<ClassObject>(cls)->default_ctor;
  if (constructor == 0) {
    Log("mivo: the run-time image's start-up class has no constructor; nothing runs");
    return 0;
  }
  if (!CallCompiled(constructor, object)) {
    LogThrowable("mivo: the start-up object could not be made: ", exceptions::g_core.caught_throwable);
    return 0;
  }
  Word(object + kVmStartupArgsOffset) = args;
  return object;
}

uint32_t g_call_result = 0;
uint64_t CallBody(uint32_t code, uint32_t a0, uint32_t a1) {
  g_call_result = static_cast<uint32_t>(mivo_call_compiled(code, a0, a1));
  return 1;
}

}  // namespace

void SetHost(const VmHost& host) { g_host_services = host; }

void SetImage(uint32_t start, uint32_t end) {
  g_image_start = start;
  g_image_end = end;
}

bool HasLinkedImage() { return mivo_image_start != nullptr; }

uint32_t ImageStart() {
  if (g_image_start == 0 && HasLinkedImage()) {
    g_image_start = Addr(mivo_image_start);
    g_image_end = mivo_image_end != nullptr ? Addr(mivo_image_end) : 0;
  }
  return g_image_start;
}

uint32_t ImageEnd() {
  (void)ImageStart();
  return g_image_end;
}

runtime::HeapAllocator& Heap() { return *g_life.heap; }
runtime::RuntimeHooks& Hooks() { return g_hooks; }
const loader::SymbolTable& MethodNames() { return g_life.method_names; }

namespace {
CodeNamer g_code_namer = nullptr;
}  // namespace

void SetCodeNamer(CodeNamer namer) { g_code_namer = namer; }

std::string QualifiedName(uint32_t pc) {
  // The method whose code starts nearest below pc. A method entry's length stops at 0xFFFF: such
  // a method's code may go on past it, up to the next method's start or the image's end.
  constexpr uint16_t kCappedLength = 0xFFFF;
  ImageView image(ImageStart());
  const ClassObject* found_class = nullptr;
  const MethodEntry* found = nullptr;
  for (int32_t i = 0, n = image.ClassCount(); i < n; ++i) {
    uint32_t cls = image.ClassAt(i);
    if (cls == 0) continue;
    const ClassObject* c = At<ClassObject>(cls);
    const MethodEntry* methods = At<MethodEntry>(cls + kImageClassMembersOffset);
    for (uint32_t k = 0; k < c->method_count; ++k) {
      const MethodEntry& m = methods[k];
      if (m.code == 0 || pc < m.code || (found != nullptr && m.code <= found->code)) continue;
      found_class = c;
      found = &m;
    }
  }
  const bool capped = found != nullptr && found->code_length == kCappedLength && (ImageEnd() == 0 || pc < ImageEnd());
  if (found == nullptr || (pc >= found->code + found->code_length && !capped)) {
    return g_code_namer != nullptr ? g_code_namer(pc) : "";
  }
  char name[256];
  StringToLatin1(found_class->name, name, sizeof(name));
  std::string text = name[0] != 0 ? name : "SystemClass" + std::to_string(found_class->class_index);
  std::string method;
  if (g_life.method_names.GetBytes(found->name, &method) < 0) method = "m" + std::to_string(found->name);
  return text + "." + method;
}

void LogThrowable(const char* prefix, uint32_t throwable) {
  if (throwable == 0) return;
  char name[128];
  char message[256];
  StringToLatin1(At<ClassObject>(Word(Word(throwable)))->name, name, sizeof(name));
  StringToLatin1(Word(throwable + kThrowableMessageOffset), message, sizeof(message));
  std::string line = std::string(prefix) + name + (message[0] != 0 ? std::string(": ") + message : "");
  Log(line.c_str());
  for (uint32_t r = Word(throwable + kThrowableTraceOffset); r != 0; r = At<threads::StackTraceRecord>(r)->next) {
    for (uint32_t pc : At<threads::StackTraceRecord>(r)->pcs) {
      if (pc == 0) continue;
      std::string where = QualifiedName(pc);
      char at[32];
      std::snprintf(at, sizeof(at), "0x%08x", pc);
      Log(("\tat " + (where.empty() ? std::string(at) : where + " (" + at + ")")).c_str());
    }
  }
}
bool Running() { return g_life.running; }

void AddRootSlot(uint32_t* slot) { g_life.roots->AddSlots({Addr(slot)}); }

runtime::MapStatus RegisterCodeMap(const uint32_t* words, size_t word_count) {
  return g_life.maps.Register(words, word_count);
}

void UnregisterCodeMap(const uint32_t* words) { g_life.maps.Unregister(words); }

void AtStop(void (*hook)()) {
  std::vector<void (*)()>& hooks = g_life.stop_hooks;
  if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void SetExceptionTrace(bool on) {
  g_vm.except_trace = on ? 1 : 0;
  threads::g_host.except_hook = on ? ExceptTrace : nullptr;
}

bool CallCompiled(uint32_t code, uint32_t a0, uint32_t a1, uint32_t* result) {
  exceptions::g_core.caught_throwable = 0;
  g_call_result = 0;
  bool ok = mivo_enter_vm(code, a0, a1, CallBody) != 0;
  if (result != nullptr) *result = g_call_result;
  return ok;
}

int32_t StartVm(int32_t argc, char** argv) {
  if (g_life.running) StopVm();
  if (ImageStart() == 0) threads::Fatal("no run-time image");
  ImageView image(g_image_start);
  ResetStatics();
  SetUpHeap(image);
  SetUpSymbols(image);
  SetUpCore(image);
  // MIVO_TRACE_EXCEPTIONS=1 reports every thrown exception from the first instruction on, also
  // in the static initialisers that run before "-Xexcept" is read.
  const char* trace = std::getenv("MIVO_TRACE_EXCEPTIONS");
  if (trace != nullptr && trace[0] == '1') SetExceptionTrace(true);
  uint32_t args = ArgumentVector(argc, argv);
  g_vm.startup_object = NewStartupObject(image, args);
  // A life that cannot start ends with the status of a failed start, not with success.
  if (g_vm.startup_object == 0) g_vm.exit_code = kStartFailedStatus;
  if (g_host_services.arm_timer != nullptr) g_host_services.arm_timer();
  threads::ResetTransitionState();
  g_life.running = true;
  return 0;
}

void StopVm() {
  if (!g_life.running) return;
  threads::RestoreHostLimits();
  threads::ResetTransitionState();
  g_vm.startup_object = 0;
  if (g_host_services.set_run_state_listener != nullptr) g_host_services.set_run_state_listener(0);
  std::vector<void (*)()> hooks;
  hooks.swap(g_life.stop_hooks);
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
  g_life.heap->runFinalizers();
  g_life.heap->releaseAll();
  g_life.compactor.reset();
  g_life.collector.reset();
  g_life.roots.reset();
  g_life.heap.reset();
  g_life.own_memory.reset();
  threads::g_heap = threads::HeapServices{};
  native::g_heap_allocator = nullptr;
  runtime::g_multi_array_entry = {};
  native::g_class_tables = native::ClassTables{};
  native::g_field_names = nullptr;
  mivo_tf_base = 0;
  mivo_tf_current = 0;
  Mivo_nativeCallStateAdr = 0;
  Mivo_nativeCallStateLimit = 0;
  threads::ResetStackState();
  g_life.running = false;
}

}  // namespace mivo::vm

extern "C" {
int32_t Mivo_StartVm(int32_t argc, char** argv) { return mivo::vm::StartVm(argc, argv); }
void Mivo_StopVm() { mivo::vm::StopVm(); }
int32_t Mivo_GetExitCode() { return mivo::vm::g_vm.exit_code; }
}
