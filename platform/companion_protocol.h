// The window companion's protocol: the messages that cross the local socket between the VM (the
// interactive front end, graphics/window_front_end.h) and the companion program that shows the
// screen in a desktop window (platform/companion/). platform/companion/PROTOCOL.md describes it
// for people; this header is the one definition both sides compile.
//
// A message is an 8-byte header {u16 type, u16 reserved = 0, u32 payload length} followed by the
// payload: a fixed number of u32 words, and for FRAME, PCM, TITLE and INSTALL a tail of bytes. Every number is
// little-endian. The reader checks a message whole before it answers it: a type the direction
// does not allow, a reserved field that is not 0, a length other than the type's, or a tail that
// disagrees with its words is malformed, and the connection is then dropped by its receiver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mivo::platform::companion {

constexpr uint32_t kMagic = 0x5756494D;  // "MIVW" as little-endian bytes
// 2: ROTATE; 3: HELLO_BACK's flags, WAITED; 4: TITLE, FOREGROUND; 5: INSTALL, IDLE_REQUEST's until
constexpr uint32_t kVersion = 5;
constexpr size_t kHeaderBytes = 8;
// A side of the screen: the framebuffer's own bound (platform/screen.h's kMaxScreenSide).
constexpr uint32_t kMaxSide = 2048;
// The longest PCM tail: a second of 48 kHz stereo 16-bit sound, with room to spare.
constexpr uint32_t kMaxPcmBytes = 256 * 1024;
// Sample rates a PCM message may carry (the media layer plays 8 kHz to 48 kHz).
constexpr uint32_t kMaxPcmRate = 192000;
// HELLO_BACK's flags. kHelloScripted: the companion plays a script, and the VM's animations move
// only by the waits it reports in WAITED (as in a scripted headless run), so its pictures are
// reproducible.
constexpr uint32_t kHelloScripted = 1;
constexpr uint32_t kHelloFlags = kHelloScripted;  // every flag this version knows
// The longest TITLE tail (UTF-8 bytes).
constexpr uint32_t kMaxTitleBytes = 256;
// The longest INSTALL tail (UTF-8 bytes): a host path, PATH_MAX.
constexpr uint32_t kMaxPathBytes = 4096;
// The longest wait a script line may ask for, and so a WAITED (about four and a half hours).
constexpr uint32_t kMaxWaitMillis = 0xFFFFFF;

enum class Type : uint16_t {
  // VM -> companion.
  kHello = 1,       // {magic, version, width, height}; a full FRAME follows
  kFrame = 2,       // {x, y, width, height} + width x height RGB565 pixels, rows top down
  kSize = 3,        // {width, height}: the screen changed size (rotation); it is black until framed
  kIdle = 4,        // {token, settled}: answers IDLE_REQUEST once every earlier frame was sent
  kPcm = 5,         // {sample rate, channels, bits per sample} + samples: the media layer's sound
  kTitle = 6,       // {} + UTF-8 text (at most kMaxTitleBytes): the name of what runs, for the title
  // Companion -> VM.
  kHelloBack = 16,  // {magic, version, flags (kHelloFlags)}
  kKey = 17,        // {virtual key (Windows code, below 256), action: 1 down, 0 up}
  kChar = 18,       // {UTF-16 code unit}
  kPen = 19,        // {action: 0 move, 1 down, 2 up, x, y} in screen pixels
  kIdleRequest = 20,  // {token, until (kUntilIdle or kUntilSplashEnded)}
  kClose = 21,      // {}: the window was closed; the VM ends the session
  kRotate = 22,     // {degrees: 0, 90, 180 or 270}: the user turned the phone
  kWaited = 23,     // {milliseconds, at most kMaxWaitMillis}: a scripted companion's wait ended
  kForeground = 24,  // {1: the window came to the foreground, 0: it went to the background}
  kInstall = 25,    // {} + UTF-8 host path (1 to kMaxPathBytes bytes) of a .jad or .jar dropped on the window
};

enum class Direction { kToCompanion, kToVm };

enum PenAction : uint32_t { kPenMove = 0, kPenDown = 1, kPenUp = 2 };

// What an IDLE_REQUEST waits for: the VM settled (a script's "until idle"), or settled with no
// splash of the application manager up ("until splash-ended": a run's first screen is shown).
enum IdleUntil : uint32_t { kUntilIdle = 0, kUntilSplashEnded = 1 };

struct Message {
  Type type = Type::kHello;
  std::vector<uint32_t> words;
  std::vector<uint8_t> tail;  // FRAME pixels, PCM samples, TITLE text, INSTALL path
};

// The encoded bytes of one message. The caller gives as many words as the type has (and, for
// FRAME, a tail of width x height x 2 bytes): anything else is a programming error and answers an
// empty vector.
std::vector<uint8_t> Encode(const Message& message);
std::vector<uint8_t> Encode(Type type, std::vector<uint32_t> words, std::vector<uint8_t> tail = {});

// Collects received bytes and hands out whole messages for one direction.
class Reader {
 public:
  explicit Reader(Direction incoming) : incoming_(incoming) {}

  void Append(const uint8_t* bytes, size_t count);

  enum class Result { kNeedMore, kMessage, kMalformed };
  // kMessage fills *out and consumes it; kMalformed fills *error and stays malformed (the
  // connection must be dropped). kNeedMore: nothing whole is buffered yet.
  Result Next(Message* out, std::string* error);

 private:
  Direction incoming_;
  std::vector<uint8_t> buffer_;
  size_t start_ = 0;
  std::string failure_;
};

// The name of a type for messages to people ("FRAME"); "type N" for an unknown one.
std::string TypeName(uint16_t type);

}  // namespace mivo::platform::companion
