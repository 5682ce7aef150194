#include "platform/registry.h"

#include <cstdio>

#include "platform/device_root.h"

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
  if (FILE* f = std::fopen(file.c_str(), "rb")) {
    std::string line;
    for (int c; (c = std::fgetc(f)) != EOF;) {
      if (c == '\n') {
        ParseLine(std::move(line), values);
        line.clear();
      } else {
        line += char(c);
      }
    }
    ParseLine(std::move(line), values);
    std::fclose(f);
    return KeyOpen::kOpened;
  }
  if (!MakeParentDirs(file)) return KeyOpen::kFailed;
  FILE* f = std::fopen(file.c_str(), "wb");
  if (f == nullptr) return KeyOpen::kFailed;
  std::fclose(f);
  return KeyOpen::kCreated;
}

}  // namespace mivo::platform
