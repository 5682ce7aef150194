// The interactive front end's VM side: the headless screen shown by the window companion
// (platform/companion/) over a local socket (platform/companion_protocol.h).
//
// The headless front end runs as always (the screen is its framebuffer, the form window draws
// there); this link adds a socket at MIVO_WINDOW that a companion connects to. It sends the
// companion every change of the screen (a SIZE when the screen changes size, as on rotation) and
// posts the keys, characters and pen the companion sends to the form window exactly as the
// headless front end's input script does, so a script played through the companion gives the
// screens it gives headless; a companion that plays a script reports its waits, and the widgets'
// animations then run on that script's time (graphics/headless.h's FollowCompanionScript) just as
// in a scripted headless run. The companion's CLOSE ends the session through the application
// manager's exit request. A companion that leaves, is killed or sends a malformed message is
// dropped (keys it held are released); the VM goes on headless and the socket waits for the next.
//
// One thread of its own serves the socket; it touches no Java object and reaches the VM only by
// posting to the form window and the host's event queue.
#pragma once

#include <string>

namespace mivo::graphics {

// User-interface thread, after the form window exists: listens at socket_path. False (with a log
// line, the run stays headless) when the socket cannot be made.
bool StartWindowFrontEnd(const std::string& socket_path);
// Ends the link: the companion's connection closes (it then ends), the socket file goes.
void EndWindowFrontEnd();

}  // namespace mivo::graphics
