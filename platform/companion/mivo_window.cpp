// mivo-window: the window companion. Shows the VM's screen in a desktop window and sends the
// keyboard and the mouse (as the pen) back to the VM, over the local socket of
// platform/companion_protocol.h (PROTOCOL.md beside this file). The window opens at the largest
// whole-number scale that fits the display (or --scale, when that fits) and may be resized or
// maximised: the screen is scaled to fit with its aspect kept (whole-number scales stay crisp).
// Its title is the name of the suite that runs. Minimising it or moving to another window sends
// the VM to the background (the MIDlets are paused); coming back brings it to the foreground. A
// .jad or .jar dropped on the window is installed through the manager's screens, as a second
// start's -ginstall is.
//
//   mivo-window --socket PATH [--scale N] [--wait-seconds N] [--script FILE] [--shot-dir DIR]
//   mivo-window --check-display    (status 0 when a window can open here, else 1 and the reason)
//
// The VM listens at PATH; the companion connects (trying again for up to --wait-seconds, default
// 60, while the VM starts). Closing the window asks the VM to end the session; the companion ends
// when the VM closes the connection. A message the companion cannot accept ends it with status 1.
//
// --script plays input as if typed and clicked, through the same translation as the keyboard and
// the mouse, one command a line (the headless front end's script language, platform/
// scripted_input.h): key-down KEY, key-up KEY, key KEY, char C, pen-down X Y, pen-move X Y, pen-up
// X Y (screen pixels), wait MS, until idle (the VM settled and sent its screen), until
// splash-ended (the same, and no splash of the manager is up), save NAME.png
// (the screen as received, byte for byte what the headless front end saves), save-window NAME.png
// (the window's scaled pixels), rotate DEGREES (the user turns the phone to 0, 90, 180 or 270
// degrees, as Ctrl+R turns it a quarter further), drop PATH (as a file dropped on the window) and
// close (as the window's close button). Files
// go to --shot-dir (default: the current folder). The window takes the shape the VM's screen
// turns to, at the scale it had.
//
// The VM's sound (PCM messages) plays on the desktop's audio device, opened for each new format;
// without one the window plays nothing and says so once. At the end the companion says how many
// bytes of sound it played, when it played any, in the developer's log (MIVO_LOG=1).
#include <SDL.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/companion_protocol.h"
#include "platform/local_socket.h"
#include "platform/screen.h"
#include "platform/scripted_input.h"
#include "platform/utf8_char.h"
#include "platform/whole_file.h"
#include "platform/window.h"
#include "records/switches.h"

