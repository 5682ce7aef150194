/*
 * Checks how long SMS payloads are cut into segments, how user-data headers are built and read
 * back, and how the concatenation reference wraps. The segment tests compare segment lengths,
 * mostly through a shared helper that also checks that the pieces join up without gaps. The header
 * tests compare exact bytes in one direction and parsed fields in the other, then feed mutated
 * headers to the parser and check the ranges of what it accepts. The tests share no state, so
 * their order does not matter.
 */
#include "io/sms_pdu.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/seeded_mutation.h"

namespace mivo::sms {
namespace {

namespace platform = mivo::platform;

// Returns only the segment lengths, since the offsets are checked here: each must equal the end of
// the segment before, and the last end must equal the payload size. The checks are EXPECT ones
// because gtest's ASSERT macros need a function returning void.
std::vector<size_t> Lengths(int32_t coding, bool port, const std::vector<uint8_t>& payload) {
  std::vector<Segment> segments;
  EXPECT_TRUE(SplitPayload(coding, port, payload.data(), payload.size(), &segments));
  std::vector<size_t> lengths;
  size_t next = 0;
  for (const Segment& s : segments) {
    EXPECT_EQ(s.offset, next);  // consecutive, nothing lost
    next = s.offset + s.length;
    lengths.push_back(s.length);
  }
  EXPECT_EQ(next, payload.size());
  return lengths;
}

// The cases sit on both sides of the single-SMS limit. Once a payload exceeds it, each segment
// also loses room to the concatenation element: 161 septets become 152 and 9, not 160 and 1. UCS-2
// sizes are in bytes, so 140 bytes with a port exceed 66 characters (132 bytes) and split at 63
// characters, 126 and 14.
TEST(SmsSegments, SizesByCodingAndAddressing) {
  struct Case {
    int32_t coding;
    bool port;
    size_t bytes;
    std::vector<size_t> want;
  } cases[] = {
      {platform::kSmsGsm7, false, 160, {160}},
      {platform::kSmsGsm7, false, 161, {152, 9}},
      {platform::kSmsGsm7, true, 152, {152}},
      {platform::kSmsGsm7, true, 153, {145, 8}},
      {platform::kSmsEightBit, false, 140, {140}},
      {platform::kSmsEightBit, false, 141, {133, 8}},
      {platform::kSmsEightBit, true, 133, {133}},
      {platform::kSmsEightBit, true, 140, {127, 13}},
      {platform::kSmsUcs2, false, 140, {140}},  // 70 characters
      {platform::kSmsUcs2, false, 142, {132, 10}},
      {platform::kSmsUcs2, true, 140, {126, 14}},
      {platform::kSmsEightBit, false, 0, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.coding) + (c.port ? " port " : " ") + std::to_string(c.bytes));
    // The filler 'a' is neither the escape nor, doubled to 0x6161, a surrogate, so no pair shifts
    // a boundary.
    EXPECT_EQ(Lengths(c.coding, c.port, std::vector<uint8_t>(c.bytes, 'a')), c.want);
  }
}

TEST(SmsSegments, MoreThan255SegmentsAreRefused) {
  std::vector<Segment> segments;
  // 255 segments of 133 bytes hold 33915 bytes; one byte more needs a 256th segment.
  std::vector<uint8_t> at_limit(255 * 133, 1), over(255 * 133 + 1, 1);
  EXPECT_TRUE(SplitPayload(platform::kSmsEightBit, false, at_limit.data(), at_limit.size(), &segments));
  EXPECT_EQ(segments.size(), 255u);
  EXPECT_FALSE(SplitPayload(platform::kSmsEightBit, false, over.data(), over.size(), &segments));
  // Coding 7 has no row of sizes, so it is refused whatever the length.
  EXPECT_FALSE(SplitPayload(7, false, at_limit.data(), 1, &segments));
}

TEST(SmsSegments, EscapePairsAndSurrogatePairsStayWhole) {
  // 151 plain septets, then '{' (27 40): the pair would straddle 152 and goes to segment 2.
  std::vector<uint8_t> gsm(151, 'a');
  gsm.push_back(27);
  gsm.push_back(40);
  // The tail brings the payload to 163 septets, over the 160 of a single SMS; otherwise nothing
  // would be split.
  gsm.insert(gsm.end(), 10, 'b');
  EXPECT_EQ(Lengths(platform::kSmsGsm7, false, gsm), (std::vector<size_t>{151, 12}));
  // A pair that ends exactly at the limit stays.
  std::vector<uint8_t> fits(150, 'a');
  fits.insert(fits.end(), {27, 40});
  fits.insert(fits.end(), 9, 'b');
  EXPECT_EQ(Lengths(platform::kSmsGsm7, false, fits), (std::vector<size_t>{152, 9}));
  // UCS-2, low byte first: 65 characters, then U+1F600 as D83D DE00 across the 66 limit.
  std::vector<uint8_t> ucs;
  for (int i = 0; i < 65; ++i) ucs.insert(ucs.end(), {'a', 0});
  ucs.insert(ucs.end(), {0x3D, 0xD8, 0x00, 0xDE, 'z', 0});
  // Five more characters bring the payload to 146 bytes, past the single limit of 140. The first
  // segment ends at 130 because the 4-byte pair would reach 134, over 132.
  ucs.insert(ucs.end(), 10, 0);
  EXPECT_EQ(Lengths(platform::kSmsUcs2, false, ucs), (std::vector<size_t>{130, 16}));
}

TEST(SmsHeader, BuiltForPortsAndConcatenation) {
  EXPECT_TRUE(BuildHeader(kNoPort, kNoPort, 7, 1, 1).empty());
  // 5000 is 0x1388, sent high byte first.
  EXPECT_EQ(BuildHeader(5000, kNoPort, 7, 1, 1), (std::vector<uint8_t>{5, 4, 0x13, 0x88, 0, 0}));
  EXPECT_EQ(BuildHeader(kNoPort, kNoPort, 254, 3, 2), (std::vector<uint8_t>{0, 3, 254, 3, 2}));
  EXPECT_EQ(BuildHeader(0x1234, 0xABCD, 9, 2, 2), (std::vector<uint8_t>{5, 4, 0x12, 0x34, 0xAB, 0xCD, 0, 3, 9, 2, 2}));
}

TEST(SmsHeader, ParsedWithinItsLength) {
  struct Case {
    std::vector<uint8_t> header;
    bool ok;
    HeaderInfo want;
  } cases[] = {
      {{}, true, {}},
      {{5, 4, 0x13, 0x88, 0, 9}, true, {5000, 9, -1, 1, 1}},
      {{4, 2, 200, 100}, true, {200, 100, -1, 1, 1}},
      {{0, 3, 17, 3, 2, 5, 4, 0, 80, 0, 81}, true, {80, 81, 17, 3, 2}},
      {{8, 4, 0x01, 0x02, 2, 1}, true, {kNoPort, kNoPort, 0x0102, 2, 1}},
      {{0x24, 1, 9, 5, 4, 0, 1, 0, 2}, true, {1, 2, -1, 1, 1}},  // an unknown element is skipped
      {{0, 3, 17, 1, 1}, true, {}},                               // one segment: a plain message
      {{5, 4, 0x13, 0x88, 0}, false, {}},                         // element runs past the end
      {{5}, false, {}},                                           // half an element
      {{0x24, 200, 1, 2}, false, {}},                             // skipped element too long
      {{5, 3, 0, 1, 0}, false, {}},                               // ports of the wrong length
      {{0, 3, 1, 0, 1}, false, {}},                               // count 0
      {{0, 3, 1, 2, 0}, false, {}},                               // number 0
      {{0, 3, 1, 2, 3}, false, {}},                               // number above the count
  };
  for (const Case& c : cases) {
    HeaderInfo info;
    SCOPED_TRACE(::testing::PrintToString(c.header));
    ASSERT_EQ(ParseHeader(c.header.data(), c.header.size(), &info), c.ok);
    // A refused header may have filled some fields before the fault was met, so they are not
    // compared.
    if (!c.ok) continue;
    EXPECT_EQ(info.destination_port, c.want.destination_port);
    EXPECT_EQ(info.source_port, c.want.source_port);
    EXPECT_EQ(info.reference, c.want.reference);
    EXPECT_EQ(info.count, c.want.count);
    EXPECT_EQ(info.number, c.want.number);
  }
}

// Damaged headers of received messages (a peer writes any bytes): the walk stays inside the
// header (the host tree's AddressSanitizer sees each header in a buffer of its own length), and
// what it accepts is a segment of a message with ports in range.
TEST(SmsHeader, DamagedHeadersAreReadInsideTheirLength) {
  const std::vector<uint8_t> seeds[] = {BuildHeader(0x1234, 0xABCD, 9, 2, 2), BuildHeader(kNoPort, kNoPort, 254, 3, 2),
                                        {0x24, 1, 9, 8, 4, 0x01, 0x02, 2, 1}, {4, 2, 200, 100}};
  std::mt19937 rng(34);
  int accepted = 0;
  for (int round = 0; round < platform::testing::FuzzRounds(20000, 2000000); ++round) {
    // A fresh copy each round keeps mutations from piling up on the seed.
    std::vector<uint8_t> bytes = seeds[static_cast<size_t>(round) % std::size(seeds)];
    platform::testing::MutateBytes(rng, &bytes);
    // A vector may have spare capacity behind its bytes, where a read past the end could go
    // unnoticed.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    HeaderInfo info;
    if (!ParseHeader(exact.get(), bytes.size(), &info)) continue;
    ++accepted;
    SCOPED_TRACE(::testing::PrintToString(bytes));
    EXPECT_TRUE(info.count >= 1 && info.count <= kMaxSegments && info.number >= 1 && info.number <= info.count);
    EXPECT_TRUE(info.reference >= -1 && info.reference <= 0xFFFF);
    EXPECT_TRUE(info.destination_port >= kNoPort && info.destination_port <= 0xFFFF);
    EXPECT_TRUE(info.source_port >= kNoPort && info.source_port <= 0xFFFF);
  }
  // Without this the loop would also pass if the parser refused everything.
  EXPECT_GT(accepted, 0);
}

TEST(SmsHeader, ReferenceRunsFrom1To254ThenWraps) {
  ReferenceCounter r;
  EXPECT_EQ(r.current(), 1);
  // 253 steps lead from 1 to 254.
  for (int i = 1; i < 254; ++i) r.Advance();
  EXPECT_EQ(r.current(), 254);
  r.Advance();
  EXPECT_EQ(r.current(), 1);
}

}  // namespace
}  // namespace mivo::sms
