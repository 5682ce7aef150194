#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "image/image_format.h"
#include "image/link_table.h"
#include "image/native_names.h"

namespace mivo::image {
namespace {

TEST(NativeNames, LongSymbolsMangleEveryPart) {
  struct Case {
    const char *cls, *method, *descriptor, *symbol;
  } cases[] = {
      {"java/lang/Object", "getClass", "()Ljava/lang/Class;", "Java_java_lang_Object_getClass__"},
      {"com/mivo/vm/RawMemory", "loadChar", "(Ljava/lang/Object;I)C",
       "Java_com_mivo_vm_RawMemory_loadChar__Ljava_lang_Object_2I"},
      {"a/b_c/D", "m_x", "([[IJ)V", "Java_a_b_1c_D_m_1x___3_3IJ"},
      {"p/K$Inner", "f", "(Lp/K$Inner;)V", "Java_p_K_00024Inner_f__Lp_K_00024Inner_2"},
      // Modified UTF-8 of U+00E9 and of U+20AC: one UTF-16 unit each.
      {"p/Caf\xC3\xA9", "\xE2\x82\xAC", "()V", "Java_p_Caf_000e9__020ac__"},
  };
  for (const Case& c : cases) EXPECT_EQ(NativeSymbol(c.cls, c.method, c.descriptor), c.symbol) << c.symbol;
}

// A trampoline entry copies four stack words; a native of more than eight argument words takes the
// entry that copies its count; runtime natives are entered like run-time calls.
TEST(NativeNames, EntriesFollowKindAndArgumentWords) {
  EXPECT_EQ(ArgumentWords("()V"), 0u);
  EXPECT_EQ(ArgumentWords("(IJLjava/lang/String;[[D[Lp/Q;DZ)J"), 9u);
  struct Case {
    NativeKind kind;
    uint32_t words;
    const char* entry;
  } cases[] = {
      {NativeKind::kPlain, 0, "VmRuntime_callNative_0"},
      {NativeKind::kPlain, 4, "VmRuntime_callNative_0"},
      {NativeKind::kPending, 3, "VmRuntime_callNativePending_0"},
      {NativeKind::kPlain, 5, "VmRuntime_callNative"},
      {NativeKind::kPlain, 8, "VmRuntime_callNative"},
      {NativeKind::kPlain, 9, "VmRuntime_callNative_5"},
      {NativeKind::kPending, 14, "VmRuntime_callNativePending_10"},
      {NativeKind::kNativeStack, 255, "VmRuntime_callNativeOnNativeStack_251"},
      {NativeKind::kRuntime, 4, "mivo_rt_call"},
      {NativeKind::kDirect, 2, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NativeEntrySymbol(c.kind, c.words), c.entry) << c.words;
}

TEST(NativeNames, RoutinesHaveUniqueLinkEntriesAndDirectNativesAreKnown) {
  const auto& routines = LinkTableRoutines();
  EXPECT_EQ(LinkTableSize(), routines.size());
  for (size_t k = 0; k < routines.size(); ++k) EXPECT_EQ(LinkTableIndex(routines[k]), int(k)) << routines[k];
  EXPECT_EQ(LinkTableIndex("NoSuchRoutine"), -1);
  const DirectNative* d = FindDirectNative("com/mivo/vm/VmRuntime", "callAddress", "(ILjava/lang/Object;)V");
  ASSERT_NE(d, nullptr);
  EXPECT_GE(LinkTableIndex(d->symbol), 0);
  EXPECT_EQ(FindDirectNative("com/mivo/vm/VmRuntime", "callAddress", "(I)V"), nullptr);
  compiler::TranslatorRoutines r = RoutinesAt(0x1000, 0x7000);
  EXPECT_EQ(r.emitter.throw_null_pointer, 0x1000u);
  EXPECT_EQ(r.emitter.reschedule_word, 0x7000u);
  EXPECT_EQ(r.arith[compiler::kDoubleCmpG], 0x1000 + 8u * uint32_t(LinkTableIndex("SoftFloat_dcmpg")));
  EXPECT_EQ(r.multi_new_array, 0x1000 + 8u * uint32_t(LinkTableIndex("VmRuntime_multiANewArray")));
}

// Every routine word the translator has gets its own entry of the table: a routine added to
// TranslatorRoutines without its row in link_routines.def stays 0 and fails here.
TEST(LinkTable, EveryTranslatorRoutineHasItsOwnEntry) {
  constexpr uint32_t kTable = 0x1000, kReschedule = 0x7000;
  compiler::TranslatorRoutines r = RoutinesAt(kTable, kReschedule);
  static_assert(sizeof(r) % 4 == 0);
  uint32_t words[sizeof(r) / 4];
  std::memcpy(words, &r, sizeof(r));
  std::set<uint32_t> seen;
  for (uint32_t w : words) {
    if (w == kReschedule) continue;
    EXPECT_GE(w, kTable);
    EXPECT_LT(w, kTable + kLinkEntrySize * uint32_t(LinkTableRoutines().size()));
    EXPECT_EQ((w - kTable) % kLinkEntrySize, 0u);
    EXPECT_TRUE(seen.insert(w).second) << "two routines share the entry at " << w;
  }
  EXPECT_EQ(seen.size(), sizeof(r) / 4 - 1);
}

}  // namespace
}  // namespace mivo::image
