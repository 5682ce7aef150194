#include "host/clock.h"

#include <ctime>

#include "platform/sync.h"

namespace mivo::host {
namespace {

constexpr uint32_t kRereadMillis = 1000;  // the system time is read at most this often
constexpr int64_t kToleranceMillis = 2000;  // a system-time change up to this is absorbed

uint32_t SystemTick() { return uint32_t(platform::MonotonicMillis()); }

int64_t SystemWallMillis() {
  timespec ts;
  if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return 0;
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

ClockSources g_sources{&SystemTick, &SystemWallMillis, &platform::MonotonicMicros};

// Races between callers only make two of them re-base; each field is a single store.
struct ClockState {
  int64_t base = 0;  // 0: not read yet
  uint32_t base_tick = 0;
  int64_t last_reread = 0;
} g_clock;

}  // namespace

void SetClockSources(const ClockSources& sources) {
  g_sources = sources;
  g_clock = ClockState{};
}

void UseSystemClockSources() { SetClockSources({&SystemTick, &SystemWallMillis, &platform::MonotonicMicros}); }

int64_t GetMillis() {
  bool have_t = false;
  int64_t t = 0;
  if (g_clock.base != 0) {
    uint32_t now_tick = g_sources.tick_millis();
    // The unsigned difference is the elapsed time across a counter wrap as well.
    uint32_t elapsed = now_tick - g_clock.base_tick;
    t = g_clock.base + int64_t(elapsed);
    have_t = true;
    if (int32_t(elapsed) < 0) {  // half the counter's range: re-base before the difference aliases
      g_clock.base = t;
      g_clock.base_tick = now_tick;
    }
    if (uint32_t(t) - uint32_t(g_clock.last_reread) < kRereadMillis) return t;
  }
  int64_t ms = g_sources.system_millis();
  if (have_t && ms >= t - kToleranceMillis && ms <= t + kToleranceMillis) {
    g_clock.last_reread = t;
    return t;
  }
  g_clock.base = ms;
  g_clock.base_tick = g_sources.tick_millis();
  g_clock.last_reread = ms;
  return ms;
}

uint64_t CurrentTimeMicros() { return g_sources.monotonic_micros(); }

}  // namespace mivo::host

extern "C" {
int64_t OPL_time_getMillis() { return mivo::host::GetMillis(); }
int64_t OPL_time_currentTimeMillis() { return mivo::host::GetMillis(); }
uint64_t OPL_time_currentTimeMicros() { return mivo::host::CurrentTimeMicros(); }
}