namespace {

namespace wire = mivo::platform::companion;
namespace pf = mivo::platform;

constexpr int kMaxScale = 8;
// Room left for the window's frame and title bar when the opening scale is chosen.
constexpr int kFrameAllowance = 64;
constexpr int kLoopMillis = 10;
constexpr int kCloseWaitMillis = 10000;  // after CLOSE, how long the VM has to end the connection
constexpr int kWriteMillis = 5000;

[[noreturn]] void Die(int status, const std::string& why) {
  std::fprintf(stderr, "mivo-window: %s\n", why.c_str());
  std::exit(status);
}

// The keyboard: SDL key (with Shift or not) to the phone's virtual key. The first row naming a
// virtual key is the one a script's KEY becomes.
struct KeyRow {
  SDL_Keycode sdl;
  bool shifted;  // only with Shift held
  uint32_t vk;
};
std::vector<KeyRow> KeyRows() {
  std::vector<KeyRow> rows = {
      {SDLK_UP, false, pf::kVkUp},         {SDLK_DOWN, false, pf::kVkDown},
      {SDLK_LEFT, false, pf::kVkLeft},     {SDLK_RIGHT, false, pf::kVkRight},
      {SDLK_RETURN, false, pf::kVkReturn}, {SDLK_KP_ENTER, false, pf::kVkReturn},
      {SDLK_ESCAPE, false, pf::kVkEscape}, {SDLK_BACKSPACE, false, pf::kVkBack},
  };
  for (int i = 0; i < 12; ++i) rows.push_back({SDL_Keycode(SDLK_F1 + i), false, uint32_t(pf::kVkF1 + i)});
  // '*' and '#' are the phone's F8 and F9.
  rows.push_back({SDLK_8, true, pf::kVkF8});
  rows.push_back({SDLK_3, true, pf::kVkF9});
  rows.push_back({SDLK_ASTERISK, false, pf::kVkF8});
  rows.push_back({SDLK_KP_MULTIPLY, false, pf::kVkF8});
  rows.push_back({SDLK_HASH, false, pf::kVkF9});
  for (int i = 0; i < 10; ++i) rows.push_back({SDL_Keycode(SDLK_0 + i), false, uint32_t('0' + i)});
  rows.push_back({SDLK_KP_0, false, '0'});
  for (int i = 0; i < 9; ++i) rows.push_back({SDL_Keycode(SDLK_KP_1 + i), false, uint32_t('1' + i)});
  for (int i = 0; i < 26; ++i) rows.push_back({SDL_Keycode(SDLK_a + i), false, uint32_t('A' + i)});
  return rows;
}
const std::vector<KeyRow> kKeys = KeyRows();

uint32_t VirtualKeyOf(SDL_Keycode sym, bool shift) {
  for (const KeyRow& k : kKeys) {
    if (k.sdl == sym && (!k.shifted || shift)) return k.vk;
  }
  return 0;
}

// The character the VM types for a phone key the window sent (a digit, a letter in lower case,
// '*' and '#'), 0 for a key that types none.
uint32_t CharacterOfKey(uint32_t vk) {
  if (vk >= '0' && vk <= '9') return vk;
  if (vk >= 'A' && vk <= 'Z') return vk + ('a' - 'A');
  if (vk == pf::kVkF8) return '*';
  if (vk == pf::kVkF9) return '#';
  return 0;
}

// A letter or digit key held with Shift (or a letter under Caps Lock) types another character
// than the phone's key would (a capital, '@', '!'...): it goes as that character, from the text
// the keyboard typed, and not as the key.
bool TypesOtherCharacter(uint32_t vk, Uint16 mod) {
  bool letter = vk >= 'A' && vk <= 'Z', digit = vk >= '0' && vk <= '9';
  return (letter && (mod & (KMOD_SHIFT | KMOD_CAPS)) != 0) || (digit && (mod & KMOD_SHIFT) != 0);
}

const KeyRow* RowOfVirtualKey(uint32_t vk) {
  for (const KeyRow& k : kKeys) {
    if (k.vk == vk) return &k;
  }
  return nullptr;
}

// The largest whole-number factor whose window (with its frame) fits the desktop, at least 1; 0
// when the desktop cannot say.
int LargestFittingScale(int width, int height, SDL_Rect* usable) {
  if (SDL_GetDisplayUsableBounds(0, usable) != 0) return 0;
  for (int s = kMaxScale; s > 1; --s) {
    if (width * s <= usable->w && height * s + kFrameAllowance <= usable->h) return s;
  }
  return 1;
}

// Standard error closed for the length of a call: the sound library prints its attempts there
// (a machine without a sound card gets several lines of them), and the companion says the one
// thing that matters itself.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

// The VM's sound, queued on an SDL audio device opened for its format (SDL converts it to what
// the device takes); a new format reopens the device.
class Sound {
 public:
  Sound() = default;
  ~Sound() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
  }
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  void Play(uint32_t rate, uint32_t channels, uint32_t bits, const std::vector<uint8_t>& samples) {
    if (failed_ || samples.empty()) return;
    if (device_ == 0 || rate != rate_ || channels != channels_ || bits != bits_) {
      if (!Open(rate, channels, bits)) return;
    }
    if (SDL_QueueAudio(device_, samples.data(), Uint32(samples.size())) != 0) {
      Fail(SDL_GetError());
      return;
    }
    played_ += samples.size();
  }

  uint64_t played() const { return played_; }

