// The debug log and what goes to it: the console of System.out and System.err (lines prefixed
// "[JAVA]", at most 511 units a record, prefix included; a longer line is cut into several
// records, which standard output shows as the one line they make), the fatal-error report and
// the assertion report.
//
// The console line buffer belongs to the VM thread (the only writer of System.out/err).
#pragma once

#include <cstdint>
#include <string>

namespace mivo::host {

constexpr int32_t kConsoleLineUnits = 511;  // a line is printed when it reaches this, prefix included
constexpr int32_t kFatalMessageBytes = 1024;  // the message as 8-bit text
constexpr int32_t kFatalMessageChars = 1005;  // what fits after the report's prefix

// Where debug-log lines go (UTF-8, without line feed). Default: stdout. Tests capture it.
using DebugLogSink = void (*)(const std::string& line);
void SetDebugLogSink(DebugLogSink sink);  // null restores the default
void DebugLog(const std::string& line);

// The log switch: MIVO_LOG=1 (or its older name MIVO_DEVICE_LOG=1) shows the developer's log on
// the console: the simulated device's lines and the class library's diagnostics (com.mivo.util.Log).
// Off by default, so a user's terminal shows the MIDlet's console alone. Read on every call.
bool LogSwitchOn();

// What the user at the terminal must read whatever the log switch says (a refusal, a setting
// that was lowered, a link to the window that broke): "mivo: " and the line on standard error,
// in one write, apart from the program's output on standard output.
void TellUser(const std::string& line);

// What a command typed at the terminal answers when it succeeded (an install's "Installed ...",
// the launcher's "mivo: ..." notices): the line on standard output, in one write, after whatever
// the program's console wrote before it.
void TellDone(const std::string& line);

// One UTF-16 unit of console output.
void ConsoleWrite(uint16_t unit);
// Tests: drop a partial line.
void ResetConsoleForTest();

// The report of a fatal VM error; the caller halts the VM thread afterwards.
void ReportFatalError(const uint16_t* message, int32_t length);

// Reports a failed host assertion and ends the process.
[[noreturn]] void AssertionFailed(const char* source, int line, const char* expression);

}  // namespace mivo::host

#define MIVO_HOST_ASSERT(expr) \
  ((expr) ? (void)0 : ::mivo::host::AssertionFailed(__FILE__, __LINE__, #expr))

extern "C" void OPL_os_consoleWrite(int32_t unit);
