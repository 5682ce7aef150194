// The hand-over of EventWords into the VM's event queue.
//
// The VM's event dispatcher names its queue as the sink when it starts and forgets it when it
// stops; until then words are dropped. Two threads post: the user-interface thread (the main
// window) and the VM thread (screen rotation). The queue's put is a single-writer sequence of
// word stores, so every put, and the clearing of the sink, runs under one host lock: after
// OPL_event_clearEventSink returns no native put is under way, and the dispatcher's own stop
// word can follow safely.
#pragma once

#include <cstdint>

namespace mivo::host {

// The VM's put of one word into the sink's ring (its native writer). Called under the lock.
using EventSinkPut = void (*)(uint32_t sink, int32_t word);
void SetEventSinkPut(EventSinkPut put);

// Names the sink (0 forgets it).
void SetEventSink(uint32_t sink);
uint32_t EventSink();

}  // namespace mivo::host

extern "C" {
// -1 is the exit request, honoured with or without a sink; other words go to the sink when one
// is set. Either way the VM thread is woken.
void OPL_event_postEventWord(int32_t word);
void OPL_event_clearEventSink();
}
