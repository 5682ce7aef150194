#include "platform/pcm_limiter.h"

#include <cstdlib>

namespace mivo::platform {

PcmLimiter::PcmLimiter(int32_t makeup_q8, int32_t rate) : makeup_q8_(makeup_q8), release_shift_(1) {
  // The release's time constant is 2^shift frames: the power of two nearest above 150 ms.
  int32_t frames = rate * 15 / 100;
  while ((1 << release_shift_) < frames && release_shift_ < 20) ++release_shift_;
}

template <typename Sample>
void PcmLimiter::Limit(const Sample* in, int16_t* out, int32_t frames, int32_t channels) {
  // Integer arithmetic only: the target's floating point is in software.
  for (int32_t f = 0; f < frames; ++f) {
    const Sample* frame = in + f * channels;
    int64_t peak = 0;
    for (int32_t c = 0; c < channels; ++c) {
      int64_t boosted = std::llabs(static_cast<int64_t>(frame[c])) * makeup_q8_ >> 8;
      if (boosted > peak) peak = boosted;
    }
    // Instant attack: the envelope is never below this frame's peak, so the gain below always
    // keeps it under the ceiling.
    envelope_ -= envelope_ >> release_shift_;
    if (peak > envelope_) envelope_ = peak;
    int64_t gain_q16 = envelope_ > kCeiling ? (static_cast<int64_t>(kCeiling) << 16) / envelope_ : 1 << 16;
    for (int32_t c = 0; c < channels; ++c) {
      int64_t boosted = static_cast<int64_t>(frame[c]) * makeup_q8_ >> 8;
      out[f * channels + c] = static_cast<int16_t>(boosted * gain_q16 >> 16);
    }
  }
}

void PcmLimiter::Process(int16_t* pcm, int32_t frames, int32_t channels) { Limit(pcm, pcm, frames, channels); }

void PcmLimiter::Process(const int32_t* sums, int16_t* out, int32_t frames, int32_t channels) {
  Limit(sums, out, frames, channels);
}

}  // namespace mivo::platform
