/*
 * Turns messages into wire bytes and cuts a received byte stream back into checked messages. Both
 * ways work from one table that gives a type's direction, word count and kind of tail. Encode
 * checks a message against that table and the size limits before it writes anything. Reader
 * gathers bytes through Append, and Next hands out at most one message per call, so a caller
 * repeats it until it answers kNeedMore. Both share ExpectedTail's rules on the words, and a
 * malformed message is final for its Reader.
 */
#include "platform/companion_protocol.h"

#include <cstring>

namespace mivo::platform::companion {
namespace {

// kNone and kPixels have one exact length, which ExpectedTail computes; the other kinds vary in
// length up to a limit of their own.
enum class Tail { kNone, kPixels, kPcm, kText, kPath };

struct TypeInfo {
  Type type;
  Direction direction;
  uint32_t words;
  Tail tail;
  const char* name;
};

// The word counts must cover what ExpectedTail indexes without a check: words[3] for pixels,
// words[2] for PCM.
constexpr TypeInfo kTypes[] = {
    {Type::kHello, Direction::kToCompanion, 4, Tail::kNone, "HELLO"},
    {Type::kFrame, Direction::kToCompanion, 4, Tail::kPixels, "FRAME"},
    {Type::kSize, Direction::kToCompanion, 2, Tail::kNone, "SIZE"},
    {Type::kIdle, Direction::kToCompanion, 2, Tail::kNone, "IDLE"},
    {Type::kPcm, Direction::kToCompanion, 3, Tail::kPcm, "PCM"},
    {Type::kTitle, Direction::kToCompanion, 0, Tail::kText, "TITLE"},
    {Type::kHelloBack, Direction::kToVm, 3, Tail::kNone, "HELLO_BACK"},
    {Type::kKey, Direction::kToVm, 2, Tail::kNone, "KEY"},
    {Type::kChar, Direction::kToVm, 1, Tail::kNone, "CHAR"},
    {Type::kPen, Direction::kToVm, 3, Tail::kNone, "PEN"},
    {Type::kIdleRequest, Direction::kToVm, 2, Tail::kNone, "IDLE_REQUEST"},
    {Type::kClose, Direction::kToVm, 0, Tail::kNone, "CLOSE"},
    {Type::kRotate, Direction::kToVm, 1, Tail::kNone, "ROTATE"},
    {Type::kWaited, Direction::kToVm, 1, Tail::kNone, "WAITED"},
    {Type::kForeground, Direction::kToVm, 1, Tail::kNone, "FOREGROUND"},
    {Type::kInstall, Direction::kToVm, 0, Tail::kPath, "INSTALL"},
};

// The largest payload of any message: a full frame of the largest screen.
constexpr uint64_t kMaxPayload = 4 * 4 + uint64_t(kMaxSide) * kMaxSide * 2;

// Compares raw numbers, so a type straight from the wire can be looked up before it is known to be
// valid. The pointer goes into the constant table and stays good.
const TypeInfo* Find(uint16_t type) {
  for (const TypeInfo& t : kTypes) {
    if (uint16_t(t.type) == type) return &t;
  }
  return nullptr;
}

// Each byte is widened before its shift, so a top byte of 0x80 or more never shifts into the sign
// of an int.
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out->push_back(uint8_t(v >> shift));
}

// The tail's length as the words demand it; false when the words themselves are out of range.
bool ExpectedTail(const TypeInfo& t, const std::vector<uint32_t>& words, uint64_t* bytes, std::string* why) {
  switch (t.tail) {
    case Tail::kNone: *bytes = 0; return true;
    case Tail::kPixels: {
      uint32_t w = words[2], h = words[3];
      // Bounding both sides first keeps the product small, and a zero side passes with an empty
      // tail. A frame of 240x320 needs 240 * 320 * 2 = 153600 bytes.
      if (w > kMaxSide || h > kMaxSide) {
        *why = "frame of " + std::to_string(w) + "x" + std::to_string(h) + " is larger than a screen";
        return false;
      }
      *bytes = uint64_t(w) * h * 2;
      return true;
    }
    case Tail::kPcm: {
      uint32_t rate = words[0], channels = words[1], bits = words[2];
      // The reader divides by the frame size made from these two words, so neither may be zero.
      if (channels < 1 || channels > 2 || (bits != 8 && bits != 16)) {
        *why = "PCM of " + std::to_string(channels) + " channels and " + std::to_string(bits) + " bits";
        return false;
      }
      if (rate < 1 || rate > kMaxPcmRate) {
        *why = "PCM at " + std::to_string(rate) + " Hz";
        return false;
      }
      *bytes = UINT64_MAX;  // any whole number of sample frames up to the limit
      return true;
    }
    case Tail::kText:
    case Tail::kPath: *bytes = UINT64_MAX; return true;  // any length up to the limit
  }
  // Each Tail value returns inside the switch; only a value outside the enumeration gets here.
  return false;
}

}  // namespace

std::string TypeName(uint16_t type) {
  const TypeInfo* t = Find(type);
  return t != nullptr ? t->name : "type " + std::to_string(type);
}

