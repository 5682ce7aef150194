#include "compiler/suite/device_writers.h"

#include "compiler/storedimage/stored_image_loader.h"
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

namespace {

DriverStatus Refusal(const stored::LoadStatus& s) {
  switch (s.failure()) {
    case stored::LoadFailure::kNoImage:
      return DriverStatus::Compilation(CompilationCode::kNoStoredImage);
    case stored::LoadFailure::kBadMagic:
    case stored::LoadFailure::kOtherRuntimeImage:
    case stored::LoadFailure::kHeaderValue:
    case stored::LoadFailure::kUnsealed:
    case stored::LoadFailure::kOtherSuite:
    case stored::LoadFailure::kOthersMayWrite:
      return DriverStatus::Compilation(CompilationCode::kOtherImage);
    case stored::LoadFailure::kTruncated:
      return DriverStatus::Throw(loader::Status::IOException("stored image truncated"));
    case stored::LoadFailure::kDamaged:
    case stored::LoadFailure::kCorruptBody:
    case stored::LoadFailure::kMalformed:
      return DriverStatus::Throw(loader::Status::IOException("stored image damaged"));
    case stored::LoadFailure::kOutOfCodeSpace:
      return DriverStatus::Throw(loader::Status::OutOfMemory());
    default:
      return DriverStatus::Throw(loader::Status::Error(s.text()));
  }
}

// The image file's bytes without their seal, once the seal holds for `expected`.
stored::LoadStatus ReadSealedImage(const std::string& path, const stored::SuiteIdentity& expected,
                                   stored::Writers writers, std::vector<uint8_t>* image) {
  STORED_TRY(stored::ReadRegularFile(path, stored::kMaxImageFileBytes, image, writers));
  size_t image_bytes = 0;
  STORED_TRY(stored::CheckSeal(*image, expected, &image_bytes));
  image->resize(image_bytes);
  return stored::LoadStatus::Ok();
}

}  // namespace

DriverStatus LoadStoredImage(const DeviceContext& context, const std::string& path,
                             const stored::SuiteIdentity& expected, stored::Writers writers) {
  std::vector<uint8_t> image;
  stored::LoadStatus s = ReadSealedImage(path, expected, writers, &image);
  if (!s.ok()) return Refusal(s);
  stored::MemoryInput in(image);
  s = unit::LoadStoredUnit(in, context.image, 0, context.cache, context.runtime, context.contexts,
                           context.direct_routines);
  return s.ok() ? DriverStatus::Ok() : Refusal(s);
}

DriverStatus CheckStoredImage(const stored::RuntimeImageIdentity& image, const std::string& path,
                              const stored::SuiteIdentity& expected, stored::Writers writers) {
  std::vector<uint8_t> bytes;
  stored::LoadStatus s = ReadSealedImage(path, expected, writers, &bytes);
  if (s.ok()) {
    stored::MemoryInput in(bytes);
    uint32_t tail_offset = 0;
    s = stored::StoredImageLoader(image, nullptr, nullptr).ReadHeader(in, 0, &tail_offset);
  }
  return s.ok() ? DriverStatus::Ok() : Refusal(s);
}

}  // namespace mivo::compiler::suite
