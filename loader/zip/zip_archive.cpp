#include "loader/zip/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include "loader/zip/zip_format.h"

namespace mivo::loader::zip {

using namespace format;

namespace {

// The backward scan for the end record reads the file in chunks of this size.
constexpr uint32_t kScanChunk = 1024;
// The scan ends once it has looked this far back: the largest comment (65535 bytes) plus the
// record itself lies within it.
constexpr int64_t kScanReach = 65536;
// Compressed data is fed to the inflater in pieces of up to this size: a class file's deflated
// data fits in one, so it inflates in a single call that keeps no window.
constexpr size_t kInflateInput = 65536;
// Room past the entry's size: the inflater's fast loop runs only while this much output space is
// left, so without it an entry's last bytes would all go through the slow one.
constexpr uint32_t kInflateSlack = 258;

const char kInvalidZipHeader[] = "Invalid ZIP header";
const char kClosedMessage[] = "Stream closed";

// Takes an archive's lock, first checking the lock order (see byte_io.h): a thread that holds a
// stream lock and now waits for an archive lock could deadlock with one that opens the archive.
class ArchiveLock {
 public:
  explicit ArchiveLock(std::mutex& mutex) : mutex_(mutex) {
    if (StreamLock::HeldByThisThread() != 0) LockOrderFault("archive lock taken while holding a stream lock");
    mutex_.lock();
  }
  ~ArchiveLock() { mutex_.unlock(); }

