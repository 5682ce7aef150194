// The natives of com.mivo.midp.lcdui.DeviceControlNatives (rows in host/natives.def): the host's
// device controls (host/device.h); and of com.mivo.midp.lcdui.ScreenRotation: the display's
// orientation (host/main_window.h); and of com.mivo.util.Log: the host's log switch.
#include "host/console.h"
#include "host/device.h"
#include "host/main_window.h"
#include "host/native_prototypes.h"

using namespace mivo::host;

extern "C" {

int32_t Java_com_mivo_midp_lcdui_DeviceControlNatives_supported__I(int32_t kind) { return DeviceIsSupported(kind); }

int32_t Java_com_mivo_midp_lcdui_DeviceControlNatives_setStateNative__II(int32_t kind, int32_t on) {
  int32_t r = DeviceSetState(kind, on);
  if (r == kDeviceIllegalKind) mivo::native::Fail("java/lang/IllegalArgumentException");
  return r;
}

int32_t Java_com_mivo_midp_lcdui_DeviceControlNatives_setTimedNative__II(int32_t kind, int32_t millis) {
  int32_t r = DeviceSetTimed(kind, millis);
  if (r == kDeviceIllegalKind) mivo::native::Fail("java/lang/IllegalArgumentException");
  return r;
}

int32_t Java_com_mivo_midp_lcdui_ScreenRotation_hostState__() { return OPL_os_getDisplayOrientation() / 90; }

int32_t Java_com_mivo_midp_lcdui_ScreenRotation_postOrientationEvent__I(int32_t state) {
  return OPL_os_postOrientationEvent(state);
}

uint32_t Java_com_mivo_util_Log_switchedOn__() { return LogSwitchOn() ? 1 : 0; }

}  // extern "C"
