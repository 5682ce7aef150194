#include "platform/registry.h"

#include "platform/device_root.h"
#include "platform/whole_file.h"

namespace mivo::platform {
namespace {

// Characters of a UTF-8 text (continuation bytes do not count).
size_t CountChars(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

void ParseLine(std::string line, std::vector<RegistryValue>* values) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty() || line[0] == '#') return;
  size_t eq = line.find('=');
  if (eq == std::string::npos) return;
  RegistryValue v{line.substr(0, eq), line.substr(eq + 1)};
  if (CountChars(v.name) > kMaxRegistryNameChars || CountChars(v.value) > kMaxRegistryValueChars) return;
  values->push_back(std::move(v));
}

}  // namespace

std::string RegistryKeyFile(const std::string& key_path) {
  std::string path = key_path;
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return ResolveDevicePath("Registry/" + path) + ".reg";
}

KeyOpen OpenOrCreateKey(const std::string& key_path, std::vector<RegistryValue>* values) {
  values->clear();
  std::string file = RegistryKeyFile(key_path);
  std::string text;
  switch (ReadWholeFile(file, &text)) {
    case WholeFile::kRead: {
      size_t start = 0;
      for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        ParseLine(text.substr(start, end - start), values);
      }
      ParseLine(text.substr(start), values);
      return KeyOpen::kOpened;
    }
    case WholeFile::kReadFailed:
      // Half a key is not the key, and creating it anew would empty the file.
      return KeyOpen::kFailed;
    case WholeFile::kCannotOpen:
      break;
  }
  if (!MakeParentDirs(file)) return KeyOpen::kFailed;
  return CreateEmptyFile(file) ? KeyOpen::kCreated : KeyOpen::kFailed;
}

}  // namespace mivo::platform
