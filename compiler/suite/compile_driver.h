// The compile driver: the one entry into class loading and compilation for a suite. It defines
// every class of the suite with the class definer, lets the definer prepare, verify and
// translate them through the current writer, and finishes that writer: in memory (mode 0, the
// code buffer, whose Finish activates the unit) or into a stored image (mode 1). One
// compilation runs at a time; the caller holds the compile lock (the driver's class monitor on
// the device).
//
// A plain OutOfMemoryError of the first pass starts one more pass with swapping announced; a
// CompilerOutOfMemoryError, or running out of memory again, prints "ZUVU Warning: Out of
// memory." and fails the compilation. A class that fails any phase is left out with its
// "ZUVU Warning: " line (the definer's rule) and the rest of the suite is installed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "compiler/storedimage/image_io.h"
#include "compiler/suite/suite_source.h"
#include "compiler/writer/image_writer.h"
#include "loader/definer/class_definer.h"

namespace mivo::compiler::suite {

enum class CompileMode { kInMemory = 0, kStoredImage = 1 };

// The codes of CompilationException.
enum class CompilationCode {
  kNothingDefined = 0,  // no class entry could be handled, or the listener cancelled
  kNoStoredImage = 2,   // the stored image file does not exist
  kOtherImage = 3,      // the stored image was made for another run-time image or header value
};

// The outcome of a driver call: success, a CompilationException with its code, or the throwable
// the caller raises (a loader status: verify, format, linkage, I/O and memory errors).
class [[nodiscard]] DriverStatus {
 public:
  DriverStatus() = default;
  static DriverStatus Ok() { return DriverStatus(); }
  static DriverStatus Compilation(CompilationCode code) {
    DriverStatus s;
    s.compilation_ = true;
    s.code_ = code;
    return s;
  }
  static DriverStatus Throw(loader::Status error) {
    DriverStatus s;
    s.error_ = std::move(error);
    return s;
  }
  bool ok() const { return !compilation_ && error_.ok(); }
  bool compilation() const { return compilation_; }
  CompilationCode code() const { return code_; }
  const loader::Status& error() const { return error_; }

 private:
  bool compilation_ = false;
  CompilationCode code_ = CompilationCode::kNothingDefined;
  loader::Status error_;
};

// The output writers of one pass, made afresh for every pass.
class PassWriters {
 public:
  virtual ~PassWriters() = default;
  // Makes the pass's writer (mode 1 writes to `out`) and returns it in *writer; it stays owned
  // here until Drop.
  virtual Status Begin(CompileMode mode, stored::SeekableOutput* out, ImageWriter** writer) = 0;
  // Everything is translated: the code buffer lays the unit out and activates it; the stored
  // image writer writes its last pages and tail.
  virtual Status Finish() = 0;
  // The pass is over (done or failed): the writer goes, and with it any code it did not hand on.
  virtual void Drop() = 0;
};

// Opens the output of a pass afresh (length 0); null when the file cannot be written.
using OutputOpener = std::function<std::unique_ptr<stored::SeekableOutput>()>;

class CompileDriver {
 public:
  // Borrows the definer (with its verifier and translator set) and the writers.
  CompileDriver(loader::ClassDefiner* definer, PassWriters* writers,
                std::function<void(const std::string&)> console);

  // Defines, verifies and translates every class of the suite through one writer of `mode`.
  // A mode-1 compilation opens its output through `open` at the start of every pass.
  DriverStatus Compile(SuiteSource* source, loader::ProgressListener* listener, CompileMode mode,
                       const OutputOpener& open);
  // Mode 1 into the file at `path`, sealed unbound (image_seal.h): on any failure the file is deleted.
  DriverStatus CompileToFile(SuiteSource* source, const std::string& path, loader::ProgressListener* listener);
  // Mode 0: a successful pass leaves the suite's classes defined and its unit active.
  DriverStatus CompileInMemory(SuiteSource* source, loader::ProgressListener* listener) {
    return Compile(source, listener, CompileMode::kInMemory, {});
  }

  // Defines every class entry in order; true when at least one was handled and the listener
  // did not cancel. An entry that cannot be read fails the pass: "ENTRY: why" as an archive
  // damage, or java.lang.Error NAME + " cannot be read: " + why in *error.
  bool DefineAll(SuiteSource* source, loader::Status* error);
  // Marks the class entries the pass compiled (the stored copy of the archive leaves them out).
  // A class that failed keeps its file in the copy: an installed suite can still read why it
  // cannot load (the superclass or interface it lacks, SuiteClassLoader.missingClassOf).
  void MarkCompiled(SuiteSource* source) const;

  // The message of a compilation that runs a second pass.
  static constexpr const char* kSwappingMessage = "ZUVU: Compiling with swapping enabled.";
  static constexpr const char* kOutOfMemoryMessage = "ZUVU Warning: Out of memory.";
  // The name of a class entry: the entry without ".class", '/' as '.'; empty for other entries.
  static std::string ClassNameOf(const std::string& entry);

 private:
  loader::Status Pass(SuiteSource* source, loader::ProgressListener* listener, CompileMode mode,
                      const OutputOpener& open, bool swapping, bool* nothing_defined);
  void Print(const std::string& line) const;

  loader::ClassDefiner* definer_;
  PassWriters* writers_;
  std::function<void(const std::string&)> console_;
};

}  // namespace mivo::compiler::suite
