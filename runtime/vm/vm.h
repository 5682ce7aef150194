// A VM life: start-up, the running VM's statics, and shutdown. Joins the run-time image, the heap
// (allocator, collector, compactor), the green threads, monitors and exceptions into a VM that the
// host drives through its entry stubs.
//
// Invariants:
// - Only the VM thread runs this code; between Mivo_StartVm and Mivo_StopVm the heap, the
//   scheduler and the statics below belong to one life. Mivo_StartVm zero-fills the image's static
//   area and every run-time static first, so nothing survives a restart except what the host
//   keeps.
// - The image's class objects, type records and code are used in place; the classes the run-time
//   creates or throws are found by name in the image's class table at start-up.
#pragma once

#include <cstdint>
#include <string>

#include "loader/symbols/symbol_table.h"
#include "records/codemap/code_map.h"
#include "runtime/heap/heap.h"

namespace mivo::vm {

// What the host gives the VM. Every member may be left null (tests): the VM then maps a heap area
// of its own, uses a monotonic clock, arms no timer and prints fatal errors to stderr.
struct VmHost {
  runtime::HostHeapMemory* heap_memory = nullptr;
  uint64_t (*now_micros)() = nullptr;
  void (*arm_timer)() = nullptr;
  void (*set_timer_period)(uint32_t micros) = nullptr;
  void (*fatal_report)(const char* message) = nullptr;  // the VM ends the process afterwards
  volatile int32_t* (*set_run_state_listener)(uint32_t listener) = nullptr;
  void (*log)(const char* line) = nullptr;  // the debug log (default: standard output)
  void (*console)(const char* text) = nullptr;  // System.err's console, 8-bit text (default: stdout)
};
void SetHost(const VmHost& host);

// The image the next start reads: [start, end). The default is the image linked into the
// executable (mivo_image_start .. mivo_image_end).
void SetImage(uint32_t start, uint32_t end);
// True when the executable carries a run-time image.
bool HasLinkedImage();
uint32_t ImageStart();
// The end of the image ImageStart() names (0 when unknown).
uint32_t ImageEnd();

// "-Xexcept": every thrown exception is reported on the debug log.
void SetExceptionTrace(bool on);

// Statics of a VM life (zero at start).
struct VmStatics {
  uint32_t startup_object = 0;  // the VmStartup, or 0 when its construction failed
  int32_t exit_code = 0;
  uint8_t exit_requested = 0;
  uint8_t except_trace = 0;     // "-Xexcept"
  uint32_t device_state = 0;    // the property provider
  uint32_t stdout_slot = 0;     // address of the static System.out, 0 when not found
  uint32_t stderr_slot = 0;
};
extern VmStatics g_vm;

// The running life's heap and the hooks through which it throws.
runtime::HeapAllocator& Heap();
runtime::RuntimeHooks& Hooks();
// The image's method-name symbols (empty when the image does not name its symbol areas).
const loader::SymbolTable& MethodNames();
// "ClassName.methodName" of the method whose code holds pc (class names as Class.getName gives
// them), or "" when no method does: the image's methods, then the code namer's.
std::string QualifiedName(uint32_t pc);
// Names code outside the image (the compiled suite's), "" for an address it does not know.
using CodeNamer = std::string (*)(uint32_t pc);
void SetCodeNamer(CodeNamer namer);
// Writes a throwable's class, message and recorded frames to the debug log.
void LogThrowable(const char* prefix, uint32_t throwable);
bool Running();

// Runs compiled code at `code` with r0 = a0, r1 = a1 from host code on the VM thread through an
// entry stub; its r0 goes to *result. Answers false when a throwable escaped it (kept in the
// exceptions' core statics as caught_throwable).
bool CallCompiled(uint32_t code, uint32_t a0, uint32_t a1 = 0, uint32_t* result = nullptr);

// Services made during a life (the compile service of suites) join it here; all of it ends with
// the life.
// A word that holds a reference: a root of the collector (the compactor updates it).
void AddRootSlot(uint32_t* slot);
// Reference maps of code compiled during the life, for the collector: `word_count` bounds the
// reads of the map. A map is unregistered before its code is given back.
runtime::MapStatus RegisterCodeMap(const uint32_t* words, size_t word_count);
void UnregisterCodeMap(const uint32_t* words);
// Runs at StopVm while the heap still exists, latest first; a hook already set for this life is
// not added again, so a component may ask at each use.
void AtStop(void (*hook)());

int32_t StartVm(int32_t argc, char** argv);
void StopVm();

}  // namespace mivo::vm

extern "C" {
int32_t Mivo_StartVm(int32_t argc, char** argv);
void Mivo_StopVm();
int32_t Mivo_GetExitCode();
// Compiled code from C++ inside an entry stub (entries.S).
uint64_t mivo_call_compiled(uint32_t code, uint32_t a0, uint32_t a1);
}
