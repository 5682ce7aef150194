// The rewritten archive copy: the suite's resources without the classes that were compiled, with
// small deflated resources stored so that reading them at run time costs no inflation.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "loader/zip/stored_copy.h"
#include "loader/zip/zip_archive.h"
#include "loader/zip/zip_format.h"

namespace mivo::loader::zip {

using namespace format;

namespace {

// Data moves from the source to the copy through one buffer of this size.
constexpr size_t kCopyChunk = 4096;
// Headers are assembled in a buffer that starts at this size.
constexpr size_t kHeaderBuffer = 4096;

const char kTooLarge[] = "Archive copy too large";

// The copy's local header: only the method; everything else is taken from its central directory.
void PutLocalHeader(std::vector<uint8_t>* out, uint16_t method) {
  PutU32(out, kLocalSignature);
  PutU32(out, 0);  // version and flags
  PutU16(out, method);
  for (int i = 0; i < 4; ++i) PutU32(out, 0);  // time and date, CRC, compressed size, size
  PutU16(out, 0);                              // name length
  PutU16(out, 0);                              // extra length
}

Status CopyRange(const StreamLock& held, ByteSource& source, uint64_t position, uint64_t length,
                 std::vector<uint8_t>* buffer, ByteSink& out) {
  while (length > 0) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(length, buffer->size()));
    LOADER_TRY(source.ReadAt(held, position, buffer->data(), n));
    LOADER_TRY(out.Write(buffer->data(), n));
    position += n;
    length -= n;
  }
  return Status::Ok();
}

}  // namespace

StoredCopyWriter::StoredCopyWriter(ZipArchive& archive, ByteSink& out, int threshold)
    : archive_(archive), out_(out), threshold_(threshold) {}

Status StoredCopyWriter::Step(bool* done, int* percent) {
  *done = false;
  *percent = -1;
  if (phase_ == Phase::kFailed) return failure_;
  Status status = StepOnce(done, percent);
  if (!status.ok()) {
    phase_ = Phase::kFailed;
    failure_ = status;
  }
  return status;
}

Status StoredCopyWriter::StepOnce(bool* done, int* percent) {
  if (phase_ == Phase::kStart) LOADER_TRY(Start());
  const size_t count = entries_ ? entries_->size() : 0;
  // The data pass, then the central pass: one entry that is not handled per step.
  while (phase_ == Phase::kData || phase_ == Phase::kCentral) {
    const bool data = phase_ == Phase::kData;
    while (index_ < count && (*entries_)[index_]->handled) ++index_;
    if (index_ < count) {
      ZipEntry& entry = *(*entries_)[index_];
      LOADER_TRY(data ? WriteData(entry) : AddCentralHeader(entry));
      *percent = static_cast<int>(data ? index_ * 90 / count : 90 + index_ * 10 / count);
      ++index_;
      return Status::Ok();
    }
    if (data) {
      if (copy_offset_ > UINT32_MAX) return Status::IOException(kTooLarge);
      phase_ = Phase::kCentral;
      index_ = 0;
    } else {
      LOADER_TRY(Finish());
      phase_ = Phase::kDone;
    }
  }
  *done = true;
  return Status::Ok();
}

Status StoredCopyWriter::Start() {
  Status failure = Status::Ok();
  entries_ = archive_.Entries(&failure);
  source_ = archive_.TakeSource();
  if (!source_) return Status::IOException("Stream closed");
  // A copy of an unreadable archive would silently hold nothing.
  if (!entries_) return failure;
  headers_.reserve(kHeaderBuffer);
  buffer_.resize(kCopyChunk);
  phase_ = Phase::kData;
  return Status::Ok();
}

Status StoredCopyWriter::WriteData(ZipEntry& entry) {
  // Offsets in the copy are 32-bit like every ZIP offset here.
  if (copy_offset_ > UINT32_MAX) return Status::IOException(kTooLarge);
  entry.copy_offset = static_cast<uint32_t>(copy_offset_);
  entry.store = ShouldStoreInCopy(entry.method, entry.size, entry.compressed_size, threshold_);
  std::vector<uint8_t> header;
  PutLocalHeader(&header, entry.store ? kMethodStored : entry.method);
  LOADER_TRY(out_.Write(header.data(), header.size()));
  StreamLock held(*source_);
  uint64_t written;
  if (entry.store) {
    LOADER_TRY(ReadData(held, *source_, entry, false, &inflated_));
    LOADER_TRY(out_.Write(inflated_.data(), inflated_.size()));
    written = inflated_.size();
  } else {
    LocalHeader local;
    LOADER_TRY(ReadLocalHeader(held, *source_, entry, &local));
    LOADER_TRY(CopyRange(held, *source_, local.data_position, entry.compressed_size, &buffer_, out_));
    written = entry.compressed_size;
  }
  copy_offset_ += kLocalHeaderSize + written;
  return Status::Ok();
}

Status StoredCopyWriter::AddCentralHeader(const ZipEntry& entry) {
  // The name comes from the source's local header, as raw bytes: no decoding round trip.
  std::string name;
  {
    StreamLock held(*source_);
    LocalHeader local;
    LOADER_TRY(ReadLocalHeader(held, *source_, entry, &local));
    name.resize(local.name_length);
    LOADER_TRY(source_->ReadAt(held, uint64_t{entry.offset} + kLocalHeaderSize,
                               reinterpret_cast<uint8_t*>(name.data()), name.size()));
  }
  PutU32(&headers_, kCentralSignature);
  PutU32(&headers_, 0);  // versions
  PutU16(&headers_, 0);  // flags
  PutU16(&headers_, entry.store ? kMethodStored : entry.method);
  PutU32(&headers_, 0);  // time and date
  PutU32(&headers_, entry.crc);
  PutU32(&headers_, entry.store ? entry.size : entry.compressed_size);
  PutU32(&headers_, entry.size);
  PutU16(&headers_, static_cast<uint32_t>(name.size()));
  PutU16(&headers_, 0);  // extra length
  PutU16(&headers_, 0);  // comment length
  PutU32(&headers_, 0);  // disk start and internal attributes
  PutU32(&headers_, 0);  // external attributes
  PutU32(&headers_, entry.copy_offset);
  headers_.insert(headers_.end(), name.begin(), name.end());
  ++headers_written_;
  return Status::Ok();
}

Status StoredCopyWriter::Finish() {
  uint32_t directory_size = static_cast<uint32_t>(headers_.size());
  PutU32(&headers_, kEndSignature);
  PutU32(&headers_, 0);  // disk numbers
  PutU16(&headers_, headers_written_);
  PutU16(&headers_, headers_written_);
  PutU32(&headers_, directory_size);
  PutU32(&headers_, static_cast<uint32_t>(copy_offset_));
  PutU16(&headers_, 0);  // comment length
  return out_.Write(headers_.data(), headers_.size());
}

Status ZipArchive::WriteStoredCopy(ByteSink& out, int threshold, const ProgressListener& listener,
                                   bool* completed) {
  *completed = false;
  StoredCopyWriter writer(*this, out, threshold);
  bool done = false;
  while (!done) {
    int percent;
    LOADER_TRY(writer.Step(&done, &percent));
    if (percent >= 0 && listener && !listener(percent)) return Status::Ok();
  }
  *completed = true;
  return Status::Ok();
}

}  // namespace mivo::loader::zip
