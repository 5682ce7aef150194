// Seeded mutation loop over the reader and the rewrite: damaged archives must give a Status,
// never a crash, a hang or a sanitizer report. The suite runs a short form; MIVO_STRESS=1 runs
// 100000 inputs, MIVO_ZIP_FUZZ_COUNT=N any number. Input i is made by a generator seeded with
// seed and i, so MIVO_ZIP_FUZZ_FIRST=i replays a failing input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "loader/zip/tests/zip_test_support.h"

namespace mivo::loader::zip {
namespace {

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

class Mutator {
 public:
  explicit Mutator(uint64_t seed) : rng_(seed) {}

  void Mutate(std::vector<uint8_t>* bytes) {
    int rounds = 1 + Below(4);
    for (int i = 0; i < rounds; ++i) MutateOnce(bytes);
  }

 private:
  uint32_t Below(uint32_t n) { return n == 0 ? 0 : rng_() % n; }

  // Offsets near a record signature: most damage that matters hits a header field.
  size_t Position(const std::vector<uint8_t>& bytes) {
    if (Below(3) != 0) {
      std::vector<size_t> signatures;
      for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == 'P' && bytes[i + 1] == 'K') signatures.push_back(i);
      }
      if (!signatures.empty()) return signatures[Below(signatures.size())] + Below(46);
    }
    return Below(static_cast<uint32_t>(bytes.size()));
  }

  void MutateOnce(std::vector<uint8_t>* bytes) {
    if (bytes->empty()) return;
    static const uint32_t kInteresting[] = {0,      1,          2,          0x7F,       0x80,
                                            0xFF,   0x100,      0x7FFF,     0x8000,     0xFFFF,
                                            0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 22};
    size_t at = Position(*bytes);
    switch (Below(6)) {
      case 0:
        if (at < bytes->size()) (*bytes)[at] ^= static_cast<uint8_t>(1u << Below(8));
        break;
      case 1:
      case 2: {  // a 16- or 32-bit field set to an interesting value
        uint32_t value = kInteresting[Below(sizeof kInteresting / sizeof kInteresting[0])];
        if (Below(4) == 0) value = static_cast<uint32_t>(bytes->size()) - Below(64);
        size_t width = Below(2) ? 2 : 4;
        for (size_t k = 0; k < width && at + k < bytes->size(); ++k) {
          (*bytes)[at + k] = static_cast<uint8_t>(value >> (8 * k));
        }
        break;
      }
      case 3:
        bytes->resize(Below(static_cast<uint32_t>(bytes->size())));
        break;
      case 4: {  // remove a stretch
        if (at >= bytes->size()) break;
        size_t n = std::min<size_t>(1 + Below(64), bytes->size() - at);
        bytes->erase(bytes->begin() + at, bytes->begin() + at + n);
        break;
      }
      default: {  // insert a stretch of one random byte
        at = std::min(at, bytes->size());
        bytes->insert(bytes->begin() + at, 1 + Below(64), static_cast<uint8_t>(rng_()));
        break;
      }
    }
  }

  std::mt19937_64 rng_;
};

// How deep the inputs got, printed so that a change of the mutator that stops reaching the
// entry reads or the copy shows.
struct Reach {
  uint64_t directories = 0, entries_read = 0, copies = 0;
};

// Everything a suite's archive goes through; results are ignored, only safety matters.
void Exercise(const std::vector<uint8_t>& bytes, int depth, Reach* reach) {
  ZipArchive archive;
  (void)archive.Open(std::make_shared<MemorySource>(bytes));
  auto entries = archive.Entries();
  if (!entries) return;
  ++reach->directories;
  size_t index = 0;
  for (const auto& entry : *entries) {
    if (++index > 64) break;
    std::vector<uint8_t> data;
    if (archive.ReadEntryData(*entry, true, &data).ok()) ++reach->entries_read;
    std::unique_ptr<EntryStream> stream;
    if (archive.OpenEntryStream(*entry, &stream).ok()) {
      uint8_t buffer[1024];
      size_t got = 1;
      while (got > 0 && stream->Read(buffer, sizeof buffer, &got).ok()) {
      }
    }
    uint64_t position;
    (void)archive.CheckLocalHeader(*entry, &position);
    entry->handled = index % 3 == 0;
  }
  if (!entries->empty()) (void)archive.FindEntry((*entries)[0]->name, true);
  VectorSink copy;
  bool completed = false;
  if (archive.WriteStoredCopy(copy, 5, {}, &completed).ok() && completed && depth == 0) {
    ++reach->copies;
    Exercise(copy.bytes, depth + 1, reach);
  }
}

TEST(ZipFuzz, MutatedArchivesNeverCrash) {
  uint64_t count = EnvNumber("MIVO_ZIP_FUZZ_COUNT", EnvNumber("MIVO_STRESS", 0) ? 100000 : 3000);
  uint64_t first = EnvNumber("MIVO_ZIP_FUZZ_FIRST", 0);
  uint64_t seed = EnvNumber("MIVO_ZIP_FUZZ_SEED", 20261212);
  std::vector<std::vector<uint8_t>> corpus;
  for (const char* name : {"comment-0.zip", "comment-100.zip", "descriptor.zip", "bad-crc.zip",
                           "zero-compressed.zip", "tool-zip.zip", "tool-jar.jar"}) {
    corpus.push_back(testing::Fixture(name));
  }
  Reach reach;
  for (uint64_t i = first; i < first + count; ++i) {
    Mutator mutator(seed * 1000003 + i);
    std::vector<uint8_t> input = corpus[i % corpus.size()];
    mutator.Mutate(&input);
    Exercise(input, 0, &reach);
  }
  std::printf("%llu mutated archives from seed %llu: %llu directories, %llu entries read, %llu copies\n",
              static_cast<unsigned long long>(count), static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(reach.directories),
              static_cast<unsigned long long>(reach.entries_read),
              static_cast<unsigned long long>(reach.copies));
  EXPECT_GT(reach.copies, 0u);
}

}  // namespace
}  // namespace mivo::loader::zip
