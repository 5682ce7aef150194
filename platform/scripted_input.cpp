#include "platform/scripted_input.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/companion_protocol.h"
#include "platform/storage_cards.h"
#include "platform/utf8_char.h"

namespace mivo::platform {
namespace {

constexpr uint32_t kMaxSystemEventVariant = 2;  // switch, background, foreground

struct KeyName {
  const char* name;
  uint32_t vk;
};
constexpr KeyName kKeyNames[] = {
    {"UP", kVkUp},         {"DOWN", kVkDown},     {"LEFT", kVkLeft},   {"RIGHT", kVkRight},
    {"RETURN", kVkReturn}, {"ACTION", kVkAction}, {"BACK", kVkBack},   {"ESCAPE", kVkEscape},
    {"SHIFT", kVkShift},
};

bool ParseNumber(const std::string& word, uint32_t* out) {
  if (word.empty()) return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(word.c_str(), &end, 0);
  if (*end != '\0' || v > 0xFFFF) return false;
  *out = uint32_t(v);
  return true;
}

// One UTF-8 character (the whole word) or U+XXXX, as its UTF-16 units (the two halves of a
// surrogate pair beyond U+FFFF, as the window types it); 0 for a word that is neither.
int ParseChar(const std::string& word, char16_t units[2]) {
  uint32_t v;
  if (word.size() > 2 && word.compare(0, 2, "U+") == 0) return ParseNumber("0x" + word.substr(2), &v) ? Utf16Units(v, units) : 0;
  if (word.empty() || DecodeUtf8(reinterpret_cast<const unsigned char*>(word.c_str()), &v) != word.size()) return 0;
  return Utf16Units(v, units);
}

}  // namespace

bool ParseWaitMillis(const std::string& word, uint32_t* out, std::string* error) {
  // Read as 64 bits and refused past the limit, so that no wait wraps into a short or negative one.
  char* end = nullptr;
  errno = 0;
  unsigned long long v = word.empty() || word[0] == '-' ? 0 : std::strtoull(word.c_str(), &end, 0);
  if (end == nullptr || *end != '\0') {
    *error = "bad wait \"" + word + "\"";
    return false;
  }
  if (errno == ERANGE || v > companion::kMaxWaitMillis) {
    *error = "wait " + word + " is longer than the longest, " + std::to_string(companion::kMaxWaitMillis) + " ms";
    return false;
  }
  *out = uint32_t(v);
  return true;
}

int32_t ParseVirtualKey(const std::string& word) {
  for (const KeyName& k : kKeyNames) {
    if (word == k.name) return int32_t(k.vk);
  }
  if (word.size() >= 2 && word[0] == 'F' && word[1] >= '1' && word[1] <= '9') {
    uint32_t n;
    if (ParseNumber(word.substr(1), &n) && n >= 1 && n <= 12) return int32_t(kVkF1 + n - 1);
  }
  if (word.size() == 1 && ((word[0] >= '0' && word[0] <= '9') || (word[0] >= 'A' && word[0] <= 'Z'))) {
    return word[0];
  }
  uint32_t n;
  if (ParseNumber(word, &n) && n <= 0xFF) return int32_t(n);
  return -1;
}

void ScriptedInput::KeyDown(uint32_t virtual_key, uint32_t repeat_count) {
  bool& down = down_[virtual_key & 0xFF];
  PostMessage(target_, kWmKeyDown, virtual_key, KeyLParam(repeat_count, down, false));
  if (translate_) {
    char16_t c = 0;
    if (virtual_key >= '0' && virtual_key <= '9') c = char16_t(virtual_key);
    if (virtual_key >= 'A' && virtual_key <= 'Z') c = char16_t(virtual_key + ('a' - 'A'));
    if (c != 0) PostMessage(target_, kWmChar, c, KeyLParam(repeat_count, down, false));
  }
  down = true;
}

void ScriptedInput::KeyUp(uint32_t virtual_key) {
  down_[virtual_key & 0xFF] = false;
  bool hot_key = translate_ && (virtual_key == kVkF1 || virtual_key == kVkF2);
  PostMessage(target_, kWmKeyUp, virtual_key, KeyLParam(hot_key ? 0 : 1, true, true));
}

void ScriptedInput::Char(char16_t c) { PostMessage(target_, kWmChar, c, KeyLParam(1, false, false)); }

void ScriptedInput::PenDown(uint32_t x, uint32_t y) { PostMessage(target_, kWmLButtonDown, 1, PointLParam(x, y)); }

void ScriptedInput::PenMove(uint32_t x, uint32_t y) { PostMessage(target_, kWmMouseMove, 1, PointLParam(x, y)); }

void ScriptedInput::PenUp(uint32_t x, uint32_t y) { PostMessage(target_, kWmLButtonUp, 0, PointLParam(x, y)); }

void ScriptedInput::Activate(bool active) {
  PostMessage(target_, kWmActivate, active ? kWaActive : kWaInactive, 0);
}

bool ScriptedInput::Run(const std::string& script, std::string* error) {
  std::istringstream lines(script);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    if (hooks_.ended && hooks_.ended()) return true;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string why;
    if (!RunLine(line, &why)) {
      if (error != nullptr) *error = "line " + std::to_string(n) + ": " + why;
      return false;
    }
  }
  return true;
}

