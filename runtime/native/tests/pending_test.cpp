// Natives called from a compiled frame through the pending-exception trampoline.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/exceptions/throw.h"
#include "runtime/native/class_table.h"
#include "runtime/native/native_interface.h"
#include "runtime/native/mutf8.h"
#include "runtime/native/pending.h"
#include "runtime/native/services.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/tests/frames.h"
#include "runtime/threads/tests/test_vm.h"
#include "runtime/threads/transition.h"

namespace mivo::testvm {
namespace {

using namespace mivo::native;
using namespace mivo::threads;

const uint8_t* B(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

std::string Text(uint32_t s) {
  std::string out;
  for (int32_t i = 0; s != 0 && i < At<StringObject>(s)->count; ++i) out += static_cast<char>(StringChar(s, i));
  return out;
}

uint32_t Site() { return Code(frame_call_site); }

// A catch-anything handler list around the frame's one call site.
struct CatchAll {
  ExceptionTableEntry entries[2];
  CatchAll() : entries{{Site(), Site() + 4, Code(frame_call_handler), 0}, {0, 0, 0, 0}} {}
  uint32_t Word() const { return Code(entries) + 1; }
};

std::vector<std::string> g_after;  // what natives did after a pending service returned

// Natives: r0 = the frame's argument.
extern "C" uint32_t ReturnsArgPlusOne(uint32_t arg) { return arg + 1; }
extern "C" uint32_t ThrowsPendingAndGoesOn(uint32_t) {
  int32_t r = Mivo_ThrowNewPending(B("java/io/IOException"), B("late"));
  g_after.push_back("after " + std::to_string(r));
  return 5;
}
extern "C" uint32_t ThrowsPendingOfUnknownClass(uint32_t) {
  return static_cast<uint32_t>(Mivo_ThrowNewPending(B("no/Such"), nullptr));
}
extern "C" uint32_t NullCharsPending(uint32_t) {
  uint32_t s = Mivo_NewStringUtf16Pending(nullptr, 2);
  g_after.push_back(s == 0 ? "null" : "?");
  return 5;
}
extern "C" uint32_t Utf8Pending(uint32_t) { return Mivo_NewStringUtf8Pending(B("a/b\xC3\xA9"), 1); }
// Whether the pending word, holding the throwable, is among the native references (so the
// collector keeps the throwable and the compactor rewrites the word) while the native runs on.
extern "C" uint32_t PendingWordIsARoot(uint32_t) {
  Mivo_ThrowNewPending(B("java/io/IOException"), nullptr);
  struct Seen {
    uint32_t* word = At<uint32_t>(mivo_pending_frame + 4);
    bool found = false;
  } seen;
  ForEachNativeReference([](void* ctx, uint32_t* slot) {
    Seen* s = static_cast<Seen*>(ctx);
    if (slot == s->word && *slot != 0 && Word(*slot) == g_types.io_exception) s->found = true;
  }, &seen);
  g_after.push_back(seen.found ? "root" : "not a root");
  return 0;
}
// The OrNull services throw nothing even with compiled frames below the native: a native may
// hold a lock or a buffer around them.
extern "C" uint32_t MakesStringsOrNullWithoutMemory(uint32_t) {
  const uint16_t text[] = {'a', 'b'};
  FailAllocationsAfter(0);
  uint32_t made = Mivo_NewStringUtf16OrNull(text, 2) | Mivo_NewStringOrNull(2) |
                  Mivo_NewStringUtf8OrNull(B("ab")) | Mivo_NewStringUtf8NOrNull(B("ab"), 2);
  FailAllocationsAfter(-1);
  g_after.push_back(made == 0 ? "all null, ran on" : "made one");
  return 7;
}
extern "C" uint32_t ThrowsDirectly(uint32_t) {
  Mivo_ThrowByKind(kThrowIo);
  return 5;
}

extern "C" uint32_t AllocatesAString(uint32_t) { return Mivo_NewString(2); }
// A native that calls back into compiled code (frame_call with the FrameSpec it is given).
extern "C" uint32_t CallsBackIntoCompiledCode(uint32_t spec) {
  return static_cast<uint32_t>(
      mivo_enter_vm(spec, 0, 0, reinterpret_cast<uint64_t (*)(uint32_t, uint32_t, uint32_t)>(reinterpret_cast<void (*)()>(&frame_call))));
}

// Natives written against the native interface (runtime/native/native_interface.h): a failed check
// leaves the Java exception pending, the native runs on, nothing outside the object changes.
extern "C" uint32_t CopiesOutsideAString(uint32_t string) {
  mivo::native::LocalRefs scope;
  mivo::native::StringView view(scope.Keep(string));
  uint16_t units[8] = {};
  bool copied = view.CopyOut(1, 5, units);
  g_after.push_back(std::string(copied ? "copied" : "refused") + " " + std::to_string(view.at(1)) + " " +
                    std::to_string(units[0]));
  return 5;
}
extern "C" uint32_t CopiesPastAnArray(uint32_t array) {
  mivo::native::LocalRefs scope;
  mivo::native::ArrayView<int8_t> view(scope.Keep(array));
  const int8_t in[4] = {1, 2, 3, 4};
  bool inside = view.CopyIn(0, 2, in);
  bool past = view.CopyIn(1, 3, in);  // one element too many: nothing written
  g_after.push_back(std::to_string(inside) + std::to_string(past) + " " + std::to_string(view.at(0)) +
                    std::to_string(view.at(1)) + std::to_string(view.at(2)));
  return 5;
}
// Kept references are native references (the collector marks them, the compactor rewrites them).
extern "C" uint32_t KeepsALocal(uint32_t object) {
  mivo::native::LocalRefs scope;
  mivo::native::Local kept = scope.Keep(object);
  struct Seen {
    uint32_t object;
    bool found = false;
  } seen{object};
  ForEachNativeReference([](void* ctx, uint32_t* slot) {
    Seen* s = static_cast<Seen*>(ctx);
    if (*slot == s->object) s->found = true;
  }, &seen);
  g_after.push_back(seen.found && kept.get() == object ? "root" : "not a root");
  return 0;
}
extern "C" uint32_t FailsWithAMessage(uint32_t) {
  mivo::native::Fail("java/io/IOException", "no disk");
  g_after.push_back("ran on");
  return 0;
}
// Scopes nested deeper than the native reference stack holds: the first scope without room
// answers null Locals with the OutOfMemoryError pending; the VM goes on.
int NestScopes(uint32_t object, int depth) {
  mivo::native::LocalRefs scope;
  if (scope.Keep(object).null()) return depth;
  return depth == 1000 ? -1 : NestScopes(object, depth + 1);
}
extern "C" uint32_t NestsScopesPastTheStack(uint32_t object) {
  int depth = NestScopes(object, 0);
  g_after.push_back(depth > 8 ? "ran out deep" : "ran out at " + std::to_string(depth));
  return 0;
}
extern "C" uint32_t ViewsANull(uint32_t) {
  mivo::native::LocalRefs scope;
  return static_cast<uint32_t>(mivo::native::StringView(scope.Keep(0)).length());
}

class PendingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testvm::Start();
    mivo_pending_frame = 0;
    g_after.clear();
    g_intern = InternTables{};
    g_intern.image_strings = NewArray(g_types.object_array, 64);
    uint32_t io = ClassOf(g_types.io_exception);
    At<ClassObject>(io)->flags |= kClassThrowable;
    At<ClassObject>(io)->type_record = g_types.io_exception;
    At<ClassObject>(io)->name = Intern("java.io.IOException");
    At<ClassObject>(io)->class_index = kFirstTableClassIndex;
    table_ = NewArray(g_types.object_array, 1);
    Word(table_ + kArrayElementsOffset) = io;
    g_class_tables.image = table_;
  }
  void TearDown() override { g_class_tables = ClassTables{}; }

