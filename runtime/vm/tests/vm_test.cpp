// The VM over a small image built in memory: a life started, run to its exit and stopped, a
// restart from zeroed statics, a start-up object whose constructor throws, and the object-model
// entries and natives as compiled code reaches them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/exceptions/throw.h"
#include "runtime/heap/heap_probe.h"
#include "runtime/native/services.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/vm_thread.h"
#include "runtime/vm/image.h"
#include "runtime/vm/tests/fake_image.h"
#include "runtime/vm/vm.h"

extern "C" {
extern uint32_t test_entry_regs[6];
void test_call_entry();
void VmRuntime_allocObject();
void VmRuntime_allocArray();
void HeapAllocator_growArray();
void HeapAllocator_newStringCopy();
void String_decimal();
void String_decimalValue();
void VmRuntime_checkCast();
void VmRuntime_instanceOf();
void VmRuntime_storeArrayElement();
void VmRuntime_multiANewArray();
void VmRuntime_lookupInterface();
void VmRuntime_callNative();
void VmRuntime_callAddress();
void Java_com_mivo_vm_HeapAllocator_totalMemory__();
void Java_com_mivo_vm_VmRuntime_holdsLock__Ljava_lang_Object_2();
void Java_com_mivo_vm_MethodTable_qualifiedName__I();
void Java_com_mivo_vm_VmRuntime_requestExit__I(int32_t);
void mivo_rt_call();
void test_run_collecting();
uint32_t test_call_native(void (*native)(), uint32_t a0, uint32_t a1, uint32_t a2);
void Java_com_mivo_vm_VmThread_sleep__J();
void Java_com_mivo_vm_VmThread_interrupted__();
void VmRuntime_throwNullPointer();
}

namespace mivo::vm {
namespace {

using threads::Addr;
using threads::At;
using threads::Word;

template <typename F>
uint32_t Code(F* f) { return Addr(reinterpret_cast<void*>(f)); }

std::vector<std::string> g_log;
testing::FakeImage* g_image = nullptr;
enum class CtorMode { kStartThread, kNothing, kThrow };
CtorMode g_ctor_mode = CtorMode::kStartThread;
int32_t g_exit_code = 0;
uint32_t g_ctor_object = 0;

// Thread.run() through the Runnable table: logs and asks for the VM's exit.
void ThreadRun(uint32_t thread) {
  g_log.push_back(thread == At<threads::VmThread>(mivo_current_thread)->thread ? "run" : "run on a wrong thread");
  mivo_rt_call_c(static_cast<uint32_t>(g_exit_code), 0, 0,
                 reinterpret_cast<void (*)(uint32_t, uint32_t, uint32_t)>(reinterpret_cast<void (*)()>(Java_com_mivo_vm_VmRuntime_requestExit__I)));
  g_log.push_back("after exit");  // never reached: the life ends
}

void StartupConstructor(uint32_t object) {
  g_ctor_object = object;
  g_log.push_back("ctor");
  if (g_ctor_mode == CtorMode::kThrow) exceptions::ThrowNew(threads::g_types.error);
  if (g_ctor_mode == CtorMode::kStartThread) EXPECT_TRUE(threads::StartThread(threads::NewThread(5), false));
}

void PrintTrace(uint32_t) { g_log.push_back("trace"); }

class VmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_ctor_mode = CtorMode::kStartThread;
    g_exit_code = 0;
    image_ = std::make_unique<testing::FakeImage>();
    g_image = image_.get();
    uint32_t object = image_->Class("java.lang.Object");
    image_->Implement(image_->Class("java.lang.Thread"), image_->Class("java.lang.Runnable"), {Code(ThreadRun)});
    image_->SetThrowableSlot(5, Code(PrintTrace));
    startup_ = image_->AddClass("com.mivo.vm.VmStartup", object, 44);
    At<ClassObject>(startup_)->default_ctor = Code(StartupConstructor);
    image_->Install(startup_);
  }
  void TearDown() override { Mivo_StopVm(); }

  // Calls an entry like compiled code: answers r0 (ip in ip_), false when it threw.
  bool Call(void (*entry)(), uint32_t r0, uint32_t r1 = 0, uint32_t r2 = 0, uint32_t ip = 0) {
    uint32_t regs[6] = {Code(entry), r0, r1, r2, 0x3333, ip};
    std::copy(regs, regs + 6, test_entry_regs);
    bool ok = CallCompiled(Code(test_call_entry), 0);
    result_ = test_entry_regs[1];
    ip_ = test_entry_regs[5];
    return ok;
  }
  // Replaces Thread.run() (slot 0 of its Runnable table).
  void SetRun(uint32_t code) {
    uint32_t table = Word(Tr("java.lang.Thread") + kTypeRecordInterfacesOffset);
    Word(table + 8) = code;
  }
  uint32_t Thrown() const { return Word(exceptions::g_core.caught_throwable); }
  uint32_t Tr(const char* name) const { return image_->TypeRecord(name); }

