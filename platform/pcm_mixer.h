// Mixes the sound of several PCM sinks that play at the same time into one stream of one format,
// for an output that plays a single stream (the window companion's audio device). Each sink's
// frames arrive as they play (the sinks' tap, platform/audio.h); a source's frames are laid on a
// timeline that follows the wall clock, after the frames it gave before, so two sinks playing at
// once sound together instead of one after the other. The timeline is handed out a little behind
// the clock (kMixDelayMicros), so every source's frames of a moment are in before it goes. A
// source that stops (its frames end before what is handed out) fades to silence over kFadeFrames
// instead of stepping there, which the ear hears as a click. Sums past full scale go through a
// peak limiter (platform/pcm_limiter.h): however many sinks play at once, none is cut off or
// clipped into noise; all of them are turned down together for as long as the sum is too loud.
//
// Not thread-safe: the caller holds its own lock around Add and Take.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/audio.h"
#include "platform/pcm_limiter.h"

namespace mivo::platform {

class PcmMixer {
 public:
  // The mix's rate: the one the tone synthesizer makes its notes at (media's ToneSequence), so
  // that every note, up to MIDI 127 (12.5 kHz), stays below half the rate and keeps its pitch.
  // At a lower rate the highest notes would fold back to lower ones (at 22050 Hz, MIDI 127 sounds
  // at 9.5 kHz). The MIDI synthesizer's 22050 Hz is raised to it; a sampled sound of a higher
  // rate is lowered to it by interpolation, so what it holds above 16 kHz folds back.
  static constexpr int32_t kRate = 32000;
  // What Take hands out: 16-bit signed little-endian stereo at kRate.
  static PcmFormat OutputFormat();
  // How far behind the clock the mix is handed out (the sinks play in 10 ms steps).
  static constexpr int64_t kMixDelayMicros = 60000;
  // How long (5 ms) a stopped source takes to fade out.
  static constexpr int64_t kFadeFrames = kRate / 200;

  // The frames a source (one sink) played, arriving at now (microseconds of any steady clock).
  void Add(const void* source, const PcmFormat& format, const uint8_t* data, size_t length, int64_t now);
  // The mixed frames up to the delayed clock (all of them with everything); empty when none.
  std::vector<uint8_t> Take(int64_t now, bool everything = false);
  // Whether frames wait to be taken.
  bool Pending() const { return !mix_.empty(); }
  void Clear();

 private:
  struct Source {
    int64_t cursor = 0;      // the timeline frame its next frame goes to
    double phase = 0;        // position between its last two input frames, for the resampling
    int32_t last[2] = {0, 0};  // its last input frame (left, right)
    bool faded = false;        // its fade-out after its last frame is in the mix
  };
  void FadeOut(Source& s);
  int64_t Clock(int64_t now) const;

  std::map<const void*, Source> sources_;
  std::vector<int32_t> mix_;  // interleaved stereo sums from frame `first_` on
  int64_t first_ = 0;         // the timeline frame of mix_[0]
  int64_t origin_ = 0;        // the clock time of timeline frame 0
  PcmLimiter limiter_{256, kRate};  // unity gain: only sums past its ceiling change
};

}  // namespace mivo::platform
