/*
 * Sets a right-angle display orientation first, so that the size messages that follow, sent to the
 * form window and on request posted to the main window, find it in place.
 */
#include "graphics/display_rotation.h"

#include "graphics/form_window.h"
#include "host/main_window.h"
#include "platform/window.h"

namespace mivo::graphics {

bool RotateDisplay(int32_t degrees, bool tell_vm) {
  if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270) return false;
  OPL_os_setDisplayOrientation(degrees);
  if (platform::Hwnd form = FormWindow(); form != 0) platform::SendMessage(form, platform::kWmSize, 0, 0);
  if (tell_vm) platform::PostMessage(host::MainWindow(), platform::kWmSize, 0, 0);
  return true;
}

}  // namespace mivo::graphics
