// The EventWord: the 32-bit event every native source hands to the VM's event queue, and the key
// map from virtual keys to MIDP key codes.
//
// Bits 0-3 hold the kind; the rest depends on it:
//   0 pen moved, 1 pen down, 2 pen up: x in bits 19-31, y in bits 6-18, pointer in bits 4-5
//   3 key pressed, 4 key released:     the MIDP key code, signed, in bits 4-31
//   6 stop the event dispatcher (the whole word is 6)
//   8 source event:                    source in bits 28-31, type in 24-27, value in 4-23
//   9 system event:                    value in bits 4-31
//   10-15 generic values in bits 4-31; 12 is a typed character
// The word -1 is never queued: the host takes it as its exit request.
#pragma once

#include <cstdint>

namespace mivo::host {

enum EventKind : int32_t {
  kEventPenMoved = 0,
  kEventPenDown = 1,
  kEventPenUp = 2,
  kEventKeyPressed = 3,
  kEventKeyReleased = 4,
  kEventStopDispatcher = 6,
  kEventSource = 8,
  kEventSystem = 9,
  kEventCharacter = 12,
};
constexpr int32_t kEventKindMask = 0xF;
constexpr int32_t kExitRequestWord = -1;
constexpr int32_t kStopDispatcherWord = kEventStopDispatcher;

// System-event values (bits 4-31 of a kind-9 word).
constexpr int32_t kSystemManagerRequest = 3;  // 0x39
constexpr int32_t kSystemHostTimer = 5;       // 0x59, the main-window timer fired
constexpr int32_t kSystemScreenMode = 6;      // + 256 x orientation state

// The application manager's requests: system event kSystemManagerRequest + 256 x request.
enum ManagerRequest : int32_t {
  kManagerSwitchScreen = 0,
  kManagerToBackground = 1,
  kManagerToForeground = 2,
  kManagerEndSession = 3,
  kManagerBackKey = 4,  // a back key no item or BACK command of the shown screen took
};

// MIDP key codes the key map produces.
enum MidpKey : int32_t {
  kKeyUp = -1,
  kKeyDown = -2,
  kKeyLeft = -3,
  kKeyRight = -4,
  kKeySelect = -5,
  kKeySoft1 = -6,
  kKeySoft2 = -7,
  kKeyClear = -8,
  kKeySend = -10,
  kKeyEnd = -11,
  kKeyStar = '*',
  kKeyPound = '#',
};

constexpr int32_t KindOf(int32_t word) { return word & kEventKindMask; }

constexpr int32_t KeyWord(int32_t kind, int32_t code) {
  return int32_t((uint32_t(code) & 0x0FFFFFFFu) << 4 | uint32_t(kind));
}
constexpr int32_t KeyPressWord(int32_t code) { return KeyWord(kEventKeyPressed, code); }
constexpr int32_t KeyReleaseWord(int32_t code) { return KeyWord(kEventKeyReleased, code); }
constexpr int32_t CharacterWord(int32_t code) { return KeyWord(kEventCharacter, code); }
constexpr int32_t KeyCodeOf(int32_t word) { return word >> 4; }  // arithmetic: codes are signed

constexpr int32_t PenWord(int32_t kind, int32_t pointer, int32_t x, int32_t y) {
  return int32_t((uint32_t(x) & 0x1FFFu) << 19 | (uint32_t(y) & 0x1FFFu) << 6 | (uint32_t(pointer) & 3u) << 4 |
                 uint32_t(kind));
}
constexpr int32_t PenXOf(int32_t word) { return int32_t(uint32_t(word) >> 19); }
constexpr int32_t PenYOf(int32_t word) { return (word >> 6) & 0x1FFF; }
constexpr int32_t PenPointerOf(int32_t word) { return (word >> 4) & 3; }

constexpr int32_t SourceWord(int32_t source, int32_t type, int32_t value) {
  return int32_t((uint32_t(source) & 15u) << 28 | (uint32_t(type) & 15u) << 24 | (uint32_t(value) & 0xFFFFFu) << 4 |
                 uint32_t(kEventSource));
}
constexpr int32_t SourceOf(int32_t word) { return int32_t(uint32_t(word) >> 28); }
constexpr int32_t SourceTypeOf(int32_t word) { return (word >> 24) & 15; }
constexpr int32_t SourceValueOf(int32_t word) { return (word >> 4) & 0xFFFFF; }

constexpr int32_t SystemWord(int32_t value) { return int32_t(uint32_t(value) << 4 | uint32_t(kEventSystem)); }
constexpr int32_t ManagerRequestWord(int32_t request) { return SystemWord(kSystemManagerRequest + 256 * request); }
// Screen rotation, states 0-3 for 0, 90, 180 and 270 degrees: 0x69, 0x1069, 0x2069, 0x3069.
constexpr int32_t RotationWord(int32_t state) { return SystemWord(kSystemScreenMode + 256 * state); }

// Generic value words accept kinds 10-15 only; false (nothing to post) for any other kind.
constexpr bool ValueWord(int32_t kind, int32_t value, int32_t* word) {
  if (kind < 10 || kind > 15) return false;
  *word = KeyWord(kind, value);
  return true;
}

// The key map, one table for both windows. MapNamedKey answers the MIDP code of a key that has
// one of its own (arrows, select, soft keys, clear, send and end, and F8 and F9 as star and
// pound), 0 for any other key: the form window's map, since a Canvas gets the digits and letters
// as the characters of their WM_CHAR. MapVirtualKey is the main window's map, whose key words
// carry the digits too: the named keys and the digits, where shift turns '3' into '#', '8' into
// '*' and other digits into nothing; 0 when the key is ignored.
int32_t MapNamedKey(uint32_t virtual_key);
int32_t MapVirtualKey(uint32_t virtual_key, bool shift_held);

// Codes the main window never posts: unmapped keys, both soft keys and clear.
constexpr bool IsPostedKeyCode(int32_t code) {
  return code != 0 && code != kKeySoft1 && code != kKeySoft2 && code != kKeyClear;
}

}  // namespace mivo::host
