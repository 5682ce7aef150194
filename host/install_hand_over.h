// Install addresses handed to the application manager by threads that must not stop for its
// answer: the user-interface thread (an install address sent to the main window, WM_COPYDATA) and
// the window link's thread (a file dropped on the window), which would otherwise show no frame
// and take no message for the up to kInstallAnswerMillis the manager may take. Each address is
// staged and posted at once, in the order handed; the hand-over thread waits for the manager's
// answers; one it did not take (busy with an install whose screens are open, refused) is told to
// the user on standard error with its reason.
#pragma once

#include <string>

namespace mivo::host {

// Any thread. An answer other than taken is told to the user (standard error) with its reason.
void HandOverInstallAddress(const std::string& address);

// Ends the hand-over thread once the VM has ended: answers not come yet are withdrawn and
// reported as not given. Later hand-overs start it again.
void EndInstallHandOvers();

}  // namespace mivo::host
