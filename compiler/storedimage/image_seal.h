// The seal of a stored code image: it binds the image to the suite it was installed for and lets
// a suite start tell a whole image from a damaged one before any byte of it is parsed or run.
//
// A sealed file is the image (header, body, tail; stored_image_format.h) followed by the seal,
// its integers 32-bit big-endian:
//   name      L bytes: the suite's storage name in UTF-8 ("" until the installer binds it)
//   int L     the name's length, at most kMaxSealName
//   int       the archive digest: CRC-32 of the archive the image goes with (0 until bound)
//   int       the image digest: CRC-32 of every byte of the file before this word
//   int       kSealMagic
// Every compilation to a file seals its image unbound; the installer binds it to the suite's
// storage name and installed archive (RebindImageFile) before the image takes its place. A start
// checks the digest and the binding (CheckSeal), then loads the image without its seal.
//
// CRC-32 (zlib's, already linked for the body) catches every damage of up to 32 consecutive bits
// and all but 2^-32 of the rest; it is not meant to stop someone who can write the file (they
// could recompute any digest kept beside it): the binding is what refuses another suite's image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/storedimage/stored_image_format.h"

namespace mivo::compiler::stored {

constexpr uint32_t kSealMagic = 0x5EA1ED01;
constexpr uint32_t kSealFixedBytes = 16;  // L, the two digests and the magic
constexpr uint32_t kMaxSealName = 255;
// Far above any image the code cache can take (512 pages, a tail of at most 16 MB).
constexpr uint64_t kMaxImageFileBytes = 64u << 20;

// What an image is bound to: the suite's storage name and the digest of its installed archive.
// The default is the unbound identity of a freshly compiled image.
struct SuiteIdentity {
  std::string name;
  uint32_t archive_digest = 0;
  bool operator==(const SuiteIdentity& o) const { return name == o.name && archive_digest == o.archive_digest; }
};

// CRC-32 of n bytes, continuing from digest.
uint32_t Digest(const uint8_t* bytes, size_t n, uint32_t digest = 0);

// The seal for identity appended to the image's bytes (false for a name above kMaxSealName).
bool AppendSeal(const SuiteIdentity& identity, std::vector<uint8_t>* image);

// Checks the seal at the end of a file's bytes against the expected identity: *image_bytes = the
// length of the image before it. kUnsealed when there is no seal (an earlier build's format),
// kDamaged when the digest or the seal's fields do not hold, kOtherSuite when the image is bound
// to another suite or archive. *found (may be null) = the identity the seal names when whole.
LoadStatus CheckSeal(const std::vector<uint8_t>& file, const SuiteIdentity& expected, size_t* image_bytes,
                     SuiteIdentity* found = nullptr);

// Who may have written a file that is read as code to run. kUserAlone refuses (kOthersMayWrite)
// a file another user owns or every user may write: it may have been changed by anyone since it
// was sealed (its digest is no secret). Group write is let pass: a umask of 002 gave it, on
// images made before they were made private, to the user's own group, whose only member the user
// is on most systems. The check is made on the file opened, never on its name before the open: a
// folder others may write (a -load from a shared folder) could swap the name between the two.
enum class Writers { kAnyone, kUserAlone };

// Reads a whole regular file of at most limit bytes into *bytes. Never blocks: a FIFO or a
// device is opened without waiting and refused like a folder or a missing file (kNoImage).
LoadStatus ReadRegularFile(const std::string& path, uint64_t limit, std::vector<uint8_t>* bytes,
                           Writers writers = Writers::kAnyone);

// CRC-32 of a regular file's bytes (read in chunks); kNoImage as ReadRegularFile.
LoadStatus FileDigest(const std::string& path, uint32_t* digest);

// Seals the image just written at path (no seal yet) for identity.
LoadStatus SealImageFile(const std::string& path, const SuiteIdentity& identity);

// Replaces the seal of the whole image at path (any binding) by one for identity; a damaged or
// unsealed image is refused as CheckSeal says.
LoadStatus RebindImageFile(const std::string& path, const SuiteIdentity& identity);

}  // namespace mivo::compiler::stored
