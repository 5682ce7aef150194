// The millisecond clock.
//
// Wall-clock time is extrapolated from a 32-bit millisecond tick counter and re-read from the
// system time at most once a second: a system-time change of up to 2 s is absorbed (the clock
// never steps back for it), a larger one is taken over within a second. The scheduler does not
// use this clock: its time base is the monotonic counter, so stepping the wall clock can never
// move a thread's wake-up.
#pragma once

#include <cstdint>

namespace mivo::host {

struct ClockSources {
  uint32_t (*tick_millis)();   // free-running, wraps at 2^32
  int64_t (*system_millis)();  // wall clock, ms since 1970-01-01 UTC
  uint64_t (*monotonic_micros)();
};

// The real sources (monotonic counter, CLOCK_REALTIME). Tests install their own; either call
// also forgets the extrapolation base.
void SetClockSources(const ClockSources& sources);
void UseSystemClockSources();

int64_t GetMillis();
uint64_t CurrentTimeMicros();  // the scheduler's time base (monotonic)

}  // namespace mivo::host

extern "C" {
int64_t OPL_time_getMillis();
int64_t OPL_time_currentTimeMillis();
uint64_t OPL_time_currentTimeMicros();
}
