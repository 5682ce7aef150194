// mivo-compile-bench: the compile driver's speed through the device's chain. The run-time image
// of the class library (in the target tree linked in and read in place, on the host built by the
// tool) is read back as the running image, and a suite is compiled against it: definition,
// verification, translation and the writers, without the VM around them.
//
//   mivo-compile-bench [--reps N] [--stored [--check]] [--digest] [--retranslations] JAR                          (target)
//   mivo-compile-bench [--reps N] [--stored [--check]] [--digest] [--retranslations] CLASSLIB_DIR LIBRARY_DIR JAR (host)
//
// In memory by default (the code buffer in code-cache pages, the unit activated); --stored
// writes the stored image JAR.obj the way `-compile JAR OBJ MAIN` does. Prints one line per
// repetition: "compile ms M code-cache bytes B" (or "image bytes": the file's size), M being the
// driver's call alone; with --check first "check ms C image bytes I archive bytes A": what a suite
// start's check of the image's seal and the archive's digest takes; with --digest then "output
// crc C": the CRC-32 of what the compilation wrote (the unit's code-cache pages and blocks in
// memory, the image without its seal when stored), so that two
// builds of the compiler can be shown to give the same output (tests/bench/code_identity.py;
// left out by default, as scripts/bench --count would count it). A fresh definer over the image
// is made for every repetition, not timed. --retranslations then prints "retranslation STEP N"
// for every step of the translator's ladder: how often it translated a method of the suite again.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <zlib.h>

#include "image/device/running_image.h"
#include "compiler/driver/class_compiler.h"
#include "compiler/suite/definer_object_model.h"
#include "compiler/storedimage/image_seal.h"
#include "compiler/suite/device_writers.h"
#include "image/image_format.h"
#ifndef MIVO_BENCH_IMAGE_IN_PLACE
#include "image/class_sources.h"
#include "image/image_builder.h"
#endif
#include "loader/verifier/verifier.h"
#include "loader/zip/zip_archive.h"

#ifdef MIVO_BENCH_IMAGE_IN_PLACE
extern "C" uint8_t mivo_image_start[];
extern "C" uint8_t mivo_image_end[];
#endif

namespace {

using namespace mivo;

// The heap of an in-memory pass: pinned arrays from a flat buffer placed a little above the
// image, so that calls into the image reach it as they do on the device; the activation hooks
// accept what they are given.
class BenchRuntime : public compiler::unit::UnitRuntime {
 public:
  static constexpr uint32_t kBase = image::kImageBase + (16u << 20);
  static constexpr uint32_t kMemoryBytes = 32u << 20;
  bool NewPinnedBytes(uint32_t size, uint32_t* array, uint32_t* data) override {
    uint32_t need = (size + kArrayElementsOffset + 7) & ~7u;
    if (memory_ == nullptr || need > kMemoryBytes - used_) return false;
    *array = kBase + used_;
    *data = *array + kArrayElementsOffset;
    used_ += need;
    return true;
  }
  uint8_t* Bytes(uint32_t address, uint32_t size) override {
    if (address < kBase || address - kBase + uint64_t{size} > kMemoryBytes) std::abort();
    return memory_.get() + (address - kBase);
  }
  bool NewPinnedReferences(uint32_t count, uint32_t* array, uint32_t* data) override {
    return NewPinnedBytes(4 * count, array, data);
  }
  void FlushInstructionCache(uint32_t, uint32_t) override {}
  // The CRC-32 of every byte handed out so far (the unit's pages, blocks and areas).
  uint32_t Crc() const { return uint32_t(crc32(0, memory_.get(), used_)); }
  compiler::Status ResizeLockTable(uint32_t) override { return compiler::Status::Ok(); }
  compiler::Status InstallInternTable(const std::vector<uint32_t>&) override { return compiler::Status::Ok(); }
  uint32_t NextContextId() override { return ++contexts_; }
  compiler::Status RegisterCodeMap(uint32_t, uint32_t) override { return compiler::Status::Ok(); }
  compiler::Status InstallDynamicClasses(uint32_t, int32_t) override { return compiler::Status::Ok(); }
  compiler::Status InstallLoadingContext(uint32_t, const std::vector<uint32_t>&) override {
    return compiler::Status::Ok();
  }

