// A MIDI file's length from its tempo map (media/native/smf_timing.h): known files, and damaged
// or hostile ones, each timed within INT32_MAX ms or refused with -1, never read past its end
// (the host tree runs this under AddressSanitizer).
#include "media/native/smf_timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "platform/testing/seeded_mutation.h"

namespace mivo::media {
namespace {

using Bytes = std::vector<uint8_t>;

void Be(Bytes* out, uint32_t v, int n) {
  for (int i = n - 1; i >= 0; --i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A file of format 1 with the given division and tracks (their event bytes, end of track added).
Bytes Smf(uint16_t division, const std::vector<Bytes>& tracks) {
  Bytes out = {'M', 'T', 'h', 'd'};
  Be(&out, 6, 4);
  Be(&out, 1, 2);
  Be(&out, static_cast<uint32_t>(tracks.size()), 2);
  Be(&out, division, 2);
  for (Bytes t : tracks) {
    t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    Be(&out, static_cast<uint32_t>(t.size()), 4);
    out.insert(out.end(), t.begin(), t.end());
  }
  return out;
}

int32_t Duration(const Bytes& file) {
  // A buffer of the file's own length, so that a read past it is seen.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[file.size()]);
  std::copy(file.begin(), file.end(), exact.get());
  return SmfDurationMs(exact.get(), static_cast<int32_t>(file.size()));
}

TEST(SmfTiming, KnownFilesAndRefusals) {
  const Bytes note = {0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0};  // a quarter note (480 ticks)
  const Bytes tempo_later = {0x83, 0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // 1 s a quarter from tick 480
                             0x83, 0x60, 0x90, 60, 100};                      // running on to tick 960
  // 2^41 ticks (8192 events of 2^28 - 1 and one of 8192, 5 bytes each) at 2^23 us a tick: 2^64 us,
  // which 64 bits wrapped to 0 ms.
  Bytes hostile = {0x00, 0xFF, 0x51, 0x03, 0x80, 0x00, 0x00, 0x00, 0xC0, 0x01};
  for (int i = 0; i < 8192; ++i) hostile.insert(hostile.end(), {0xFF, 0xFF, 0xFF, 0x7F, 0x01});
  hostile.insert(hostile.end(), {0xC0, 0x00, 0x01});
  struct Case {
    const char* name;
    Bytes file;
    int32_t ms;
  } cases[] = {
      {"one quarter at 120 bpm", Smf(480, {note}), 500},
      {"tempo change in another track", Smf(480, {note, tempo_later}), 1500},
      {"25 frames of 40 ticks", Smf(0xE728, {note}), 480},
      {"empty track", Smf(480, {{}}), 0},
      {"division 0", Smf(0, {note}), -1},
      {"0 ticks a frame", Smf(0xE700, {note}), -1},
      {"data before any status", Smf(480, {{0x00, 0x40, 0x40}}), -1},
      {"2^64 us: the longest duration", Smf(1, {hostile}), INT32_MAX},
      {"2^41 ticks at the fastest frames", Smf(0x80FF, {hostile}), INT32_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(Duration(c.file), c.ms) << c.name;
  Bytes cut = Smf(480, {note});
  cut.resize(cut.size() - 3);
  EXPECT_EQ(Duration(cut), -1) << "track longer than the file";
  EXPECT_EQ(SmfDurationMs(nullptr, 100), -1);
}

TEST(SmfTiming, DamagedFilesAreTimedOrRefused) {
  const Bytes seeds[] = {
      Smf(480, {{0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0},
                {0x10, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x20, 0xF0, 0x02, 0x7E, 0xF7, 0x00, 0xC1, 5}}),
      Smf(0xE728, {{0x00, 0xB0, 7, 100, 0x81, 0x00, 0xE0, 0, 64, 0x00, 0xFF, 0x01, 0x02, 'h', 'i'}})};
  std::mt19937 rng(34);
  int timed = 0;
  for (int round = 0; round < platform::testing::FuzzRounds(20000, 2000000); ++round) {
    Bytes file = seeds[static_cast<size_t>(round) % 2];
    platform::testing::MutateBytes(rng, &file);
    int32_t ms = Duration(file);
    EXPECT_GE(ms, -1);
    if (ms >= 0) ++timed;
  }
  EXPECT_GT(timed, 0);
}

}  // namespace
}  // namespace mivo::media
