#include "compiler/storedimage/image_seal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>

#include "compiler/storedimage/big_endian.h"

namespace mivo::compiler::stored {
namespace {

constexpr size_t kChunk = 64 * 1024;

LoadStatus NoImage(const std::string& path) { return LoadStatus::Fail(LoadFailure::kNoImage, path + ": no stored image"); }

// The file at path opened with flags, or -1 with *status set: a FIFO or a device opens without
// waiting for a peer (O_NONBLOCK) and is refused with anything else that is not a regular file,
// and with kUserAlone a file others may have written (image_seal.h, Writers).
int OpenRegular(const std::string& path, int flags, LoadStatus* status, Writers writers = Writers::kAnyone) {
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat st;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    if (writers == Writers::kAnyone || (st.st_uid == ::geteuid() && (st.st_mode & S_IWOTH) == 0)) return fd;
    ::close(fd);
    *status = LoadStatus::Fail(LoadFailure::kOthersMayWrite, path + ": another user may have written it");
    return -1;
  }
  if (fd >= 0) ::close(fd);
  *status = NoImage(path);
  return -1;
}

// Reads up to n bytes; the count read (short only at the end of the file), -1 on an error.
ssize_t ReadFully(int fd, uint8_t* bytes, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t got = ::read(fd, bytes + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// Cuts the file at offset and writes bytes there.
LoadStatus WriteAt(const std::string& path, uint64_t offset, const std::vector<uint8_t>& bytes) {
  LoadStatus status;
  int fd = OpenRegular(path, O_WRONLY, &status);
  if (fd < 0) return status;
  bool ok = ::ftruncate(fd, static_cast<off_t>(offset)) == 0;
  for (size_t done = 0; ok && done < bytes.size();) {
    ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    ok = put > 0;
    if (ok) done += static_cast<size_t>(put);
  }
  ok = ::close(fd) == 0 && ok;
  return ok ? LoadStatus::Ok() : LoadStatus::Fail(LoadFailure::kNoImage, path + ": cannot write the seal");
}

}  // namespace

uint32_t Digest(const uint8_t* bytes, size_t n, uint32_t digest) {
  // zlib's crc32 takes at most 4 GB a call; images are far smaller (kMaxImageFileBytes).
  return static_cast<uint32_t>(crc32(digest, bytes, static_cast<uInt>(n)));
}

bool AppendSeal(const SuiteIdentity& identity, std::vector<uint8_t>* image) {
  if (identity.name.size() > kMaxSealName) return false;
  image->insert(image->end(), identity.name.begin(), identity.name.end());
  PutBigEndian(*image, static_cast<uint32_t>(identity.name.size()));
  PutBigEndian(*image, identity.archive_digest);
  PutBigEndian(*image, Digest(image->data(), image->size()));
  PutBigEndian(*image, kSealMagic);
  return true;
}

LoadStatus CheckSeal(const std::vector<uint8_t>& file, const SuiteIdentity& expected, size_t* image_bytes,
                     SuiteIdentity* found) {
  const size_t size = file.size();
  if (size < kSealFixedBytes || GetBigEndian(file.data() + size - 4) != kSealMagic) {
    return LoadStatus::Fail(LoadFailure::kUnsealed, "stored image has no seal");
  }
  if (Digest(file.data(), size - 8) != GetBigEndian(file.data() + size - 8)) {
    return LoadStatus::Fail(LoadFailure::kDamaged, "stored image damaged: its digest differs");
  }
  // Whole, yet its fields do not fit: only a forged or miswritten seal.
  const uint32_t name_length = GetBigEndian(file.data() + size - kSealFixedBytes);
  if (name_length > kMaxSealName || uint64_t{kHeaderBytes} + kSealFixedBytes + name_length > size) {
    return LoadStatus::Fail(LoadFailure::kDamaged, "stored image damaged: its seal is malformed");
  }
  const size_t name_at = size - kSealFixedBytes - name_length;
  SuiteIdentity sealed;
  sealed.name.assign(file.begin() + static_cast<std::ptrdiff_t>(name_at),
                     file.begin() + static_cast<std::ptrdiff_t>(name_at + name_length));
  sealed.archive_digest = GetBigEndian(file.data() + size - 12);
  if (found != nullptr) *found = sealed;
  *image_bytes = name_at;
  if (!(sealed == expected)) {
    return LoadStatus::Fail(LoadFailure::kOtherSuite, "stored image sealed for \"" + sealed.name + "\" and another archive");
  }
  return LoadStatus::Ok();
}

LoadStatus ReadRegularFile(const std::string& path, uint64_t limit, std::vector<uint8_t>* bytes, Writers writers) {
  LoadStatus status;
  int fd = OpenRegular(path, O_RDONLY, &status, writers);
  if (fd < 0) return status;
  bytes->clear();
  // The size stat gives is a hint: the read ends at the file's end, whatever it is by then.
  struct stat st;
  if (::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) <= limit) bytes->reserve(static_cast<size_t>(st.st_size));
  for (;;) {
    size_t at = bytes->size();
    if (at > limit) break;
    bytes->resize(at + kChunk);
    ssize_t got = ReadFully(fd, bytes->data() + at, kChunk);
    if (got < 0) {
      ::close(fd);
      return LoadStatus::Fail(LoadFailure::kTruncated, path + ": unreadable");
    }
    bytes->resize(at + static_cast<size_t>(got));
    if (static_cast<size_t>(got) < kChunk) break;
  }
  ::close(fd);
  if (bytes->size() > limit) return LoadStatus::Fail(LoadFailure::kDamaged, path + ": too large for a stored image");
  return LoadStatus::Ok();
}

LoadStatus FileDigest(const std::string& path, uint32_t* digest) {
  LoadStatus status;
  int fd = OpenRegular(path, O_RDONLY, &status);
  if (fd < 0) return status;
  std::vector<uint8_t> chunk(kChunk);
  uint32_t crc = 0;
  for (;;) {
    ssize_t got = ReadFully(fd, chunk.data(), chunk.size());
    if (got < 0) {
      ::close(fd);
      return LoadStatus::Fail(LoadFailure::kTruncated, path + ": unreadable");
    }
    crc = Digest(chunk.data(), static_cast<size_t>(got), crc);
    if (static_cast<size_t>(got) < chunk.size()) break;
  }
  ::close(fd);
  *digest = crc;
  return LoadStatus::Ok();
}

LoadStatus SealImageFile(const std::string& path, const SuiteIdentity& identity) {
  std::vector<uint8_t> bytes;
  STORED_TRY(ReadRegularFile(path, kMaxImageFileBytes, &bytes));
  const size_t image_bytes = bytes.size();
  if (!AppendSeal(identity, &bytes)) return LoadStatus::Fail(LoadFailure::kMalformed, "suite name too long to seal");
  return WriteAt(path, image_bytes, std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(image_bytes), bytes.end()));
}

LoadStatus RebindImageFile(const std::string& path, const SuiteIdentity& identity) {
  std::vector<uint8_t> bytes;
  STORED_TRY(ReadRegularFile(path, kMaxImageFileBytes, &bytes));
  size_t image_bytes = 0;
  LoadStatus sealed = CheckSeal(bytes, identity, &image_bytes);
  if (!sealed.ok() && sealed.failure() != LoadFailure::kOtherSuite) return sealed;
  bytes.resize(image_bytes);
  if (!AppendSeal(identity, &bytes)) return LoadStatus::Fail(LoadFailure::kMalformed, "suite name too long to seal");
  return WriteAt(path, image_bytes, std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(image_bytes), bytes.end()));
}

}  // namespace mivo::compiler::stored