std::vector<uint8_t> Encode(const Message& message) {
  const TypeInfo* t = Find(uint16_t(message.type));
  // The word count has to be checked before ExpectedTail, which reads the words by index.
  if (t == nullptr || message.words.size() != t->words) return {};
  uint64_t tail = 0;
  std::string why;
  if (!ExpectedTail(*t, message.words, &tail, &why)) return {};
  // Variable tails are held to their own limit here, because ExpectedTail answers only UINT64_MAX
  // for them; a path must also not be empty. Pixels and tailless types must match the computed
  // length exactly.
  bool tail_fits = t->tail == Tail::kPcm    ? message.tail.size() <= kMaxPcmBytes
                   : t->tail == Tail::kText ? message.tail.size() <= kMaxTitleBytes
                   : t->tail == Tail::kPath ? !message.tail.empty() && message.tail.size() <= kMaxPathBytes
                                            : message.tail.size() == tail;
  if (!tail_fits) return {};
  std::vector<uint8_t> out;
  out.reserve(kHeaderBytes + t->words * 4 + message.tail.size());
  uint16_t type = uint16_t(message.type);
  out.push_back(uint8_t(type));
  out.push_back(uint8_t(type >> 8));
  out.push_back(0);
  out.push_back(0);
  // The length leaves out the header: a 2x3 FRAME has 4 words and 12 bytes of pixels, so 28 is
  // written.
  PutU32(&out, uint32_t(t->words * 4 + message.tail.size()));
  for (uint32_t w : message.words) PutU32(&out, w);
  out.insert(out.end(), message.tail.begin(), message.tail.end());
  return out;
}

std::vector<uint8_t> Encode(Type type, std::vector<uint32_t> words, std::vector<uint8_t> tail) {
  Message m;
  m.type = type;
  m.words = std::move(words);
  m.tail = std::move(tail);
  return Encode(m);
}

void Reader::Append(const uint8_t* bytes, size_t count) {
  // Drop what was consumed before growing, so a long session keeps one message's worth.
  if (start_ > 0 && start_ == buffer_.size()) {
    // With nothing left unread, clearing moves no bytes.
    buffer_.clear();
    start_ = 0;
  } else if (start_ > 65536) {
    // Erasing shifts the unread bytes to the front, so it waits until more than 64 KiB is consumed
    // instead of running for each message.
    buffer_.erase(buffer_.begin(), buffer_.begin() + ptrdiff_t(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes, bytes + count);
}

// Works on the unread bytes from start_ on. *out is written only after the last check, so it keeps
// its old value on kNeedMore and kMalformed.
Reader::Result Reader::Next(Message* out, std::string* error) {
  if (!failure_.empty()) {
    *error = failure_;
    return Result::kMalformed;
  }
  auto fail = [&](const std::string& why) {
    // Remembering the reason makes each later call give the same answer: after a bad header or
    // length there is no telling where the next message begins.
    failure_ = why;
    *error = why;
    return Result::kMalformed;
  };
  size_t have = buffer_.size() - start_;
  if (have < kHeaderBytes) return Result::kNeedMore;
  const uint8_t* p = buffer_.data() + start_;
  uint16_t type = uint16_t(p[0] | p[1] << 8);
  uint16_t reserved = uint16_t(p[2] | p[3] << 8);
  uint32_t length = ReadU32(p + 4);
  const TypeInfo* t = Find(type);
  // A known type going the wrong way is refused like an unknown one: a reader for kToVm rejects
  // FRAME.
  if (t == nullptr || t->direction != incoming_) return fail("unexpected message " + TypeName(type));
  if (reserved != 0) return fail(TypeName(type) + " with reserved field " + std::to_string(reserved));
  // Judge the length from the header alone, before waiting for a payload that may never come.
  uint64_t fixed = uint64_t(t->words) * 4;
  uint64_t limit = t->tail == Tail::kNone   ? fixed
                   : t->tail == Tail::kPcm  ? fixed + kMaxPcmBytes
                   : t->tail == Tail::kText ? fixed + kMaxTitleBytes
                   : t->tail == Tail::kPath ? fixed + kMaxPathBytes
                                            : fixed + kMaxPayload;
  // For a type without a tail the limit equals the fixed part, so KEY with its two words must say
  // exactly 8. TITLE may say 0 to 256.
  if (length < fixed || length > limit) {
    return fail(TypeName(type) + " of " + std::to_string(length) + " bytes");
  }
  // Nothing is consumed here, so the next call reads the same header again once more bytes have
  // come.
  if (have < kHeaderBytes + length) return Result::kNeedMore;
  std::vector<uint32_t> words(t->words);
  for (uint32_t i = 0; i < t->words; ++i) words[i] = ReadU32(p + kHeaderBytes + 4 * i);
  uint64_t tail = 0;
  std::string why;
  if (!ExpectedTail(*t, words, &tail, &why)) return fail(why);
  uint64_t got = length - fixed;
  if (t->tail == Tail::kPcm) {
    // ExpectedTail has passed the channels and bits, so this is 1, 2 or 4. For 16-bit stereo it is
    // 2 * 16 / 8 = 4, and a tail of 10 bytes is refused.
    uint32_t frame_bytes = words[1] * words[2] / 8;
    if (got % frame_bytes != 0) return fail("PCM tail of " + std::to_string(got) + " bytes is not whole sample frames");
  } else if (t->tail == Tail::kText) {
    // The length was judged above.
  } else if (t->tail == Tail::kPath) {
    if (got == 0) return fail(TypeName(type) + " without a path");
    // A NUL would end the path early wherever it is used as a C string.
    if (std::memchr(p + kHeaderBytes + fixed, 0, size_t(got)) != nullptr) return fail(TypeName(type) + " with a NUL in its path");
  } else if (got != tail) {
    return fail(TypeName(type) + " of " + std::to_string(length) + " bytes");
  }
  out->type = t->type;
  out->words = std::move(words);
  const uint8_t* tail_start = p + kHeaderBytes + fixed;
  out->tail.assign(tail_start, tail_start + got);
  // Only the position moves; the bytes stay in the buffer until a later Append drops them.
  start_ += kHeaderBytes + length;
  return Result::kMessage;
}

}  // namespace mivo::platform::companion