  std::unique_ptr<testing::FakeImage> image_;
  uint32_t startup_ = 0;
  uint32_t result_ = 0;
  uint32_t ip_ = 0;
};

TEST_F(VmTest, LifeRunsItsThreadToSystemExitAndRestartsFromZeroedStatics) {
  g_exit_code = 5;
  char a0[] = "first";
  char a1[] = "-Xexcept";
  char* argv[] = {a0, a1};
  ASSERT_EQ(Mivo_StartVm(2, argv), 0);
  uint32_t startup = g_vm.startup_object;
  ASSERT_NE(startup, 0u);
  uint32_t args = Word(startup + 12);
  EXPECT_EQ(Word(args), Tr("[Ljava.lang.String;"));
  ASSERT_EQ(At<ArrayHeader>(args)->length, 2);
  EXPECT_TRUE(StringEquals(Word(args + 16), "first"));
  EXPECT_TRUE(StringEquals(Word(args + 20), "-Xexcept"));
  Word(image_->static_area()) = 0x1234;  // a static a class initialiser set
  EXPECT_EQ(Mivo_RunSlice(50), -3);
  EXPECT_EQ(Mivo_GetExitCode(), 5);
  Mivo_StopVm();

  // The restart: no arguments, statics zero, a new life whose only thread ends with status 0.
  g_exit_code = 0;
  g_ctor_mode = CtorMode::kNothing;
  ASSERT_EQ(Mivo_StartVm(0, argv), 0);
  EXPECT_EQ(Word(image_->static_area()), 0u);
  EXPECT_EQ(At<ArrayHeader>(Word(g_vm.startup_object + 12))->length, 0);
  EXPECT_EQ(Mivo_RunSlice(50), -3);  // no thread left
  EXPECT_EQ(Mivo_GetExitCode(), 0);
  std::string log;
  for (const auto& s : g_log) log += s + ";";
  EXPECT_EQ(log, "ctor;run;ctor;");
}

TEST_F(VmTest, ConstructorThatThrowsLeavesNoStartupObject) {
  g_ctor_mode = CtorMode::kThrow;
  ASSERT_EQ(Mivo_StartVm(0, nullptr), 0);
  EXPECT_EQ(g_vm.startup_object, 0u);
  EXPECT_EQ(Thrown(), Tr("java.lang.Error"));
  EXPECT_EQ(Mivo_RunSlice(0), -3);
  EXPECT_EQ(Mivo_GetExitCode(), -1);  // a life that could not start is no success
}

// The thread entry's frame is walked through its code map: a thread that collects from there
// ends normally (a frame without a map would stop the VM), and one whose run() throws has the
// throwable reported through its uncaught method before it ends.
TEST_F(VmTest, ThreadEntryFrameIsWalkedAndEscapingThrowablesArePrinted) {
  SetRun(Code(test_run_collecting));
  ASSERT_EQ(Mivo_StartVm(0, nullptr), 0);
  EXPECT_EQ(Mivo_RunSlice(50), -3);
  EXPECT_EQ(Mivo_GetExitCode(), 0);
  Mivo_StopVm();

  SetRun(Code(VmRuntime_throwNullPointer));
  ASSERT_EQ(Mivo_StartVm(0, nullptr), 0);
  EXPECT_EQ(Mivo_RunSlice(50), -3);
  std::string log;
  for (const auto& s : g_log) log += s + ";";
  EXPECT_EQ(log, "ctor;ctor;trace;");
}

// A native of the run-time's classes may block: VmThread.sleep called through the native-call
// glue switches to another thread and resumes its caller with r0 and the callee-saved registers
// as they were.
uint32_t g_sleep_result = 0;
void SleeperOrOtherRun(uint32_t thread) {
  if (At<threads::VmThread>(At<threads::ThreadObject>(thread)->vm_thread)->number != 1) {
    g_log.push_back("other");
    return;
  }
  g_log.push_back("sleeper");
  test_call_native(Java_com_mivo_vm_VmThread_sleep__J, 20000, 0, 0);
  g_sleep_result = test_call_native(Java_com_mivo_vm_VmThread_interrupted__, 0, 0, 0);
  g_log.push_back("woke");
}

