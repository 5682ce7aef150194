// A sound's level as what it does to PCM: the level is linear, 0 silence and 100 the sound as
// made, so level 50 halves every sample. A sink scales each step it plays by its level
// (platform/audio.h), so one level sounds the same on whatever fed the sink.
#pragma once

#include <cstdint>

namespace mivo::platform {

constexpr int32_t kFullLevel = 100;

// Scales length bytes of PCM in place to level (0-100): 8-bit samples are unsigned around 128,
// 16-bit ones signed little-endian. Nothing changes at the full level.
void ScalePcmToLevel(uint8_t* pcm, int32_t length, int32_t bits, int32_t level);

}  // namespace mivo::platform
