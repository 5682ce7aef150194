// The user's user-interface language, as a Windows language id (0x0409 English (US), 0x040C
// French, ...). Here it comes from the environment variable MIVO_UI_LANGUAGE (hexadecimal, with
// or without "0x"); without it, or when it cannot be read, English (US).
#pragma once

#include <cstdint>

namespace mivo::platform {

uint16_t UserDefaultUiLanguage();

}  // namespace mivo::platform
