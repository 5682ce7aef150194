// The rewritten archive copy, written one entry at a time. A native cannot yield to other green
// threads in the middle of its work, so the archive's Java face calls Step in a loop and reports
// progress and reaches a rescheduling point between steps; ZipArchive::WriteStoredCopy runs the
// same loop in C++.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loader/status.h"
#include "loader/zip/byte_io.h"
#include "loader/zip/zip_archive.h"

namespace mivo::loader::zip {

class StoredCopyWriter {
 public:
  // Borrows archive and out; both must outlive the writer.
  StoredCopyWriter(ZipArchive& archive, ByteSink& out, int threshold);

  // Writes the next entry's data, or the next entry's directory header, or finally the central
  // directory and the end record (*done). *percent is the progress to report after this step, or
  // -1 when there is none to report. After a failure every later step gives the same failure.
  Status Step(bool* done, int* percent);

 private:
  enum class Phase { kStart, kData, kCentral, kDone, kFailed };

  Status Start();
  Status WriteData(ZipEntry& entry);
  Status AddCentralHeader(const ZipEntry& entry);
  Status Finish();
  Status StepOnce(bool* done, int* percent);

  ZipArchive& archive_;
  ByteSink& out_;
  const int threshold_;
  Phase phase_ = Phase::kStart;
  Status failure_;
  std::shared_ptr<ByteSource> source_;
  std::shared_ptr<const EntryList> entries_;
  size_t index_ = 0;
  uint64_t copy_offset_ = 0;
  uint32_t headers_written_ = 0;
  std::vector<uint8_t> headers_;  // the central directory, assembled before it is written
  std::vector<uint8_t> buffer_;
  std::vector<uint8_t> inflated_;
};

}  // namespace mivo::loader::zip
