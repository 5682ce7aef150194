// Turning the phone's display: what the device does when the user turns it (the headless
// script's and the window companion's "rotate") and when the VM asks for a rotation.
#pragma once

#include <cstdint>

namespace mivo::graphics {

// Turns the display to 0, 90, 180 or 270 degrees; false (nothing done) for another angle. The
// host records the orientation, the screen takes its turned size (between portrait and landscape
// it is cleared, and the window companion hears of the new size) and the form window lays out
// for it (WM_SIZE, answered before this returns). With tell_vm the main window hears of it as
// well (WM_SIZE, posted), which posts the rotation event to the VM; the VM's own request does
// not need that.
bool RotateDisplay(int32_t degrees, bool tell_vm);

}  // namespace mivo::graphics