 private:
  std::mutex& mutex_;
};

// Finds the end record: first where an archive without comment has it, then by scanning back
// over at most kScanReach bytes for its signature.
Status FindEndRecord(const StreamLock& held, ByteSource& source, int64_t length, bool* found,
                     uint64_t* at) {
  *found = false;
  if (length < kEndRecordSize) return Status::Ok();
  uint8_t word[4];
  int64_t pos = length - kEndRecordSize;
  LOADER_TRY(source.ReadAt(held, pos, word, 4));
  if (U32(word) == kEndSignature) {
    *found = true;
    *at = pos;
    return Status::Ok();
  }
  uint8_t chunk[kScanChunk];
  while (pos > 0 && pos > length - kScanReach) {
    int64_t n = std::min<int64_t>(pos, kScanChunk);
    pos -= n;
    LOADER_TRY(source.ReadAt(held, pos, chunk, n));
    for (int64_t i = n - 1; i >= 0; --i) {
      if (chunk[i] != 'P') continue;
      LOADER_TRY(source.ReadAt(held, pos + i, word, 4));
      if (U32(word) == kEndSignature) {
        *found = true;
        *at = pos + i;
        return Status::Ok();
      }
    }
  }
  return Status::Ok();
}

Status ReadCentralDirectory(const StreamLock& held, ByteSource& source, EntryList* out) {
  int64_t length = source.Length(held);
  if (length < 0) return Status::IOException("Stream must have a known length!");
  bool found;
  uint64_t at;
  LOADER_TRY(FindEndRecord(held, source, length, &found, &at));
  if (!found) return Status::IOException(kInvalidZipHeader);
  uint8_t end[kEndRecordSize];
  LOADER_TRY(source.ReadAt(held, at, end, sizeof end));
  uint32_t count = U16(end + kEndTotalEntries);
  uint64_t pos = U32(end + kEndDirectoryOffset);

  EntryList entries;
  entries.reserve(std::min<uint64_t>(count, static_cast<uint64_t>(length) / kCentralHeaderSize));
  std::string name;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t header[kCentralHeaderSize];
    LOADER_TRY(source.ReadAt(held, pos, header, sizeof header));
    if (U32(header) != kCentralSignature) return Status::IOException(kInvalidZipHeader);
    uint16_t name_length = U16(header + kCentralNameLength);
    name.resize(name_length);
    LOADER_TRY(source.ReadAt(held, pos + kCentralHeaderSize, reinterpret_cast<uint8_t*>(name.data()),
                          name_length));
    auto entry = std::make_shared<ZipEntry>();
    entry->name = DecodeUtf8(name);
    entry->offset = U32(header + kCentralLocalOffset);
    entry->method = U16(header + kCentralMethod);
    entry->crc = U32(header + kCentralCrc);
    entry->compressed_size = U32(header + kCentralCompressedSize);
    entry->size = U32(header + kCentralSize);
    entries.push_back(std::move(entry));
    pos += kCentralHeaderSize + name_length + U16(header + kCentralExtraLength) +
           U16(header + kCentralCommentLength);
  }
  *out = std::move(entries);
  return Status::Ok();
}

bool NamesEqual(std::u16string_view a, std::u16string_view b, bool ignore_case) {
  if (a.size() != b.size()) return false;
  if (!ignore_case) return a == b;
  auto fold = [](char16_t c) -> char16_t { return c >= u'a' && c <= u'z' ? c - 32 : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// zlib's inflate state for one entry. Made per entry, not kept per thread or archive: its 7 KB
// (and a window, for an entry that takes several reads) would outlive the read for as long as the
// thread or archive lives, for a saving of one allocation per entry.
class Inflater {
 public:
  Inflater() { ok_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK; }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  ~Inflater() {
    if (ok_) inflateEnd(&stream_);
  }
  bool ok() const { return ok_; }
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
  bool ok_;
};

// Inflates the raw deflate data in [position, position + available) into out, `size` bytes.
// Stops once that many are there, as a full read of that many bytes would: what the data holds
// past them (inflated into the slack, or damaged) does not count. The compressed bytes are
// inflated where they lie when the source holds them in memory.
Status Inflate(const StreamLock& held, ByteSource& source, uint64_t position, uint64_t available,
               uint32_t size, std::vector<uint8_t>* out) {
  if (size == 0) {
    out->clear();
    return Status::Ok();
  }
  // Only the bytes beyond what out held already are filled here (a caller that reuses one
  // vector for every entry pays only for its growth); inflate overwrites them.
  out->resize(size_t{size} + std::min<uint32_t>(kInflateSlack, UINT32_MAX - size));
  Inflater inflater;
  if (!inflater.ok()) return Status::IOException();
  z_stream& z = inflater.stream();
  // Staging for compressed bytes read from a file; a source in memory is inflated in place.
  std::vector<uint8_t> input;
  if (const uint8_t* in_place = source.View(held, position, available)) {
    z.next_in = const_cast<uint8_t*>(in_place);  // inflate only reads it
    z.avail_in = static_cast<uInt>(available);
    available = 0;
  }
  z.next_out = out->data();
  z.avail_out = static_cast<uInt>(out->size());
  auto inflated = [&]() { return out->size() - z.avail_out; };
  while (inflated() < size) {
    if (z.avail_in == 0) {
      // The deflate data ends before the entry's size: the full read meets the end.
      if (available == 0) return Status::EOFException();
      size_t n = static_cast<size_t>(std::min<uint64_t>(available, kInflateInput));
      // Sized once, for the first read (later ones are no larger); value-initialised only then.
      if (input.size() < n) input.resize(n);
      LOADER_TRY(source.ReadAt(held, position, input.data(), n));
      position += n;
      available -= n;
      z.next_in = input.data();
      z.avail_in = static_cast<uInt>(n);
    }
    // Z_FINISH: a stream that ends in this call needs no window kept for a next one.
    int result = inflate(&z, Z_FINISH);
    if (inflated() >= size) break;
    if (result == Z_STREAM_END) return Status::EOFException();
    if (result != Z_OK && result != Z_BUF_ERROR) return Status::IOException("inflate failed");
  }
  out->resize(size);
  return Status::Ok();
}

}  // namespace

namespace format {

Status ReadLocalHeader(const StreamLock& held, ByteSource& source, const ZipEntry& entry,
                       LocalHeader* out) {
  uint8_t header[kLocalHeaderSize];
  LOADER_TRY(source.ReadAt(held, entry.offset, header, sizeof header));
  if (U32(header) != kLocalSignature) return Status::IOException("Invalid File Header");
  if (U16(header + kLocalMethod) != entry.method) {
    return Status::IOException("Compression methods don't match");
  }
  out->name_length = U16(header + kLocalNameLength);
  out->extra_length = U16(header + kLocalExtraLength);
  out->data_position =
      uint64_t{entry.offset} + kLocalHeaderSize + out->name_length + out->extra_length;
  return Status::Ok();
}

// Sizes come from untrusted bytes: the declared size must be one the archive can hold (the
// bytes after the local header, stored or inflated at most kMaxDeflateRatio times) before
// anything of that size is allocated. *available: the data bytes there are to read.
Status CheckDeclaredSize(const StreamLock& held, ByteSource& source, const ZipEntry& entry,
                         const LocalHeader& local, uint64_t* available) {
  int64_t length = source.Length(held);
  uint64_t left = length > 0 && static_cast<uint64_t>(length) > local.data_position
                      ? static_cast<uint64_t>(length) - local.data_position
                      : 0;
  if (entry.method == kMethodStored) {
    if (entry.size > left) return Status::EOFException();
    *available = entry.size;
  } else if (entry.method == kMethodDeflated) {
    *available = std::min<uint64_t>(entry.compressed_size, left);
    if (entry.size > *available * kMaxDeflateRatio) return Status::EOFException();
  } else {
    return Status::IOException("Unknown compression method " + std::to_string(entry.method));
  }
  return Status::Ok();
}

Status ReadData(const StreamLock& held, ByteSource& source, const ZipEntry& entry, bool check_crc,
                std::vector<uint8_t>* out) {
  LocalHeader local;
  LOADER_TRY(ReadLocalHeader(held, source, entry, &local));
  uint64_t available = 0;
  LOADER_TRY(CheckDeclaredSize(held, source, entry, local, &available));
  if (entry.method == kMethodStored) {
    out->assign(entry.size, 0);
    LOADER_TRY(source.ReadAt(held, local.data_position, out->data(), entry.size));
  } else if (entry.method == kMethodDeflated) {
    LOADER_TRY(Inflate(held, source, local.data_position, available, entry.size, out));
  } else {
    return Status::IOException("Unknown compression method " + std::to_string(entry.method));
  }
  if (check_crc && crc32(0, out->data(), static_cast<uInt>(out->size())) != entry.crc) {
    return Status::IOException("Bad File CRC");
  }
  return Status::Ok();
}

}  // namespace format

namespace {

// How many bytes from bytes[i] the class library's converter takes as one sequence: the lead and
// the continuations in their ranges (the second byte's narrowed so that no overlong form nor a
// code point beyond U+10FFFF passes); at least 1.
size_t SequencePart(std::string_view bytes, size_t i, size_t need) {
  uint8_t b0 = static_cast<uint8_t>(bytes[i]);
  if (need < 2 || b0 < 0xC2 || b0 > 0xF4) return 1;
  uint8_t low = b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
  uint8_t high = b0 == 0xF4 ? 0x8F : 0xBF;
  size_t k = 1;
  while (k < need && i + k < bytes.size()) {
    uint8_t b = static_cast<uint8_t>(bytes[i + k]);
    if (b < low || b > high) break;
    low = 0x80;
    high = 0xBF;
    ++k;
  }
  return k;
}

}  // namespace

std::u16string DecodeUtf8(std::string_view bytes) {
  constexpr char16_t kReplacement = 0xFFFD;
  std::u16string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    uint8_t b0 = static_cast<uint8_t>(bytes[i]);
    size_t need = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
    size_t part = SequencePart(bytes, i, need);
    if (need == 0 || part < need) {
      out.push_back(kReplacement);  // damaged, overlong or cut: one U+FFFD, and on after it
      i += part;
      continue;
    }
    uint32_t c = need == 1 ? b0 : b0 & (0x7F >> need);
    for (size_t k = 1; k < need; ++k) c = (c << 6) | (static_cast<uint8_t>(bytes[i + k]) & 0x3F);
    if (c >= 0xD800 && c <= 0xDFFF) {
      out.push_back(kReplacement);  // an encoded surrogate is refused whole
    } else if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 | ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 | ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    i += need;
  }
  return out;
}

bool ShouldStoreInCopy(uint16_t method, uint32_t size, uint32_t compressed_size, int threshold) {
  if (method != kMethodDeflated || threshold < 0 || size >= 0x100000 || compressed_size == 0) {
    return false;
  }
  int64_t saved_percent =
      (static_cast<int64_t>(size) - static_cast<int64_t>(compressed_size)) * 100 / compressed_size;
  return saved_percent < threshold;
}

ZipArchive::~ZipArchive() { Close(); }

Status ZipArchive::Open(std::shared_ptr<ByteSource> source) {
  ArchiveLock lock(mutex_);
  if (source_ != source) {
    if (source_) source_->Close();
    source_ = std::move(source);
    entries_.reset();
  }
  Status failure = Status::Ok();
  return ReadDirectoryLocked(&failure);
}

void ZipArchive::Close() {
  ArchiveLock lock(mutex_);
  if (source_) source_->Close();
  source_.reset();
  entries_.reset();
}

Status ZipArchive::ReadDirectoryLocked(Status* failure) {
  if (entries_ || !source_) return Status::Ok();
  auto entries = std::make_shared<EntryList>();
  StreamLock held(*source_);
  Status status = ReadCentralDirectory(held, *source_, entries.get());
  if (!status.ok()) {
    *failure = status;
    return status;
  }
  entries_ = std::move(entries);
  return Status::Ok();
}

std::shared_ptr<const EntryList> ZipArchive::Entries(Status* failure) {
  ArchiveLock lock(mutex_);
  Status ignored = Status::Ok();
  (void)ReadDirectoryLocked(failure ? failure : &ignored);
  return entries_;
}

std::shared_ptr<ByteSource> ZipArchive::TakeSource() {
  ArchiveLock lock(mutex_);
  return source_;
}

std::shared_ptr<ZipEntry> ZipArchive::FindEntry(std::u16string_view name, bool ignore_case) {
  auto entries = Entries();
  if (!entries) return nullptr;
  for (const auto& entry : *entries) {
    if (NamesEqual(entry->name, name, ignore_case)) return entry;
  }
  return nullptr;
}

std::shared_ptr<ZipEntry> ZipArchive::FindEntry(std::string_view utf8_name, bool ignore_case) {
  return FindEntry(DecodeUtf8(utf8_name), ignore_case);
}

Status ZipArchive::CheckLocalHeader(const ZipEntry& entry, uint64_t* data_position) {
  std::shared_ptr<ByteSource> source = TakeSource();
  if (!source) return Status::IOException(kClosedMessage);
  StreamLock held(*source);
  LocalHeader local;
  LOADER_TRY(ReadLocalHeader(held, *source, entry, &local));
  *data_position = local.data_position;
  return Status::Ok();
}

Status ZipArchive::CheckEntrySize(const ZipEntry& entry) {
  std::shared_ptr<ByteSource> source = TakeSource();
  if (!source) return Status::IOException(kClosedMessage);
  StreamLock held(*source);
  LocalHeader local;
  LOADER_TRY(ReadLocalHeader(held, *source, entry, &local));
  uint64_t available = 0;
  return CheckDeclaredSize(held, *source, entry, local, &available);
}

Status ZipArchive::ReadEntryData(const ZipEntry& entry, bool check_crc, std::vector<uint8_t>* out) {
  std::shared_ptr<ByteSource> source = TakeSource();
  if (!source) return Status::IOException(kClosedMessage);
  StreamLock held(*source);
  return ReadData(held, *source, entry, check_crc, out);
}

Status ZipArchive::ReadEntryBytes(std::string_view utf8_name, bool ignore_case,
                                  std::vector<uint8_t>* out, bool* found) {
  auto entry = FindEntry(utf8_name, ignore_case);
  *found = entry != nullptr;
  if (!entry) return Status::Ok();
  return ReadEntryData(*entry, true, out);
}

Status ZipArchive::OpenEntryStream(const ZipEntry& entry, std::unique_ptr<EntryStream>* out) {
  std::shared_ptr<ByteSource> source = TakeSource();
  if (!source) return Status::IOException(kClosedMessage);
  auto stream = std::make_unique<EntryStream>();
  if (entry.method == kMethodStored) {
    StreamLock held(*source);
    LocalHeader local;
    LOADER_TRY(ReadLocalHeader(held, *source, entry, &local));
    stream->source_ = source;
    stream->position_ = local.data_position;
    stream->end_ = local.data_position + entry.size;
  } else if (entry.method == kMethodDeflated) {
    StreamLock held(*source);
    LOADER_TRY(ReadData(held, *source, entry, false, &stream->inflated_));
    stream->end_ = stream->inflated_.size();
  } else {
    return Status::IOException("Unknown compression method " + std::to_string(entry.method));
  }
  *out = std::move(stream);
  return Status::Ok();
}

Status EntryStream::Read(uint8_t* dst, size_t n, size_t* got) {
  size_t take = static_cast<size_t>(std::min<uint64_t>(n, end_ - position_));
  *got = 0;
  if (take == 0) return Status::Ok();
  if (source_) {
    StreamLock held(*source_);
    LOADER_TRY(source_->ReadAt(held, position_, dst, take));
  } else {
    std::copy_n(inflated_.data() + position_, take, dst);
  }
  position_ += take;
  *got = take;
  return Status::Ok();
}

uint64_t EntryStream::Remaining() const { return end_ - position_; }

Status ZipArchive::OpenFile(const std::string& path, std::unique_ptr<ZipArchive>* out) {
  std::shared_ptr<ByteSource> source;
  LOADER_TRY(OpenFileSource(path, &source));
  auto archive = std::make_unique<ZipArchive>();
  // An unreadable directory leaves the archive without entries, as Open describes.
  (void)archive->Open(std::move(source));
  *out = std::move(archive);
  return Status::Ok();
}

Status ZipArchive::ReadStreamEntry(std::shared_ptr<ByteSource> source, std::string_view utf8_name,
                                   bool ignore_case, std::vector<uint8_t>* out) {
  ZipArchive archive;
  (void)archive.Open(std::move(source));
  bool found;
  LOADER_TRY(archive.ReadEntryBytes(utf8_name, ignore_case, out, &found));
  return found ? Status::Ok() : Status::IOException();
}

Status ZipArchive::ReadFileEntry(const std::string& path, std::string_view utf8_name,
                                 bool ignore_case, std::vector<uint8_t>* out) {
  std::shared_ptr<ByteSource> source;
  LOADER_TRY(OpenFileSource(path, &source));
  return ReadStreamEntry(std::move(source), utf8_name, ignore_case, out);
}

}  // namespace mivo::loader::zip
