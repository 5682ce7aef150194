#include "platform/ui_language.h"

#include <cstdlib>

namespace mivo::platform {

uint16_t UserDefaultUiLanguage() {
  constexpr uint16_t kEnglishUs = 0x0409;
  const char* value = std::getenv("MIVO_UI_LANGUAGE");
  if (value == nullptr || *value == 0) return kEnglishUs;
  char* end = nullptr;
  unsigned long id = std::strtoul(value, &end, 16);
  if (*end != 0 || id == 0 || id > 0xFFFF) return kEnglishUs;
  return static_cast<uint16_t>(id);
}

}  // namespace mivo::platform
