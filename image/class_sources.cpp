#include "image/class_sources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace mivo::image {

namespace fs = std::filesystem;

loader::Status ReadClassDirectory(const std::string& dir, std::vector<loader::ClassBytes>* out) {
  std::error_code error;
  if (!fs::is_directory(dir, error)) return loader::Status::Error("not a directory of classes: " + dir);
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file() && it->path().extension() == ".class") files.push_back(it->path());
  }
  if (error) return loader::Status::Error("cannot read " + dir + ": " + error.message());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string name = fs::relative(file, dir).replace_extension().generic_string();
    std::replace(name.begin(), name.end(), '/', '.');
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return loader::Status::Error("cannot read " + file.string());
    out->push_back({name, std::move(bytes)});
  }
  return loader::Status::Ok();
}

}  // namespace mivo::image

namespace mivo::image {

namespace {

void AddDescriptorNames(const std::string& text, std::vector<std::string>* out) {
  for (size_t at = text.find('L'); at != std::string::npos; at = text.find('L', at + 1)) {
    size_t end = text.find(';', at);
    if (end == std::string::npos) break;
    std::string name = text.substr(at + 1, end - at - 1);
    if (!name.empty() && name.find_first_of("();[") == std::string::npos) out->push_back(name);
  }
}

}  // namespace

std::vector<std::string> ReferencedClasses(const std::vector<uint8_t>& b) {
  std::vector<std::string> out;
  size_t p = 8;
  auto u2 = [&](size_t at) { return at + 2 <= b.size() ? uint32_t(b[at]) << 8 | b[at + 1] : 0u; };
  uint32_t count = u2(p);
  p += 2;
  std::vector<std::string> utf8(count);
  std::vector<uint32_t> class_names;
  for (uint32_t i = 1; i < count && p < b.size(); ++i) {
    uint8_t tag = b[p];
    switch (tag) {
      case 1: {
        uint32_t length = u2(p + 1);
        if (p + 3 + length > b.size()) return out;
        utf8[i].assign(reinterpret_cast<const char*>(&b[p + 3]), length);
        p += 3 + length;
        break;
      }
      case 7: class_names.push_back(u2(p + 1)); p += 3; break;
      case 8: p += 3; break;
      case 3: case 4: case 9: case 10: case 11: case 12: p += 5; break;
      case 5: case 6: p += 9; ++i; break;
      default: return out;
    }
  }
  for (uint32_t n : class_names) {
    if (n >= count) continue;
    const std::string& name = utf8[n];
    if (!name.empty() && name[0] == '[') AddDescriptorNames(name, &out);
    else out.push_back(name);
  }
  for (const std::string& text : utf8) AddDescriptorNames(text, &out);
  for (std::string& name : out) std::replace(name.begin(), name.end(), '/', '.');
  return out;
}

loader::Status AddReferencedLibraryClasses(const std::vector<std::string>& library_dirs,
                                           std::vector<loader::ClassBytes>* classes) {
  std::map<std::string, loader::ClassBytes> library;
  for (const std::string& dir : library_dirs) {
    std::vector<loader::ClassBytes> found;
    LOADER_TRY(ReadClassDirectory(dir, &found));
    for (loader::ClassBytes& c : found) library.emplace(c.name, std::move(c));  // the first wins
  }
  std::set<std::string> have;
  for (const loader::ClassBytes& c : *classes) have.insert(c.name);
  for (size_t next = 0; next < classes->size(); ++next) {
    for (const std::string& name : ReferencedClasses((*classes)[next].bytes)) {
      if (have.count(name)) continue;
      auto it = library.find(name);
      if (it == library.end()) continue;  // the definer names what is missing
      have.insert(name);
      classes->push_back(it->second);
    }
  }
  return loader::Status::Ok();
}

}  // namespace mivo::image
