#include "host/event_word.h"

#include "platform/window.h"

namespace mivo::host {
namespace {

// The keys with a MIDP code of their own, whatever the shift state.
struct NamedKey {
  uint32_t virtual_key;
  int32_t code;
};
constexpr NamedKey kNamedKeys[] = {
    {platform::kVkUp, kKeyUp},         {platform::kVkDown, kKeyDown},     {platform::kVkLeft, kKeyLeft},
    {platform::kVkRight, kKeyRight},   {platform::kVkReturn, kKeySelect}, {platform::kVkAction, kKeySelect},
    {platform::kVkF1, kKeySoft1},      {platform::kVkF2, kKeySoft2},      {platform::kVkBack, kKeyClear},
    {platform::kVkEscape, kKeyClear},  {platform::kVkF3, kKeySend},       {platform::kVkF4, kKeyEnd},
    {platform::kVkF8, kKeyStar},       {platform::kVkF9, kKeyPound},
};

}  // namespace

int32_t MapNamedKey(uint32_t virtual_key) {
  for (const NamedKey& k : kNamedKeys) {
    if (k.virtual_key == virtual_key) return k.code;
  }
  return 0;
}

int32_t MapVirtualKey(uint32_t virtual_key, bool shift_held) {
  if (virtual_key >= '0' && virtual_key <= '9') {
    if (!shift_held) return int32_t(virtual_key);
    return virtual_key == '3' ? kKeyPound : virtual_key == '8' ? kKeyStar : 0;
  }
  return MapNamedKey(virtual_key);
}

}  // namespace mivo::host
