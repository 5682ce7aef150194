// A peak limiter for 16-bit sound: an optional fixed make-up gain, and a gain that is pulled down
// at once wherever the sound would pass the ceiling and recovers over about 150 ms. Used where
// sound is brought up or summed: the synthesizer's quiet mix raised beside WAV sound and tones
// (media's MIDI player: one voice, a chord or a few drums at full velocity then sound about as
// loud as a WAV or a tone at the same level and never clip; a lower master gain would keep them
// from clipping only by keeping every quiet passage quiet too), and the sum of every sink that
// plays at once (platform/pcm_mixer.h: eight effects over music are turned down together rather
// than cut off at full scale, which the ear hears as noise).
#pragma once

#include <cstdint>

namespace mivo::platform {

class PcmLimiter {
 public:
  // makeup_q8: the gain in 1/256 steps (256 leaves the sound as made); rate: frames a second.
  PcmLimiter(int32_t makeup_q8, int32_t rate);

  // Boosts and limits frames of 16-bit samples (channels interleaved, all limited together) in
  // place; no sample passes kCeiling.
  void Process(int16_t* pcm, int32_t frames, int32_t channels);
  // The same for sums of samples wider than 16 bits (a mix), written to out as 16-bit samples.
  void Process(const int32_t* sums, int16_t* out, int32_t frames, int32_t channels);

  // Forgets the envelope (a new piece of music starts from silence).
  void Reset() { envelope_ = 0; }

  static constexpr int32_t kCeiling = 30000;  // about 0.8 dB below full scale

 private:
  template <typename Sample>
  void Limit(const Sample* in, int16_t* out, int32_t frames, int32_t channels);

  int32_t makeup_q8_;
  int32_t release_shift_;  // the envelope falls by 1/2^shift of itself a frame
  int64_t envelope_ = 0;   // the boosted peak, held and falling slowly
};

}  // namespace mivo::platform
