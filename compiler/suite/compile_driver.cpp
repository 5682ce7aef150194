#include "compiler/suite/compile_driver.h"

#include <cstdio>

#include "compiler/storedimage/image_seal.h"
#include "records/object.h"

namespace mivo::compiler::suite {

namespace {

constexpr std::string_view kClassSuffix = ".class";
constexpr int kDefineShare = 30;  // percent of the progress given to the definition phase

loader::Status ToLoader(const Status& status) {
  switch (status.fault()) {
    case Fault::kNone: return loader::Status::Ok();
    case Fault::kCompilerOutOfMemory:
      // The heap refusing a code block is an ordinary shortage: the retry with swapping helps.
      if (status.message() == "heap") return loader::Status::OutOfMemory();
      return loader::Status::CompilerOutOfMemory(status.message());
    default: return loader::Status::Error(status.message());
  }
}

bool IsClassEntry(const std::string& name) {
  return name.size() >= kClassSuffix.size() &&
         name.compare(name.size() - kClassSuffix.size(), kClassSuffix.size(), kClassSuffix) == 0;
}

}  // namespace

CompileDriver::CompileDriver(loader::ClassDefiner* definer, PassWriters* writers,
                             std::function<void(const std::string&)> console)
    : definer_(definer), writers_(writers), console_(std::move(console)) {}

void CompileDriver::Print(const std::string& line) const {
  if (console_) console_(line);
}

std::string CompileDriver::ClassNameOf(const std::string& entry) {
  if (!IsClassEntry(entry)) return {};
  std::string name = entry.substr(0, entry.size() - kClassSuffix.size());
  for (char& c : name) {
    if (c == '/') c = '.';
  }
  return name;
}

bool CompileDriver::DefineAll(SuiteSource* source, loader::Status* error) {
  bool handled = false;
  std::vector<uint8_t> data;
  for (size_t k = 0; k < source->EntryCount() && !definer_->IsCancelled(); ++k) {
    std::string name = ClassNameOf(source->EntryName(k));
    if (name.empty()) continue;
    loader::RuntimeClass* known = definer_->classes().Lookup(name, false);
    if (known != nullptr && (known->flags & kClassLinked) != 0) {
      Print("ZUVU Warning: attempt to override class " + known->name);
    } else {
      loader::Status read = source->ReadEntry(k, &data);
      if (read.kind() == loader::ErrorKind::kArchiveDamage) {
        // Named by its entry: the damage is the archive's, whatever class the entry would hold.
        *error = loader::Status::ArchiveDamage(source->EntryName(k) + ": " + read.message());
        return false;
      }
      if (!read.ok()) {
        // The archive's own words (a damaged entry, one that inflates past any class) with the
        // class they concern: "not found" would send the developer looking for a missing file.
        std::string why = read.message();
        if (why.empty()) {
          why = read.kind() == loader::ErrorKind::kEOFException ? "its data ends before its declared size"
                                                                : "the archive cannot be read";
        }
        *error = loader::Status::Error(name + " cannot be read: " + why);
        return false;
      }
      loader::RuntimeClass* cls = nullptr;
      loader::Status status = definer_->DefineClass(name, data.data(), data.size(), &cls);
      if (!status.ok()) {
        *error = status;
        return false;
      }
    }
    handled = true;
  }
  return handled && !definer_->IsCancelled();
}

void CompileDriver::MarkCompiled(SuiteSource* source) const {
  for (size_t k = 0; k < source->EntryCount(); ++k) {
    std::string name = ClassNameOf(source->EntryName(k));
    if (name.empty()) continue;
    const loader::RuntimeClass* cls = definer_->classes().Lookup(name, false);
    if (cls == nullptr || !cls->failed()) source->MarkHandled(k);
  }
}

loader::Status CompileDriver::Pass(SuiteSource* source, loader::ProgressListener* listener, CompileMode mode,
                                   const OutputOpener& open, bool swapping, bool* nothing_defined) {
  definer_->ResetAll();
  std::unique_ptr<stored::SeekableOutput> out;
  if (mode == CompileMode::kStoredImage) {
    out = open ? open() : nullptr;
    if (out == nullptr) return loader::Status::IOException("cannot write the stored image");
  }
  ImageWriter* writer = nullptr;
  loader::ClassWriter* before = definer_->writer();
  loader::Status status = ToLoader(writers_->Begin(mode, out.get(), &writer));
  bool done = false;
  if (status.ok()) {
    ImageWriter::SetCurrent(writer);
    definer_->set_writer(writer->ForDefiner());
    // The class data stays in the heap while swapping: the announcement and the second pass
    // are what the retry gives.
    if (swapping) Print(kSwappingMessage);
    int classes = 0;
    for (size_t k = 0; k < source->EntryCount(); ++k) classes += IsClassEntry(source->EntryName(k)) ? 1 : 0;
    definer_->BeginProgress(listener, classes, kDefineShare);
    status = [&]() -> loader::Status {
      loader::Status define_error;
      if (!DefineAll(source, &define_error)) {
        if (!define_error.ok()) return define_error;
        *nothing_defined = true;
        return loader::Status::Ok();
      }
      LOADER_TRY(definer_->ProcessAll());
      MarkCompiled(source);
      // The stored image writer's Finish also closes the file and reports a failed close.
      return ToLoader(writers_->Finish());
    }();
    done = status.ok() && !*nothing_defined;
  }
  // Clean-up: the classes of a successful in-memory pass stay defined for the running suite.
  ImageWriter::SetCurrent(nullptr);
  definer_->set_writer(before);  // the pass's writer goes with the pass
  writers_->Drop();
  if (!(done && mode == CompileMode::kInMemory)) definer_->ResetAll();
  definer_->EndProgress();
  if (out != nullptr) (void)out->Close();
  return status;
}

DriverStatus CompileDriver::Compile(SuiteSource* source, loader::ProgressListener* listener, CompileMode mode,
                                    const OutputOpener& open) {
  for (bool swapping = false;; swapping = true) {
    bool nothing_defined = false;
    loader::Status status = Pass(source, listener, mode, open, swapping, &nothing_defined);
    if (status.ok()) {
      if (nothing_defined) return DriverStatus::Compilation(CompilationCode::kNothingDefined);
      return DriverStatus::Ok();
    }
    if (status.kind() == loader::ErrorKind::kOutOfMemoryError && !swapping) continue;
    if (status.kind() == loader::ErrorKind::kOutOfMemoryError ||
        status.kind() == loader::ErrorKind::kCompilerOutOfMemory) {
      Print(kOutOfMemoryMessage);
    }
    return DriverStatus::Throw(status);
  }
}

DriverStatus CompileDriver::CompileToFile(SuiteSource* source, const std::string& path,
                                          loader::ProgressListener* listener) {
  DriverStatus status = Compile(source, listener, CompileMode::kStoredImage,
                                [&path]() -> std::unique_ptr<stored::SeekableOutput> {
                                  return stored::FileOutput::Create(path);
                                });
  // Sealed unbound: whole, and bound to no suite until an installer binds it.
  if (status.ok() && !stored::SealImageFile(path, {}).ok()) {
    status = DriverStatus::Throw(loader::Status::IOException(path + ": cannot seal the stored image"));
  }
  if (!status.ok()) std::remove(path.c_str());
  return status;
}

}  // namespace mivo::compiler::suite
