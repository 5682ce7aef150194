// A small VM for the run-time's tests: a bump heap in a static arena, class objects and type
// records for every class the run-time creates, a settable clock, and C thread bodies.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/threads/records.h"
#include "runtime/threads/vm.h"

namespace mivo::testvm {

// Builds a fresh VM life: heap, classes, transition frames, host thread, scheduler, core statics.
void Start();

// The fake clock (microseconds). Advance() moves it on.
extern uint64_t g_now;
inline void Advance(uint64_t micros) { g_now += micros; }
// How often the run-time has read the fake clock.
extern uint32_t g_clock_reads;

// A class with the given superclass (0 for none) and instance size; answers its type record.
uint32_t NewClass(const char* name, uint32_t super_type_record, int32_t instance_size);
uint32_t ClassOf(uint32_t type_record);
// Allocation failure injection: the next n allocations succeed, then every one fails (-1: never).
void FailAllocationsAfter(int32_t n);

// A Java thread at priority p whose body is a C function (runs on its green stack).
threads::VmThread* NewThread(int32_t priority, std::function<void()> body);
// Starts t from host code (no yield).
void Start(threads::VmThread* t);

// Calls a body on the current thread through the glue (C thread bodies and host code).
uint64_t Call(void (*body)(uint32_t, uint32_t, uint32_t), uint32_t a0 = 0, uint32_t a1 = 0, uint32_t a2 = 0);
// Calls a body through a catching entry stub: answers the throwable that escaped, or 0.
uint32_t CatchThrow(void (*body)(uint32_t, uint32_t, uint32_t), uint32_t a0 = 0, uint32_t a1 = 0, uint32_t a2 = 0);

// A log that thread bodies append to.
extern std::vector<std::string> g_log;
void Log(const std::string& s);
std::string Joined();

// Fatal errors end the test with this message through a death test.
int32_t RunSlice(int32_t ms);

}  // namespace mivo::testvm