 private:
  // calloc: fresh zero pages from the system rather than 32 MB of stores in every repetition,
  // which --count would count as the compiler's
  std::unique_ptr<uint8_t, decltype(&std::free)> memory_{static_cast<uint8_t*>(std::calloc(kMemoryBytes, 1)), &std::free};
  uint32_t used_ = 0;
  uint32_t contexts_ = 0;
};

int Fail(const std::string& what) {
  std::fprintf(stderr, "mivo-compile-bench: %s\n", what.c_str());
  return 1;
}

// One compilation of the suite, in memory or into `obj`; *ms = the driver's call, *bytes = the
// code-cache bytes the unit took (in memory) or the stored image file's size.
// *crc = the CRC-32 of the output (BenchRuntime::Crc in memory, the file when stored).
int CompileOnce(const image::device::ImageMemory& memory, const std::string& jar, const std::string& obj,
                bool stored, bool check, bool digest, compiler::RetranslationCounts* tally, double* ms, uint64_t* bytes,
                uint32_t* crc) {
  std::vector<std::string> console;
  image::device::ImageCompilerParts parts;
  loader::Status status = image::device::MakeImageCompilerParts(
      memory, 0x7000, [&console](const std::string& line) { console.push_back(line); }, &parts);
  if (!status.ok()) return Fail(status.message());
  loader::ClassDefiner& definer = *parts.definer;
  image::device::RunningImage& running = parts.image;
  running.facts.intern_buckets = 256;
  uint32_t next_string = 0x7A000000;
  compiler::suite::DefinerObjectModel model(&definer, running.facts,
                                            [&next_string](std::u16string_view) { return next_string += 64; });
  definer.set_string_constants(&model);
  BenchRuntime runtime;
  compiler::CodeCacheTable cache(&runtime);
  compiler::unit::LoadingContexts contexts(&runtime);
  compiler::suite::DeviceWriters writers({&cache, &model, &runtime, &contexts, running.identity, &parts.direct_routines}, &definer,
                                         [&](compiler::ImageWriter* w) {
                                           auto made = image::device::NewClassCompiler(parts, w);
                                           made->set_retranslation_tally(tally);
                                           return made;
                                         });
  compiler::suite::CompileDriver driver(&definer, &writers, [&console](const std::string& line) { console.push_back(line); });

  std::unique_ptr<loader::zip::ZipArchive> archive;
  loader::Status opened = loader::zip::ZipArchive::OpenFile(jar, &archive);
  if (!opened.ok()) return Fail(jar + ": " + opened.message());
  loader::Status listed;
  compiler::suite::JarSource source(archive.get(), &listed);
  if (!listed.ok()) return Fail(jar + ": " + listed.message());

  auto start = std::chrono::steady_clock::now();
  compiler::suite::DriverStatus s =
      stored ? driver.CompileToFile(&source, obj, nullptr) : driver.CompileInMemory(&source, nullptr);
  *ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  *bytes = 0;
  *crc = 0;
  if (stored && s.ok()) {
    struct stat st {};
    if (stat(obj.c_str(), &st) == 0) *bytes = uint64_t(st.st_size);
    // What a suite start checks before the image is loaded: the whole file against its seal, and
    // the archive's digest (the JAR here; an installed suite's rewritten archive is smaller).
    // Only asked for: --count would count it as compilation.
    auto check_start = std::chrono::steady_clock::now();
    std::vector<uint8_t> file;
    size_t image_bytes = 0;
    uint32_t archive_digest = 0;
    if ((check || digest) &&
        (!compiler::stored::ReadRegularFile(obj, compiler::stored::kMaxImageFileBytes, &file).ok() ||
         !compiler::stored::CheckSeal(file, {}, &image_bytes).ok() ||
         (check && !compiler::stored::FileDigest(jar, &archive_digest).ok()))) {
      return Fail(obj + ": the stored image's seal does not hold");
    }
    double check_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - check_start).count();
    if (check) {
      struct stat jar_st {};
      stat(jar.c_str(), &jar_st);
      std::printf("check ms %.2f image bytes %llu archive bytes %llu\n", check_ms,
                  static_cast<unsigned long long>(file.size()), static_cast<unsigned long long>(jar_st.st_size));
    }
    // The compiler's output: the image without the seal made over it.
    if (digest) *crc = compiler::stored::Digest(file.data(), image_bytes);
  } else if (!stored) {
    if (contexts.owner() != nullptr) {
      for (const auto& [address, size] : contexts.owner()->Blocks()) *bytes += size;
    }
    if (digest) *crc = runtime.Crc();
  }
  for (const std::string& line : console) std::fprintf(stderr, "%s\n", line.c_str());
  // A class left out (its warning line) would make the figures those of another suite.
  if (!console.empty()) return Fail("the suite did not compile whole");
  if (!s.ok()) {
    return Fail("compilation failed: " + (s.compilation() ? "CompilationException " + std::to_string(int(s.code()))
                                                             : s.error().message()));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 3;
  bool stored = false;
  bool digest = false;
  bool check = false;
  bool retranslations = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--reps" && i + 1 < argc) {
      reps = std::atoi(argv[++i]);
    } else if (a == "--stored") {
      stored = true;
    } else if (a == "--digest") {
      digest = true;
    } else if (a == "--check") {
      check = true;
    } else if (a == "--retranslations") {
      retranslations = true;
    } else {
      args.push_back(a);
    }
  }
