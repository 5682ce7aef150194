// The native zlib streams of com.mivo.io.InflatingInputStream and DeflatingOutputStream.
#pragma once

#include <cstdint>

namespace mivo::classlib {

// How many of those zlib streams are made and not yet ended (by close() or by the collector's
// release of a stream dropped unclosed). VM thread only.
int32_t LiveZlibStreams();

}  // namespace mivo::classlib