  static uint32_t Intern(const char* text) {
    uint32_t s = ToString(B(text));
    int32_t h = 0;
    for (const char* p = text; *p; ++p) h = 31 * h + *p;
    uint32_t bucket = g_intern.image_strings + kArrayElementsOffset + 4 * static_cast<uint32_t>(h & 63);
    At<StringObject>(s)->next_interned = Word(bucket);
    Word(bucket) = s;
    return s;
  }
  // Calls the native from a compiled frame that catches anything; answers its result or the throwable.
  uint32_t Call(void (*trampoline)(), uint32_t (*native)(uint32_t), uint32_t arg = 0) {
    FrameSpec spec{catch_all_.Word(), Code(reinterpret_cast<void*>(trampoline)), arg,
                   Code(reinterpret_cast<void*>(native)), 0};
    return frame_call_root(&spec);
  }
  uint32_t Pending(uint32_t (*native)(uint32_t), uint32_t arg = 0) {
    return Call(VmRuntime_callNativePending, native, arg);
  }

  uint32_t table_ = 0;
  CatchAll catch_all_;
};

TEST_F(PendingTest, ThePendingThrowableIsThrownAtTheCallSiteAfterTheNativeReturns) {
  EXPECT_EQ(Pending(ReturnsArgPlusOne, 41), 42u);
  uint32_t thrown = Pending(ThrowsPendingAndGoesOn);
  ASSERT_GT(thrown, 1u);  // 1 would mean the caller's registers were not restored
  EXPECT_EQ(Word(thrown), g_types.io_exception);
  EXPECT_EQ(Text(Word(thrown + kThrowableMessageOffset)), "late");
  EXPECT_EQ(exceptions::StackTraceEntry(thrown, 0), Site());
  EXPECT_EQ(g_after, std::vector<std::string>{"after 0"});  // the native ran on to its end
  EXPECT_EQ(Word(Pending(PendingWordIsARoot)), g_types.io_exception);
  EXPECT_EQ(g_after.back(), "root");
  EXPECT_EQ(mivo_pending_frame, 0u);
  EXPECT_FALSE(InNativeCall());
  EXPECT_EQ(Mivo_nativeCallStateAdr, BaseRecord() + sizeof(TransitionRecord));
}

TEST_F(PendingTest, ServicesAnswerTheirFailureValuesAndLeaveTheThrowablePending) {
  EXPECT_EQ(Pending(ThrowsPendingOfUnknownClass), 0xFFFFFFFFu);  // -1, nothing thrown
  EXPECT_EQ(Word(Pending(NullCharsPending)), g_types.null_pointer);
  EXPECT_EQ(g_after, std::vector<std::string>{"null"});
  EXPECT_EQ(Text(Pending(Utf8Pending)), "a.b\xE9");
  FailAllocationsAfter(0);
  EXPECT_EQ(Pending(Utf8Pending), exceptions::g_core.out_of_memory);
  FailAllocationsAfter(-1);
}

TEST_F(PendingTest, NestedNativeCallsReturnThroughEveryLinkWithTheLimitTheyStartedWith) {
  // compiled -> native -> entry stub -> compiled -> native -> entering service, both ways out, on
  // the host thread (limit: its thread limit) and on a green thread (the soft limit); then a
  // service called straight from host code, which leaves at the base level.
  static FrameSpec allocating, pending;
  static uint32_t catch_word;
  catch_word = catch_all_.Word();
  allocating = {0, Code(reinterpret_cast<void*>(&VmRuntime_callNative)), 0,
                Code(reinterpret_cast<void*>(&AllocatesAString)), 0};
  pending = {catch_word, Code(reinterpret_cast<void*>(&VmRuntime_callNativePending)), 0,
             Code(reinterpret_cast<void*>(&ThrowsPendingAndGoesOn)), 0};
  static auto nested = [] {
    for (FrameSpec* inner : {&allocating, &pending}) {
      uint32_t limit = mivo_limit_register;
      FrameSpec outer{0, Code(reinterpret_cast<void*>(&VmRuntime_callNative)), Code(inner),
                      Code(reinterpret_cast<void*>(&CallsBackIntoCompiledCode)), 0};
      uint32_t result = frame_call_root(&outer);
      Log(result > 1 && Word(result) == g_types.string ? "string " : result > 1 && Word(result) == g_types.io_exception ? "thrown " : "? ");
      Log(!InNativeCall() && Mivo_nativeCallStateAdr == BaseRecord() + sizeof(TransitionRecord) ? "closed " : "open ");
      Log(mivo_limit_register == limit && limit != 0 ? "limit " : "moved ");
    }
    uint32_t limit = mivo_limit_register;
    Log(Mivo_NewString(1) != 0 && mivo_limit_register == limit ? "base" : "base moved");
  };
  const std::string expected = "string closed limit thrown closed limit base";
  uint32_t host_limit = mivo_limit_register;
  EXPECT_EQ(host_limit, g_sched.host->stack_limit);
  nested();
  EXPECT_EQ(Joined(), expected);
  g_log.clear();
  Start(NewThread(5, [] { nested(); }));
  EXPECT_EQ(RunSlice(0), -3);
  EXPECT_EQ(Joined(), expected);
  EXPECT_EQ(mivo_limit_register, host_limit);  // the slice hands the host its limit back
}

TEST_F(PendingTest, WithoutALiveTrampolineFrameTheServicesThrowLikeTheirTwins) {
  // A throw that unwinds past the trampoline leaves its frame behind; a later native called the
  // ordinary way must not write into that stale frame.
  EXPECT_EQ(Word(Pending(ThrowsDirectly)), g_types.io_exception);
  EXPECT_EQ(Word(Call(VmRuntime_callNative, NullCharsPending)), g_types.null_pointer);
  EXPECT_TRUE(g_after.empty());  // the throw abandoned the native
  exceptions::g_core.caught_throwable = 0;
  EXPECT_EQ(Mivo_ThrowNewPending(B("java/io/IOException"), nullptr), 0);  // from host code
  EXPECT_EQ(Word(exceptions::g_core.caught_throwable), g_types.io_exception);
}

TEST_F(PendingTest, NativeInterfaceViewsRefuseOutOfRangeAccessWithTheJavaException) {
  uint32_t s = ToString(B("ab"));
  EXPECT_EQ(Word(Pending(CopiesOutsideAString, s)), g_types.string_index);
  uint32_t bytes = NewArray(g_types.byte_array, 3);
  EXPECT_EQ(Word(Pending(CopiesPastAnArray, bytes)), g_types.array_index);
  EXPECT_EQ(Word(Pending(ViewsANull)), g_types.null_pointer);
  EXPECT_EQ(g_after, (std::vector<std::string>{"refused 98 0", "10 120"}));
  EXPECT_EQ(At<ArrayHeader>(bytes)->length, 3);

  g_after.clear();
  EXPECT_EQ(Call(VmRuntime_callNative, MakesStringsOrNullWithoutMemory), 7u);
  EXPECT_EQ(g_after, std::vector<std::string>{"all null, ran on"});

  g_after.clear();
  EXPECT_EQ(Pending(NestsScopesPastTheStack, s), exceptions::g_core.out_of_memory);
  EXPECT_EQ(g_after, std::vector<std::string>{"ran out deep"});
  EXPECT_EQ(Mivo_nativeCallStateAdr, BaseRecord() + sizeof(TransitionRecord));

  g_after.clear();
  EXPECT_EQ(Pending(KeepsALocal, s), 0u);
  uint32_t failed = Pending(FailsWithAMessage);
  EXPECT_EQ(Word(failed), g_types.io_exception);
  EXPECT_EQ(Text(Word(failed + kThrowableMessageOffset)), "no disk");
  EXPECT_EQ(g_after, (std::vector<std::string>{"root", "ran on"}));
}

}  // namespace
}  // namespace mivo::testvm
