// ZIP/JAR archive reader and the rewritten ("stored") archive copy.
//
// Reads the subset of the ZIP format that JARs use: one disk, no ZIP64, no encryption, methods 0
// (stored) and 8 (raw deflate). Everything about an entry comes from the central directory; local
// headers are consulted only for the position of the data (their sizes and CRC may be zero when the
// writer used data descriptors, and the rewritten copy leaves them empty on purpose).
//
// The installer and the suite class loader use an archive from Java through natives; this class
// holds the whole logic, and every failure is a Status naming the Java exception and message that
// the Java face throws.
//
// Threads: an archive may be used from several threads. Its own lock guards which source is
// installed and its directory; the source's StreamLock (byte_io.h) serialises every read. The
// archive lock is never taken while a stream lock is held, so opening, closing, directory reads and
// entry streams cannot deadlock against each other.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "loader/zip/byte_io.h"
#include "loader/status.h"

namespace mivo::loader::zip {

constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;

// One central-directory entry. The first fields come from the directory; handled is set by the
// compile driver for the class entries it defined, copy_offset and store by WriteStoredCopy. Those
// three are written by one thread at a time (the compile driver holds the global compile lock).
struct ZipEntry {
  std::u16string name;  // decoded from the directory as UTF-8
  uint32_t size = 0;    // uncompressed size
  uint32_t offset = 0;  // offset of the local header in the archive
  bool handled = false;
  uint16_t method = 0;
  uint32_t crc = 0;
  uint32_t compressed_size = 0;
  uint32_t copy_offset = 0;  // offset of the local header in the rewritten copy
  bool store = false;        // the rewritten copy holds this entry uncompressed
};

// Entries are shared so that one handed out stays valid after the archive is reopened or closed.
using EntryList = std::vector<std::shared_ptr<ZipEntry>>;

// A stream over one entry's data: a window onto the archive's source for a stored entry (nothing
// is copied), or the whole inflated data for a deflated one.
class EntryStream {
 public:
  // Reads up to n bytes into dst; *got is 0 at the end of the entry.
  Status Read(uint8_t* dst, size_t n, size_t* got);
  uint64_t Remaining() const;

 private:
  friend class ZipArchive;
  std::shared_ptr<ByteSource> source_;  // null: the data is in inflated_
  uint64_t position_ = 0;
  uint64_t end_ = 0;
  std::vector<uint8_t> inflated_;
};

// Receives the rewrite's progress in percent; answering false cancels the rewrite.
using ProgressListener = std::function<bool(int percent)>;

// The rewrite's decision to store a deflated entry uncompressed: compression saved less than
// threshold percent of the compressed size. Entries of 1 MB and more are never stored; a negative
// threshold stores nothing. A compressed size of 0 cannot give a ratio (such an entry is corrupt):
// it is copied as it is.
bool ShouldStoreInCopy(uint16_t method, uint32_t size, uint32_t compressed_size, int threshold);

// UTF-8 to UTF-16 as the system's "UTF8" converter decodes a whole array: four-byte forms become
// surrogate pairs; a damaged sequence (an overlong form such as C0 80 or C0 AF, an encoded
// surrogate, a code point beyond U+10FFFF, a stray or cut byte) becomes one U+FFFD and the rest
// is decoded, so no entry name spells a '/' or a NUL in disguise and two damaged names that differ
// after the damage stay apart.
std::u16string DecodeUtf8(std::string_view bytes);

class ZipArchive {
 public:
  ZipArchive() = default;
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Installs source (closing a previous, different one) and reads its central directory. The
  // status is the directory's: on failure the archive stays open with no entries, so that every
  // lookup finds nothing; the Java face logs the failure and carries on.
  Status Open(std::shared_ptr<ByteSource> source);
  void Close();

  // The central directory, read now when it is missing and a source is installed. Null for a
  // closed or unreadable archive; *failure (when given) receives the reason of a failed read.
  std::shared_ptr<const EntryList> Entries(Status* failure = nullptr);

  // The first entry in directory order whose name equals name; ignore_case folds only a-z.
  std::shared_ptr<ZipEntry> FindEntry(std::u16string_view name, bool ignore_case);
  std::shared_ptr<ZipEntry> FindEntry(std::string_view utf8_name, bool ignore_case);

  // Position of the entry's data, after checking its local header.
  Status CheckLocalHeader(const ZipEntry& entry, uint64_t* data_position);

  // The entry's local header and declared size check out: the archive holds enough bytes for
  // that size (what ReadEntryData checks first), so a caller may allocate it.
  Status CheckEntrySize(const ZipEntry& entry);

  // The entry's data, exactly size bytes; with check_crc its CRC-32 must match the directory's.
  Status ReadEntryData(const ZipEntry& entry, bool check_crc, std::vector<uint8_t>* out);
  // FindEntry then ReadEntryData with the CRC check; *found is false (and the status ok) when no
  // entry has the name.
  Status ReadEntryBytes(std::string_view utf8_name, bool ignore_case, std::vector<uint8_t>* out,
                        bool* found);
  Status OpenEntryStream(const ZipEntry& entry, std::unique_ptr<EntryStream>* out);

  // Writes the rewritten copy to out: handled entries are left out, deflated entries that
  // ShouldStoreInCopy picks are stored, the rest copied unchanged; the copy's local headers carry
  // only the method. *completed is false when the listener cancelled (the output then holds a
  // partial copy).
  Status WriteStoredCopy(ByteSink& out, int threshold, const ProgressListener& listener,
                         bool* completed);

  // Opens the archive file at path: IOException without message when there is no such file.
  static Status OpenFile(const std::string& path, std::unique_ptr<ZipArchive>* out);
  // The named entry's bytes from the file at path or from source; IOException without message
  // when the file or the entry is missing.
  static Status ReadFileEntry(const std::string& path, std::string_view utf8_name, bool ignore_case,
                              std::vector<uint8_t>* out);
  static Status ReadStreamEntry(std::shared_ptr<ByteSource> source, std::string_view utf8_name,
                                bool ignore_case, std::vector<uint8_t>* out);

 private:
  friend class StoredCopyWriter;
  // The installed source, taken under the archive lock; reads then hold only its stream lock.
  std::shared_ptr<ByteSource> TakeSource();
  Status ReadDirectoryLocked(Status* failure);

  std::mutex mutex_;  // the archive lock: guards source_ and entries_
  std::shared_ptr<ByteSource> source_;
  std::shared_ptr<const EntryList> entries_;
};

}  // namespace mivo::loader::zip
