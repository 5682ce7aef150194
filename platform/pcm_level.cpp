#include "platform/pcm_level.h"

namespace mivo::platform {

void ScalePcmToLevel(uint8_t* pcm, int32_t length, int32_t bits, int32_t level) {
  if (level >= kFullLevel) return;
  if (level < 0) level = 0;
  if (bits == 16) {
    for (int32_t i = 0; i + 1 < length; i += 2) {
      int32_t s = static_cast<int16_t>(pcm[i] | (pcm[i + 1] << 8)) * level / kFullLevel;
      pcm[i] = static_cast<uint8_t>(s);
      pcm[i + 1] = static_cast<uint8_t>(s >> 8);
    }
  } else {
    for (int32_t i = 0; i < length; ++i) {
      pcm[i] = static_cast<uint8_t>(128 + (static_cast<int32_t>(pcm[i]) - 128) * level / kFullLevel);
    }
  }
}

}  // namespace mivo::platform