#ifdef MIVO_BENCH_IMAGE_IN_PLACE
  if (args.size() != 1 || reps < 1) {
    std::fprintf(stderr, "usage: mivo-compile-bench [--reps N] [--stored [--check]] [--digest] [--retranslations] JAR\n");
    return 2;
  }
  const image::device::ImageMemory memory{mivo_image_start, image::kImageBase,
                                             uint32_t(mivo_image_end - mivo_image_start)};
#else
  // The host has no image linked in: it builds the class library's.
  if (args.size() != 3 || reps < 1) {
    std::fprintf(stderr, "usage: mivo-compile-bench [--reps N] [--stored [--check]] [--digest] [--retranslations] CLASSLIB_DIR LIBRARY_DIR JAR\n");
    return 2;
  }
  image::BuilderOptions options;
  loader::Status status = image::ReadClassDirectory(args[0], &options.classes);
  if (status.ok()) status = image::AddReferencedLibraryClasses({args[1]}, &options.classes);
  if (status.ok()) status = image::ReadNativeBindings(MIVO_NATIVE_BINDING, &options.natives);
  image::BuiltImage built;
  if (status.ok()) status = image::BuildImage(options, &built);
  if (!status.ok()) return Fail("image: " + status.message());
  const image::device::ImageMemory memory{built.bytes.data(), image::kImageBase, uint32_t(built.bytes.size())};
  args.erase(args.begin(), args.begin() + 2);
#endif
  const std::string obj = args[0] + ".obj";
  for (int r = 0; r < reps; ++r) {
    double ms = 0;
    uint64_t bytes = 0;
    uint32_t crc = 0;
    compiler::RetranslationCounts tally{};
    if (CompileOnce(memory, args[0], obj, stored, stored && check, digest, &tally, &ms, &bytes, &crc) != 0) return 1;
    std::printf("compile ms %.1f %s bytes %llu\n", ms, stored ? "image" : "code-cache",
                static_cast<unsigned long long>(bytes));
    if (digest) std::printf("output crc %08x\n", static_cast<unsigned>(crc));
    for (size_t k = 0; retranslations && k < tally.size(); ++k) {
      std::printf("retranslation %s %u\n", compiler::RetranslationName(static_cast<compiler::Retranslation>(k)),
                  static_cast<unsigned>(tally[k]));
    }
    std::fflush(stdout);
  }
  return 0;
}
