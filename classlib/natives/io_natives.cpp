// Natives of com.mivo.io: the console behind System.out and System.err.
#include <cstdint>

#include "classlib/native_prototypes.h"
#include "classlib/natives/natives.h"
#include "host/console.h"

using mivo::native::Ref;

extern "C" void Java_com_mivo_io_ConsoleOutputStream_consoleWrite__I(int32_t unit) {
  mivo::host::ConsoleWrite(static_cast<uint16_t>(unit));
}
