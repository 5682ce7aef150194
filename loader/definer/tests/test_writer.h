// An in-memory image writer for the loader's tests: data pieces from kCodeSpaceBase, static
// storage in the reference and first byte areas, every word kept in a map and every code
// address remembered with its kind.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "compiler/writer/image_writer.h"
#include "compiler/writer/image_space.h"

namespace mivo::loader::testing {

class TestWriter : public compiler::ImageWriter {
 public:
  TestWriter() : compiler::ImageWriter(nullptr) {}

  compiler::Status ReserveData(uint32_t, uint32_t size, uint32_t* start) override {
    *start = next_;
    next_ += compiler::RoundUp4(size);
    return compiler::Status::Ok();
  }
  void WriteWord(uint32_t address, uint32_t value) override {
    for (int k = 0; k < 4; ++k) bytes[address + k] = uint8_t(value >> (8 * k));
  }
  void WriteHalf(uint32_t address, uint16_t value) override {
    bytes[address] = uint8_t(value);
    bytes[address + 1] = uint8_t(value >> 8);
  }
  void WriteByte(uint32_t address, uint8_t value) override { bytes[address] = value; }
  uint32_t ReadWord(uint32_t address) override { return Word(address); }
  compiler::Status WriteObjectWord(uint32_t address, uint32_t object) override {
    WriteWord(address, object);
    return compiler::Status::Ok();
  }
  compiler::Status WriteCodeAddressWord(uint32_t address, uint32_t target, compiler::CodeAddressKind kind) override {
    WriteWord(address, target);
    kinds[address] = kind;
    return compiler::Status::Ok();
  }
  compiler::Status AllocateStaticBytes(uint32_t cls, uint32_t n, uint32_t* address) override {
    *address = compiler::kFirstByteAreaBase + byte_area_;
    byte_area_ += compiler::RoundUp4(n);
    static_bytes[cls] = n;
    return compiler::Status::Ok();
  }
  compiler::Status AllocateStaticRefs(uint32_t cls, uint32_t n, uint32_t* address) override {
    *address = compiler::kReferenceAreaBase + reference_area_;
    reference_area_ += 4 * n;
    static_refs[cls] = n;
    return compiler::Status::Ok();
  }
  compiler::Status RegisterClass(uint32_t cls) override {
    registered.push_back(cls);
    return compiler::Status::Ok();
  }

  uint32_t Word(uint32_t address) const {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= uint32_t(Byte(address + k)) << (8 * k);
    return v;
  }
  int16_t Half(uint32_t address) const { return int16_t(Byte(address) | (Byte(address + 1) << 8)); }
  uint8_t Byte(uint32_t address) const {
    auto it = bytes.find(address);
    return it == bytes.end() ? 0 : it->second;
  }

  std::map<uint32_t, uint8_t> bytes;
  std::map<uint32_t, compiler::CodeAddressKind> kinds;
  std::map<uint32_t, uint32_t> static_bytes, static_refs;
  std::vector<uint32_t> registered;

 private:
  uint32_t next_ = compiler::kCodeSpaceBase;
  uint32_t byte_area_ = 0, reference_area_ = 0;
};

}  // namespace mivo::loader::testing
