// The native of javax.microedition.lcdui.ScreenInfo (row in graphics/natives.def): the VM turns
// the display.
#include "graphics/display_rotation.h"
#include "graphics/native_prototypes.h"
#include "host/main_window.h"

extern "C" {

void Java_javax_microedition_lcdui_ScreenInfo_screenRotate__I(int32_t state) {
  if (state < 0 || state > 3 || OPL_os_getDisplayOrientation() == state * 90) return;
  mivo::graphics::RotateDisplay(state * 90, false);
}

}  // extern "C"