TEST_F(VmTest, BlockingNativeSwitchesThreadsAndResumesItsCaller) {
  g_ctor_mode = CtorMode::kNothing;
  SetRun(Code(SleeperOrOtherRun));
  ASSERT_EQ(Mivo_StartVm(0, nullptr), 0);
  ASSERT_TRUE(threads::StartThread(threads::NewThread(5), false));
  ASSERT_TRUE(threads::StartThread(threads::NewThread(5), false));
  g_sleep_result = 0xFF;
  int32_t r = 0;
  for (int i = 0; i < 100 && r != -3; ++i) {
    r = Mivo_RunSlice(50);
    if (r > 0) usleep(static_cast<useconds_t>(r) * 1000);  // idle like the host's loop
  }
  EXPECT_EQ(r, -3);
  EXPECT_EQ(g_sleep_result, 0u);  // not interrupted; 0xEE: r4 or r9 came back clobbered
  std::string log;
  for (const auto& s : g_log) log += s + ";";
  EXPECT_EQ(log, "ctor;sleeper;other;woke;");
}

TEST_F(VmTest, ObjectModelEntries) {
  g_ctor_mode = CtorMode::kNothing;
  ASSERT_EQ(Mivo_StartVm(0, nullptr), 0);
  uint32_t object = image_->Class("java.lang.Object");
  uint32_t point = image_->AddClass("Point", object, 20);
  ASSERT_TRUE(Call(VmRuntime_allocObject, point));
  uint32_t p = result_;
  EXPECT_EQ(Word(p), At<ClassObject>(point)->type_record);
  EXPECT_EQ(Word(p + 12) | Word(p + 16), 0u);

  ASSERT_TRUE(Call(VmRuntime_allocArray, 5, image_->Class("[I")));
  EXPECT_EQ(At<ArrayHeader>(result_)->length, 5);
  EXPECT_FALSE(Call(VmRuntime_allocArray, static_cast<uint32_t>(-1), image_->Class("[I")));
  EXPECT_EQ(Thrown(), Tr("java.lang.NegativeArraySizeException"));

  EXPECT_TRUE(Call(VmRuntime_checkCast, p, object));
  EXPECT_EQ(result_, p);
  EXPECT_TRUE(Call(VmRuntime_checkCast, 0, point));
  EXPECT_EQ(result_, 0u);
  EXPECT_FALSE(Call(VmRuntime_checkCast, p, image_->Class("java.lang.String")));
  EXPECT_EQ(Thrown(), Tr("java.lang.ClassCastException"));
  EXPECT_TRUE(Call(VmRuntime_instanceOf, p, object));
  EXPECT_EQ(result_, 1u);
  EXPECT_TRUE(Call(VmRuntime_instanceOf, p, image_->Class("java.lang.String")));
  EXPECT_EQ(result_, 0u);

  ASSERT_TRUE(Call(VmRuntime_allocArray, 2, image_->Class("[Ljava.lang.String;")));
  uint32_t strings = result_;
  EXPECT_FALSE(Call(VmRuntime_storeArrayElement, strings, 1, p));
  EXPECT_EQ(Thrown(), Tr("java.lang.ArrayStoreException"));
  ASSERT_TRUE(Call(VmRuntime_allocArray, 2, image_->Class("[Ljava.lang.Object;")));
  uint32_t objects = result_;
  EXPECT_TRUE(Call(VmRuntime_storeArrayElement, objects, 1, p));
  EXPECT_EQ(Word(objects + 20), p);
  EXPECT_FALSE(Call(VmRuntime_storeArrayElement, objects, 2, p));
  EXPECT_EQ(Thrown(), Tr("java.lang.ArrayIndexOutOfBoundsException"));

  // new int[2][3], new int[2][] and new int[0][-1] (a negative count anywhere throws).
  static uint32_t counts[2] = {2, 3};
  uint32_t matrix_class = image_->Class("[[I");
  ASSERT_TRUE(Call(VmRuntime_multiANewArray, matrix_class, 2, Addr(counts)));
  uint32_t matrix = result_;
  EXPECT_EQ(Word(matrix), Tr("[[I"));
  ASSERT_EQ(At<ArrayHeader>(matrix)->length, 2);
  EXPECT_NE(Word(matrix + 16), Word(matrix + 20));
  for (uint32_t row : {Word(matrix + 16), Word(matrix + 20)}) {
    EXPECT_EQ(Word(row), Tr("[I"));
    EXPECT_EQ(At<ArrayHeader>(row)->length, 3);
  }
  ASSERT_TRUE(Call(VmRuntime_multiANewArray, matrix_class, 1, Addr(counts)));
  EXPECT_EQ(At<ArrayHeader>(result_)->length, 2);
  EXPECT_EQ(Word(result_ + 16), 0u);
  counts[0] = 0;
  counts[1] = static_cast<uint32_t>(-1);
  EXPECT_FALSE(Call(VmRuntime_multiANewArray, matrix_class, 2, Addr(counts)));
  EXPECT_EQ(Thrown(), Tr("java.lang.NegativeArraySizeException"));
}

