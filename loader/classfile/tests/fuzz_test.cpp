// A seeded mutation loop over the corpus: no input may crash, hang or upset the sanitizers.
// The short form runs in the suite; MIVO_STRESS=1 runs 200000 inputs, MIVO_FUZZ_INPUTS=n any count.
#include <gtest/gtest.h>

#include <cstdlib>

#include "loader/classfile/tests/parse_fixture.h"
#include "records/switches.h"

namespace mivo::loader {
namespace {

uint64_t InputCount() {
  if (const char* n = std::getenv("MIVO_FUZZ_INPUTS")) return std::strtoull(n, nullptr, 10);
  return SwitchOn("MIVO_STRESS") ? 200000 : 3000;
}

struct Rng {
  uint64_t s;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return uint32_t(s >> 11);
  }
  uint32_t Below(uint32_t n) { return n == 0 ? 0 : Next() % n; }
};

void Mutate(std::vector<uint8_t>* b, Rng* rng) {
  static const uint16_t kInteresting[] = {0, 1, 2, 7, 8, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF};
  size_t size = b->size();
  uint32_t at = rng->Below(uint32_t(size));
  switch (rng->Below(7)) {
    case 0:
      if (size) (*b)[at] = uint8_t(rng->Next());
      break;
    case 1:
      if (size) (*b)[at] ^= uint8_t(1u << rng->Below(8));
      break;
    case 2:
      if (size > 1) {
        uint16_t v = kInteresting[rng->Below(sizeof kInteresting / sizeof kInteresting[0])];
        (*b)[at] = uint8_t(v >> 8);
        (*b)[at + 1 < size ? at + 1 : at] = uint8_t(v);
      }
      break;
    case 3:  // a count one off
      if (size > 1 && at + 1 < size) (*b)[at + 1] = uint8_t((*b)[at + 1] + (rng->Below(2) ? 1 : -1));
      break;
    case 4:
      b->resize(rng->Below(uint32_t(size) + 1));
      break;
    case 5:
      b->insert(b->begin() + at, rng->Below(8) + 1, uint8_t(rng->Next()));
      break;
    case 6:
      if (size > 8) {
        uint32_t from = rng->Below(uint32_t(size) - 4), len = rng->Below(16) + 1;
        if (from + len > size) len = uint32_t(size - from);
        std::vector<uint8_t> chunk(b->begin() + from, b->begin() + from + len);
        b->insert(b->begin() + at, chunk.begin(), chunk.end());
      }
      break;
  }
}

TEST(ParserFuzz, MutatedCorpusNeverCrashes) {
  std::vector<testing::CorpusClass> corpus = testing::LoadCorpus();
  ASSERT_FALSE(corpus.empty());
  Rng rng{0x9E3779B97F4A7C15ull};
  uint64_t inputs = InputCount(), accepted = 0;
  auto loader = std::make_unique<testing::Loader>();
  for (uint64_t i = 0; i < inputs; i++) {
    // Fresh tables now and then, as every compilation starts with empty run-time parts.
    if (i % 1000 == 0) loader = std::make_unique<testing::Loader>();
    const testing::CorpusClass& c = corpus[rng.Below(uint32_t(corpus.size()))];
    std::vector<uint8_t> bytes = c.bytes;
    for (uint32_t n = rng.Below(4) + 1; n > 0; n--) Mutate(&bytes, &rng);
    ParsedClass parsed;
    Status s = loader->Parse(bytes, c.name, &parsed);
    accepted += s.ok();
    if (!s.ok() && s.kind() == ErrorKind::kClassFormatError) {
      ASSERT_EQ(s.message(), "class format error in " + c.name);
    }
  }
  // The checks are strict, but not every mutation breaks a class (names, code bytes, constants).
  EXPECT_GT(accepted, 0u);
  EXPECT_LT(accepted, inputs);
}

}  // namespace
}  // namespace mivo::loader
