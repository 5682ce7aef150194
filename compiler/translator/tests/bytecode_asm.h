// Hand-assembled bytecode for the translator's scan tests: bytes, and labels for the branches
// (two-byte offsets); and the decoding the scans take as input.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "loader/bytecode/bytecode_decoder.h"

namespace mivo::compiler {

class Asm {
 public:
  Asm& op(std::initializer_list<int> bytes) {
    for (int b : bytes) code.push_back(static_cast<uint8_t>(b));
    return *this;
  }
  Asm& label(const std::string& name) {
    labels_[name] = code.size();
    return *this;
  }
  Asm& branch(int opcode, const std::string& target) {
    fixups_.push_back({code.size(), target});
    return op({opcode, 0, 0});
  }
  size_t at(const std::string& name) const { return labels_.at(name); }
  std::vector<uint8_t> Done() {
    for (auto [at, target] : fixups_) {
      int offset = static_cast<int>(labels_.at(target)) - static_cast<int>(at);
      code[at + 1] = static_cast<uint8_t>(offset >> 8);
      code[at + 2] = static_cast<uint8_t>(offset);
    }
    return code;
  }
  std::vector<uint8_t> code;

 private:
  std::map<std::string, size_t> labels_;
  std::vector<std::pair<size_t, std::string>> fixups_;
};

// Every instruction of code, decoded (a decode error fails the test).
inline std::vector<loader::BytecodeInstruction> Decode(const std::vector<uint8_t>& code) {
  std::vector<loader::BytecodeInstruction> out;
  loader::BytecodeDecoder decoder(code);
  loader::BytecodeInstruction in;
  while (!decoder.done()) {
    EXPECT_EQ(decoder.Next(&in), loader::DecodeError::kNone);
    out.push_back(in);
  }
  return out;
}

}  // namespace mivo::compiler
