// The volume of a player as what it does to PCM: VolumeControl's level is linear, 0 silence and
// 100 the sound as made, so level 50 halves every sample. The PCM player and the MIDI player
// scale what they hand to their sinks with it, so one level sounds the same on either.
#pragma once

#include <cstdint>

namespace mivo::media {

constexpr int32_t kFullLevel = 100;

// Scales length bytes of PCM in place to level (0-100): 8-bit samples are unsigned around 128,
// 16-bit ones signed little-endian. Nothing changes at the full level.
void ScalePcmToLevel(uint8_t* pcm, int32_t length, int32_t bits, int32_t level);

}  // namespace mivo::media
