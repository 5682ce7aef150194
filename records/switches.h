// The developer switches read from the environment: MIVO_STRESS (the long form of the fuzz and
// stress loops), MIVO_GC_STRESS (a collection and compaction before every allocation), MIVO_LOG
// (the developer's log, of the VM and of the window companion alike). A switch
// is on when its variable is set to a value that is not empty and does not start with '0': "1"
// turns it on, "0" or "" leave it off, as unset does.
#pragma once

#include <cstdlib>

namespace mivo {

inline bool SwitchOn(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0' && value[0] != '0';
}

// MIVO_DEVICE_LOG is the log switch's older name. Read on every call.
inline bool LogSwitchOn() { return SwitchOn("MIVO_LOG") || SwitchOn("MIVO_DEVICE_LOG"); }

}  // namespace mivo
