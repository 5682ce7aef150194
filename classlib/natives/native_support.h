// What the class library's natives share beyond the native interface: failing with a loader
// status (the archive and suite natives report the C++ readers' failures this way).
#pragma once

#include "loader/status.h"

namespace mivo::classlib {

// Leaves the Java throwable of a failed status pending (loader/status.h names them): out of
// memory as the preallocated OutOfMemoryError, the others with the status's message. For natives
// of kind pending. May collect.
void FailWithStatus(const loader::Status& status);

}  // namespace mivo::classlib
