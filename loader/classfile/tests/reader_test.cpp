#include "loader/classfile/class_file_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace mivo::loader {
namespace {

const std::vector<uint8_t> kBytes = {0x12, 0x34, 0x56, 0x78, 0x9A};

// Reads that the bytes hold move the position; one past the end yields zeros, keeps the position
// and drives remaining negative by what was asked, which later reads only lower further.
TEST(ClassFileReader, PastTheEndReadsZerosAndOwesTheRest) {
  struct Step {
    char op;          // '1', '2', '4': ReadU1/U2/U4; 's': Skip(n); 'f': ReadFully(n)
    int64_t n;        // Skip's and ReadFully's count
    uint32_t value;   // what a read yields
    int64_t position, remaining;
  };
  const struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"whole values", {{'2', 0, 0x1234, 2, 3}, {'2', 0, 0x5678, 4, 1}, {'1', 0, 0x9A, 5, 0}, {'1', 0, 0, 5, -1}}},
      {"u4 across the end", {{'2', 0, 0x1234, 2, 3}, {'4', 0, 0x56789A00, 5, -1}, {'2', 0, 0, 5, -3}}},
      {"u2 across the end", {{'4', 0, 0x12345678, 4, 1}, {'2', 0, 0x9A00, 5, -1}}},
      {"skip inside", {{'s', 3, 0, 3, 2}, {'2', 0, 0x789A, 5, 0}}},
      {"skip past the end", {{'1', 0, 0x12, 1, 4}, {'s', 9, 0, 1, -5}, {'1', 0, 0, 1, -6}, {'s', 0, 0, 1, -6}}},
      {"skip of a u4 length", {{'s', int64_t{0xFFFFFFFF}, 0, 0, 5 - int64_t{0xFFFFFFFF}}}},
      {"read fully past the end", {{'1', 0, 0x12, 1, 4}, {'f', 5, 0, 1, -1}, {'f', 0, 0, 1, -1}}},
      {"read fully inside", {{'f', 4, 0, 4, 1}, {'1', 0, 0x9A, 5, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClassFileReader in(kBytes.data(), kBytes.size());
    for (const Step& s : c.steps) {
      uint8_t copy[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
      const int64_t before = in.position();
      switch (s.op) {
        case '1': EXPECT_EQ(in.ReadU1(), s.value); break;
        case '2': EXPECT_EQ(in.ReadU2(), s.value); break;
        case '4': EXPECT_EQ(in.ReadU4(), s.value); break;
        case 's': in.Skip(s.n); break;
        case 'f': {
          const bool fits = s.remaining >= 0 && s.position == before + s.n;
          EXPECT_EQ(in.ReadFully(copy, s.n), fits);
          for (int64_t k = 0; k < 8; ++k) {
            EXPECT_EQ(copy[k], fits && k < s.n ? kBytes[size_t(before + k)] : 0xEE);  // nothing copied short
          }
          break;
        }
      }
      EXPECT_EQ(in.position(), s.position);
      EXPECT_EQ(in.remaining(), s.remaining);
      EXPECT_EQ(in.Here(), kBytes.data() + s.position);
    }
  }
}

}  // namespace
}  // namespace mivo::loader
