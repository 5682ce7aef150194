#include "platform/companion_protocol.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/testing/seeded_mutation.h"

namespace mivo::platform::companion {
namespace {

std::vector<uint8_t> Header(uint16_t type, uint16_t reserved, uint32_t length) {
  std::vector<uint8_t> b = {uint8_t(type), uint8_t(type >> 8), uint8_t(reserved), uint8_t(reserved >> 8)};
  for (int s = 0; s < 32; s += 8) b.push_back(uint8_t(length >> s));
  return b;
}

std::vector<uint8_t> Words(std::vector<uint8_t> bytes, std::initializer_list<uint32_t> words) {
  for (uint32_t w : words) {
    for (int s = 0; s < 32; s += 8) bytes.push_back(uint8_t(w >> s));
  }
  return bytes;
}

std::vector<uint8_t> Pad(std::vector<uint8_t> bytes, size_t count) {
  bytes.resize(bytes.size() + count, 0);
  return bytes;
}

// Every message of both directions, delivered whole and one byte at a time, comes out as sent.
TEST(CompanionProtocol, RoundTripsInAnyPieces) {
  std::vector<Message> sent(6);
  sent[0].type = Type::kHello;
  sent[0].words = {kMagic, kVersion, 240, 320};
  sent[1].type = Type::kFrame;
  sent[1].words = {3, 4, 2, 1};
  sent[1].tail = {0x1F, 0x00, 0xE0, 0x07};
  sent[2].type = Type::kPcm;
  sent[2].words = {8000, 2, 16};
  sent[2].tail.assign(8, 0x55);
  sent[3].type = Type::kSize;
  sent[3].words = {320, 240};
  sent[4].type = Type::kTitle;
  std::string title = "Tetris \xC3\xA9";
  sent[4].tail.assign(title.begin(), title.end());
  sent[5].type = Type::kTitle;  // no name: the program's own title
  std::vector<uint8_t> stream;
  for (const Message& m : sent) {
    std::vector<uint8_t> bytes = Encode(m);
    ASSERT_FALSE(bytes.empty());
    stream.insert(stream.end(), bytes.begin(), bytes.end());
  }
  for (size_t piece : {stream.size(), size_t(1), size_t(7)}) {
    Reader reader(Direction::kToCompanion);
    std::vector<Message> got;
    std::string error;
    for (size_t at = 0; at < stream.size(); at += piece) {
      reader.Append(stream.data() + at, std::min(piece, stream.size() - at));
      Message m;
      Reader::Result r;
      while ((r = reader.Next(&m, &error)) == Reader::Result::kMessage) got.push_back(m);
      ASSERT_EQ(r, Reader::Result::kNeedMore) << error;
    }
    ASSERT_EQ(got.size(), sent.size()) << "pieces of " << piece;
    for (size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(got[i].type, sent[i].type);
      EXPECT_EQ(got[i].words, sent[i].words);
      EXPECT_EQ(got[i].tail, sent[i].tail);
    }
  }
  // The other direction's messages.
  Reader vm(Direction::kToVm);
  const std::pair<Type, size_t> to_vm[] = {{Type::kHelloBack, 3}, {Type::kKey, 2},         {Type::kChar, 1},
                                           {Type::kPen, 3},       {Type::kIdleRequest, 2}, {Type::kClose, 0},
                                           {Type::kRotate, 1},    {Type::kWaited, 1},      {Type::kForeground, 1}};
  for (const auto& [t, count] : to_vm) {
    std::vector<uint32_t> words(count, 7);
    std::vector<uint8_t> bytes = Encode(t, words);
    ASSERT_FALSE(bytes.empty()) << TypeName(uint16_t(t));
    vm.Append(bytes.data(), bytes.size());
    Message m;
    std::string error;
    ASSERT_EQ(vm.Next(&m, &error), Reader::Result::kMessage) << error;
    EXPECT_EQ(m.type, t);
    EXPECT_EQ(m.words, words);
  }
  // A file dropped on the window: its path.
  std::string path = "/home/u/Game \xC3\xA9.jad";
  std::vector<uint8_t> bytes = Encode(Type::kInstall, {}, std::vector<uint8_t>(path.begin(), path.end()));
  ASSERT_FALSE(bytes.empty());
  vm.Append(bytes.data(), bytes.size());
  Message m;
  std::string error;
  ASSERT_EQ(vm.Next(&m, &error), Reader::Result::kMessage) << error;
  EXPECT_EQ(m.type, Type::kInstall);
  EXPECT_EQ(std::string(m.tail.begin(), m.tail.end()), path);
}

// What the encoder refuses to build: wrong word counts, a tail that disagrees with its words.
TEST(CompanionProtocol, EncoderRefusesMisshapenMessages) {
  EXPECT_TRUE(Encode(Type::kKey, {1}).empty());
  EXPECT_TRUE(Encode(Type::kFrame, {0, 0, 2, 2}, std::vector<uint8_t>(7)).empty());
  EXPECT_TRUE(Encode(Type::kFrame, {0, 0, kMaxSide + 1, 1}, std::vector<uint8_t>((kMaxSide + 1) * 2)).empty());
  EXPECT_TRUE(Encode(Type::kPcm, {8000, 3, 16}, std::vector<uint8_t>(6)).empty());
  EXPECT_TRUE(Encode(Type::kTitle, {}, std::vector<uint8_t>(kMaxTitleBytes + 1, 'a')).empty());
  EXPECT_TRUE(Encode(Type::kInstall, {}).empty());  // no path
  EXPECT_TRUE(Encode(Type::kInstall, {}, std::vector<uint8_t>(kMaxPathBytes + 1, 'a')).empty());
  EXPECT_TRUE(Encode(Type(99), {}).empty());
}

// Malformed input: refused with its reason, and the reader stays refused (the link is dropped).
TEST(CompanionProtocol, RefusesMalformedMessages) {
  struct Case {
    const char* name;
    Direction direction;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"unknown type", Direction::kToVm, Header(99, 0, 0), "unexpected message type 99"},
      {"VM's type sent to the VM", Direction::kToVm, Words(Header(2, 0, 16), {0, 0, 0, 0}), "unexpected message FRAME"},
      {"companion's type sent to it", Direction::kToCompanion, Header(21, 0, 0), "unexpected message CLOSE"},
      {"reserved field", Direction::kToVm, Header(21, 1, 0), "CLOSE with reserved field 1"},
      {"short fixed payload", Direction::kToVm, Words(Header(17, 0, 4), {1}), "KEY of 4 bytes"},
      {"long fixed payload", Direction::kToVm, Words(Header(17, 0, 12), {1, 1, 1}), "KEY of 12 bytes"},
      {"ROTATE without its angle", Direction::kToVm, Header(22, 0, 0), "ROTATE of 0 bytes"},
      {"ROTATE sent to the companion", Direction::kToCompanion, Words(Header(22, 0, 4), {90}), "unexpected message ROTATE"},
      {"HELLO_BACK without flags (version 2)", Direction::kToVm, Words(Header(16, 0, 8), {kMagic, 2}), "HELLO_BACK of 8 bytes"},
      {"WAITED without its time", Direction::kToVm, Header(23, 0, 0), "WAITED of 0 bytes"},
      {"WAITED sent to the companion", Direction::kToCompanion, Words(Header(23, 0, 4), {10}), "unexpected message WAITED"},
      // Judged from the header alone: no payload needs to arrive.
      {"frame longer than any screen", Direction::kToCompanion, Header(2, 0, 0xFFFFFFF0u), "FRAME of 4294967280 bytes"},
      {"frame tail short", Direction::kToCompanion, Pad(Words(Header(2, 0, 16 + 6), {0, 0, 2, 2}), 6), "FRAME of 22 bytes"},
      {"frame larger than a screen", Direction::kToCompanion, Words(Header(2, 0, 16), {0, 0, kMaxSide + 1, 0}),
       "frame of 2049x0 is larger than a screen"},
      {"PCM of three channels", Direction::kToCompanion, Words(Header(5, 0, 12), {8000, 3, 16}), "PCM of 3 channels"},
      {"PCM at 0 Hz", Direction::kToCompanion, Words(Header(5, 0, 12), {0, 1, 16}), "PCM at 0 Hz"},
      {"PCM at 192001 Hz", Direction::kToCompanion, Words(Header(5, 0, 12), {192001, 1, 16}), "PCM at 192001 Hz"},
      {"PCM of half a sample frame", Direction::kToCompanion, Pad(Words(Header(5, 0, 14), {8000, 2, 16}), 2),
       "PCM tail of 2 bytes is not whole sample frames"},
      {"PCM over its limit", Direction::kToCompanion, Header(5, 0, 12 + kMaxPcmBytes + 4), "PCM of"},
      {"TITLE over its limit", Direction::kToCompanion, Header(6, 0, kMaxTitleBytes + 1), "TITLE of 257 bytes"},
      {"TITLE sent to the VM", Direction::kToVm, Header(6, 0, 0), "unexpected message TITLE"},
      {"FOREGROUND without its state", Direction::kToVm, Header(24, 0, 0), "FOREGROUND of 0 bytes"},
      {"INSTALL without a path", Direction::kToVm, Header(25, 0, 0), "INSTALL without a path"},
      {"INSTALL over its limit", Direction::kToVm, Header(25, 0, kMaxPathBytes + 1), "INSTALL of 4097 bytes"},
      {"INSTALL with a NUL in its path", Direction::kToVm, Words(Header(25, 0, 4), {0x00622F61}), "INSTALL with a NUL"},
      {"INSTALL sent to the companion", Direction::kToCompanion, Header(25, 0, 1), "unexpected message INSTALL"},
  };
  for (const Case& c : cases) {
    Reader reader(c.direction);
    reader.Append(c.bytes.data(), c.bytes.size());
    Message m;
    std::string error;
    ASSERT_EQ(reader.Next(&m, &error), Reader::Result::kMalformed) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    std::string again;
    EXPECT_EQ(reader.Next(&m, &again), Reader::Result::kMalformed) << c.name;
    EXPECT_EQ(again, error);
  }
}

}  // namespace
}  // namespace mivo::platform::companion