// new, newarray and anewarray carve most objects in assembly from the block the heap's window
// names. Every object must come out with its header and zeroed body (the free memory is dirtied
// first), the heap must stay walkable through collections that the allocations bring on, the
// states that need the heap's own path (pinned and high mode, finalisable classes, sizes past
// the carving limits, GC stress) must still get it, and a full heap must end in the preallocated
// OutOfMemoryError, never in a carve past the free list's end.
TEST_F(VmTest, AllocationEntriesCarveWalkableObjectsThroughCollectionsToAFullHeap) {
  g_ctor_mode = CtorMode::kNothing;
  uint32_t object = image_->Class("java.lang.Object");
  std::vector<uint32_t> sized_classes;
  for (int32_t size : {12, 16, 20, 28, 32, 44, 60, 64, 100, 300, 1000}) {
    sized_classes.push_back(image_->AddClass(("Sized" + std::to_string(size)).c_str(), object, size));
  }
  uint32_t finalizable = image_->AddClass("Finalizable", object, 20, {}, kClassFinalizable);
  image_->Install(startup_, 256, 4);
  ASSERT_EQ(Mivo_StartVm(0, nullptr), 0);
  runtime::HeapAllocator& heap = Heap();
  runtime::HeapProbe probe(heap);
  const bool stress = std::getenv("MIVO_GC_STRESS") != nullptr;
  uint32_t& root = Word(image_->static_area());  // a reference static: the holder of live objects
  constexpr int32_t kHeld = 512;
  ASSERT_TRUE(Call(VmRuntime_allocArray, kHeld, image_->Class("[Ljava.lang.Object;")));
  root = result_;

  struct ArrayKind {
    const char* name;
    uint32_t shift;
  };
  const ArrayKind arrays[] = {{"[B", 0}, {"[C", 1}, {"[I", 2}, {"[J", 3}, {"[Ljava.lang.Object;", 2}};
  const int32_t lengths[] = {0, 1, 3, 4, 7, 16, 34, 70, 142, 1000, 20000};
  // Checks a new object's words and dirties its body, so that a later object carved from the
  // same memory shows a missing zero fill (reference arrays stay zero: they are walked).
  auto check_and_dirty = [&](uint32_t o, uint32_t type_record, uint32_t bytes, int32_t length, bool refs) {
    EXPECT_EQ(Word(o), type_record);
    EXPECT_EQ(Word(o + 4), 0u) << "status";
    EXPECT_EQ(Word(o + 8), 0u) << "lock";
    uint32_t first = 12;
    if (length >= 0) {
      EXPECT_EQ(Word(o + 12), static_cast<uint32_t>(length));
      first = 16;
    }
    for (uint32_t at = first; at < bytes; at += 4) {
      if (Word(o + at) != 0) {
        ADD_FAILURE() << "word " << at << " of a new object of " << bytes << " bytes is not zero";
        break;
      }
    }
    if (!refs) std::memset(At<uint8_t>(o + first), 0xA5, bytes - first);
  };

  const uint32_t cxx_allocations = heap.allocationCount();
  uint32_t collections = 0;
  uint32_t used_before = heap.bytesUsed();
  int32_t made = 0;  // held ones
  uint32_t all = 0;
  for (int32_t round = 0; round < 40; ++round) {
    for (uint32_t cls : sized_classes) {
      ASSERT_TRUE(Call(VmRuntime_allocObject, cls));
      ++all;
      uint32_t bytes = static_cast<uint32_t>(At<ClassObject>(cls)->instance_size);
      check_and_dirty(result_, At<ClassObject>(cls)->type_record, bytes, -1, false);
      Word(Word(image_->static_area()) + 16 + 4 * static_cast<uint32_t>(made++ % kHeld)) = result_;
    }
    for (const ArrayKind& kind : arrays) {
      for (int32_t length : lengths) {
        uint32_t cls = image_->Class(kind.name);
        ASSERT_TRUE(Call(VmRuntime_allocArray, static_cast<uint32_t>(length), cls)) << kind.name << " " << length;
        ++all;
        uint32_t bytes = 16 + (static_cast<uint32_t>(length) << kind.shift);
        check_and_dirty(result_, At<ClassObject>(cls)->type_record, bytes, length, kind.shift == 2 && kind.name[1] == 'L');
        if (length % 2 == 0 && length <= 1000) Word(Word(image_->static_area()) + 16 + 4 * static_cast<uint32_t>(made++ % kHeld)) = result_;
      }
    }
    if (heap.bytesUsed() < used_before) ++collections;
    used_before = heap.bytesUsed();
    if (round % 8 == 7) { ASSERT_EQ(probe.Verify(), "") << "round " << round; }
  }
  if (!stress) { EXPECT_GE(collections, 3u) << "the rounds should fill the heap several times"; }
  // Requests past the carving limit, holes too small after each collection and the heap's touched
  // end (C++ decides there whether to collect first) take the C++ path; nothing else does.
  if (!stress) {
    EXPECT_LT(heap.allocationCount() - cxx_allocations, all / 3) << "most allocations carve in assembly";
  }

  // The heap's own path: pinned and high mode, a finalisable class, lengths past the carving
  // limit and negative ones.
  heap.setPinnedMode();
  ASSERT_TRUE(Call(VmRuntime_allocObject, sized_classes[0]));
  EXPECT_EQ(Word(result_ + 4), kStatusPinOne);
  EXPECT_EQ(heap.mode(), runtime::AllocationMode::kNormal);
  heap.setHighMode(true);
  ASSERT_TRUE(Call(VmRuntime_allocObject, sized_classes[0]));
  uint32_t high = result_;
  heap.setHighMode(false);
  ASSERT_TRUE(Call(VmRuntime_allocObject, sized_classes[0]));
  EXPECT_LT(result_, high) << "high mode places at the high end of a pinned-home block";
  ASSERT_TRUE(Call(VmRuntime_allocObject, finalizable));
  EXPECT_EQ(heap.finalizableList(), result_);
  ASSERT_TRUE(Call(VmRuntime_allocArray, 0x100000, image_->Class("[B")));
  EXPECT_EQ(At<ArrayHeader>(result_)->length, 0x100000);
  EXPECT_FALSE(Call(VmRuntime_allocArray, static_cast<uint32_t>(-1), image_->Class("[B")));
  EXPECT_EQ(Thrown(), Tr("java.lang.NegativeArraySizeException"));
  ASSERT_EQ(probe.Verify(), "");

  // Fill the heap with held arrays until it is full: the preallocated OutOfMemoryError.
  bool full = false;
  for (int32_t i = 0; i < kHeld && !full; ++i) {
    full = !Call(VmRuntime_allocArray, 30000, image_->Class("[I"));
    if (!full) Word(Word(image_->static_area()) + 16 + 4 * static_cast<uint32_t>(i)) = result_;
  }
  ASSERT_TRUE(full);
  EXPECT_EQ(exceptions::g_core.caught_throwable, heap.preallocatedOutOfMemory());
  for (int32_t i = 0; !stress && i < 2000; ++i) {  // small ones carve up the rest, up to the end
    if (!Call(VmRuntime_allocObject, sized_classes[1])) break;
  }
  EXPECT_EQ(probe.Verify(), "");
  EXPECT_EQ(Word(heap.sentinel() + offsetof(FreeBlock, size)), kFreeListSentinelSize);
  root = 0;
  ASSERT_TRUE(Call(VmRuntime_allocArray, 30000, image_->Class("[I"))) << "a collection frees the held arrays";
  EXPECT_EQ(probe.Verify(), "");
}

