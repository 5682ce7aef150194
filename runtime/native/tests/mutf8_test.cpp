#include <string>

#include <gtest/gtest.h>

#include "runtime/native/mutf8.h"
#include "runtime/threads/tests/test_vm.h"

namespace mivo::testvm {
namespace {

using namespace mivo::native;
using namespace mivo::threads;

const uint8_t* B(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

std::u16string Text(uint32_t s) {
  std::u16string out;
  for (int32_t i = 0; i < At<StringObject>(s)->count; ++i) out += static_cast<char16_t>(StringChar(s, i));
  return out;
}

class Mutf8Test : public ::testing::Test {
 protected:
  void SetUp() override { testvm::Start(); }
};

TEST_F(Mutf8Test, CountsAndDecodesOneTwoAndThreeByteCharacters) {
  struct Case {
    const char* bytes;
    std::u16string text;
  };
  for (const Case& c : {Case{"abc", u"abc"}, Case{"\xC3\xA9", u"\u00E9"}, Case{"\xE2\x82\xAC", u"\u20AC"},
                        Case{"a\xC0\x80z", std::u16string(u"a\0z", 3)}, Case{"", u""}}) {
    EXPECT_EQ(CountChars(B(c.bytes)), static_cast<int32_t>(c.text.size())) << c.bytes;
    EXPECT_EQ(Text(ToString(B(c.bytes))), c.text) << c.bytes;
  }
  EXPECT_EQ(ToString(nullptr), 0u);
  EXPECT_EQ(DecodeChar(B("\xE2\x82\xAC")), 0x20AC);
  EXPECT_EQ(Next(B("\xE2\x82\xACx")), B("\xE2\x82\xACx") + 3);
}

TEST_F(Mutf8Test, MalformedInputNeverReadsPastTheTerminatingZero) {
  // A lead byte whose continuation bytes are cut off by the end: the character is dropped and the
  // bytes after the 0 (here a guard that would decode as 'X') are never read.
  struct Case {
    const char bytes[6];
    std::u16string text;
  };
  for (const Case& c : {Case{"a\xC3\0XX", u"a"}, Case{"a\xE2\x82\0X", u"a"}, Case{"\xF0\0XXX", u""}}) {
    EXPECT_EQ(CountChars(B(c.bytes)), static_cast<int32_t>(c.text.size()));
    EXPECT_EQ(Text(ToString(B(c.bytes))), c.text);
  }
  EXPECT_EQ(Next(B("\xC3\0")), B("\xC3\0") + 1);
}

TEST_F(Mutf8Test, ExplicitLengthsDropASequenceThatDoesNotFitAndSlashesBecomeDots) {
  EXPECT_EQ(Text(NewStringUtf8(B("ab\xE2\x82\xAC"), 4, false)), u"ab");
  EXPECT_EQ(Text(NewStringUtf8(B("ab\xC3\xA9"), 4, false)), u"ab\u00E9");
  EXPECT_EQ(Text(NewStringUtf8(B("java/lang/String"), -1, true)), u"java.lang.String");
  EXPECT_EQ(Text(NewStringUtf8(B("java/lang/String"), -1, false)), u"java/lang/String");
}

TEST_F(Mutf8Test, FindInternedLooksUpWithoutCreating) {
  uint32_t table = NewArray(g_types.object_array, 8);
  g_intern.image_strings = table;
  g_intern.intern_table = NewArray(g_types.object_array, 4);
  auto intern = [](uint32_t t, const char* text) {
    uint32_t s = ToString(B(text));
    int32_t h = 0;
    for (const char* p = text; *p; ++p) h = 31 * h + *p;
    uint32_t* bucket = At<uint32_t>(t + kArrayElementsOffset + 4 * static_cast<uint32_t>(h & (At<ArrayHeader>(t)->length - 1)));
    At<StringObject>(s)->next_interned = *bucket;
    *bucket = s;
    return s;
  };
  uint32_t name = intern(table, "java.lang.String");
  uint32_t abc = intern(g_intern.intern_table, "abc");
  EXPECT_EQ(FindInterned(B("java/lang/String"), 0, -1, true), name);
  EXPECT_EQ(FindInterned(B("java/lang/String"), 0, -1, false), 0u);
  EXPECT_EQ(FindInterned(B("Labc;"), 1, 3, true), abc);
  EXPECT_EQ(FindInterned(B("never"), 0, -1, false), 0u);
  EXPECT_TRUE(RegionEquals(abc, B("xabcx"), 1, 3, false));
  EXPECT_FALSE(RegionEquals(abc, B("xab"), 1, 3, false));
}

}  // namespace
}  // namespace mivo::testvm
