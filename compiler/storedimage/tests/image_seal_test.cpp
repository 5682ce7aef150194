// The seal of stored images: every one-bit damage anywhere in a sealed image is refused before the
// image is parsed, a seal binds the image to one suite and archive, an image without a seal (an
// earlier build's format) is told apart, and the files are read without blocking on a FIFO or
// taking a folder or a device for an image. Code another user may have written is refused as the
// file opened, whatever its name turns into meanwhile.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <atomic>
#include <iterator>
#include <thread>

#include "compiler/storedimage/big_endian.h"
#include "compiler/storedimage/image_seal.h"
#include "compiler/storedimage/tests/sample_image.h"

namespace mivo::compiler::stored {
namespace {

using testing::SampleImage;

const SuiteIdentity kSuite{"s1_", 0x1234ABCD};

std::vector<uint8_t> Sealed(const std::vector<uint8_t>& image, const SuiteIdentity& identity) {
  std::vector<uint8_t> file = image;
  EXPECT_TRUE(AppendSeal(identity, &file));
  return file;
}

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "/image_seal_test." + std::to_string(getpid()) + "." + name;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(ImageSeal, AWholeImageOpensOnlyForTheSuiteAndArchiveItIsBoundTo) {
  const std::vector<uint8_t> image = SampleImage::Make(7, 12).file;
  const std::vector<uint8_t> file = Sealed(image, kSuite);
  size_t image_bytes = 0;
  SuiteIdentity found;
  LoadStatus s = CheckSeal(file, kSuite, &image_bytes, &found);
  ASSERT_TRUE(s.ok()) << s.text();
  EXPECT_EQ(image_bytes, image.size());
  EXPECT_TRUE(found == kSuite);

  struct Case {
    const char* what;
    SuiteIdentity expected;
  };
  for (const Case& c : {Case{"another storage name", {"s2_", kSuite.archive_digest}},
                        Case{"another archive", {"s1_", kSuite.archive_digest ^ 1}},
                        Case{"unbound, as compiled", {}}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CheckSeal(file, c.expected, &image_bytes).failure(), LoadFailure::kOtherSuite);
  }
  // An image compiled and never bound opens only as such.
  EXPECT_TRUE(CheckSeal(Sealed(image, {}), {}, &image_bytes).ok());
  EXPECT_EQ(CheckSeal(Sealed(image, {}), kSuite, &image_bytes).failure(), LoadFailure::kOtherSuite);
  // The earlier build's format: the image alone, and shorter than a seal.
  EXPECT_EQ(CheckSeal(image, kSuite, &image_bytes).failure(), LoadFailure::kUnsealed);
  EXPECT_EQ(CheckSeal(std::vector<uint8_t>(5, 0), kSuite, &image_bytes).failure(), LoadFailure::kUnsealed);
  // A seal whose digest holds over fields that do not fit the file (only a forged one): a name
  // longer than what lies before the seal, a file too short for a header.
  for (uint32_t length : {200u, kMaxSealName + 1}) {
    std::vector<uint8_t> forged(4, 0);
    PutBigEndian(forged, length);
    PutBigEndian(forged, 0);
    PutBigEndian(forged, Digest(forged.data(), forged.size()));
    PutBigEndian(forged, kSealMagic);
    EXPECT_EQ(CheckSeal(forged, kSuite, &image_bytes).failure(), LoadFailure::kDamaged) << length;
  }
  std::vector<uint8_t> tiny;
  ASSERT_TRUE(AppendSeal({}, &tiny));
  EXPECT_EQ(CheckSeal(tiny, {}, &image_bytes).failure(), LoadFailure::kDamaged);
  SuiteIdentity long_name{std::string(kMaxSealName + 1, 'x'), 0};
  std::vector<uint8_t> copy = image;
  EXPECT_FALSE(AppendSeal(long_name, &copy));
}

// One bit flipped anywhere (header, body, tail, the seal's own fields) never passes: the file is
// refused as damaged, or as unsealed where the seal's mark itself was hit.
TEST(ImageSeal, EveryOneBitDamageIsRefused) {
  const std::vector<uint8_t> file = Sealed(SampleImage::Make(3, 6).file, kSuite);
  const size_t mark = file.size() - 4;
  size_t passed = 0;
  std::vector<uint8_t> damaged = file;
  for (size_t at = 0; at < file.size(); ++at) {
    const uint8_t bit = static_cast<uint8_t>(1u << (at % 8));
    damaged[at] ^= bit;
    size_t image_bytes = 0;
    LoadStatus s = CheckSeal(damaged, kSuite, &image_bytes);
    damaged[at] ^= bit;
    LoadFailure want = at >= mark ? LoadFailure::kUnsealed : LoadFailure::kDamaged;
    if (s.failure() != want && ++passed <= 5) ADD_FAILURE() << "byte " << at << ": " << s.text();
  }
  EXPECT_EQ(passed, 0u);
}

TEST(ImageSeal, SealingRebindingAndTheArchiveDigestOnFiles) {
  const std::vector<uint8_t> image = SampleImage::Make(11, 8).file;
  const std::string path = TempPath("image.obj");
  WriteFile(path, image);
  ASSERT_TRUE(SealImageFile(path, {}).ok());
  EXPECT_EQ(ReadFile(path), Sealed(image, {}));

  // The installer binds it; binding again (an update under the same name) replaces the seal.
  ASSERT_TRUE(RebindImageFile(path, kSuite).ok());
  EXPECT_EQ(ReadFile(path), Sealed(image, kSuite));
  SuiteIdentity next{"s1_", 77};
  ASSERT_TRUE(RebindImageFile(path, next).ok());
  EXPECT_EQ(ReadFile(path), Sealed(image, next));

  // A damaged or unsealed image is never bound: the seal would vouch for the damage.
  std::vector<uint8_t> damaged = Sealed(image, {});
  damaged[damaged.size() / 2] ^= 0x10;
  WriteFile(path, damaged);
  EXPECT_EQ(RebindImageFile(path, kSuite).failure(), LoadFailure::kDamaged);
  EXPECT_EQ(ReadFile(path), damaged);
  WriteFile(path, image);
  EXPECT_EQ(RebindImageFile(path, kSuite).failure(), LoadFailure::kUnsealed);

  uint32_t digest = 0;
  ASSERT_TRUE(FileDigest(path, &digest).ok());
  EXPECT_EQ(digest, Digest(image.data(), image.size()));
  // Larger than one read chunk.
  std::vector<uint8_t> large(200 * 1024 + 3);
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
  WriteFile(path, large);
  ASSERT_TRUE(FileDigest(path, &digest).ok());
  EXPECT_EQ(digest, Digest(large.data(), large.size()));
  std::vector<uint8_t> read;
  ASSERT_TRUE(ReadRegularFile(path, kMaxImageFileBytes, &read).ok());
  EXPECT_EQ(read, large);
  EXPECT_EQ(ReadRegularFile(path, large.size() - 1, &read).failure(), LoadFailure::kDamaged);
  std::remove(path.c_str());
}

// A missing file, a folder, a FIFO (no writer: opening it must not wait for one) and a device in
// place of the image are all "no stored image", for reading, the digest and the seal alike.
TEST(ImageSeal, NothingButARegularFileIsAnImage) {
  const std::string missing = TempPath("missing.obj");
  const std::string folder = TempPath("folder.obj");
  const std::string fifo = TempPath("fifo.obj");
  std::remove(missing.c_str());
  ::rmdir(folder.c_str());
  std::remove(fifo.c_str());
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {missing, folder, fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    std::vector<uint8_t> bytes;
    uint32_t digest = 0;
    EXPECT_EQ(ReadRegularFile(path, kMaxImageFileBytes, &bytes).failure(), LoadFailure::kNoImage);
    EXPECT_EQ(FileDigest(path, &digest).failure(), LoadFailure::kNoImage);
    EXPECT_EQ(RebindImageFile(path, kSuite).failure(), LoadFailure::kNoImage);
  }
  ::rmdir(folder.c_str());
  std::remove(fifo.c_str());
}

// Stored code read for running (Writers::kUserAlone): a file every user may write, or one
// another user owns, is refused; group write is let pass.
TEST(ImageSeal, CodeOthersMayHaveWrittenIsRefused) {
  const std::string path = TempPath("writers.obj");
  WriteFile(path, {1, 2, 3});
  struct Case {
    mode_t mode;
    Writers writers;
    LoadFailure failure;
  } cases[] = {{0600, Writers::kUserAlone, LoadFailure::kNone},
               {0620, Writers::kUserAlone, LoadFailure::kNone},
               {0602, Writers::kUserAlone, LoadFailure::kOthersMayWrite},
               {0666, Writers::kUserAlone, LoadFailure::kOthersMayWrite},
               {0666, Writers::kAnyone, LoadFailure::kNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadRegularFile(path, kMaxImageFileBytes, &bytes, c.writers).failure(), c.failure);
  }
  if (::geteuid() == 0) {
    // Another user's file, private to that user (root reads it all the same).
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadRegularFile(path, kMaxImageFileBytes, &bytes, Writers::kUserAlone).failure(),
              LoadFailure::kOthersMayWrite);
  }
  std::remove(path.c_str());
}

// A name in a folder another user may write (a -load from a shared folder) turns between the
// user's own image and one every user may write, as fast as rename goes: whatever the name was
// when it was looked at, the bytes read are those of the file whose owner and mode were checked.
// A check of the name before the open took the other file's bytes for the user's about three
// times in a thousand reads it let pass.
TEST(ImageSeal, TheCheckIsOfTheFileOpened) {
  const std::string name = TempPath("flipping.obj");
  const std::string own = TempPath("own.obj");
  const std::string others = TempPath("others.obj");
  const std::string next = TempPath("next.obj");
  const std::vector<uint8_t> own_bytes(4096, 'A');
  const std::vector<uint8_t> others_bytes(4096, 'B');
  WriteFile(own, own_bytes);
  WriteFile(others, others_bytes);
  ASSERT_EQ(::chmod(own.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(others.c_str(), 0666), 0);
  ASSERT_EQ(::link(own.c_str(), name.c_str()), 0);
  std::atomic<bool> done{false};
  std::thread flipper([&] {
    for (int k = 0; !done.load(); ++k) {
      std::remove(next.c_str());
      if (::link((k % 2 == 0 ? others : own).c_str(), next.c_str()) == 0) ::rename(next.c_str(), name.c_str());
    }
  });
  int own_reads = 0;
  for (int k = 0; k < 20000; ++k) {
    std::vector<uint8_t> bytes;
    LoadStatus s = ReadRegularFile(name, kMaxImageFileBytes, &bytes, Writers::kUserAlone);
    if (!s.ok()) {
      ASSERT_EQ(s.failure(), LoadFailure::kOthersMayWrite);
      continue;
    }
    ASSERT_EQ(bytes, own_bytes) << "read " << k;
    ++own_reads;
  }
  done = true;
  flipper.join();
  EXPECT_GT(own_reads, 0);
  for (const std::string& path : {name, own, others, next}) std::remove(path.c_str());
}

}  // namespace
}  // namespace mivo::compiler::stored
