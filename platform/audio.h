// PCM sinks: where the media layer's players send their sound. A sink plays one stream of 16- or
// 8-bit PCM at a given rate: a clock thread of its own consumes each submitted chunk in real time
// (so media time, end of media and pacing behave as on a sound device), and, when the sink was
// made with an output file, writes the bytes to a WAV file as they play. Without an output the
// sound goes nowhere (the null sink: the default, headless and in CI).
//
// Invariants: at most one chunk is queued at a time (the media layer's players feed one chunk in
// flight); the chunk's done hook runs on the clock thread, outside the sink's lock, exactly once
// per chunk that was accepted, whether it played to its end or was flushed. The WAV file's header
// always describes the bytes written so far, so the file is whole at any moment.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mivo::platform {

struct PcmFormat {
  int32_t rate = 11025;      // frames per second
  int32_t bits = 16;         // 8 (unsigned) or 16 (signed little-endian)
  int32_t channels = 1;
  int32_t FrameBytes() const { return (bits / 8) * channels; }
};

class PcmSink {
 public:
  // Called on the clock thread when a chunk has played or was flushed.
  using DoneHook = void (*)(void* user);

  // out_path empty: the null sink. Otherwise the WAV file is created (truncated) now; a file
  // that cannot be created leaves the sink a null sink (Ok() then answers false).
  PcmSink(const PcmFormat& format, const std::string& out_path, DoneHook done, void* user);
  ~PcmSink();  // stops the clock thread (the chunk in flight counts as flushed)
  PcmSink(const PcmSink&) = delete;
  PcmSink& operator=(const PcmSink&) = delete;

  bool Ok() const;
  const PcmFormat& format() const;

  // Queues a chunk (copied). False when a chunk is still in flight.
  bool Submit(const uint8_t* data, int32_t length);
  bool InFlight() const;
  // The clock runs only while started; a chunk submitted while stopped waits.
  void Start();
  void Pause();
  bool Started() const;
  // Drops the chunk in flight (its hook runs) without playing the rest.
  void Flush();
  // The level (0-100, linear: platform/pcm_level.h) of what plays from now on: it scales each
  // step as it plays, the step under way included, so a mute or a volume change is heard at once
  // rather than after the chunk in flight (seconds of slow PCM). Frames played before the call
  // keep the level they had.
  void SetLevel(int32_t level);
  // Frames played so far (including the played part of the chunk in flight), and its reset.
  int64_t FramesPlayed() const;
  void SetFramesPlayed(int64_t frames);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A listener that hears every sink's sound as it plays (the window companion's link): called on
// the sink's clock thread, under the sink's lock, with each step's whole frames and the sink
// they come from (sinks play at the same time: platform/pcm_mixer.h mixes them), so it must only
// copy them and return. One listener for the process; null removes it.
using PcmTap = void (*)(const void* sink, const PcmFormat& format, const uint8_t* data, size_t length);
void SetPcmTap(PcmTap tap);

// The output file of the next sink, from the environment: with MIVO_AUDIO_OUT naming a folder,
// each new sink writes "NNNN.wav" there (0001 first, counting over the process's life); naming a
// file ending in ".wav" (and no folder), the first sink writes that file and the next ones
// "NAME-NNNN.wav" beside it; unset or empty gives "" (the null sink). A sink whose file cannot be
// made says so once on standard error and plays on without it.
std::string NextSinkOutputPath();

// Writes the 44-byte header of a PCM WAV file holding data_bytes bytes.
void WriteWavHeader(const PcmFormat& format, uint32_t data_bytes, uint8_t out[44]);

}  // namespace mivo::platform
