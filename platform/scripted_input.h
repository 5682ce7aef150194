// The headless front end's input source: keys, characters, pen and activation posted to a window
// as the phone's input driver would post them. Tests call it directly; scripts give it text.
//
// Script lines (blank lines and lines starting with '#' are skipped):
//   key-down KEY [COUNT]   WM_KEYDOWN; the repeat bit is set when the key is already down
//   key-up KEY             WM_KEYUP
//   key KEY                key-down then key-up
//   char C                 WM_CHAR of one character: a literal, or U+XXXX
//   pen-down X Y | pen-move X Y | pen-up X Y
//   activate | deactivate  WM_ACTIVATE
//   card-insert NAME | card-remove NAME   a storage card comes or goes (NAME runs to the line end)
//   wait MS                waits that many milliseconds of wall time (about 4.6 hours at most)
//   until idle             waits until the front end reports that everything settled
//   until splash-ended     the same, and no splash of the application manager is up: the run's
//                          first screen is shown (a splash's time-out is a sleeping thread,
//                          which "until idle" takes for settled)
//   until quiet            the same as "until idle", and no thread of the VM waits with a
//                          time-out (a sleep, a timed wait, an Alert's time-out): what was timed
//                          has happened
//   save NAME.png          saves the screen (NAME may not hold a '/' or start with '.')
//   rotate DEGREES         the user turns the phone to 0, 90, 180 or 270 degrees
//   dump maps|screen|item  asks the VM for its debug dump of the peer maps, the shown screen or
//                          the focused item (printed on the VM's console)
//   system-event N         the host's system event of variant N (0 switch, 1 background,
//                          2 foreground), as the phone's shell would send it
//   host-exit              the host's own exit request (as when its main window is destroyed)
// The front-end commands (from "until idle" on) need its hooks; without them they are refused.
// KEY is a virtual-key name (UP DOWN LEFT RIGHT RETURN ACTION BACK ESCAPE SHIFT F1..F12), a
// digit or capital letter (its own key code), or a number (0x26, 38).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/window.h"

namespace mivo::platform {

// What the front end running a script does for its waits and saves; false with *error fails the
// line.
struct ScriptHooks {
  std::function<void(int32_t ms)> wait;
  std::function<bool(std::string* error)> until_idle;
  std::function<bool(std::string* error)> until_splash_ended;
  std::function<bool(std::string* error)> until_quiet;
  std::function<bool(const std::string& name, std::string* error)> save;
  std::function<bool(int32_t degrees, std::string* error)> rotate;
  std::function<bool(const std::string& what, std::string* error)> dump;
  std::function<bool(uint32_t variant, std::string* error)> system_event;
  std::function<void()> host_exit;
  // True once the run has ended (the MIDlet or the host is gone): the script's remaining lines
  // are ignored.
  std::function<bool()> ended;
};

class ScriptedInput {
 public:
  explicit ScriptedInput(Hwnd target) : target_(target) {}

  void SetHooks(const ScriptHooks& hooks) { hooks_ = hooks; }
  // Posts what the phone's message loop adds to a key press: the WM_CHAR of a digit or letter key
  // (letters in lower case), and soft-key (F1, F2) releases as the shell's hot-key path gives
  // them, with a repeat count of 0.
  void SetTranslateKeys(bool on) { translate_ = on; }

  void KeyDown(uint32_t virtual_key, uint32_t repeat_count = 1);
  void KeyUp(uint32_t virtual_key);
  void Char(char16_t c);
  void PenDown(uint32_t x, uint32_t y);
  void PenMove(uint32_t x, uint32_t y);
  void PenUp(uint32_t x, uint32_t y);
  void Activate(bool active);

  // Runs a whole script, or its lines up to the run's end (hooks.ended). False on the first bad
  // line, with "line N: reason" in *error; the lines before it have been posted.
  bool Run(const std::string& script, std::string* error);

 private:
  bool RunLine(const std::string& line, std::string* error);

  bool RunFrontEndLine(const std::string& command, const std::string& a, const std::string& b, std::string* error,
                       bool* handled);

  Hwnd target_;
  bool down_[256] = {};
  bool translate_ = false;
  ScriptHooks hooks_;
};

// The milliseconds of a wait line's word; false with *error for what is not a number from 0 to
// the longest wait the window companion's protocol carries (companion::kMaxWaitMillis, about four
// and a half hours), which headless scripts share.
bool ParseWaitMillis(const std::string& word, uint32_t* out, std::string* error);

// Virtual-key code of a KEY word of a script; -1 when it names none.
int32_t ParseVirtualKey(const std::string& word);

}  // namespace mivo::platform
