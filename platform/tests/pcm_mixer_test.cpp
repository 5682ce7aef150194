#include "platform/pcm_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
// Frames of the mix in 10 ms and in 100 ms.
constexpr size_t kStep = PcmMixer::kRate / 100;
constexpr size_t kTenth = PcmMixer::kRate / 10;

// Two sinks that play at the same moments sound together: their frames are summed, and the mix
// lasts as long as each of them, not as long as both one after the other. (A source's output
// runs one input frame behind it, for the interpolation: its first frame starts from silence.)
TEST(PcmMixer, SinksPlayingTogetherAreSummed) {
  PcmMixer mixer;
  std::vector<uint8_t> out;
  for (int step = 0; step < 10; ++step) {  // 100 ms in 10 ms steps
    int64_t now = 1000 * kMs + step * 10 * kMs;
    mixer.Add(&kA, Format(PcmMixer::kRate, 1), Constant(kStep, 1, 1000).data(), kStep * 2, now);
    mixer.Add(&kB, Format(PcmMixer::kRate, 1), Constant(kStep, 1, 3000).data(), kStep * 2, now);
    std::vector<uint8_t> part = mixer.Take(now);
    out.insert(out.end(), part.begin(), part.end());
  }
  std::vector<uint8_t> rest = mixer.Take(0, true);
  out.insert(out.end(), rest.begin(), rest.end());
  ASSERT_EQ(out.size(), size_t(10 * kStep + PcmMixer::kFadeFrames) * 4);
  for (size_t f = 1; f < 10 * kStep; f += 100) EXPECT_EQ(LeftAt(out, f), 4000) << "frame " << f;
  EXPECT_FALSE(mixer.Pending());
}

// Sinks that stop (a player closed mid-sound) fade out over 5 ms instead of stepping to silence.
TEST(PcmMixer, StoppedSinksFadeOut) {
  PcmMixer mixer;
  mixer.Add(&kA, Format(PcmMixer::kRate, 1), Constant(kTenth, 1, 1000).data(), kTenth * 2, 0);
  mixer.Add(&kB, Format(PcmMixer::kRate, 1), Constant(kTenth, 1, 3000).data(), kTenth * 2, 0);
  std::vector<uint8_t> out = mixer.Take(0, true);
  ASSERT_EQ(out.size(), size_t(kTenth + PcmMixer::kFadeFrames) * 4);
  EXPECT_EQ(LeftAt(out, kTenth - 1), 4000);
  EXPECT_GT(LeftAt(out, kTenth), 3900);
  EXPECT_NEAR(LeftAt(out, kTenth + PcmMixer::kFadeFrames / 2), 2000, 60);
  EXPECT_LT(LeftAt(out, kTenth + PcmMixer::kFadeFrames - 2), 60);
  EXPECT_EQ(LeftAt(out, kTenth + PcmMixer::kFadeFrames - 1), 0);
}

// Each sink's own format becomes the output's (kRate stereo): mono at half the rate doubles its
// frames, unsigned 8-bit is centred.
TEST(PcmMixer, FormatsAreConverted) {
  PcmMixer mixer;
  mixer.Add(&kA, Format(PcmMixer::kRate / 2, 1), Constant(1000, 1, 10000).data(), 2000, 0);
  std::vector<uint8_t> eight(1000, 128 + 64);  // 8-bit unsigned: +64 is 16384
  mixer.Add(&kB, Format(PcmMixer::kRate, 1, 8), eight.data(), eight.size(), 0);
  std::vector<uint8_t> out = mixer.Take(0, true);
  ASSERT_EQ(out.size(), size_t(2000 + PcmMixer::kFadeFrames) * 4);
  EXPECT_EQ(LeftAt(out, 500), 26384);   // 10000 + 16384
  EXPECT_EQ(LeftAt(out, 1500), 10000);  // the 8-bit sound has ended
}

// A sink goes on after its own last frame; one that was quiet for a while starts again at the
// clock, with silence between, and the mix is handed out only behind the clock.
TEST(PcmMixer, PausedSinkStartsAgainAtTheClock) {
  PcmMixer mixer;
  mixer.Add(&kA, Format(PcmMixer::kRate, 1), Constant(kTenth, 1, 500).data(), kTenth * 2, 0);  // 100 ms at t=0
  mixer.Add(&kB, Format(PcmMixer::kRate, 1), Constant(kTenth, 1, 700).data(), kTenth * 2, 0);  // keeps the timeline
  EXPECT_TRUE(mixer.Take(PcmMixer::kMixDelayMicros - kMs).empty());
  // After 200 ms quiet.
  mixer.Add(&kA, Format(PcmMixer::kRate, 1), Constant(kTenth, 1, 500).data(), kTenth * 2, 300 * kMs);
  std::vector<uint8_t> out = mixer.Take(0, true);
  ASSERT_EQ(out.size(), size_t(3 * kTenth + kTenth + PcmMixer::kFadeFrames) * 4);
  EXPECT_EQ(LeftAt(out, 100), 1200);
  EXPECT_EQ(LeftAt(out, kTenth + 1000), 0);
  EXPECT_EQ(LeftAt(out, 3 * kTenth + 100), 500);
}

