#include "compiler/suite/device_writers.h"

#include "compiler/unitwriter/stored_unit.h"

namespace mivo::compiler::suite {

Status DeviceWriters::Begin(CompileMode mode, stored::SeekableOutput* out, ImageWriter** writer) {
  Drop();
  if (mode == CompileMode::kInMemory) {
    buffer_ = std::make_unique<CodeBuffer>(context_.cache, context_.model, context_.runtime, context_.contexts);
    if (context_.direct_routines != nullptr) buffer_->SetDirectRoutines(context_.direct_routines);
    *writer = buffer_.get();
  } else {
    if (out == nullptr) return Status::Error("no output for the stored image");
    unit_ = std::make_unique<unit::CodeUnitWriter>(context_.model, nullptr);
    stored_ = std::make_unique<stored::StoredImageWriter>(unit_.get(), unit_.get(), out, context_.image);
    unit_->Bind(stored_.get());
    COMPILER_TRY(stored_->Begin());
    *writer = stored_.get();
  }
  if (translators_) {
    translator_ = translators_(*writer);
    definer_->set_translator(translator_.get());
  }
  return Status::Ok();
}

Status DeviceWriters::Finish() {
  if (buffer_ != nullptr) return buffer_->Finish();
  if (stored_ != nullptr) return stored_->Finish();
  return Status::Error("no writer");
}

void DeviceWriters::Drop() {
  if (translator_ != nullptr) definer_->set_translator(nullptr);
  translator_.reset();
  stored_.reset();
  unit_.reset();
  buffer_.reset();
}

DriverStatus LoadStoredImage(const DeviceContext& context, const std::string& path) {
  std::unique_ptr<stored::FileInput> in = stored::FileInput::Open(path);
  if (in == nullptr) return DriverStatus::Compilation(CompilationCode::kNoStoredImage);
  stored::LoadStatus s = unit::LoadStoredUnit(*in, context.image, 0, context.cache, context.runtime, context.contexts,
                                               context.direct_routines);
  if (s.ok()) return DriverStatus::Ok();
  switch (s.failure()) {
    case stored::LoadFailure::kBadMagic:
    case stored::LoadFailure::kOtherRuntimeImage:
    case stored::LoadFailure::kHeaderValue:
      return DriverStatus::Compilation(CompilationCode::kOtherImage);
    case stored::LoadFailure::kTruncated:
      return DriverStatus::Throw(loader::Status::IOException("stored image truncated"));
    case stored::LoadFailure::kCorruptBody:
    case stored::LoadFailure::kMalformed:
      return DriverStatus::Throw(loader::Status::IOException("stored image damaged"));
    case stored::LoadFailure::kOutOfCodeSpace:
      return DriverStatus::Throw(loader::Status::OutOfMemory());
    default:
      return DriverStatus::Throw(loader::Status::Error(s.text()));
  }
}

}  // namespace mivo::compiler::suite
