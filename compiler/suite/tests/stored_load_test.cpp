// The stored image's load at suite start, through the driver: a stored image made for this
// run-time image and sealed for the suite loads and activates; a missing, foreign, truncated,
// damaged, unsealed, another suite's or foreign-format file, or a folder or FIFO in its place, is
// refused with the outcome the suite start acts on, and leaves the running unit alone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "compiler/suite/device_writers.h"
#include "compiler/unitwriter/tests/sample_unit.h"
#include "loader/definer/tests/class_files.h"

namespace mivo::compiler::suite {
namespace {

using unit::testing::FakeDevice;
using unit::testing::FakeModel;
using unit::testing::SampleUnit;

constexpr stored::RuntimeImageIdentity kIdentity{0x1234ABCD, 0x00C00400, unit::testing::kImageFacts.static_area};

struct Vm {
  FakeDevice device;
  CodeCacheTable cache{&device};
  unit::LoadingContexts contexts{&device};
  FakeModel model;
  DeviceContext Context(const stored::RuntimeImageIdentity& image = kIdentity) {
    return {&cache, &model, &device, &contexts, image};
  }
};

std::vector<uint8_t> SampleImage() {
  FakeModel model;
  SampleUnit::Describe(model);
  stored::MemoryOutput out;
  unit::CodeUnitWriter unit(&model, nullptr);
  stored::StoredImageWriter w(&unit, &unit, &out, kIdentity);
  unit.Bind(&w);
  EXPECT_TRUE(w.Begin().ok());
  SampleUnit sample;
  sample.Compile(w, model);
  EXPECT_TRUE(w.Finish().ok());
  return out.bytes();
}

std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = ::testing::TempDir() + "/stored_load_test_" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

std::vector<uint8_t> Sealed(std::vector<uint8_t> image, const stored::SuiteIdentity& identity) {
  EXPECT_TRUE(stored::AppendSeal(identity, &image));
  return image;
}

const stored::SuiteIdentity kSuite{"s1_", 0xC0FFEE};

TEST(StoredImageLoad, RefusalsGiveTheOutcomeTheSuiteStartActsOn) {
  const std::vector<uint8_t> image = SampleImage();
  ASSERT_GT(image.size(), 64u);
  const std::vector<uint8_t> good = Sealed(image, kSuite);
  std::vector<uint8_t> truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
  std::vector<uint8_t> damaged = good;
  damaged[good.size() / 2] ^= 0x01;
  // Damage the loader would refuse by itself too, behind a seal made over it.
  std::vector<uint8_t> resealed_damage = image;
  for (size_t k = 64; k < resealed_damage.size() / 2; ++k) resealed_damage[k] ^= 0x5A;
  resealed_damage = Sealed(resealed_damage, kSuite);
  std::vector<uint8_t> not_an_image(good.size(), 0x41);
  std::vector<uint8_t> unchecked_word = good;  // the header word no one reads (0x64000000)
  unchecked_word[17] ^= 0x01;
  stored::RuntimeImageIdentity other = kIdentity;
  other.identity ^= 1;

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;  // empty: no file
    stored::RuntimeImageIdentity image;
    int code;                    // CompilationException code, -1 for none
    loader::ErrorKind thrown;
    bool seen_by_the_check = true;  // refused before any page is read
  };
  const std::vector<Case> cases = {
      {"no file", {}, kIdentity, 2, loader::ErrorKind::kNone},
      {"made for another run-time image", good, other, 3, loader::ErrorKind::kNone},
      {"not a stored image", not_an_image, kIdentity, 3, loader::ErrorKind::kNone},
      {"an earlier build's format (no seal)", image, kIdentity, 3, loader::ErrorKind::kNone},
      {"sealed for another suite", Sealed(image, {"s2_", kSuite.archive_digest}), kIdentity, 3,
       loader::ErrorKind::kNone},
      {"sealed beside another archive", Sealed(image, {"s1_", 1}), kIdentity, 3, loader::ErrorKind::kNone},
      {"compiled and never bound", Sealed(image, {}), kIdentity, 3, loader::ErrorKind::kNone},
      {"truncated", truncated, kIdentity, 3, loader::ErrorKind::kNone},
      {"one bit damaged", damaged, kIdentity, -1, loader::ErrorKind::kIOException},
      {"an unchecked header word damaged", unchecked_word, kIdentity, -1, loader::ErrorKind::kIOException},
      {"damaged before it was sealed", resealed_damage, kIdentity, -1, loader::ErrorKind::kIOException, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vm vm;
    std::string path = ::testing::TempDir() + "/stored_load_test_absent.obj";
    std::remove(path.c_str());
    if (!c.bytes.empty()) path = Write("case.obj", c.bytes);
    DriverStatus s = LoadStoredImage(vm.Context(c.image), path, kSuite);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.compilation() ? int(s.code()) : -1, c.code);
    EXPECT_EQ(s.error().kind(), c.thrown);
    EXPECT_EQ(vm.contexts.owner(), nullptr);
    EXPECT_EQ(vm.cache.in_use(), 0u);
    // The check alone (the manager's list) says the same.
    DriverStatus checked = CheckStoredImage(c.image, path, kSuite);
    if (c.seen_by_the_check) {
      EXPECT_EQ(checked.compilation() ? int(checked.code()) : -1, c.code);
      EXPECT_EQ(checked.error().kind(), c.thrown);
    } else {
      EXPECT_TRUE(checked.ok());
    }
  }

  Vm vm;
  ASSERT_TRUE(CheckStoredImage(kIdentity, Write("good.obj", good), kSuite).ok());
  ASSERT_TRUE(LoadStoredImage(vm.Context(), Write("good.obj", good), kSuite).ok());
  EXPECT_NE(vm.contexts.owner(), nullptr);
}

// A folder, a FIFO with no writer or a device in place of the image is no image: the start is
// told so at once, and nothing waits for a peer that never comes.
TEST(StoredImageLoad, OnlyARegularFileIsAnImage) {
  const std::string folder = ::testing::TempDir() + "/stored_load_test_folder." + std::to_string(getpid());
  const std::string fifo = ::testing::TempDir() + "/stored_load_test_fifo." + std::to_string(getpid());
  ::rmdir(folder.c_str());
  std::remove(fifo.c_str());
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {folder, fifo, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    Vm vm;
    DriverStatus s = LoadStoredImage(vm.Context(), path, kSuite);
    EXPECT_TRUE(s.compilation());
    EXPECT_EQ(s.code(), CompilationCode::kNoStoredImage);
    DriverStatus checked = CheckStoredImage(kIdentity, path, kSuite);
    EXPECT_TRUE(checked.compilation());
    EXPECT_EQ(checked.code(), CompilationCode::kNoStoredImage);
    EXPECT_EQ(vm.contexts.owner(), nullptr);
  }
  ::rmdir(folder.c_str());
  std::remove(fifo.c_str());
}

}  // namespace
}  // namespace mivo::compiler::suite
