// Test helpers: a parser with its tables, and the class files of the corpus.
#pragma once

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "loader/classfile/class_file_parser.h"
#include "loader/signature/class_index_table.h"

namespace mivo::loader::testing {

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct CorpusClass {
  std::string name;  // dotted
  std::vector<uint8_t> bytes;
};

// Every class file of the corpus (package folder "corpus").
inline std::vector<CorpusClass> LoadCorpus() {
  std::vector<CorpusClass> out;
  std::string dir = std::string(LOADER_CORPUS_DIR) + "/corpus";
  DIR* d = opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = readdir(d)) {
    std::string file = e->d_name;
    if (file.size() > 6 && file.compare(file.size() - 6, 6, ".class") == 0) {
      out.push_back({"corpus." + file.substr(0, file.size() - 6), ReadFile(dir + "/" + file)});
    }
  }
  closedir(d);
  return out;
}

// One set of tables, as one compilation has.
struct Loader {
  SymbolTable method_names{kMethodNameShape, {}};
  SymbolTable field_names{kFieldNameShape, {}};
  SymbolTable signatures{kSignatureShape, {}};
  ClassIndexTable classes{BasicImageClassNames()};
  SignatureCodec codec{&signatures, &classes};
  Loader() {
    if (!codec.Init().ok()) abort();
  }
  ParserServices services() { return {&method_names, &field_names, &codec, &classes}; }
  Status Parse(const std::vector<uint8_t>& bytes, const std::string& name, ParsedClass* out) {
    return ParseClassFile(bytes.data(), bytes.size(), name, services(), out);
  }
  std::string MethodName(uint16_t id) {
    std::string s;
    method_names.GetBytes(id, &s);
    return s;
  }
};

}  // namespace mivo::loader::testing
