/*
 * Exercises the VM's native services straight from host code, with no compiled frame below the
 * call. Each test starts the test VM, builds Java strings and arrays on its heap, calls a service
 * and compares the returned value, the bytes written or the throwable. Throwables arrive through
 * one shared word, exceptions::g_core.caught_throwable, so tests clear it before a call whose
 * throwable they inspect. Checks that stop the process run as death tests in a child process,
 * which leaves the parent's heap as it was.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "runtime/exceptions/throw.h"
#include "runtime/native/mutf8.h"
#include "runtime/native/services.h"
#include "runtime/threads/tests/test_vm.h"

namespace mivo::testvm {
namespace {

using namespace mivo::native;
using namespace mivo::threads;

// Assembles the String field by field instead of through a service, so the export tests don't
// depend on the creating services. The count comes from text.size(), so embedded zero characters
// survive.
uint32_t Utf16(std::u16string text) {
  uint32_t chars = NewArray(g_types.char_array, static_cast<int32_t>(text.size()));
  std::memcpy(At<void>(chars + kArrayElementsOffset), text.data(), 2 * text.size());
  uint32_t s = NewObject(g_types.string);
  At<StringObject>(s)->value = chars;
  At<StringObject>(s)->offset = kArrayElementsOffset;
  At<StringObject>(s)->count = static_cast<int32_t>(text.size());
  return s;
}

// Takes an explicit length because the expected bytes include zeros, where a C string comparison
// would stop.
std::string Bytes(const uint8_t* p, int32_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { testvm::Start(); }
};

TEST_F(ServicesTest, Utf8ExportMeasuresCutsAndEncodesZeroAsTwoBytes) {
  struct Case {
    std::u16string text;
    int32_t size;
    int32_t result;
    std::string bytes;  // written bytes including the terminating 0
  };
  // Size counts the terminator: "abc" needs 4 bytes, so 3 yields -1 and "ab" plus 0. A character
  // is never split: U+00E9 takes two bytes, and after "a" in a buffer of 3 only one is free beside
  // the terminator, so it is dropped whole.
  for (const Case& c : std::initializer_list<Case>{
           {std::u16string(1, u'\0'), 8, 3, std::string("\xC0\x80\0", 3)},
           {u"\u20AC", 8, 4, std::string("\xE2\x82\xAC\0", 4)},
           {u"ab", 3, 3, std::string("ab\0", 3)},
           {u"abc", 3, -1, std::string("ab\0", 3)},
           {u"a\u00E9", 3, -1, std::string("a\0", 2)},
       }) {
    uint8_t buffer[8];
    // A nonzero fill, so a terminator the service failed to write can't pass as a leftover zero.
    std::memset(buffer, 0x55, sizeof buffer);
    uint32_t s = Utf16(c.text);
    EXPECT_EQ(Mivo_GetStringUtf8All(s, buffer, c.size), c.result);
    EXPECT_EQ(Bytes(buffer, static_cast<int32_t>(c.bytes.size())), c.bytes);
  }
  // A null buffer of size 0 only measures: 1 + 2 + 3 bytes and the terminator make 7.
  EXPECT_EQ(Mivo_GetStringUtf8All(Utf16(u"a\u00E9\u20AC"), nullptr, 0), 7);
}

TEST_F(ServicesTest, Latin1ExportReplacesZeroAndWideCharactersAndCuts) {
  uint8_t buffer[8];
  uint32_t s = Utf16(std::u16string(u"A\0\u0100", 3));
  EXPECT_EQ(Mivo_GetWholeStringLatin1(s, buffer, 4), 4);
  EXPECT_EQ(Bytes(buffer, 4), std::string("A??\0", 4));
  EXPECT_EQ(Mivo_GetWholeStringLatin1(s, buffer, 3), -1);
  EXPECT_EQ(Bytes(buffer, 3), std::string("A?\0", 3));
  EXPECT_EQ(Mivo_GetWholeStringLatin1(s, nullptr, 0), 4);
  // Start 2, count 2 selects "z" and U+00FF; the result 3 includes the terminator.
  EXPECT_EQ(Mivo_GetStringLatin1(Utf16(u"xyz\u00FF"), 2, 2, buffer, 8), 3);
  EXPECT_EQ(Bytes(buffer, 3), std::string("z\xFF\0", 3));
}

TEST_F(ServicesTest, ThrowByKindFollowsTheTableAndAnUnknownKindIsFatal) {
  struct Case {
    int32_t kind;
    uint32_t type_record;
  };
  for (const Case& c : {Case{0, g_types.null_pointer}, Case{1, g_types.array_index}, Case{16, g_types.string_index},
                        Case{17, g_types.illegal_argument}, Case{19, g_types.io_exception},
                        Case{20, g_types.index_out_of_bounds}}) {
    // Cleared on each pass, or the previous kind's throwable could satisfy the checks.
    exceptions::g_core.caught_throwable = 0;
    Mivo_ThrowByKind(c.kind);  // called from host code: the stub catches and returns
    ASSERT_NE(exceptions::g_core.caught_throwable, 0u);
    EXPECT_EQ(Word(exceptions::g_core.caught_throwable), c.type_record) << c.kind;
  }
  // Kind 18 is compared by identity, not by type: it delivers the one error object held in g_core.
  Mivo_ThrowByKind(18);
  EXPECT_EQ(exceptions::g_core.caught_throwable, exceptions::g_core.out_of_memory);
  // 5 lies between the accepted kinds 1 and 16, so a plain range check on the kind would not be
  // enough.
  EXPECT_DEATH(Mivo_ThrowByKind(5), "throw kind outside the table");
}

TEST_F(ServicesTest, AllocationServicesAnswerNullForImpossibleSizes) {
  EXPECT_EQ(Mivo_NewIntArray(-1), 0u);
  uint32_t bytes = Mivo_NewByteArray(5);
  ASSERT_NE(bytes, 0u);
  EXPECT_EQ(At<ArrayHeader>(bytes)->length, 5);
  uint32_t s = Mivo_NewStringUtf8(reinterpret_cast<const uint8_t*>("h\xC3\xA9"));
  EXPECT_EQ(At<StringObject>(s)->count, 2);
  uint16_t text[] = {'h', 0x20AC};
  uint32_t utf16 = Mivo_NewStringUtf16(text, 2);
  EXPECT_EQ(StringChar(utf16, 1), 0x20AC);
  EXPECT_EQ(At<StringObject>(Mivo_NewString(3))->count, 3);
  EXPECT_EQ(Mivo_NewStringOrNull(-1), 0u);
  EXPECT_EQ(Mivo_NewStringUtf8(nullptr), 0u);  // null bytes: null, never a read through null
  EXPECT_EQ(Mivo_NewStringUtf8N(nullptr, 3), 0u);
  exceptions::g_core.caught_throwable = 0;
  EXPECT_EQ(Mivo_NewStringUtf16(nullptr, 2), 0u);
  EXPECT_EQ(Word(exceptions::g_core.caught_throwable), g_types.null_pointer);
  // Makes the next allocation fail; the call with -1 lifts this again, before later code needs
  // memory.
  FailAllocationsAfter(0);
  EXPECT_EQ(Mivo_NewStringUtf16OrNull(text, 2), 0u);  // out of memory: null, not a crash
  FailAllocationsAfter(-1);
  EXPECT_EQ(Mivo_RunSlice(3000000), -3);  // a RuntimeException ends the slice, not the process
  EXPECT_EQ(Word(exceptions::g_core.caught_throwable), g_types.runtime_exception);
}

TEST_F(ServicesTest, CheckingServicesStopWithTheirExactMessages) {
  uint32_t ints = NewArray(g_types.int_array, 3);
  uint32_t objects = NewArray(g_types.object_array, 3);
  uint32_t s = Utf16(u"hello");
  uint16_t chars[8];
  uint8_t raw[16];
  EXPECT_DEATH(Mivo_VerifyObject(0, 'O'), "Invalid NULL pointer");
  EXPECT_DEATH(Mivo_VerifyObject(ints, 'S'), "Object not of type java.lang.String");
  EXPECT_DEATH(Mivo_VerifyObject(s, 'C'), "Object not of type java.lang.Class");
  EXPECT_DEATH(Mivo_VerifyObject(s, 'A'), "Object not an array");
  uint32_t bogus = NewArray(g_types.int_array, 4);
  // Overwrites the header's first word, where the type record is read, to point into the array's
  // own elements.
  Word(bogus) = bogus + 16;  // a "type record" whose class is not a Class
  EXPECT_DEATH(Mivo_VerifyObject(bogus, 'O'), "Object Invalid");
  // The string has 5 characters, and 3 + 3 reaches 6.
  EXPECT_DEATH(Mivo_GetStringRange(s, 3, 3, chars), "Bad offset/index of string");
  EXPECT_DEATH(Mivo_VerifyArray(ints, 3, kTypeInt, 0), "Array index out of bounds.");
  EXPECT_DEATH(Mivo_VerifyArray(objects, 0, kTypeInt, 0), "Attempting to store primitive in an object array");
  EXPECT_DEATH(Mivo_VerifyArray(ints, 0, kTypeChar, 0), "Array referenced with wrong component");
  EXPECT_DEATH(Mivo_VerifyArrayCopy(objects, 0, 4, raw, 0), "raw array access is only for primitive types");
  // Offset and length are in bytes: 4 + 9 is 13, past the 12 bytes of three ints.
  EXPECT_DEATH(Mivo_VerifyArrayCopy(ints, 4, 9, raw, 0), "Invalid array range");
  EXPECT_DEATH(KNI_FatalError("x"), "KNI_FatalError called");
  RequireNativeReferenceRoom(4);
  EXPECT_DEATH(RequireNativeReferenceRoom(1000), "\\(Mivo_nativeCallStateAdr \\+ n\\) < Mivo_nativeCallStateLimit");
  uint32_t strings = NewArray(g_types.object_array, 2);
  At<ClassObject>(ClassOf(g_types.object_array))->super_class = ClassOf(g_types.string);  // a String[]
  EXPECT_DEATH(Mivo_VerifyArraySetObj(strings, 0, 2, ints), "Array element being set to Object of invalid type!");
  // Stored directly, bypassing the checked setter, so that the walk over the elements has
  // something to find.
  Word(strings + 16) = ints;
  EXPECT_DEATH(VerifyObjectArrayElements(strings), "Invalid object type in array");
  // Replaces the bad element with a real String, after which the whole-array check passes.
  Mivo_VerifyArraySetObj(strings, 0, 2, s);
  EXPECT_EQ(Word(strings + 16), s);
  VerifyObjectArrayElements(strings);
  // Undoes the String[] disguise, which sits on the class shared by every array of this type.
  At<ClassObject>(ClassOf(g_types.object_array))->super_class = 0;
  // Passing checks.
  Mivo_VerifyObject(s, 'S');
  // Lower-case 's' lets null through, whereas 'O' above stops on it.
  Mivo_VerifyObject(0, 's');
  Mivo_GetStringRange(s, 1, 3, chars);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(chars), 3), u"ell");
  EXPECT_EQ(Mivo_VerifyArray(ints, 2, kTypeInt, 0), ints + 16 + 8);
  std::memcpy(raw, "\1\2\3\4", 4);
  // The final 1 copies from raw into the array; byte offset 4 is element 1, and the little-endian
  // bytes 1, 2, 3, 4 read back as 0x04030201.
  Mivo_VerifyArrayCopy(ints, 4, 4, raw, 1);
  EXPECT_EQ(At<int32_t>(ints + 16)[1], 0x04030201);
}

}  // namespace
}  // namespace mivo::testvm
