// Class files from disk for tests: one file's bytes, or a whole folder as (dotted name, bytes).
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "loader/definer/class_definer.h"

namespace mivo::loader::testing {

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Every class file under dir as (dotted name, bytes), sorted by name.
inline std::vector<ClassBytes> ClassesUnder(const std::string& dir) {
  std::vector<ClassBytes> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    std::string path = e.path().string();
    if (e.path().extension() != ".class") continue;
    std::string name = path.substr(dir.size() + 1, path.size() - dir.size() - 7);
    std::replace(name.begin(), name.end(), '/', '.');
    out.push_back({name, ReadBytes(path)});
  }
  std::sort(out.begin(), out.end(), [](const ClassBytes& a, const ClassBytes& b) { return a.name < b.name; });
  return out;
}

}  // namespace mivo::loader::testing
