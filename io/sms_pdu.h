// What the messaging layer puts around a message's payload: the segments of a long message,
// the user-data header (port addressing and concatenation) and the concatenation reference.
// Portable: the natives (io/sms_natives.cpp) and the host tests use it alike.
//
// Payloads arrive as the Java side makes them: GSM 7-bit as one septet per byte (an extension
// character is the escape 27 and its code), UCS-2 as two bytes per character, low byte first,
// 8-bit as bytes. A segment never splits an escape pair or a UTF-16 surrogate pair.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sms_spool.h"

namespace mivo::sms {

constexpr int32_t kMaxSegments = 255;  // the count field of the concatenation element is one byte
constexpr int32_t kNoPort = -1;

// Payload units per SMS (characters for the texts, bytes for 8-bit): a single SMS or each segment
// of a long one, without or with port addressing. -1 for an unknown coding.
int32_t SegmentUnits(int32_t coding, bool with_port, bool concatenated);

struct Segment {
  size_t offset;  // in payload bytes
  size_t length;
};

// The segments of a payload, in order; false when it needs more than kMaxSegments or the coding
// is unknown. An empty payload is one empty segment.
bool SplitPayload(int32_t coding, bool with_port, const uint8_t* payload, size_t length,
                  std::vector<Segment>* segments);

// The user-data header of one segment, without its length byte: 16-bit port addressing when the
// destination port is not kNoPort (a source port of kNoPort is sent as 0), then the 8-bit
// concatenation element when count is 2 or more. Empty when neither applies.
std::vector<uint8_t> BuildHeader(int32_t destination_port, int32_t source_port, int32_t reference,
                                 int32_t count, int32_t number);

struct HeaderInfo {
  int32_t destination_port = kNoPort;
  int32_t source_port = kNoPort;
  int32_t reference = -1;  // -1 without concatenation
  int32_t count = 1;
  int32_t number = 1;
};

// Reads a received header's elements in order: concatenation with 8- and 16-bit references,
// 8- and 16-bit ports; others are skipped by their length. The walk never leaves the header:
// an element running past its end, a known element of the wrong length, or a concatenation with
// count 0, number 0 or a number above the count refuses the header (false).
bool ParseHeader(const uint8_t* header, size_t length, HeaderInfo* info);

// The concatenation reference of the messages sent: 1 to 254, then 1 again.
class ReferenceCounter {
 public:
  int32_t current() const { return next_; }
  void Advance() { next_ = next_ >= 254 ? 1 : next_ + 1; }

 private:
  int32_t next_ = 1;
};

}  // namespace mivo::sms
