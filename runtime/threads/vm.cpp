/*
 * Holds the VM-wide tables of types, heap and host services, and wraps them. Clock and fatal
 * errors fall back to the C library when the host installs no function; allocation has no
 * fallback, so g_heap must be filled first, and its 0 answer becomes a throw, so callers need no
 * null check.
 */
#include "runtime/threads/vm.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "runtime/exceptions/throw.h"

namespace mivo::threads {

CoreTypes g_types;
HeapServices g_heap;
HostServices g_host;
ThreadConfig g_config;

void Fatal(const char* message, uint32_t object) {
  if (g_host.fatal != nullptr) g_host.fatal(message, object);
  std::fprintf(stderr, "mivo: fatal error: %s\n", message);
  std::fflush(stderr);
  std::abort();
}

uint64_t NowMicros() {
  if (g_host.now_micros != nullptr) return g_host.now_micros();
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Cut to whole milliseconds: 2 s and 345678901 ns give 2345 ms, answered as 2345000.
  return (uint64_t(ts.tv_sec) * 1000u + uint32_t(ts.tv_nsec) / 1000000u) * 1000u;  // 32-bit division: a multiply
}

uint32_t NewObject(uint32_t type_record, bool pinned) {
  uint32_t object = g_heap.new_object(type_record, pinned);
  if (object == 0) exceptions::Throw(exceptions::g_core.out_of_memory);
  return object;
}

uint32_t NewArray(uint32_t type_record, int32_t length, bool pinned) {
  if (length < 0) exceptions::ThrowNew(g_types.illegal_argument);
  uint32_t array = g_heap.new_array(type_record, length, pinned);
  if (array == 0) exceptions::Throw(exceptions::g_core.out_of_memory);
  return array;
}

}  // namespace mivo::threads
