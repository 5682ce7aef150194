// The rewritten archive copy: the suite's resources without the classes that were compiled, with
// small deflated resources stored so that reading them at run time costs no inflation.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "loader/zip/zip_archive.h"
#include "loader/zip/zip_format.h"

namespace mivo::loader::zip {

using namespace format;

namespace {

// Data moves from the source to the copy through one buffer of this size.
constexpr size_t kCopyChunk = 4096;
// Headers are assembled in a buffer that starts at this size.
constexpr size_t kHeaderBuffer = 4096;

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

Status ZipArchive::WriteStoredCopy(ByteSink& out, int threshold, const ProgressListener& listener,
                                   bool* completed) {
  *completed = false;
  Status failure = Status::Ok();
  std::shared_ptr<const EntryList> entries = Entries(&failure);
  std::shared_ptr<ByteSource> source = TakeSource();
  if (!source) return Status::IOException("Stream closed");
  // A copy of an unreadable archive would silently hold nothing.
  if (!entries) return failure;

  StreamLock held(*source);
  std::vector<uint8_t> headers;
  headers.reserve(kHeaderBuffer);
  std::vector<uint8_t> buffer(kCopyChunk);
  std::vector<uint8_t> inflated;
  uint64_t copy_offset = 0;
  const size_t count = entries->size();

  for (size_t i = 0; i < count; ++i) {
    ZipEntry& entry = *(*entries)[i];
    if (entry.handled) continue;
    // Offsets in the copy are 32-bit like every ZIP offset here.
    if (copy_offset > UINT32_MAX) return Status::IOException("Archive copy too large");
    entry.copy_offset = static_cast<uint32_t>(copy_offset);
    entry.store = ShouldStoreInCopy(entry.method, entry.size, entry.compressed_size, threshold);
    headers.clear();
    PutLocalHeader(&headers, entry.store ? kMethodStored : entry.method);
    LOADER_TRY(out.Write(headers.data(), headers.size()));
    uint64_t written;
    if (entry.store) {
      LOADER_TRY(ReadData(held, *source, entry, false, &inflated));
      LOADER_TRY(out.Write(inflated.data(), inflated.size()));
      written = inflated.size();
    } else {
      LocalHeader local;
      LOADER_TRY(ReadLocalHeader(held, *source, entry, &local));
      LOADER_TRY(CopyRange(held, *source, local.data_position, entry.compressed_size, &buffer, out));
      written = entry.compressed_size;
    }
    copy_offset += kLocalHeaderSize + written;
    if (listener && !listener(static_cast<int>(i * 90 / count))) return Status::Ok();
  }

  if (copy_offset > UINT32_MAX) return Status::IOException("Archive copy too large");
  headers.clear();
  uint32_t headers_written = 0;
  std::string name;
  for (size_t j = 0; j < count; ++j) {
    const ZipEntry& entry = *(*entries)[j];
    if (entry.handled) continue;
    // The name comes from the source's local header, as raw bytes: no decoding round trip.
    LocalHeader local;
    LOADER_TRY(ReadLocalHeader(held, *source, entry, &local));
    name.resize(local.name_length);
    LOADER_TRY(source->ReadAt(held, uint64_t{entry.offset} + kLocalHeaderSize,
                           reinterpret_cast<uint8_t*>(name.data()), name.size()));
    PutU32(&headers, kCentralSignature);
    PutU32(&headers, 0);  // versions
    PutU16(&headers, 0);  // flags
    PutU16(&headers, entry.store ? kMethodStored : entry.method);
    PutU32(&headers, 0);  // time and date
    PutU32(&headers, entry.crc);
    PutU32(&headers, entry.store ? entry.size : entry.compressed_size);
    PutU32(&headers, entry.size);
    PutU16(&headers, local.name_length);
    PutU16(&headers, 0);  // extra length
    PutU16(&headers, 0);  // comment length
    PutU32(&headers, 0);  // disk start and internal attributes
    PutU32(&headers, 0);  // external attributes
    PutU32(&headers, entry.copy_offset);
    headers.insert(headers.end(), name.begin(), name.end());
    ++headers_written;
    if (listener && !listener(static_cast<int>(90 + j * 10 / count))) return Status::Ok();
  }
  uint32_t directory_size = static_cast<uint32_t>(headers.size());
  PutU32(&headers, kEndSignature);
  PutU32(&headers, 0);  // disk numbers
  PutU16(&headers, headers_written);
  PutU16(&headers, headers_written);
  PutU32(&headers, directory_size);
  PutU32(&headers, static_cast<uint32_t>(copy_offset));
  PutU16(&headers, 0);  // comment length
  LOADER_TRY(out.Write(headers.data(), headers.size()));
  *completed = true;
  return Status::Ok();
}

}  // namespace mivo::loader::zip