 private:
  bool Open(uint32_t rate, uint32_t channels, uint32_t bits) {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    bool started;
    {
      QuietStderr quiet;
      started = SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    if (!started) {
      Fail(SDL_GetError());
      return false;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = int(rate);
    want.format = bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;  // the media layer's 8-bit sound is unsigned
    want.channels = Uint8(channels);
    want.samples = 1024;
    {
      QuietStderr quiet;
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    }
    if (device_ == 0) {
      Fail(SDL_GetError());
      return false;
    }
    rate_ = rate, channels_ = channels, bits_ = bits;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Fail(const char* why) {
    failed_ = true;
    std::fprintf(stderr, "mivo-window: no sound: %s\n", why);
  }

  SDL_AudioDeviceID device_ = 0;
  uint32_t rate_ = 0, channels_ = 0, bits_ = 0;
  bool failed_ = false;
  uint64_t played_ = 0;
};

class Companion {
 public:
  Companion(int fd, int scale, const std::string& shot_dir) : fd_(fd), scale_(scale), shot_dir_(shot_dir) {}
  ~Companion() {
    if (scaled_ != nullptr) SDL_FreeSurface(scaled_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
  }
  Companion(const Companion&) = delete;
  Companion& operator=(const Companion&) = delete;

  uint64_t sound_played() const { return sound_.played(); }

  void Greet() {
    if (greeted_) return;
    // A script's waits set the pace of the VM's animations, so its pictures match a headless run.
    uint32_t flags = script_.empty() ? 0 : wire::kHelloScripted;
    Send(wire::Encode(wire::Type::kHelloBack, {wire::kMagic, wire::kVersion, flags}));
    wire::Message m;
    while (!Receive(&m, -1)) {
    }
    if (m.type != wire::Type::kHello) Die(1, "the VM sent " + wire::TypeName(uint16_t(m.type)) + " before HELLO");
    if (m.words[0] != wire::kMagic || m.words[1] != wire::kVersion) {
      Die(1, "the VM speaks protocol version " + std::to_string(m.words[1]) + ", this window " +
                 std::to_string(wire::kVersion));
    }
    if (!ValidSize(m.words[2], m.words[3])) Die(1, "the VM's screen is " + SizeText(m.words[2], m.words[3]));
    Resize(int(m.words[2]), int(m.words[3]));
  }

  void LoadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) Die(2, "cannot read the script " + path);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      script_.push_back(line);
    }
  }

  // Runs until the VM closes the connection (status 0) or a refusal ends the program.
  int Run() {
    char_event_ = SDL_RegisterEvents(1);
    Greet();
    for (;;) {
      // Wait a little for the first message, then take only what already arrived, so a stream
      // of frames never starves the window's own events.
      wire::Message m;
      for (int timeout = kLoopMillis; Receive(&m, timeout); timeout = 0) Apply(m);
      if (vm_left_) return 0;
      StepScript();
      SDL_Event e;
      while (SDL_PollEvent(&e)) Handle(e);
      if (closing_ && SDL_GetTicks() - close_ticks_ > Uint32(kCloseWaitMillis)) Die(1, "the VM did not end after CLOSE");
      if (dirty_) Present();
    }
  }

 private:
  static bool ValidSize(uint32_t w, uint32_t h) { return w >= 1 && h >= 1 && w <= wire::kMaxSide && h <= wire::kMaxSide; }
  static std::string SizeText(uint32_t w, uint32_t h) { return std::to_string(w) + "x" + std::to_string(h); }

  void Send(const std::vector<uint8_t>& bytes) {
    if (!pf::WriteAll(fd_, bytes.data(), bytes.size(), kWriteMillis)) {
      // The VM went away: nothing is left to show.
      vm_left_ = true;
    }
  }

  // One whole message, waiting at most timeout_ms (-1: for ever) for the first bytes; false when
  // none is whole yet. The VM's end of the connection sets vm_left_.
  bool Receive(wire::Message* out, int timeout_ms) {
    for (;;) {
      std::string error;
      wire::Reader::Result r = reader_.Next(out, &error);
      if (r == wire::Reader::Result::kMessage) return true;
      if (r == wire::Reader::Result::kMalformed) Die(1, "refused the VM's message: " + error);
      if (vm_left_) return false;
      pollfd pfd{fd_, POLLIN, 0};
      if (poll(&pfd, 1, timeout_ms) <= 0) return false;
      uint8_t buf[65536];
      ssize_t n = read(fd_, buf, sizeof(buf));
      if (n <= 0) {
        if (!greeted_) Die(1, "the VM closed the connection before HELLO");
        vm_left_ = true;
        return false;
      }
      reader_.Append(buf, size_t(n));
      timeout_ms = 0;
    }
  }

  void Apply(const wire::Message& m) {
    const std::vector<uint32_t>& w = m.words;
    switch (m.type) {
      case wire::Type::kFrame: {
        uint64_t right = uint64_t(w[0]) + w[2], bottom = uint64_t(w[1]) + w[3];
        if (right > uint64_t(width_) || bottom > uint64_t(height_)) {
          Die(1, "refused the VM's message: FRAME " + SizeText(w[2], w[3]) + " at (" + std::to_string(w[0]) + ", " +
                     std::to_string(w[1]) + ") outside the screen of " + SizeText(width_, height_));
        }
        for (uint32_t row = 0; row < w[3]; ++row) {
          for (uint32_t col = 0; col < w[2]; ++col) {
            size_t at = (size_t(row) * w[2] + col) * 2;
            fb_[size_t(w[1] + row) * width_ + w[0] + col] = uint16_t(m.tail[at] | m.tail[at + 1] << 8);
          }
        }
        dirty_ = true;
        return;
      }
      case wire::Type::kSize:
        if (!ValidSize(w[0], w[1])) Die(1, "refused the VM's message: SIZE " + SizeText(w[0], w[1]));
        Resize(int(w[0]), int(w[1]));
        return;
      case wire::Type::kIdle:
        if (waiting_idle_ && w[0] == idle_token_) {
          waiting_idle_ = false;
          if (w[1] == 0) std::fprintf(stderr, "mivo-window: the VM did not settle\n");
        }
        return;
      case wire::Type::kPcm: sound_.Play(w[0], w[1], w[2], m.tail); return;
      case wire::Type::kTitle:
        title_.assign(m.tail.begin(), m.tail.end());
        if (window_ != nullptr) SDL_SetWindowTitle(window_, WindowTitle().c_str());
        return;
      default: Die(1, "refused the VM's message: a second " + wire::TypeName(uint16_t(m.type)));
    }
  }

  // "NAME - mivo" while a suite runs, "mivo" for the manager.
  std::string WindowTitle() const { return title_.empty() ? "mivo" : title_ + " - mivo"; }

  // The VM's screen took this size (the first time, or a rotation): the window opens, or keeps
  // its scale factor for the new shape.
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
    fb_.assign(size_t(width) * height, 0);
    if (window_ == nullptr) {
      SDL_Rect usable;
      int fit = LargestFittingScale(width, height, &usable);
      if (scale_ == 0) {
        scale_ = fit > 0 ? fit : 2;
      } else if (fit > 0 && scale_ > fit) {
        std::fprintf(stderr,
                     "mivo-window: scale %d does not fit the display (%dx%d); opening at scale %d (the window can be resized)\n",
                     scale_, usable.w, usable.h, fit);
        scale_ = fit;
      }
      window_ = SDL_CreateWindow(WindowTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 width * scale_, height * scale_, SDL_WINDOW_RESIZABLE);
      if (window_ == nullptr) Die(1, std::string("cannot open a window: ") + SDL_GetError());
    } else {
      // A turn keeps the scale the user left the window at (resized or not): the window takes the
      // turned shape at that scale. The new minimum goes first, or the old shape's would stretch
      // the new one.
      SDL_SetWindowMinimumSize(window_, width, height);
      SDL_SetWindowSize(window_, std::max(width, int(std::lround(width * fit_))),
                        std::max(height, int(std::lround(height * fit_))));
    }
    SDL_SetWindowMinimumSize(window_, width, height);
    greeted_ = true;
    Layout();
  }