// 16-bit mono frames of a sine of hz at rate, half of full scale.
std::vector<uint8_t> Sine(double hz, int32_t rate, size_t frames) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < frames; ++i) {
    auto v = int16_t(std::lround(16000 * std::sin(2 * M_PI * hz * double(i) / rate)));
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(uint16_t(v) >> 8));
  }
  return out;
}

// The power of one frequency in the samples (Goertzel's filter).
double Power(const std::vector<double>& samples, int32_t rate, double hz) {
  double coeff = 2 * std::cos(2 * M_PI * hz / rate), s1 = 0, s2 = 0;
  for (double x : samples) {
    double s0 = x + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

// The strongest frequency of the samples from 100 Hz to half the rate, to within 10 Hz.
double StrongestHz(const std::vector<double>& samples, int32_t rate) {
  double best = 0, best_power = -1;
  for (double hz = 100; hz < rate / 2.0; hz += 10) {
    double p = Power(samples, rate, hz);
    if (p > best_power) best = hz, best_power = p;
  }
  return best;
}

// A note keeps its pitch through the mix, the highest a tone sequence plays among them: mixed
// at 22050 Hz, MIDI 127 (12544 Hz, made at the tone synthesizer's 32000 Hz) came out at 9506 Hz.
// The sound arrives as the sinks play it, in 10 ms steps; the middle of the mix is listened to.
TEST(PcmMixer, NotesKeepTheirPitch) {
  struct Case {
    int32_t rate;
    double hz;
  };
  for (Case c : {Case{32000, 12543.85}, Case{32000, 11175.30}, Case{32000, 4186.01}, Case{22050, 8372.02},
                 Case{8000, 3000}}) {
    PcmMixer mixer;
    const size_t step = size_t(c.rate) / 100;
    std::vector<uint8_t> sound = Sine(c.hz, c.rate, step * 20);  // 200 ms
    std::vector<uint8_t> out;
    for (size_t at = 0; at < sound.size(); at += step * 2) {
      int64_t now = int64_t(at / (step * 2)) * 10 * kMs;
      mixer.Add(&kA, Format(c.rate, 1), sound.data() + at, step * 2, now);
      std::vector<uint8_t> part = mixer.Take(now);
      out.insert(out.end(), part.begin(), part.end());
    }
    std::vector<uint8_t> rest = mixer.Take(0, true);
    out.insert(out.end(), rest.begin(), rest.end());
    std::vector<double> middle;
    for (size_t f = kTenth / 2; f < kTenth * 3 / 2 && f * 4 < out.size(); ++f) middle.push_back(LeftAt(out, f));
    ASSERT_EQ(middle.size(), kTenth) << c.rate << " Hz";
    EXPECT_NEAR(StrongestHz(middle, PcmMixer::kRate), c.hz, c.hz / 100) << "a sine of " << c.hz << " Hz at " << c.rate;
  }
}

// A game's loud moment: eight effects at three quarters of full scale over music, all at once.
// Their sum passes full scale several times over; cut off there it would sound as noise (the
// frequencies between the notes came within 6 dB of the notes). The mix turns them all down
// together instead: nothing passes the limiter's ceiling, every effect and the music are heard
// (each note within 6 dB of the others), and between the notes stays quiet (30 dB below them).
TEST(PcmMixer, LoudSumsAreTurnedDownNotClipped) {
  const double effects[] = {300, 450, 600, 800, 1000, 1300, 1700, 2200};
  const size_t frames = kTenth * 3;
  PcmMixer mixer;
  auto sine = [&](double hz, double amplitude) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < frames; ++i) {
      auto v = int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * double(i) / PcmMixer::kRate)));
      out.push_back(uint8_t(v));
      out.push_back(uint8_t(uint16_t(v) >> 8));
    }
    return out;
  };
  std::vector<std::vector<uint8_t>> sounds;
  for (double hz : effects) sounds.push_back(sine(hz, 24000));
  sounds.push_back(sine(200, 20000));  // the music
  for (size_t k = 0; k < sounds.size(); ++k) {
    mixer.Add(&sounds[k], Format(PcmMixer::kRate, 1), sounds[k].data(), sounds[k].size(), 0);
  }
  std::vector<uint8_t> out = mixer.Take(0, true);
  ASSERT_GE(out.size(), frames * 4);
  int peak = 0;
  std::vector<double> heard;
  for (size_t f = 0; f < frames; ++f) {
    peak = std::max(peak, std::abs(int(LeftAt(out, f))));
    if (f >= frames / 3) heard.push_back(LeftAt(out, f));
  }
  EXPECT_LE(peak, PcmLimiter::kCeiling + 1);
  std::vector<double> notes(effects, effects + 8);
  notes.push_back(200);
  double loudest = 0, softest = 1e300, sum = 0;
  for (double hz : notes) {
    double p = Power(heard, PcmMixer::kRate, hz);
    loudest = std::max(loudest, p);
    softest = std::min(softest, p);
    sum += p;
  }
  EXPECT_GT(softest, loudest / 4) << "an effect sounds 6 dB below another";
  for (double hz : {350.0, 525.0, 900.0, 1150.0, 1500.0, 1950.0, 2600.0, 3100.0, 4000.0}) {
    EXPECT_LT(Power(heard, PcmMixer::kRate, hz), sum / notes.size() / 1000) << "noise at " << hz << " Hz";
  }
}

}  // namespace
}  // namespace mivo::platform
