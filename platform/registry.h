// The registry: each key is a text file of name=value lines under the device root.
//
// File format (UTF-8): one value per line, the first '=' splits name from value; blank lines,
// lines starting with '#' and lines without '=' are skipped; a trailing CR is dropped. Entries
// whose name or value exceeds the limits below are skipped, as an enumeration skips a value that
// does not fit its buffers.
#pragma once

#include <string>
#include <vector>

namespace mivo::platform {

constexpr size_t kMaxRegistryNameChars = 255;   // a 256-character name buffer with its NUL
constexpr size_t kMaxRegistryValueChars = 127;  // 256 bytes of UTF-16 data with its NUL

struct RegistryValue {
  std::string name;
  std::string value;
};

enum class KeyOpen { kOpened, kCreated, kFailed };

// The host file of a key path such as "SOFTWARE\Apps\Mivo\Properties":
// <root>/Registry/SOFTWARE/Apps/Mivo/Properties.reg
std::string RegistryKeyFile(const std::string& key_path);

// Opens a key, creating an empty one when missing (then nothing is read). On kOpened, values holds
// the key's values in file order; kFailed when the key can be neither read nor created.
KeyOpen OpenOrCreateKey(const std::string& key_path, std::vector<RegistryValue>* values);

}  // namespace mivo::platform
