// The stored image's load at suite start, through the driver: a stored image made for this
// run-time image loads and activates; a missing, foreign, truncated, damaged or foreign-format
// file is refused with the outcome the suite start acts on, and leaves the running unit alone.
#include <gtest/gtest.h>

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

TEST(StoredImageLoad, RefusalsGiveTheOutcomeTheSuiteStartActsOn) {
  const std::vector<uint8_t> good = SampleImage();
  ASSERT_GT(good.size(), 64u);
  std::vector<uint8_t> truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
  std::vector<uint8_t> damaged = good;
  for (size_t k = 64; k < damaged.size() / 2; ++k) damaged[k] ^= 0x5A;
  std::vector<uint8_t> not_an_image(good.size(), 0x41);
  stored::RuntimeImageIdentity other = kIdentity;
  other.identity ^= 1;

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;  // empty: no file
    stored::RuntimeImageIdentity image;
    int code;                    // CompilationException code, -1 for none
    loader::ErrorKind thrown;
  };
  const std::vector<Case> cases = {
      {"no file", {}, kIdentity, 2, loader::ErrorKind::kNone},
      {"made for another run-time image", good, other, 3, loader::ErrorKind::kNone},
      {"not a stored image", not_an_image, kIdentity, 3, loader::ErrorKind::kNone},
      {"truncated", truncated, kIdentity, -1, loader::ErrorKind::kIOException},
      {"damaged", damaged, kIdentity, -1, loader::ErrorKind::kIOException},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vm vm;
    std::string path = ::testing::TempDir() + "/stored_load_test_absent.obj";
    std::remove(path.c_str());
    if (!c.bytes.empty()) path = Write("case.obj", c.bytes);
    DriverStatus s = LoadStoredImage(vm.Context(c.image), path);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.compilation() ? int(s.code()) : -1, c.code);
    EXPECT_EQ(s.error().kind(), c.thrown);
    EXPECT_EQ(vm.contexts.owner(), nullptr);
    EXPECT_EQ(vm.cache.in_use(), 0u);
  }

  Vm vm;
  ASSERT_TRUE(LoadStoredImage(vm.Context(), Write("good.obj", good)).ok());
  EXPECT_NE(vm.contexts.owner(), nullptr);
}

}  // namespace
}  // namespace mivo::compiler::suite
