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

}  // namespace mivo::sms
