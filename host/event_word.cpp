#include "host/event_word.h"

#include "platform/window.h"

namespace mivo::host {

int32_t MapVirtualKey(uint32_t virtual_key, bool shift_held) {
  using namespace platform;
  if (virtual_key >= '0' && virtual_key <= '9') {
    if (!shift_held) return int32_t(virtual_key);
    return virtual_key == '3' ? kKeyPound : virtual_key == '8' ? kKeyStar : 0;
  }
  switch (virtual_key) {
    case kVkUp: return kKeyUp;
    case kVkDown: return kKeyDown;
    case kVkLeft: return kKeyLeft;
    case kVkRight: return kKeyRight;
    case kVkReturn:
    case kVkAction: return kKeySelect;
    case kVkF1: return kKeySoft1;
    case kVkF2: return kKeySoft2;
    case kVkBack:
    case kVkEscape: return kKeyClear;
    case kVkF3: return kKeySend;
    case kVkF4: return kKeyEnd;
    case kVkF8: return kKeyStar;
    case kVkF9: return kKeyPound;
    default: return 0;
  }
}

}  // namespace mivo::host
