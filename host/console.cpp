#include "host/console.h"

#include <cstdio>
#include <cstdlib>

#include "host/text.h"

namespace mivo::host {
namespace {

constexpr char16_t kConsolePrefix[] = u"[JAVA]";
constexpr int32_t kPrefixUnits = 6;

// One write per line, so lines of different threads never interleave.
void StdoutSink(const std::string& line) {
  std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

DebugLogSink g_sink = &StdoutSink;

struct ConsoleLine {
  std::u16string text = kConsolePrefix;
} g_console;

// The line as it is logged: without its terminating line feed.
void FlushConsole() {
  std::u16string& t = g_console.text;
  if (t.size() > size_t(kPrefixUnits) && t.back() == u'\n') t.pop_back();
  DebugLog(Utf16ToUtf8String(t));
  t.resize(kPrefixUnits);
}

}  // namespace

void SetDebugLogSink(DebugLogSink sink) { g_sink = sink != nullptr ? sink : &StdoutSink; }

void DebugLog(const std::string& line) { g_sink(line); }

void ConsoleWrite(uint16_t unit) {
  g_console.text.push_back(char16_t(unit));
  if (unit == '\n' || g_console.text.size() >= size_t(kConsoleLineUnits)) FlushConsole();
}

void ResetConsoleForTest() { g_console.text.resize(kPrefixUnits); }

void ReportFatalError(const uint16_t* message, int32_t length) {
  char bytes[kFatalMessageBytes];
  Utf16ToLatin1(message, length, bytes, sizeof bytes);
  // The 8-bit text is widened again (as Latin-1) for the log.
  std::u16string text = u"OPL_os_fatalError: ";
  for (int32_t i = 0; i < kFatalMessageChars && bytes[i] != '\0'; ++i) text += char16_t(uint8_t(bytes[i]));
  DebugLog(Utf16ToUtf8String(text));
}

void AssertionFailed(const char* source, int line, const char* expression) {
  DebugLog(std::string("*** ASSERTION FAILED in ") + source + "(" + std::to_string(line) + ")");
  DebugLog(expression);
  std::abort();
}

}  // namespace mivo::host

extern "C" void OPL_os_consoleWrite(int32_t unit) { mivo::host::ConsoleWrite(uint16_t(unit)); }