  // Where the screen goes in the window as it is now: scaled to fit, its aspect kept, centred.
  // The screen is widened to the largest whole-number scale that fits (crisp), then stretched to
  // the rest when the window's size is not a whole multiple.
  void Layout() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    double fit = std::min(double(ww) / width_, double(wh) / height_);
    if (!(fit > 0)) fit = 1;
    fit_ = fit;
    int scale = std::max(1, int(std::floor(fit + 1e-9)));
    view_.w = std::max(1, int(std::lround(width_ * fit)));
    view_.h = std::max(1, int(std::lround(height_ * fit)));
    view_.x = (ww - view_.w) / 2;
    view_.y = (wh - view_.h) / 2;
    if (scaled_ == nullptr || scale != scale_ || scaled_->w != width_ * scale || scaled_->h != height_ * scale) {
      scale_ = scale;
      if (scaled_ != nullptr) SDL_FreeSurface(scaled_);
      scaled_ = SDL_CreateRGBSurfaceWithFormat(0, width_ * scale_, height_ * scale_, 32, SDL_PIXELFORMAT_ARGB8888);
      if (scaled_ == nullptr) Die(1, std::string("cannot make the window's pixels: ") + SDL_GetError());
    }
    dirty_ = true;
  }

  // The screen scaled into the window: each pixel a scale x scale block, 5 and 6 bits widened to 8
  // the way the headless PNG does it.
  void Present() {
    dirty_ = false;
    auto* out = static_cast<uint8_t*>(scaled_->pixels);
    for (int y = 0; y < height_; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(out + size_t(y) * scale_ * scaled_->pitch);
      for (int x = 0; x < width_; ++x) {
        uint16_t p = fb_[size_t(y) * width_ + x];
        uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
        uint32_t argb = 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
        for (int i = 0; i < scale_; ++i) row[x * scale_ + i] = argb;
      }
      for (int i = 1; i < scale_; ++i) {
        std::memcpy(out + (size_t(y) * scale_ + i) * scaled_->pitch, row, size_t(width_) * scale_ * 4);
      }
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) Die(1, std::string("no window surface: ") + SDL_GetError());
    SDL_Rect view = view_;
    if (view.w != surface->w || view.h != surface->h) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (view.w == scaled_->w && view.h == scaled_->h) {
      SDL_BlitSurface(scaled_, nullptr, surface, &view);
    } else {
      SDL_BlitScaled(scaled_, nullptr, surface, &view);
    }
    SDL_UpdateWindowSurface(window_);
  }

  // Minimised or behind another window: the VM goes to the background (its MIDlets pause) until
  // the window comes back. Only changes are sent.
  void SetForeground(bool foreground) {
    if (foreground == foreground_) return;
    foreground_ = foreground;
    Send(wire::Encode(wire::Type::kForeground, {foreground ? 1u : 0u}));
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        if (!closing_) {
          closing_ = true;
          close_ticks_ = SDL_GetTicks();
          Send(wire::Encode(wire::Type::kClose, {}));
        }
        return;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED: dirty_ = true; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: Layout(); break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
          case SDL_WINDOWEVENT_FOCUS_LOST: SetForeground(false); break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_FOCUS_GAINED: SetForeground(true); break;
          default: break;
        }
        return;
      case SDL_KEYDOWN: {
        if (e.key.keysym.sym == SDLK_r && (e.key.keysym.mod & KMOD_CTRL) != 0) {
          if (e.key.repeat == 0) Rotate((orientation_ + 90) % 360);
          return;
        }
        uint32_t vk = VirtualKeyOf(e.key.keysym.sym, (e.key.keysym.mod & KMOD_SHIFT) != 0);
        if (vk == 0 || TypesOtherCharacter(vk, e.key.keysym.mod)) return;
        // The key that goes up is the one that went down, whatever Shift did meanwhile.
        held_[e.key.keysym.scancode] = vk;
        key_typed_ = CharacterOfKey(vk);
        Send(wire::Encode(wire::Type::kKey, {vk, 1}));
        return;
      }
      case SDL_TEXTINPUT:
        Typed(e.text.text);
        return;
      case SDL_DROPFILE:
        Dropped(e.drop.file);
        SDL_free(e.drop.file);
        return;
      case SDL_KEYUP: {
        auto it = held_.find(e.key.keysym.scancode);
        if (it == held_.end()) return;
        Send(wire::Encode(wire::Type::kKey, {it->second, 0}));
        held_.erase(it);
        return;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) return;
        pen_down_ = true;
        SendPen(wire::kPenDown, e.button.x, e.button.y);
        return;
      case SDL_MOUSEMOTION:
        if (pen_down_) SendPen(wire::kPenMove, e.motion.x, e.motion.y);
        return;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !pen_down_) return;
        pen_down_ = false;
        SendPen(wire::kPenUp, e.button.x, e.button.y);
        return;
      default:
        if (e.type == char_event_) Send(wire::Encode(wire::Type::kChar, {uint32_t(e.user.code)}));
        return;
    }
  }

  // Text the keyboard typed: each character goes to the VM, except the one the last key sent
  // already types there (a digit, a small letter, '*', '#'), so nothing comes twice. Space,
  // punctuation, capitals and the letters of other layouts come this way only; a character beyond
  // the 16-bit ones (an emoji an input method typed) as the two CHARs of its surrogate pair.
  void Typed(const char* utf8) {
    const auto* b = reinterpret_cast<const unsigned char*>(utf8);
    for (size_t i = 0; b[i] != 0;) {
      uint32_t c;
      size_t n = pf::DecodeUtf8(b + i, &c);
      if (n == 0) {
        // Broken: skipped.
        for (n = 1; b[i + n] != 0 && (b[i + n] & 0xC0) == 0x80; ++n) {
        }
        i += n;
        continue;
      }
      i += n;
      if (c == key_typed_) {
        key_typed_ = 0;
        continue;
      }
      key_typed_ = 0;
      if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) continue;  // controls, lone halves
      char16_t units[2];
      for (int k = 0, n_units = pf::Utf16Units(c, units); k < n_units; ++k) {
        Send(wire::Encode(wire::Type::kChar, {uint32_t(units[k])}));
      }
    }
  }

  // A file dropped on the window: a .jad or .jar goes to the VM to install (by its absolute path:
  // the VM's working folder may differ); anything else is named and left.
  void Dropped(const char* file) {
    if (file == nullptr || *file == '\0') return;
    std::string path = file;
    char resolved[PATH_MAX];
    if (realpath(file, resolved) != nullptr) {
      path = resolved;
    } else if (path[0] != '/' && getcwd(resolved, sizeof(resolved)) != nullptr) {
      path = std::string(resolved) + "/" + path;  // the VM names a missing file itself
    }
    std::string lower = path;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    bool suite = lower.size() > 4 && (lower.compare(lower.size() - 4, 4, ".jad") == 0 ||
                                      lower.compare(lower.size() - 4, 4, ".jar") == 0);
    if (!suite || path.size() > wire::kMaxPathBytes) {
      std::fprintf(stderr, "mivo-window: %s is no .jad or .jar; nothing to install\n", path.c_str());
      return;
    }
    Send(wire::Encode(wire::Type::kInstall, {}, std::vector<uint8_t>(path.begin(), path.end())));
  }

  // Window pixels to screen pixels, held inside the screen (a drag may leave it).
  void SendPen(uint32_t action, int wx, int wy) {
    int x = std::min(std::max(int(std::floor(double(wx - view_.x) * width_ / view_.w)), 0), width_ - 1);
    int y = std::min(std::max(int(std::floor(double(wy - view_.y) * height_ / view_.h)), 0), height_ - 1);
    if (action == wire::kPenMove && x == pen_x_ && y == pen_y_) return;
    pen_x_ = x;
    pen_y_ = y;
    Send(wire::Encode(wire::Type::kPen, {action, uint32_t(x), uint32_t(y)}));
  }

  // --- the script ---

  void Push(SDL_Event e) {
    if (SDL_PushEvent(&e) < 0) Die(1, std::string("cannot queue input: ") + SDL_GetError());
  }

  void PushKey(const KeyRow& k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k.sdl;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k.sdl);
    e.key.keysym.mod = k.shifted ? KMOD_LSHIFT : KMOD_NONE;
    Push(e);
  }

  void PushPen(const std::string& command, int x, int y) {
    SDL_Event e{};
    // The middle of the screen pixel in the window.
    int wx = view_.x + int((2 * int64_t(x) + 1) * view_.w / (2 * width_));
    int wy = view_.y + int((2 * int64_t(y) + 1) * view_.h / (2 * height_));
    if (command == "pen-move") {
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = SDL_GetWindowID(window_);
      e.motion.state = SDL_BUTTON_LMASK;
      e.motion.x = wx;
      e.motion.y = wy;
    } else {
      e.type = command == "pen-down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.windowID = SDL_GetWindowID(window_);
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = command == "pen-down" ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = wx;
      e.button.y = wy;
    }
    Push(e);
  }

  [[noreturn]] void ScriptError(const std::string& why) { Die(2, "script line " + std::to_string(line_) + ": " + why); }

  static bool Number(const std::string& word, uint32_t limit, uint32_t* out) {
    if (word.empty()) return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(word.c_str(), &end, 0);
    if (*end != '\0' || v > limit) return false;
    *out = uint32_t(v);
    return true;
  }

  // One UTF-8 character (the whole word) or U+XXXX, as its UTF-16 units (two for one beyond
  // U+FFFF, as typing sends it); 0 for a word that is neither.
  static int Character(const std::string& word, char16_t units[2]) {
    uint32_t v;
    if (word.size() > 2 && word.compare(0, 2, "U+") == 0) return Number("0x" + word.substr(2), 0xFFFF, &v) ? pf::Utf16Units(v, units) : 0;
    if (word.empty() || pf::DecodeUtf8(reinterpret_cast<const unsigned char*>(word.c_str()), &v) != word.size()) return 0;
    return pf::Utf16Units(v, units);
  }

  void Save(const std::string& name, bool window) {
    bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    if (!png || name.find('/') != std::string::npos || name[0] == '.') ScriptError("bad screen file name \"" + name + "\"");
    std::vector<uint8_t> bytes;
    if (window) {
      // Frames that came in the same read as the script's wait are not shown yet: show them first.
      if (dirty_) Present();
      // The window's own pixels, back to RGB565 (they were widened from it, so nothing is lost).
      SDL_Surface* surface = SDL_ConvertSurfaceFormat(SDL_GetWindowSurface(window_), SDL_PIXELFORMAT_ARGB8888, 0);
      if (surface == nullptr) Die(1, std::string("cannot read the window: ") + SDL_GetError());
      std::vector<uint16_t> pixels(size_t(surface->w) * surface->h);
      for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
          uint32_t p = row[x];
          pixels[size_t(y) * surface->w + x] = uint16_t(((p >> 19) & 0x1F) << 11 | ((p >> 10) & 0x3F) << 5 | ((p >> 3) & 0x1F));
        }
      }
      bytes = pf::EncodePng(pixels.data(), surface->w, surface->h);
      SDL_FreeSurface(surface);
    } else {
      bytes = pf::EncodePng(fb_.data(), width_, height_);
    }
    std::string path = shot_dir_ + "/" + name;
    // Never through a link another user made at the name first (a shot in /tmp).
    FILE* f = pf::OpenEmptyFileStream(path);
    bool ok = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f != nullptr) ok = std::fclose(f) == 0 && ok;
    if (!ok) Die(1, "cannot write " + path);
  }

  // Runs script lines until one waits; input lines end a step, so their events go out (in order)
  // before the next line runs.
  void StepScript() {
    if (waiting_idle_ || SDL_GetTicks() < wait_until_) return;
    if (wait_running_) {
      // Reported once the wait is over, before the next line: the headless front end moves its
      // script time after sleeping, too.
      wait_running_ = false;
      Send(wire::Encode(wire::Type::kWaited, {wait_millis_}));
    }
    while (next_ < script_.size()) {
      line_ = int(next_ + 1);
      std::istringstream words(script_[next_++]);
      std::string command, a, b, extra;
      if (!(words >> command) || command[0] == '#') continue;
      words >> a >> b;
      if (words >> extra) ScriptError("too many words");
      if (command == "key-down" || command == "key-up" || command == "key") {
        int32_t vk = pf::ParseVirtualKey(a);
        if (vk < 0 || !b.empty()) ScriptError("bad key \"" + a + (b.empty() ? "" : " " + b) + "\"");
        const KeyRow* k = RowOfVirtualKey(uint32_t(vk));
        if (k == nullptr) ScriptError("no key of the window gives " + a);
        if (command != "key-up") PushKey(*k, true);
        if (command != "key-down") PushKey(*k, false);
        return;
      }
      if (command == "char") {
        char16_t units[2];
        int n = b.empty() ? Character(a, units) : 0;
        if (n == 0) ScriptError("bad character \"" + a + "\"");
        for (int k = 0; k < n; ++k) {
          SDL_Event e{};
          e.type = char_event_;
          e.user.code = int32_t(units[k]);
          Push(e);
        }
        return;
      }
      if (command == "pen-down" || command == "pen-move" || command == "pen-up") {
        uint32_t x, y;
        if (!Number(a, uint32_t(width_ - 1), &x) || !Number(b, uint32_t(height_ - 1), &y)) ScriptError("bad point");
        PushPen(command, int(x), int(y));
        return;
      }
      if (command == "wait") {
        uint32_t ms;
        std::string why;
        if (!b.empty()) ScriptError("bad wait \"" + a + "\"");
        if (!pf::ParseWaitMillis(a, &ms, &why)) ScriptError(why);
        wait_until_ = SDL_GetTicks() + ms;
        wait_millis_ = ms;
        wait_running_ = true;
        return;
      }
      if (command == "until") {
        if ((a != "idle" && a != "splash-ended") || !b.empty()) ScriptError("bad until \"" + a + "\"");
        waiting_idle_ = true;
        uint32_t until = a == "idle" ? wire::kUntilIdle : wire::kUntilSplashEnded;
        Send(wire::Encode(wire::Type::kIdleRequest, {++idle_token_, until}));
        return;
      }
      if ((command == "save" || command == "save-window") && b.empty()) {
        Save(a, command == "save-window");
        continue;
      }
      if (command == "rotate") {
        uint32_t degrees;
        if (!b.empty() || !Number(a, 270, &degrees) || degrees % 90 != 0) ScriptError("bad rotation \"" + a + "\"");
        Rotate(int(degrees));
        return;
      }
      if (command == "drop" && !a.empty() && b.empty()) {
        SDL_Event e{};
        e.type = SDL_DROPFILE;
        e.drop.windowID = SDL_GetWindowID(window_);
        e.drop.file = SDL_strdup(a.c_str());
        Push(e);
        return;
      }
      if (command == "close" && a.empty()) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        Push(e);
        return;
      }
      ScriptError("unknown command \"" + command + "\"");
    }
  }

  // The user turns the phone (the VM answers with SIZE when the screen's shape changes).
  void Rotate(int degrees) {
    orientation_ = degrees;
    Send(wire::Encode(wire::Type::kRotate, {uint32_t(degrees)}));
  }

  int fd_;
  int scale_;
  int orientation_ = 0;  // as this window last turned the phone
  std::string shot_dir_;
  wire::Reader reader_{wire::Direction::kToCompanion};
  bool greeted_ = false;
  bool vm_left_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* scaled_ = nullptr;  // the screen at the whole-number scale scale_
  SDL_Rect view_{0, 0, 1, 1};      // where the screen shows in the window
  double fit_ = 1;                 // the screen's scale in the window, as the user left it
  std::string title_;              // the running suite's name; empty for the manager
  bool foreground_ = true;         // as last told to the VM
  int width_ = 0, height_ = 0;
  std::vector<uint16_t> fb_;
  bool dirty_ = false;
  std::map<SDL_Scancode, uint32_t> held_;
  uint32_t key_typed_ = 0;  // the character the last key sent types in the VM, until its text comes
  bool pen_down_ = false;
  int pen_x_ = -1, pen_y_ = -1;
  bool closing_ = false;
  Uint32 close_ticks_ = 0;
  Uint32 char_event_ = 0;
  std::vector<std::string> script_;
  size_t next_ = 0;
  int line_ = 0;
  Uint32 wait_until_ = 0;
  uint32_t wait_millis_ = 0;   // the script's wait under way, reported as WAITED once it ends
  bool wait_running_ = false;
  bool waiting_idle_ = false;
  uint32_t idle_token_ = 0;
  Sound sound_;
};

