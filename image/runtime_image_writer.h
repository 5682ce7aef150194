// The image writer of the image builder: every byte of the run-time image lies in one host
// buffer that stands for the target memory from kImageBase. Addresses are final when written:
// the builder tells the writer where code, data and the static area start.
//
// Pieces: code (ReserveCode, and ReserveData with a class as owner: a method's handler list
// follows its code) goes to the code cursor; data (ReserveData with kKeepOwner: type records)
// and the builder's own objects (AllocateData) to the data cursor; static storage to the static
// cursors (reference statics first, then the primitive ones, so that the collector scans one
// range of references). Call-site maps of all compiled code collect in one table, written by the builder as
// the CodeMap of code part 1.
//
// External data symbols (the reschedule flag) get stand-in addresses; WriteDataAddressWord
// records every word that holds one as a relocation and leaves 0 in the image.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compiler/writer/image_writer.h"

namespace mivo::image {

struct ImagePlan {
  uint32_t code_start = 0;    // first compiled method (after link table and stubs)
  uint32_t code_limit = 0;    // code may not reach this (the data region starts here)
  uint32_t data_start = 0;
  uint32_t data_limit = 0;    // data may not reach this (the static area starts here)
  uint32_t static_start = 0;        // the reference statics, then
  uint32_t static_bytes_start = 0;  // the primitive statics
};

class RuntimeImageWriter : public compiler::ImageWriter {
 public:
  explicit RuntimeImageWriter(const ImagePlan& plan);

  // The stand-in address of an external data symbol (made on first use).
  uint32_t ExternalDataAddress(const std::string& symbol);
  // A word of the image that the linker fills with symbol's address.
  void AddRelocation(uint32_t address, const std::string& symbol);
  // Reserves data for the builder's own objects (aligned to 4; 8 with align8).
  uint32_t AllocateData(uint32_t size, bool align8 = false);

  // --- ImageWriter
  compiler::Status FinishMaps() override { return compiler::Status::Ok(); }
  compiler::Status Finish() override { return compiler::Status::Ok(); }
  compiler::Status RecordCallSiteMapWords(uint32_t position, const uint32_t* words, uint32_t count) override;
  compiler::Status RecordCallSiteMap(uint32_t position, uint32_t map) override;
  compiler::Status ReserveCode(uint32_t owner, uint32_t size, int32_t minimum, uint32_t* start) override;
  compiler::Status ReserveData(uint32_t owner, uint32_t size, uint32_t* start) override;
  // No limit: a piece is never cut short (the plan's bound is checked where each piece ends).
  uint32_t ReservedLimit() const override { return 0; }
  compiler::Status EndPiece(uint32_t owner, uint32_t position) override;
  void WriteWord(uint32_t address, uint32_t value) override;
  void WriteHalf(uint32_t address, uint16_t value) override;
  void WriteByte(uint32_t address, uint8_t value) override;
  uint32_t ReadWord(uint32_t address) override;
  compiler::Status WriteDataAddressWord(uint32_t address, uint32_t value) override;
  compiler::Status AllocateStaticBytes(uint32_t cls, uint32_t n, uint32_t* address) override;
  compiler::Status AllocateStaticRefs(uint32_t cls, uint32_t n, uint32_t* address) override;
  void NoteDirectCall(uint32_t position, uint32_t entry) override { direct_calls_[position] = entry; }

  // --- what the builder reads back
  const compiler::WorkTable& maps() const { return *maps_; }
  uint32_t code_end() const { return code_cursor_; }
  uint32_t data_end() const { return data_cursor_; }
  uint32_t static_end() const { return static_bytes_cursor_; }
  uint32_t reference_statics_end() const { return static_cursor_; }
  // Moves the code cursor (the builder's own code: link table, stubs, maps).
  void set_code_cursor(uint32_t position) { code_cursor_ = position; }
  // The bytes from kImageBase up to end (zero where nothing was written).
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  const std::map<uint32_t, std::string>& relocations() const { return relocations_; }
  // Calls of arithmetic routines through the link table: BL position -> entry.
  const std::map<uint32_t, uint32_t>& direct_calls() const { return direct_calls_; }
  // True when any piece ran past its region's limit (the builder then plans again).
  bool overflowed() const { return overflowed_; }
  // The first region that overflowed ("code", "data" or "static area") and the owner whose
  // piece crossed its limit (a class object's address; 0 for the builder's own data).
  const char* overflow_region() const { return overflow_region_; }
  uint32_t overflow_owner() const { return overflow_owner_; }
  uint32_t Word(uint32_t address) const;

 private:
  compiler::Status MapRecorded(compiler::Status recorded);
  uint8_t* At(uint32_t address, uint32_t size);

  ImagePlan plan_;
  uint32_t code_cursor_;
  uint32_t data_cursor_;
  uint32_t static_cursor_;
  uint32_t static_bytes_cursor_;
  bool overflowed_ = false;
  const char* overflow_region_ = "";
  uint32_t overflow_owner_ = 0;
  void Overflow(const char* region, uint32_t owner);
  std::vector<uint8_t> bytes_;
  std::unique_ptr<compiler::WorkTable> maps_;
  std::map<uint32_t, std::string> relocations_;
  std::map<uint32_t, uint32_t> direct_calls_;
  std::map<std::string, uint32_t> external_data_;
};

}  // namespace mivo::image
