#include "host/event_sink.h"

#include <mutex>

#include "host/event_word.h"
#include "host/vm_loop.h"

namespace mivo::host {
namespace {

std::mutex g_mu;  // orders the two posting threads and the clearing of the sink
uint32_t g_sink = 0;
EventSinkPut g_put = nullptr;

}  // namespace

void SetEventSinkPut(EventSinkPut put) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_put = put;
}

void SetEventSink(uint32_t sink) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_sink = sink;
}

uint32_t EventSink() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_sink;
}

}  // namespace mivo::host

using namespace mivo::host;

extern "C" {

void OPL_event_postEventWord(int32_t word) {
  if (word == kExitRequestWord) {
    // Not dependent on the sink: a window closed before the dispatcher started still ends the VM.
    OPL_event_requestExit();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(g_mu);
    if (g_sink == 0 || g_put == nullptr) return;
    g_put(g_sink, word);
  }
  OPL_event_wakeVm();
}

void OPL_event_clearEventSink() { SetEventSink(0); }

}  // extern "C"
