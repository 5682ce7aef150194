#include "host/event_natives.h"

#include <mutex>

#include "host/clock.h"
#include "host/event_sink.h"
#include "host/native_prototypes.h"
#include "host/upcall_queue.h"
#include "host/vm_loop.h"
#include "runtime/exceptions/throw.h"
#include "runtime/monitor/signal_event.h"
#include "runtime/native/services.h"
#include "records/object.h"
#include "runtime/threads/scheduler.h"
#include "runtime/threads/vm.h"
#include "runtime/vm/vm.h"

namespace mivo::host {
namespace {

using threads::At;
using threads::g_types;

// The sink's ring: the posting threads put under event_sink's lock, the VM thread takes; the
// ring's own lock orders the two. One slot is kept free, as in the Java queue.
constexpr int32_t kSinkSlots = 256;
struct SinkRing {
  std::mutex mu;
  int32_t words[kSinkSlots];
  int32_t put = 0;
  int32_t take = 0;
};
SinkRing g_ring;

// Addresses of the pinned signal events (0: none). VM thread only.
uint32_t g_sink_signal = 0;
uint32_t g_upcall_signal = 0;
bool g_stop_hook = false;

void ForgetSignals() {
  g_sink_signal = 0;
  g_upcall_signal = 0;
  g_stop_hook = false;
  SetEventSink(0);
}

void WhenLifeEnds() {
  if (!g_stop_hook) {
    g_stop_hook = true;
    vm::AtStop(&ForgetSignals);
  }
}

void RingPut(uint32_t /*sink*/, int32_t word) {
  std::lock_guard<std::mutex> lock(g_ring.mu);
  int32_t next = (g_ring.put + 1) % kSinkSlots;
  if (next == g_ring.take) return;  // full: the newest word is lost, as in the Java queue
  g_ring.words[g_ring.put] = word;
  g_ring.put = next;
}

bool RingHasWords() {
  std::lock_guard<std::mutex> lock(g_ring.mu);
  return g_ring.put != g_ring.take;
}

void NullCheck(uint32_t object) {
  if (object == 0) exceptions::ThrowNew(exceptions::FaultTypeRecord(0));
}

// The upcall reader's view of the VM, for one takeUpcall: its references live in `cells`, which
// the call's NativeRefs scope registers with the collector.
struct PullRefs {
  threads::NativeRefs* refs = nullptr;
  uint32_t cells[4] = {};
  int32_t depth = 0;
};
PullRefs g_pull;

// Null when memory is short, never a throw: the reader holds the queue list's lock meanwhile.
JavaRef NewString(const uint16_t* chars, int32_t count) {
  static const uint16_t kEmpty = 0;
  return Mivo_NewStringUtf16OrNull(count > 0 ? chars : &kEmpty, count > 0 ? count : 0);
}

JavaRef NewIntArray(const int32_t* values, int32_t count) {
  uint32_t a = Mivo_NewIntArray(count);
  if (a != 0) {
    for (int32_t i = 0; i < count; ++i) *At<int32_t>(a + kArrayElementsOffset + 4 * uint32_t(i)) = values[i];
  }
  return a;
}

JavaRef NewObjectArray(int32_t count) { return Mivo_NewObjectArray(count); }

void SetElement(JavaRef array, int32_t index, JavaRef value) {
  *At<uint32_t>(uint32_t(array) + kArrayElementsOffset + 4 * uint32_t(index)) = uint32_t(value);
}

bool PushRef(JavaRef ref) {
  if (g_pull.refs == nullptr || g_pull.depth == 4) return false;
  g_pull.cells[g_pull.depth] = uint32_t(ref);
  g_pull.refs->Push(&g_pull.cells[g_pull.depth]);
  ++g_pull.depth;
  return true;
}

JavaRef TopRef() { return g_pull.cells[g_pull.depth - 1]; }

// The cell stays registered with the scope until it ends; a cleared cell holds nothing alive.
void PopRef() { g_pull.cells[--g_pull.depth] = 0; }

void InstallUpcallVm() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  UpcallVm v;
  v.new_string = &NewString;
  v.new_int_array = &NewIntArray;
  v.new_object_array = &NewObjectArray;
  v.set_element = &SetElement;
  v.push_ref = &PushRef;
  v.top_ref = &TopRef;
  v.pop_ref = &PopRef;
  SetUpcallVm(v);
}

}  // namespace

