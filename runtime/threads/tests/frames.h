// Compiled-convention frames written in assembly (frames_test.S) for the unwinder and stack tests.
#pragma once

#include <cstdint>

extern "C" {
struct FrameSpec {
  uint32_t word;    // frame word: 0 (no handlers), list + 1, list + 3, or 2
  uint32_t fn;      // called with r0 = arg, r1 = native, r12 = native
  uint32_t arg;
  uint32_t native;
  uint32_t lock;    // r4 of the frame (a synchronized frame's lock object)
};
uint32_t frame_call_root(const FrameSpec* spec);
uint32_t frame_call(const FrameSpec* spec);
uint32_t recurse_root(uint32_t depth, const FrameSpec* spec);
uint32_t recurse(uint32_t depth, const FrameSpec* spec);
uint32_t call_with_r4(uint32_t value, void (*body)(uint32_t, uint32_t, uint32_t));
void sleep_entry();
uint32_t call_on_native_stack(uint32_t (*fn)(uint32_t), uint32_t arg);
extern char frame_call_site[], frame_call_site_end[], frame_call_handler[];
void VmRuntime_athrow();
void VmRuntime_callNative();
void VmRuntime_throwNullPointer();
void VmRuntime_throwArithmetic();
void VmRuntime_throwArrayIndex();
void VmRuntime_throwError();
void VmRuntime_throwClassCast();
void VmRuntime_throwNoClassDef();
}

inline uint32_t Code(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