// growArray lengthens an array where it lies when the window's block follows it (or the new
// length fits its last granule): old elements kept, new ones zero even over dirty memory and
// slack, the heap walkable; anything else answers 0 and changes nothing.
TEST_F(VmTest, GrowArrayInPlaceOnlyIntoTheWindowsBlock) {
  g_ctor_mode = CtorMode::kNothing;
  image_->Install(startup_, 256, 4);
  ASSERT_EQ(Mivo_StartVm(0, nullptr), 0);
  uint32_t& root = Word(image_->static_area());  // keeps `a` through GC stress
  runtime::HeapAllocator& heap = Heap();
  runtime::HeapProbe probe(heap);
  const bool stress = std::getenv("MIVO_GC_STRESS") != nullptr;
  uint32_t bytes_class = image_->Class("[B");
  // Dirty memory right after the array to be: a dead array whose bytes are all 0xA5.
  ASSERT_TRUE(Call(VmRuntime_allocArray, 3, bytes_class));
  root = result_;
  ASSERT_TRUE(Call(VmRuntime_allocArray, 400, bytes_class));
  uint32_t a = root;
  std::memset(At<uint8_t>(result_ + 16), 0xA5, 400);
  std::memset(At<uint8_t>(a + 16), 0x5A, 3);
  std::memset(At<uint8_t>(a + 19), 0xEE, 13);  // the slack of a's granule
  // Neither a nor its neighbour is followed by the window's block now.
  EXPECT_TRUE(Call(HeapAllocator_growArray, a, 10));  // fits in a's 32-byte granule: slack zeroed
  EXPECT_EQ(result_, 1u);
  EXPECT_EQ(At<ArrayHeader>(a)->length, 10);
  EXPECT_EQ(At<uint8_t>(a + 18)[0], 0x5A);
  for (uint32_t i = 3; i < 10; ++i) EXPECT_EQ(At<uint8_t>(a + 16)[i], 0) << i;
  EXPECT_TRUE(Call(HeapAllocator_growArray, a, 100));
  EXPECT_EQ(result_, 0u) << "the next block is not free";
  EXPECT_EQ(At<ArrayHeader>(a)->length, 10);
  for (uint32_t bad : {10u, 9u, 0u, 0x100000u, 0xFFFFFFFFu}) {
    EXPECT_TRUE(Call(HeapAllocator_growArray, a, bad));
    EXPECT_EQ(result_, 0u) << bad;
  }
  // A fresh array is followed by the window's block (unless GC stress closes the window): it
  // grows over memory that held the dead 0xA5 array after a collection.
  ASSERT_TRUE(Call(VmRuntime_allocArray, 5, image_->Class("[C")));
  uint32_t c = result_;
  At<uint16_t>(c + 16)[4] = 0x1234;
  uint32_t used = heap.bytesUsed();
  EXPECT_TRUE(Call(HeapAllocator_growArray, c, 142));
  if (!stress) {
    ASSERT_EQ(result_, 1u);
    EXPECT_EQ(At<ArrayHeader>(c)->length, 142);
    EXPECT_EQ(At<uint16_t>(c + 16)[4], 0x1234);
    for (uint32_t i = 5; i < 142; ++i) EXPECT_EQ(At<uint16_t>(c + 16)[i], 0) << i;
    EXPECT_EQ(heap.bytesUsed(), used + 320 - 32);
  }
  EXPECT_EQ(probe.Verify(), "");
  heap.setPinnedMode();  // a closed window: no growth into the block
  ASSERT_TRUE(Call(VmRuntime_allocArray, 5, image_->Class("[C")));
  heap.setHighMode(true);
  EXPECT_TRUE(Call(HeapAllocator_growArray, c, 300));
  EXPECT_EQ(result_, 0u);
  heap.setHighMode(false);
  EXPECT_EQ(probe.Verify(), "");
}

