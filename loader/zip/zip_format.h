// Record layouts of the ZIP format and the reads of one entry, shared by the reader and the
// rewrite. Internal to loader/zip.
#pragma once

#include <cstdint>
#include <vector>

#include "loader/zip/byte_io.h"
#include "loader/status.h"
#include "loader/zip/zip_archive.h"

namespace mivo::loader::zip::format {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;

constexpr uint32_t kEndRecordSize = 22;
constexpr uint32_t kCentralHeaderSize = 46;
constexpr uint32_t kLocalHeaderSize = 30;

// Field offsets inside the records.
constexpr uint32_t kEndTotalEntries = 10;
constexpr uint32_t kEndDirectoryOffset = 16;
constexpr uint32_t kCentralMethod = 10;
constexpr uint32_t kCentralCrc = 16;
constexpr uint32_t kCentralCompressedSize = 20;
constexpr uint32_t kCentralSize = 24;
constexpr uint32_t kCentralNameLength = 28;
constexpr uint32_t kCentralExtraLength = 30;
constexpr uint32_t kCentralCommentLength = 32;
constexpr uint32_t kCentralLocalOffset = 42;
constexpr uint32_t kLocalMethod = 8;
constexpr uint32_t kLocalNameLength = 26;
constexpr uint32_t kLocalExtraLength = 28;

// Deflate cannot expand one input byte into more than 1032 output bytes (a 258-byte match coded
// in two bits), so a directory size beyond that ratio is a lie that must not size an allocation.
constexpr uint64_t kMaxDeflateRatio = 1032;

inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t U32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void PutU16(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

struct LocalHeader {
  uint16_t name_length = 0;
  uint16_t extra_length = 0;
  uint64_t data_position = 0;
};

// Reads and checks the entry's local header: "Invalid File Header" for a wrong signature,
// "Compression methods don't match" when its method differs from the directory's.
Status ReadLocalHeader(const StreamLock& held, ByteSource& source, const ZipEntry& entry,
                       LocalHeader* out);

// The entry's data, exactly entry.size bytes (stored or inflated); see ZipArchive::ReadEntryData.
Status ReadData(const StreamLock& held, ByteSource& source, const ZipEntry& entry, bool check_crc,
                std::vector<uint8_t>* out);

}  // namespace mivo::loader::zip::format
