// The native of the zlib clean-up test program: the zlib glue's count of live streams.
#include <cstdint>

#include "classlib/natives/zlib_streams.h"
#include "classlib/tests/device/zlibcleanup/native_prototypes.h"

int32_t Java_ZlibCleanupTest_liveStreams__() { return mivo::classlib::LiveZlibStreams(); }
