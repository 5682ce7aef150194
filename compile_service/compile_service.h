// The compile service of a VM life: what every suite compilation and stored-image load of the
// life shares. Made on the first call (reading the running image's facts), dropped when the life
// stops. The definer over the image's classes, its symbol tables and the run-time routines are
// made on the first compilation: loading a stored image needs none of them.
//
// Holds the class definer over the running image, the verifier and the translator factory, the
// code cache over the VM heap with its root lists, and the loading contexts (the active unit).
// Runs on the VM thread inside an entered native, under the compile lock for compilations.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "compiler/codecache/code_cache.h"
#include "compiler/storedimage/image_seal.h"
#include "image/device/running_image.h"
#include "compiler/suite/compile_driver.h"
#include "compiler/unitwriter/activation.h"
#include "loader/definer/class_definer.h"
#include "loader/verifier/verifier.h"
#include "compile_service/vm_unit_runtime.h"

namespace mivo::compile {

// One class entry compiled with the suite: a dotted class name (or an entry name ending in
// ".class") and its class-file bytes.
struct ExtraEntry {
  std::string name;
  std::vector<uint8_t> bytes;
};

class CompileService {
 public:
  // The service of the running life, made on first use; null with *failure when the running
  // image cannot serve compilations.
  static CompileService* Get(loader::Status* failure);
  // The lines the compiler printed since they were last taken (System.out's, in order).
  static std::deque<std::string>& Console();

  // After a C++ exception left a call half done: no writer, translator or object model of it
  // stays wired, and the call's arrays are let go.
  static void AfterFailure();

  ~CompileService();

  // Compiles the suite at `suite` (a JAR, or a folder of class files) with the extra entry
  // (empty name: none): mode 0 into memory, activated; mode 1 into the stored image at `path`.
  compiler::suite::DriverStatus Compile(const std::string& suite, compiler::suite::CompileMode mode,
                                        const std::string& path, const ExtraEntry& extra);
  // Loads the stored image at `path`, once its seal holds for `expected`, and activates it.
  compiler::suite::DriverStatus Load(const std::string& path, const compiler::stored::SuiteIdentity& expected);
  // Load's checks before any page is taken, loading nothing.
  compiler::suite::DriverStatus Check(const std::string& path, const compiler::stored::SuiteIdentity& expected) const;

  // Code-cache blocks in use in the running life (the active unit's, and a compilation's while
  // it runs); 0 before the service exists.
  static uint32_t CodeBlocksInUseOfLife();

  // The installer's rewritten archive: the JAR of the last compilation to a stored image is kept
  // open, its compiled class entries marked, until the copy without them is written (threshold:
  // ZipArchive::WriteStoredCopy's) or the archive is released. *written is false when no such
  // archive is kept; a failure to write is the status.
  static loader::Status WriteCompiledCopy(const std::string& path, int threshold, bool* written);
  static void ReleaseCompiledArchive();

 private:
  CompileService() = default;
  loader::Status Start();
  // The definer and the rest of the compiler's parts, made on first use.
  loader::Status EnsureDefiner();
  static void Drop();

  image::device::ImageMemory memory_;
  image::device::ImageCompilerParts parts_;  // only image until the first compilation
  int callee_saved_ = 6;
  // Root lists: the code cache's arrays (the whole life) and the units'.
  RootList cache_roots_;
  UnitRootLists unit_roots_;
  CodeCacheMemory cache_memory_{&cache_roots_};
  compiler::CodeCacheTable cache_{&cache_memory_};
  std::unique_ptr<VmUnitRuntime> runtime_;
  std::unique_ptr<compiler::unit::LoadingContexts> contexts_;
  std::unique_ptr<loader::zip::ZipArchive> compiled_archive_;
};

}  // namespace mivo::compile