namespace mivo::platform::companion {
namespace {

// Damaged streams of either direction, in pieces of any size: every message the reader hands out
// is one the encoder would build (its words and tail agree), and once refused it stays refused.
TEST(CompanionProtocol, DamagedStreamsYieldOnlyWellFormedMessages) {
  std::vector<uint8_t> to_companion, to_vm;
  for (const std::vector<uint8_t>& m :
       {Encode(Type::kHello, {kMagic, kVersion, 240, 320}), Encode(Type::kFrame, {1, 2, 2, 1}, std::vector<uint8_t>(4, 7)),
        Encode(Type::kPcm, {22050, 2, 16}, std::vector<uint8_t>(16, 1)), Encode(Type::kTitle, {}, {'G', 'a', 'm', 'e'}),
        Encode(Type::kSize, {320, 240}), Encode(Type::kIdle, {5, 1})}) {
    to_companion.insert(to_companion.end(), m.begin(), m.end());
  }
  for (const std::vector<uint8_t>& m :
       {Encode(Type::kHelloBack, {kMagic, kVersion, 0}), Encode(Type::kKey, {0x25, 1}), Encode(Type::kPen, {1, 10, 20}),
        Encode(Type::kChar, {0xD83D}), Encode(Type::kInstall, {}, {'/', 'a', '.', 'j', 'a', 'd'}),
        Encode(Type::kWaited, {100}), Encode(Type::kRotate, {90})}) {
    to_vm.insert(to_vm.end(), m.begin(), m.end());
  }
  std::mt19937 rng(34);
  int messages = 0, refused = 0;
  for (int round = 0; round < testing::FuzzRounds(3000, 300000); ++round) {
    bool vm = (round & 1) != 0;
    std::vector<uint8_t> stream = vm ? to_vm : to_companion;
    testing::MutateBytes(rng, &stream);
    Reader reader(vm ? Direction::kToVm : Direction::kToCompanion);
    Reader::Result r = Reader::Result::kNeedMore;
    for (size_t at = 0; at < stream.size() && r != Reader::Result::kMalformed;) {
      size_t piece = std::min<size_t>(1 + rng() % 40, stream.size() - at);
      reader.Append(stream.data() + at, piece);
      at += piece;
      Message m;
      std::string error;
      while ((r = reader.Next(&m, &error)) == Reader::Result::kMessage) {
        ++messages;
        ASSERT_FALSE(Encode(m).empty()) << TypeName(uint16_t(m.type)) << " of " << m.words.size() << " words";
      }
      if (r == Reader::Result::kMalformed) {
        ++refused;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(reader.Next(&m, &error), Reader::Result::kMalformed);
      }
    }
  }
  EXPECT_GT(messages, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace mivo::platform::companion
