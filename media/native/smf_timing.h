// The length of a Standard MIDI File from its tempo map: every track walked for its last tick
// and its tempo changes (any track may carry them), ticks turned into milliseconds.
#pragma once

#include <cstdint>

namespace mivo::media {

// The duration in ms, or -1 when the bytes are not a file this can time (no header, division 0,
// a track running past the end).
int32_t SmfDurationMs(const uint8_t* data, int32_t length);

}  // namespace mivo::media