bool ScriptedInput::RunLine(const std::string& line, std::string* error) {
  std::istringstream words(line);
  std::string command;
  if (!(words >> command) || command[0] == '#') return true;
  std::string a, b, extra;
  if (command == "card-insert" || command == "card-remove") {
    std::getline(words >> std::ws, a);
    bool ok = command == "card-insert" ? InsertCard(a) : RemoveCard(a);
    if (!ok) *error = "cannot " + command.substr(5) + " card \"" + a + "\"";
    return ok;
  }
  words >> a >> b;
  if (words >> extra) {
    *error = "too many words";
    return false;
  }
  bool handled = false;
  bool ok = RunFrontEndLine(command, a, b, error, &handled);
  if (handled) return ok;
  if (command == "key-down" || command == "key-up" || command == "key") {
    int32_t vk = ParseVirtualKey(a);
    uint32_t count = 1;
    if (vk < 0 || (!b.empty() && (command != "key-down" || !ParseNumber(b, &count) || count == 0))) {
      *error = "bad key \"" + a + (b.empty() ? "" : " " + b) + "\"";
      return false;
    }
    if (command != "key-up") KeyDown(uint32_t(vk), count);
    if (command != "key-down") KeyUp(uint32_t(vk));
    return true;
  }
  if (command == "char") {
    char16_t units[2];
    int n = b.empty() ? ParseChar(a, units) : 0;
    if (n == 0) {
      *error = "bad character \"" + a + "\"";
      return false;
    }
    for (int i = 0; i < n; ++i) Char(units[i]);
    return true;
  }
  if (command == "pen-down" || command == "pen-move" || command == "pen-up") {
    uint32_t x, y;
    if (!ParseNumber(a, &x) || !ParseNumber(b, &y)) {
      *error = "bad point";
      return false;
    }
    if (command == "pen-down") PenDown(x, y);
    if (command == "pen-move") PenMove(x, y);
    if (command == "pen-up") PenUp(x, y);
    return true;
  }
  if ((command == "activate" || command == "deactivate") && a.empty()) {
    Activate(command == "activate");
    return true;
  }
  *error = "unknown command \"" + command + "\"";
  return false;
}

bool ScriptedInput::RunFrontEndLine(const std::string& command, const std::string& a, const std::string& b,
                                    std::string* error, bool* handled) {
  *handled = true;
  if (command == "wait") {
    uint32_t ms;
    if (!b.empty()) {
      *error = "bad wait \"" + a + "\"";
      return false;
    }
    if (!ParseWaitMillis(a, &ms, error)) return false;
    if (!hooks_.wait) {
      *error = "no front end to wait for";
      return false;
    }
    hooks_.wait(int32_t(ms));
    return true;
  }
  if (command == "until") {
    if ((a != "idle" && a != "splash-ended" && a != "quiet") || !b.empty()) {
      *error = "bad until \"" + a + "\"";
      return false;
    }
    const auto& hook = a == "idle" ? hooks_.until_idle : a == "quiet" ? hooks_.until_quiet : hooks_.until_splash_ended;
    if (!hook) {
      *error = "no front end to wait for";
      return false;
    }
    return hook(error);
  }
  if (command == "save") {
    bool png = a.size() > 4 && a.compare(a.size() - 4, 4, ".png") == 0;
    if (!png || !b.empty() || a.find('/') != std::string::npos || a[0] == '.') {
      *error = "bad screen file name \"" + a + "\"";
      return false;
    }
    if (!hooks_.save) {
      *error = "no screen to save";
      return false;
    }
    return hooks_.save(a, error);
  }
  if (command == "rotate") {
    uint32_t degrees;
    if (!b.empty() || !ParseNumber(a, &degrees) || (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270)) {
      *error = "bad rotation \"" + a + "\"";
      return false;
    }
    if (!hooks_.rotate) {
      *error = "no screen to rotate";
      return false;
    }
    return hooks_.rotate(int32_t(degrees), error);
  }
  if (command == "dump") {
    if ((a != "maps" && a != "screen" && a != "item") || !b.empty()) {
      *error = "bad dump \"" + a + "\"";
      return false;
    }
    if (!hooks_.dump) {
      *error = "no front end to dump";
      return false;
    }
    return hooks_.dump(a, error);
  }
  if (command == "system-event") {
    uint32_t variant;
    if (!b.empty() || !ParseNumber(a, &variant) || variant > kMaxSystemEventVariant) {
      *error = "bad system event \"" + a + "\"";
      return false;
    }
    if (!hooks_.system_event) {
      *error = "no host to send a system event to";
      return false;
    }
    return hooks_.system_event(variant, error);
  }
  if (command == "host-exit" && a.empty()) {
    if (!hooks_.host_exit) {
      *error = "no host to ask to exit";
      return false;
    }
    hooks_.host_exit();
    return true;
  }
  *handled = false;
  return true;
}

}  // namespace mivo::platform
