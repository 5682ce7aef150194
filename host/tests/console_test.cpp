#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/console.h"

namespace mivo::host {
namespace {

std::vector<std::string> g_lines;

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_lines.clear();
    ResetConsoleForTest();
    SetDebugLogSink([](const std::string& line) { g_lines.push_back(line); });
  }
  void TearDown() override { SetDebugLogSink(nullptr); }
  static void Write(const std::u16string& s) {
    for (char16_t c : s) OPL_os_consoleWrite(int32_t(c));
  }
  static std::string Utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
      if (c < 0x80) {
        out += char(c);
      } else {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
      }
    }
    return out;
  }
};

TEST_F(ConsoleTest, LinesCarryThePrefixAndEndAtLineFeedOrAt511Units) {
  Write(u"Hello\n\n");
  Write(u"caf\u00E9 ");
  EXPECT_EQ(g_lines, (std::vector<std::string>{"[JAVA]Hello", "[JAVA]"}));
  Write(u"\n");
  EXPECT_EQ(g_lines.back(), "[JAVA]caf\xC3\xA9 ");

  g_lines.clear();
  Write(std::u16string(505, u'x'));  // 6 + 505 = 511 units: printed at once
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0], "[JAVA]" + std::string(505, 'x'));
  Write(std::u16string(504, u'y') + u"\n");  // 6 + 504 + line feed = 511
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_EQ(g_lines[1], "[JAVA]" + std::string(504, 'y'));
  Write(std::u16string(506, u'z'));
  ASSERT_EQ(g_lines.size(), 3u);
  Write(u"\n");
  EXPECT_EQ(g_lines.back(), "[JAVA]z");
}

// A line longer than a record loses nothing and reads whole on standard output: the records
// follow one another without a line break there, the continuations without the prefix.
TEST_F(ConsoleTest, ALongLineReadsWholeOnStandardOutput) {
  SetDebugLogSink(nullptr);
  std::u16string line;
  for (int i = 0; i < 1200; ++i) line += char16_t(u'a' + i % 26);
  line += u'\u00E9';
  testing::internal::CaptureStdout();
  Write(line + u"\nnext\n");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "[JAVA]" + Utf8(line) + "\n[JAVA]next\n");
  testing::internal::CaptureStdout();
  Write(std::u16string(505, u'x'));  // exactly one full record: the line goes on after it
  Write(u"\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[JAVA]" + std::string(505, 'x') + "\n");
}

TEST_F(ConsoleTest, FatalReportIsEightBitTextCutAfter1005Characters) {
  std::u16string msg = u"Uncaught exception \u20AC";
  ReportFatalError(reinterpret_cast<const uint16_t*>(msg.data()), int32_t(msg.size()));
  EXPECT_EQ(g_lines.back(), "OPL_os_fatalError: Uncaught exception ?");
  std::u16string longer(2000, u'm');
  ReportFatalError(reinterpret_cast<const uint16_t*>(longer.data()), int32_t(longer.size()));
  EXPECT_EQ(g_lines.back(), "OPL_os_fatalError: " + std::string(1005, 'm'));
}

TEST(ConsoleDeathTest, AssertionReportNamesSourceLineAndExpression) {
  auto to_stderr = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  EXPECT_DEATH(
      {
        SetDebugLogSink(to_stderr);
        MIVO_HOST_ASSERT(1 + 1 == 3);
      }, "\\*\\*\\* ASSERTION FAILED in .*console_test.cpp\\([0-9]+\\)\n1 \\+ 1 == 3");
}

}  // namespace
}  // namespace mivo::host