void SignalWaitingReaders() {
  if (g_sink_signal != 0 && RingHasWords()) Mivo_SignalEvent(g_sink_signal);
  if (g_upcall_signal != 0 && OPL_event_hasPending() != 0) Mivo_SignalEvent(g_upcall_signal);
}

bool UpcallsWaitForPump() { return g_upcall_signal != 0 && OPL_event_hasPending() != 0; }

}  // namespace mivo::host

using namespace mivo;
using namespace mivo::host;
using mivo::native::Ref;

extern "C" {

void Java_com_mivo_vm_NativeSignal_create__() {
  threads::SetResult(monitor::NewSignalEvent(threads::g_types.signal_event, true));
}

void Java_com_mivo_vm_NativeSignal_await__Ljava_lang_Object_2J(Ref event, uint32_t lo, uint32_t hi) {
  NullCheck(event);
  int64_t micros = int64_t((uint64_t(hi) << 32) | lo);
  monitor::WaitFor(threads::At<threads::SignalEvent>(event), micros < 0 ? 0 : micros);
}

void Java_com_mivo_vm_NativeSignal_signal__Ljava_lang_Object_2(Ref event) {
  if (event != 0) Mivo_SignalEvent(event);
}

int32_t Java_com_mivo_vm_VmStartup_listenHost__Ljava_lang_Object_2(Ref event) {
  return int32_t(reinterpret_cast<uintptr_t>(OPL_event_setRunStateListener(event)));
}

void Java_com_mivo_vm_VmStartup_reportState__IIII(int32_t done, int32_t current, int32_t new_state, int32_t value) {
  int32_t answer = OPL_event_reportRunState(0, done, current, new_state, value);
  threads::SetResult(uint32_t(answer));
  if (done != 0 && answer != 0) threads::Pause();
}

int32_t Java_com_mivo_vm_EventLoop_nowTicks__() { return int32_t(uint32_t(OPL_time_currentTimeMicros() >> 16)); }

void Java_com_mivo_vm_EventDispatcher_openNativeSink__Ljava_lang_Object_2(Ref signal) {
  {
    std::lock_guard<std::mutex> lock(g_ring.mu);
    g_ring.put = g_ring.take = 0;
  }
  g_sink_signal = signal;
  WhenLifeEnds();
  SetEventSinkPut(&RingPut);
  SetEventSink(1);
}

void Java_com_mivo_vm_EventDispatcher_closeNativeSink__() {
  OPL_event_clearEventSink();  // after this no put is under way
  g_sink_signal = 0;
  std::lock_guard<std::mutex> lock(g_ring.mu);
  g_ring.put = g_ring.take = 0;
}

int32_t Java_com_mivo_vm_EventDispatcher_takeNativeWord__() {
  std::lock_guard<std::mutex> lock(g_ring.mu);
  if (g_ring.put == g_ring.take) return -1;
  int32_t word = g_ring.words[g_ring.take];
  g_ring.take = (g_ring.take + 1) % kSinkSlots;
  return word;
}

void Java_com_mivo_vm_NativeEventRegistry_takeUpcall___3I_3Ljava_lang_Object_2(Ref codes, Ref payload) {
  NullCheck(codes);
  NullCheck(payload);
  if (*threads::At<int32_t>(codes + kArrayLengthOffset) < 3 ||
      *threads::At<int32_t>(payload + kArrayLengthOffset) < 1) {
    exceptions::ThrowNew(exceptions::FaultTypeRecord(2));
  }
  InstallUpcallVm();
  threads::NativeRefs refs;
  uint32_t codes_cell = codes, payload_cell = payload;
  refs.Push(&codes_cell);
  refs.Push(&payload_cell);
  g_pull.refs = &refs;
  g_pull.depth = 0;
  JavaRef event[4];
  int32_t r = OPL_event_takeEvent(event);
  g_pull.refs = nullptr;
  if (r == 1) {
    for (int32_t i = 0; i < 3; ++i) {
      *threads::At<int32_t>(codes_cell + kArrayElementsOffset + 4 * uint32_t(i)) = int32_t(intptr_t(event[i]));
    }
    *threads::At<uint32_t>(payload_cell + kArrayElementsOffset) = uint32_t(event[3]);
  }
  threads::SetResult(uint32_t(r));
}

void Java_com_mivo_vm_NativeEventRegistry_setUpcallSignal__Ljava_lang_Object_2(Ref signal) {
  g_upcall_signal = signal;
  WhenLifeEnds();
}

}  // extern "C"
