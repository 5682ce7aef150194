// The synthesizer's mix brought up beside WAV sound and tones: a fixed make-up gain, and a peak
// limiter that pulls the gain down at once wherever the boosted sound would pass the ceiling and
// lets it recover over about 150 ms. One voice, a chord or a few drums at full velocity then
// sound about as loud as a WAV or a tone at the same level and never clip; a lower master gain
// would keep them from clipping only by keeping every quiet passage quiet too.
#pragma once

#include <cstdint>

namespace mivo::media {

class PcmLimiter {
 public:
  // makeup_q8: the gain in 1/256 steps (256 leaves the sound as made); rate: frames a second.
  PcmLimiter(int32_t makeup_q8, int32_t rate);

  // Boosts and limits frames of 16-bit samples (channels interleaved, all limited together) in
  // place; no sample passes kCeiling.
  void Process(int16_t* pcm, int32_t frames, int32_t channels);

  // Forgets the envelope (a new piece of music starts from silence).
  void Reset() { envelope_ = 0; }

  static constexpr int32_t kCeiling = 30000;  // about 0.8 dB below full scale

 private:
  int32_t makeup_q8_;
  int32_t release_shift_;  // the envelope falls by 1/2^shift of itself a frame
  int32_t envelope_ = 0;   // the boosted peak, held and falling slowly
};

}  // namespace mivo::media
