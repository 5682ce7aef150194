#include "host/console.h"

#include <cstdio>
#include <cstdlib>

#include "host/text.h"
#include "records/switches.h"

namespace mivo::host {
namespace {

constexpr char16_t kConsolePrefix[] = u"[JAVA]";
constexpr int32_t kPrefixUnits = 6;

// One write per record, so lines of different threads never interleave.
void StdoutWrite(const std::string& text, bool line_ends) {
  std::string out = line_ends ? text + "\n" : text;
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

void StdoutSink(const std::string& line) { StdoutWrite(line, true); }

DebugLogSink g_sink = &StdoutSink;

struct ConsoleLine {
  std::u16string text = kConsolePrefix;
  bool continues = false;  // the last record was cut at the limit: this one goes on with its line
} g_console;

// The line as it is logged: without its terminating line feed. A console line longer than a
// record is several records; on standard output they are written one after the other without a
// line break and the continuations without the prefix, so the program's line reads whole there
// (a sink of its own gets each record as a line).
void FlushConsole(bool line_ends) {
  std::u16string& t = g_console.text;
  if (t.size() > size_t(kPrefixUnits) && t.back() == u'\n') t.pop_back();
  if (g_sink == &StdoutSink) {
    size_t from = g_console.continues ? size_t(kPrefixUnits) : 0;
    StdoutWrite(Utf16ToUtf8String(t.substr(from)), line_ends);
  } else {
    DebugLog(Utf16ToUtf8String(t));
  }
  g_console.continues = !line_ends;
  t.resize(kPrefixUnits);
}

}  // namespace

void SetDebugLogSink(DebugLogSink sink) { g_sink = sink != nullptr ? sink : &StdoutSink; }

void DebugLog(const std::string& line) { g_sink(line); }

bool LogSwitchOn() { return mivo::LogSwitchOn(); }

void TellUser(const std::string& line) {
  std::string out = "mivo: " + line + "\n";
  std::fflush(stdout);
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

void TellDone(const std::string& line) {
  std::string out = line + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

void ConsoleWrite(uint16_t unit) {
  g_console.text.push_back(char16_t(unit));
  if (unit == '\n') {
    FlushConsole(true);
  } else if (g_console.text.size() >= size_t(kConsoleLineUnits)) {
    FlushConsole(false);
  }
}

void ResetConsoleForTest() {
  g_console.text.resize(kPrefixUnits);
  g_console.continues = false;
}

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
