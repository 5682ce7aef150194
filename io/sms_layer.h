// What other native components may ask of the messaging layer (io/sms_natives.cpp).
// VM thread only.
#pragma once

#include <cstdint>
#include <string>

namespace mivo::sms {

// Whether an SMS for the port waits in the inbox (it stays there until a server connection
// opens the port and receives it), with the sender of the first one when sender is not null.
// The push registry asks this for the SMS ports it watches.
bool MessageWaiting(int32_t port, std::string* sender);

// At the start of the VM thread: "wireless.messaging.sms.smsc" from the message centre's number
// (platform/sms_spool.h), "+" and its digits; not set when the centre has none.
void StartUp();

// At the end of each VM life: the ports its connections held and the receiver's wait are
// forgotten (a connection the life did not close must not keep its port from the next life).
void EndLife();

}  // namespace mivo::sms
