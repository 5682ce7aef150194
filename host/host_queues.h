// The host's own upcall queues: the user-interface queue (reference-counted, with the key word
// of the display that owns the foreground) and the application manager's queue with its install
// request.
#pragma once

#include <cstdint>
#include <string>

#include "host/upcall_queue.h"

namespace mivo::host {

constexpr int32_t kUiQueueWords = 2048;
constexpr int32_t kAmsQueueWords = 1032;
constexpr int32_t kAmsInstallRequest = 2;  // code3 of an install request

// The UI key word: -1 while no display of the VM is in the foreground; the user-interface
// posters post nothing then.
int32_t UiKeyWord();
// Posts a user-interface event (id 501, code3 the key word); 0 when nothing was posted.
int32_t PostUiEvent(const UpcallItem* items, int32_t item_count);

// Posts an install request to the application manager: the address (a descriptor's when it ends
// in ".jad", else an archive's), the archive's address when the descriptor's own does not lead to
// it (empty: none), and the address the suite is to record as its source (empty: the address
// itself), and the id under which the sender waits for the manager's answer (0: nobody waits).
// False when the manager has no queue (it is not running, or not yet).
bool PostInstallRequest(const std::string& address_utf8, const std::string& archive_utf8,
                        const std::string& source_utf8, int32_t answer_id = 0);

void ResetHostQueuesForTest();

}  // namespace mivo::host

extern "C" {
void OPL_event_createUiQueue();
void OPL_event_releaseUiQueue();
int32_t OPL_ams_createQueue();
int32_t OPL_ams_destroyQueue();
mivo::host::UpcallQueue* OPL_ams_getQueue();
// Hands the UTF-8 address to the application manager as a second start's -ginstall is handed
// (host/install_hand_over.h): a host file staged, the address posted as UTF-16 characters (no
// Java object is made, so any thread may call it), and the manager's answer awaited on the
// hand-over thread, which writes an answer other than taken, with its reason, to standard error.
void OPL_ams_postInstallRequest(const char* url_utf8);
void OPL_os_setBackground(int32_t key);
void OPL_os_clearBackground();
}