// newStringCopy and String.decimal carve a String and its char[] in one step from the window's
// block: the String names its own array of exactly its units, the heap stays walkable and counts
// both objects; bad arguments and a closed window (GC stress, high mode) answer null, taking
// nothing.
TEST_F(VmTest, StringAndItsArrayCarvedInOneStep) {
  g_ctor_mode = CtorMode::kNothing;
  ASSERT_EQ(Mivo_StartVm(0, nullptr), 0);
  runtime::HeapAllocator& heap = Heap();
  runtime::HeapProbe probe(heap);
  const bool stress = std::getenv("MIVO_GC_STRESS") != nullptr;
  uint32_t& root = Word(image_->static_area());  // the source, through GC stress
  ASSERT_TRUE(Call(VmRuntime_allocArray, 17, image_->Class("[C")));
  root = result_;
  for (uint32_t i = 0; i < 17; ++i) At<uint16_t>(root + 16)[i] = uint16_t(0x4E00 + i);
  auto check_string = [&](uint32_t s, const uint16_t* units, uint32_t n, uint32_t used_before) {
    const StringObject* string = At<StringObject>(s);
    EXPECT_EQ(string->header.type_record, threads::g_types.string);
    EXPECT_EQ(string->value, s + 32) << "the array right after the String";
    EXPECT_EQ(string->offset, 16u);
    EXPECT_EQ(string->count, int32_t(n));
    EXPECT_EQ(At<ArrayHeader>(string->value)->header.type_record, threads::g_types.char_array);
    EXPECT_EQ(At<ArrayHeader>(string->value)->length, int32_t(n));
    EXPECT_EQ(std::memcmp(At<uint16_t>(string->value + 16), units, 2 * n), 0) << n;
    EXPECT_EQ(heap.bytesUsed(), used_before + 32 + ((16 + 2 * n + 31) & ~31u)) << n;
    EXPECT_EQ(probe.Verify(), "");
  };
  for (uint32_t n : {0u, 1u, 2u, 7u, 8u, 9u, 16u, 17u}) {
    uint32_t used = heap.bytesUsed();
    ASSERT_TRUE(Call(HeapAllocator_newStringCopy, root, n));
    if (stress) {
      EXPECT_EQ(result_, 0u);
      continue;
    }
    ASSERT_NE(result_, 0u) << n;
    check_string(result_, At<uint16_t>(root + 16), n, used);
  }
  for (auto [array, n] : {std::pair{root, 18u}, {root, 0xFFFFFFFFu}, {0u, 0u}}) {
    ASSERT_TRUE(Call(HeapAllocator_newStringCopy, array, n));
    EXPECT_EQ(result_, 0u) << n;
  }
  const std::pair<int32_t, const char*> decimals[] = {
      {0, "0"}, {-1, "-1"}, {9, "9"}, {10, "10"}, {-99999, "-99999"}, {100000, "100000"},
      {999999999, "999999999"}, {1000000000, "1000000000"}, {-1000000000, "-1000000000"},
      {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const auto& [value, text] : decimals) {
    uint32_t used = heap.bytesUsed();
    ASSERT_TRUE(Call(String_decimal, uint32_t(value)));
    if (stress) {
      EXPECT_EQ(result_, 0u);
      continue;
    }
    ASSERT_NE(result_, 0u) << text;
    std::vector<uint16_t> units(text, text + std::strlen(text));
    check_string(result_, units.data(), uint32_t(units.size()), used);
  }
  heap.setHighMode(true);  // a closed window
  uint32_t used = heap.bytesUsed();
  ASSERT_TRUE(Call(String_decimal, 12345));
  EXPECT_EQ(result_, 0u);
  ASSERT_TRUE(Call(HeapAllocator_newStringCopy, root, 3));
  EXPECT_EQ(result_, 0u);
  EXPECT_EQ(heap.bytesUsed(), used);
  heap.setHighMode(false);
  EXPECT_EQ(probe.Verify(), "");
}

// String.decimalValue over a String's units wherever they lie (its own array from an offset, or
// an image literal's absolute address with a null value): the value as a long, or 2^32 for every
// text Integer.parseInt refuses.
TEST_F(VmTest, DecimalValueParsesOrAnswersNoInt) {
  g_ctor_mode = CtorMode::kNothing;
  ASSERT_EQ(Mivo_StartVm(0, nullptr), 0);
  constexpr uint64_t kNoInt = uint64_t(1) << 32;
  const std::pair<const char*, uint64_t> cases[] = {
      {"0", 0}, {"-0", 0}, {"7", 7}, {"-12345", uint64_t(int64_t(-12345))}, {"000123", 123},
      {"2147483647", INT32_MAX}, {"-2147483648", uint64_t(int64_t(INT32_MIN))},
      {"2147483648", kNoInt}, {"-2147483649", kNoInt}, {"21474836470", kNoInt}, {"9999999999", kNoInt},
      {"", kNoInt}, {"-", kNoInt}, {"--1", kNoInt}, {"1-", kNoInt}, {"+5", kNoInt}, {"12a", kNoInt},
      {"/", kNoInt}, {":", kNoInt}, {" 1", kNoInt}};
  static uint16_t pool[32];  // a literal's units outside the heap: a null value, an absolute offset
  for (const auto& [text, want] : cases) {
    uint32_t n = uint32_t(std::strlen(text));
    ASSERT_TRUE(Call(VmRuntime_allocObject, image_->Class("java.lang.String")));
    uint32_t s = result_;
    StringObject* string = At<StringObject>(s);
    string->value = 0;
    string->offset = Addr(pool) + 4;  // two units before the text
    string->count = int32_t(n);
    for (uint32_t i = 0; i < n; ++i) pool[2 + i] = uint16_t(text[i]);
    pool[2 + n] = '7';  // a digit right after the text must not count
    ASSERT_TRUE(Call(String_decimalValue, s));
    uint64_t got = (uint64_t(test_entry_regs[2]) << 32) | result_;
    EXPECT_EQ(got, want) << '"' << text << '"';
  }
  ASSERT_TRUE(Call(String_decimalValue, 0));
  EXPECT_EQ((uint64_t(test_entry_regs[2]) << 32) | result_, kNoInt) << "null";
}

TEST_F(VmTest, InterfaceLookupAnswersInIpAndKeepsTheArguments) {
  g_ctor_mode = CtorMode::kNothing;
  ASSERT_EQ(Mivo_StartVm(0, nullptr), 0);
  uint32_t object = image_->Class("java.lang.Object");
  uint32_t iface = image_->AddClass("Shape", object, 0, {}, kClassInterface);
  uint32_t other = image_->AddClass("Other", object, 0, {}, kClassInterface);
  uint32_t sized = image_->AddClass("Sized", object, 0, {}, kClassInterface);
  uint32_t square = image_->AddClass("Square", object, 12);
  // Two tables: Shape's is second in the chain, so its lookup walks past Sized's.
  image_->Implement(square, iface, {0xABC0});
  image_->Implement(square, sized, {0xDEF0});
  ASSERT_TRUE(Call(VmRuntime_allocObject, square));
  uint32_t s = result_;
  for (auto [wanted, slot0] : {std::pair{iface, 0xABC0u}, std::pair{sized, 0xDEF0u}}) {
    ASSERT_TRUE(Call(VmRuntime_lookupInterface, s, 0x1111, 0x2222, wanted));
    EXPECT_EQ(Word(ip_), wanted);
    EXPECT_EQ(Word(ip_ + 8), slot0);  // slot 0 at +8, like a type record's
    EXPECT_EQ(result_, s);
    EXPECT_EQ(test_entry_regs[2], 0x1111u);
    EXPECT_EQ(test_entry_regs[3], 0x2222u);
    EXPECT_EQ(test_entry_regs[4], 0x3333u);
  }
  EXPECT_FALSE(Call(VmRuntime_lookupInterface, s, 0, 0, other));
  EXPECT_EQ(Thrown(), Tr("java.lang.Error"));
}

TEST_F(VmTest, NativesThroughTheNativeCallGlue) {
  g_ctor_mode = CtorMode::kNothing;
  image_->AddMethod(image_->Class("java.lang.String"), "length", 0x9000, 0x40);
  image_->AddMethod(image_->Class("java.lang.String"), "charAt", 0x9040, 0x20);
  // A method whose code is longer than its entry's 16-bit length can say.
  image_->AddMethod(image_->Class("java.lang.Object"), "huge", 0x20000, 0xFFFF);
  image_->AddMethod(image_->Class("java.lang.Object"), "after", 0x38000, 0x10);
  image_->Install(startup_);
  ASSERT_EQ(Mivo_StartVm(0, nullptr), 0);
  // A native the build lacks links as 0.
  EXPECT_FALSE(Call(VmRuntime_callNative, 0, 0, 0, 0));
  EXPECT_EQ(Thrown(), Tr("java.lang.Error"));
  char message[64];
  StringToLatin1(Word(exceptions::g_core.caught_throwable + 16), message, sizeof(message));
  EXPECT_STREQ(message, "native method not implemented");
  // Natives of the run-time's classes run like run-time calls (their stubs jump to mivo_rt_call)
  // and answer in r0.
  ASSERT_TRUE(Call(mivo_rt_call, 0, 0, 0, Code(Java_com_mivo_vm_HeapAllocator_totalMemory__)));
  EXPECT_EQ(result_, Heap().totalMemory());
  uint32_t string_class = image_->Class("java.lang.String");
  ASSERT_TRUE(Call(mivo_rt_call, string_class, 0, 0, Code(Java_com_mivo_vm_VmRuntime_holdsLock__Ljava_lang_Object_2)));
  EXPECT_EQ(result_, 0u);
  EXPECT_FALSE(Call(mivo_rt_call, 0, 0, 0, Code(Java_com_mivo_vm_VmRuntime_holdsLock__Ljava_lang_Object_2)));
  EXPECT_EQ(Thrown(), Tr("java.lang.NullPointerException"));
  // Code addresses back to "Class.method" for stack traces; none outside every method.
  const struct {
    uint32_t pc;
    const char* name;
  } traces[] = {{0x9000, "java.lang.String.length"}, {0x903C, "java.lang.String.length"},
                {0x9040, "java.lang.String.charAt"}, {0x9060, nullptr},
                {0x2FFFC, "java.lang.Object.huge"}, {0x37FFC, "java.lang.Object.huge"},
                {0x38000, "java.lang.Object.after"}, {0x38010, nullptr}, {0x8FFC, nullptr}};
  for (const auto& t : traces) {
    ASSERT_TRUE(Call(mivo_rt_call, t.pc, 0, 0, Code(Java_com_mivo_vm_MethodTable_qualifiedName__I)));
    if (t.name == nullptr) {
      EXPECT_EQ(result_, 0u) << std::hex << t.pc;
    } else {
      EXPECT_TRUE(StringEquals(result_, t.name)) << std::hex << t.pc;
    }
  }
}

}  // namespace
}  // namespace mivo::vm
