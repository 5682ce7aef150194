#include "platform/pcm_mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace mivo::platform {
namespace {

PcmFormat Format(int32_t rate, int32_t channels, int32_t bits = 16) {
  PcmFormat f;
  f.rate = rate;
  f.channels = channels;
  f.bits = bits;
  return f;
}

// n frames of one 16-bit value in every channel.
std::vector<uint8_t> Constant(size_t frames, int channels, int16_t value) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < frames * size_t(channels); ++i) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(uint16_t(value) >> 8));
  }
  return out;
}

int16_t LeftAt(const std::vector<uint8_t>& mixed, size_t frame) {
  return int16_t(uint16_t(mixed[frame * 4]) | uint16_t(mixed[frame * 4 + 1]) << 8);
}

constexpr int64_t kMs = 1000;
const int kA = 1, kB = 2;

// Two sinks that play at the same moments sound together: their frames are summed, and the mix
// lasts as long as each of them, not as long as both one after the other. (A source's output
// runs one input frame behind it, for the interpolation: its first frame starts from silence.)
TEST(PcmMixer, SinksPlayingTogetherAreSummed) {
  PcmMixer mixer;
  std::vector<uint8_t> out;
  for (int step = 0; step < 10; ++step) {  // 100 ms in 10 ms steps of 220.5 frames (as 220)
    int64_t now = 1000 * kMs + step * 10 * kMs;
    mixer.Add(&kA, Format(22050, 1), Constant(220, 1, 1000).data(), 440, now);
    mixer.Add(&kB, Format(22050, 1), Constant(220, 1, 3000).data(), 440, now);
    std::vector<uint8_t> part = mixer.Take(now);
    out.insert(out.end(), part.begin(), part.end());
  }
  std::vector<uint8_t> rest = mixer.Take(0, true);
  out.insert(out.end(), rest.begin(), rest.end());
  ASSERT_EQ(out.size(), size_t(2200 + PcmMixer::kFadeFrames) * 4);
  for (size_t f = 1; f < 2200; f += 100) EXPECT_EQ(LeftAt(out, f), 4000) << "frame " << f;
  EXPECT_FALSE(mixer.Pending());
}

// Sinks that stop (a player closed mid-sound) fade out over 5 ms instead of stepping to silence.
TEST(PcmMixer, StoppedSinksFadeOut) {
  PcmMixer mixer;
  mixer.Add(&kA, Format(22050, 1), Constant(2205, 1, 1000).data(), 4410, 0);
  mixer.Add(&kB, Format(22050, 1), Constant(2205, 1, 3000).data(), 4410, 0);
  std::vector<uint8_t> out = mixer.Take(0, true);
  ASSERT_EQ(out.size(), size_t(2205 + PcmMixer::kFadeFrames) * 4);
  EXPECT_EQ(LeftAt(out, 2204), 4000);
  EXPECT_GT(LeftAt(out, 2205), 3900);
  EXPECT_NEAR(LeftAt(out, 2205 + PcmMixer::kFadeFrames / 2), 2000, 60);
  EXPECT_LT(LeftAt(out, 2205 + PcmMixer::kFadeFrames - 2), 60);
  EXPECT_EQ(LeftAt(out, 2205 + PcmMixer::kFadeFrames - 1), 0);
}

// Each sink's own format becomes the output's (22050 Hz stereo): 11025 Hz mono doubles its
// frames, unsigned 8-bit is centred; loud sums are clamped, not wrapped.
TEST(PcmMixer, FormatsAreConvertedAndLoudSumsClamped) {
  PcmMixer mixer;
  mixer.Add(&kA, Format(11025, 1), Constant(1000, 1, 30000).data(), 2000, 0);
  std::vector<uint8_t> eight(1000, 128 + 64);  // 8-bit unsigned: +64 is 16384
  mixer.Add(&kB, Format(22050, 1, 8), eight.data(), eight.size(), 0);
  std::vector<uint8_t> out = mixer.Take(0, true);
  ASSERT_EQ(out.size(), size_t(2000 + PcmMixer::kFadeFrames) * 4);
  EXPECT_EQ(LeftAt(out, 500), 32767);   // 30000 + 16384, clamped
  EXPECT_EQ(LeftAt(out, 1500), 30000);  // the 8-bit sound has ended
}

// A sink goes on after its own last frame; one that was quiet for a while starts again at the
// clock, with silence between, and the mix is handed out only behind the clock.
TEST(PcmMixer, PausedSinkStartsAgainAtTheClock) {
  PcmMixer mixer;
  mixer.Add(&kA, Format(22050, 1), Constant(2205, 1, 500).data(), 4410, 0);  // 100 ms at t=0
  mixer.Add(&kB, Format(22050, 1), Constant(2205, 1, 700).data(), 4410, 0);  // keeps the timeline
  EXPECT_TRUE(mixer.Take(PcmMixer::kMixDelayMicros - kMs).empty());
  mixer.Add(&kA, Format(22050, 1), Constant(2205, 1, 500).data(), 4410, 300 * kMs);  // after 200 ms quiet
  std::vector<uint8_t> out = mixer.Take(0, true);
  ASSERT_EQ(out.size(), size_t(6615 + 2205 + PcmMixer::kFadeFrames) * 4);
  EXPECT_EQ(LeftAt(out, 100), 1200);
  EXPECT_EQ(LeftAt(out, 2205 + 1000), 0);
  EXPECT_EQ(LeftAt(out, 6615 + 100), 500);
}

}  // namespace
}  // namespace mivo::platform
