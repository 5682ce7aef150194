// The writers of the running VM's compilations and the stored image's load at suite start.
// A pass in memory compiles into a CodeBuffer (its Finish activates the unit); a pass to a
// stored image lays the unit out through a CodeUnitWriter behind the StoredImageWriter. Each
// pass gets its own translator bound to its writer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compiler/codebuffer/code_buffer.h"
#include "compiler/storedimage/image_seal.h"
#include "compiler/storedimage/stored_image_writer.h"
#include "compiler/suite/compile_driver.h"
#include "compiler/unitwriter/activation.h"
#include "compiler/unitwriter/code_unit_writer.h"

namespace mivo::compiler::suite {

// What a VM life gives every compilation.
struct DeviceContext {
  CodeCacheTable* cache;
  unit::UnitObjectModel* model;
  unit::UnitRuntime* runtime;
  unit::LoadingContexts* contexts;
  stored::RuntimeImageIdentity image;
  // The routines behind the arithmetic link-table entries, by entry (CodeBuffer::
  // SetDirectRoutines, and the stored-image loader); null: every call goes to its entry.
  const DirectRoutineTable* direct_routines = nullptr;
};

using TranslatorFactory = std::function<std::unique_ptr<loader::ClassTranslator>(ImageWriter* writer)>;

class DeviceWriters : public PassWriters {
 public:
  // Borrows the context's parts and the definer, whose translator each pass replaces.
  DeviceWriters(const DeviceContext& context, loader::ClassDefiner* definer, TranslatorFactory translators)
      : context_(context), definer_(definer), translators_(std::move(translators)) {}
  ~DeviceWriters() override { Drop(); }

  Status Begin(CompileMode mode, stored::SeekableOutput* out, ImageWriter** writer) override;
  Status Finish() override;
  void Drop() override;

 private:
  DeviceContext context_;
  loader::ClassDefiner* definer_;
  TranslatorFactory translators_;
  std::unique_ptr<CodeBuffer> buffer_;
  std::unique_ptr<unit::CodeUnitWriter> unit_;
  std::unique_ptr<stored::StoredImageWriter> stored_;
  std::unique_ptr<loader::ClassTranslator> translator_;
};

// Loads the stored image at `path` and activates its unit, once its seal shows it whole and bound
// to `expected` (image_seal.h; the default: an image compiled to a file and never installed).
// A missing file, or a folder, FIFO or device in its place, is CompilationException 2; an image
// made for another run-time image, with another header value, of an earlier build's format (no
// seal), bound to another suite or archive, or that is no stored image at all is
// CompilationException 3 (the suite start compiles in memory where it may); a truncated or
// damaged image is an IOException naming why, code space running out an OutOfMemoryError.
// Nothing is activated unless the whole image loaded. With Writers::kUserAlone a file another
// user may have written is CompilationException 3 as well (image_seal.h).
DriverStatus LoadStoredImage(const DeviceContext& context, const std::string& path,
                             const stored::SuiteIdentity& expected = {},
                             stored::Writers writers = stored::Writers::kAnyone);

// The checks of LoadStoredImage that come before any page is taken (the seal, the header against
// the running image), with its outcomes, loading nothing.
DriverStatus CheckStoredImage(const stored::RuntimeImageIdentity& image, const std::string& path,
                              const stored::SuiteIdentity& expected,
                              stored::Writers writers = stored::Writers::kAnyone);

}  // namespace mivo::compiler::suite