[[noreturn]] void Usage() {
  Die(2, "usage: mivo-window --socket PATH [--scale N] [--wait-seconds N] [--script FILE] [--shot-dir DIR]");
}

}  // namespace

// --check-display: whether a window can be opened here. Prints the reason on standard output
// and answers 1 when not, before anything waits on the VM.
int CheckDisplay() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    std::printf("no display: DISPLAY and WAYLAND_DISPLAY are unset\n");
    return 1;
  }
  if (set("SDL_VIDEODRIVER")) {
    // A driver chosen by hand (tests use the dummy one) is taken as it is.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      std::printf("cannot start the %s video driver: %s\n", std::getenv("SDL_VIDEODRIVER"), SDL_GetError());
      return 1;
    }
    SDL_Quit();
    return 0;
  }
  // Left to itself SDL falls back to drivers that show nothing on the desktop: only the
  // display the environment names counts.
  std::string why;
  for (auto [driver, variable] : {std::pair{"x11", "DISPLAY"}, std::pair{"wayland", "WAYLAND_DISPLAY"}}) {
    if (!set(variable)) continue;
    if (SDL_VideoInit(driver) == 0) {
      SDL_VideoQuit();
      return 0;
    }
    why += std::string(why.empty() ? "" : "; ") + variable + "=" + std::getenv(variable) + ": " + SDL_GetError();
  }
  std::printf("cannot open the display (%s)\n", why.c_str());
  return 1;
}

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--check-display") == 0) return CheckDisplay();
  std::string socket_path, script, shot_dir = ".";
  int scale = 0, wait_seconds = 60;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) Usage();
    std::string value = argv[++i];
    if (arg == "--socket") {
      socket_path = value;
    } else if (arg == "--scale") {
      scale = std::atoi(value.c_str());
      if (scale < 1 || scale > kMaxScale) Die(2, "--scale takes 1 to " + std::to_string(kMaxScale));
    } else if (arg == "--wait-seconds") {
      wait_seconds = std::atoi(value.c_str());
    } else if (arg == "--script") {
      script = value;
    } else if (arg == "--shot-dir") {
      shot_dir = value;
    } else {
      Usage();
    }
  }
  if (socket_path.empty()) Usage();

  int fd = -1;
  std::string error;
  for (int tries = 0; fd < 0; ++tries) {
    fd = pf::ConnectLocal(socket_path, &error);
    if (fd < 0 && tries >= wait_seconds * 10) Die(1, error);
    if (fd < 0) usleep(100 * 1000);
  }
  // The window shows what the peer sends and hands it every key typed: only a VM of this user's
  // may have them (the VM checks its companion the same way). A socket another user listens on,
  // in a folder both may write, is left at once.
  if (!pf::PeerIsThisUser(fd, nullptr)) Die(1, socket_path + " is another user's socket, not this user's mivo");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) Die(1, std::string("cannot start SDL: ") + SDL_GetError());
  // Keys arrive as keys, and what they type as text: a character a key already gives is dropped
  // from the text (Typed).
  SDL_StartTextInput();
  int status;
  {
    Companion companion(fd, scale, shot_dir);
    if (!script.empty()) companion.LoadScript(script);
    status = companion.Run();
    if (companion.sound_played() > 0 && mivo::LogSwitchOn()) {
      std::fprintf(stderr, "mivo-window: played %llu bytes of sound\n",
                   static_cast<unsigned long long>(companion.sound_played()));
    }
  }
  close(fd);
  SDL_Quit();
  return status;
}
