/*
 * Pins down what the text conversions return: a count on success, -1 when the buffer is too small,
 * and the needed count when the buffer is null.
 */
#include <string>

#include <gtest/gtest.h>

#include "host/text.h"

namespace mivo::host {
namespace {

TEST(TextTest, Utf16ToLatin1ReplacesNulAndWideCharactersAndReportsCutting) {
  const uint16_t chars[] = {'a', 0, 0x100, 0xE9};
  char buf[8];
  // The result counts the closing NUL, so 4 characters give 5. An embedded 0 becomes ? because it
  // would otherwise end the C string early.
  EXPECT_EQ(Utf16ToLatin1(chars, 4, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "a??\xE9");
  const uint16_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(Utf16ToLatin1(abc, 3, buf, 3), -1);  // 2 bytes and the NUL
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(Utf16ToLatin1(abc, 3, nullptr, 0), 4);
}

TEST(TextTest, Latin1ToUtf16StopsAtNulAndRefusesASmallBuffer) {
  uint16_t out[4] = {};
  EXPECT_EQ(Latin1ToUtf16("ab\xFF\0zz", 6, out, sizeof out), 3);
  EXPECT_EQ(out[2], 0xFF);
  // This count leaves out a NUL, and the buffer size is in bytes: 5 characters need 10, but out
  // has 8.
  EXPECT_EQ(Latin1ToUtf16("abcde", 5, nullptr, 0), 5);
  EXPECT_EQ(Latin1ToUtf16("abcde", 5, out, sizeof out), -1);
}

TEST(TextTest, ModifiedUtf8WritesWholeCharactersOnly) {
  const uint16_t chars[] = {'A', 0, 0xE9, 0x20AC};  // 1 + 2 + 2 + 3 bytes
  EXPECT_EQ(Utf16ToUtf8(chars, 4, nullptr, 0), 9);
  char buf[16];
  EXPECT_EQ(Utf16ToUtf8(chars, 4, buf, 9), 9);
  EXPECT_EQ(std::string(buf, 8), std::string("A\xC0\x80\xC3\xA9\xE2\x82\xAC", 8));
  EXPECT_EQ(Utf16ToUtf8(chars, 4, buf, 8), -1) << "the euro sign and the NUL do not fit";
  EXPECT_STREQ(buf, "A\xC0\x80\xC3\xA9");
}

}  // namespace
}  // namespace mivo::host
