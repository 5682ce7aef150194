#include "compile_service/compile_service.h"

#include <sys/stat.h>
#include <unistd.h>

#include "compiler/driver/class_compiler.h"
#include "compiler/suite/definer_object_model.h"
#include "compiler/suite/device_writers.h"
#include "loader/zip/zip_archive.h"
#include "platform/whole_file.h"
#include "runtime/native/mutf8.h"
#include "records/object.h"
#include "runtime/threads/vm.h"
#include "runtime/vm/image.h"
#include "runtime/vm/vm.h"

namespace mivo::compile {

using compiler::suite::CompileMode;
using compiler::suite::DriverStatus;

namespace {

// Bits of the start-up option word that leave r9 out of the compiled code's homes.
constexpr uint32_t kFiveCalleeSavedOptions = 0x1100000;
constexpr uint32_t kDefaultInternBuckets = 64;

CompileService* g_service = nullptr;

void Print(const std::string& line) { CompileService::Console().push_back(line); }

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The suite's entries, then the extra class entry.
class WithExtraEntry : public compiler::suite::SuiteSource {
 public:
  WithExtraEntry(compiler::suite::SuiteSource* suite, const ExtraEntry& extra) : suite_(suite), extra_(extra) {
    name_ = extra.name;
    if (name_.size() < 6 || name_.compare(name_.size() - 6, 6, ".class") != 0) {
      for (char& c : name_) {
        if (c == '.') c = '/';
      }
      name_ += ".class";
    }
  }
  size_t EntryCount() const override { return suite_->EntryCount() + 1; }
  std::string EntryName(size_t k) const override { return k < suite_->EntryCount() ? suite_->EntryName(k) : name_; }
  loader::Status ReadEntry(size_t k, std::vector<uint8_t>* out) override {
    if (k < suite_->EntryCount()) return suite_->ReadEntry(k, out);
    *out = extra_.bytes;
    return loader::Status::Ok();
  }
  void MarkHandled(size_t k) override {
    if (k < suite_->EntryCount()) suite_->MarkHandled(k);
  }

 private:
  compiler::suite::SuiteSource* suite_;
  const ExtraEntry& extra_;
  std::string name_;
};

// The device's writers, with every pass starting from a clean slate of unit arrays: a pass that
// failed (a retry after OutOfMemoryError) leaves nothing behind for the next one.
class FreshPassWriters : public compiler::suite::PassWriters {
 public:
  FreshPassWriters(compiler::suite::PassWriters* writers, VmUnitRuntime* runtime) : writers_(writers), runtime_(runtime) {}
  compiler::Status Begin(CompileMode mode, compiler::stored::SeekableOutput* out, compiler::ImageWriter** writer) override {
    writers_->Drop();
    runtime_->BeginPass();
    return writers_->Begin(mode, out, writer);
  }
  compiler::Status Finish() override { return writers_->Finish(); }
  void Drop() override { writers_->Drop(); }

 private:
  compiler::suite::PassWriters* writers_;
  VmUnitRuntime* runtime_;
};

// The String a suite constant of that text must be, as Java's one-literal-per-text rule wants:
// the image's constant String of the text, and for a unit compiled in memory also one interned
// at run time (pinned, and kept canonical by the unit's intern table). The unit refers to it by
// address instead of making its own. Looked up per text through the intern tables' hash
// buckets, so a compilation touches only the Strings its constants name.
uint32_t KnownString(std::u16string_view text, bool run_time_ones) {
  uint32_t s = FindInternedText(native::g_intern.image_strings, text, false);
  if (s == 0 && run_time_ones) s = FindInternedText(native::g_intern.intern_table, text, true);
  return s;
}

}  // namespace

std::deque<std::string>& CompileService::Console() {
  static std::deque<std::string> lines;
  return lines;
}

CompileService* CompileService::Get(loader::Status* failure) {
  if (g_service != nullptr) return g_service;
  std::unique_ptr<CompileService> service(new CompileService());
  *failure = service->Start();
  if (!failure->ok()) return nullptr;
  g_service = service.release();
  vm::AtStop(&CompileService::Drop);
  return g_service;
}

uint32_t CompileService::CodeBlocksInUseOfLife() { return g_service == nullptr ? 0 : g_service->cache_.in_use(); }

void CompileService::AfterFailure() {
  if (g_service == nullptr) return;
  compiler::ImageWriter::SetCurrent(nullptr);
  if (loader::ClassDefiner* definer = g_service->parts_.definer.get()) {
    definer->set_writer(nullptr);
    definer->set_translator(nullptr);
    definer->set_string_constants(nullptr);
  }
  if (g_service->runtime_ != nullptr) g_service->runtime_->EndOfCall();
}

void CompileService::Drop() {
  delete g_service;
  g_service = nullptr;
  Console().clear();
}

CompileService::~CompileService() {
  // The life ends: the active unit's code goes back to the cache (which goes with the heap).
  if (contexts_ != nullptr) contexts_->ReleaseAtExit();
}

loader::Status CompileService::Start() {
  vm::ImageView view(vm::ImageStart());
  uint32_t start = vm::ImageStart();
  if (vm::ImageEnd() <= start) return loader::Status::Error("the run-time image's end is unknown");
  memory_ = image::device::ImageMemory{threads::At<uint8_t>(start), start, vm::ImageEnd() - start};
  compiler::Status read = image::device::ReadRunningImage(memory_, &parts_.image);
  if (!read.ok()) return loader::Status::Error(read.message());
  parts_.image.identity = image::device::ExecutableIdentity(parts_.image.identity, threads::Addr(&mivo_reschedule_flag));
  if (view.Param(kParamOptions) & kFiveCalleeSavedOptions) callee_saved_ = 5;
  // A stored image's load needs them before any compile builds the rest of the parts.
  parts_.direct_routines = image::device::DirectRoutines(
      memory_, image::device::RunningImageRoutines(parts_.image, threads::Addr(&mivo_reschedule_flag)));

  ClassLibrarySlots slots;
  if (!FindClassLibrarySlots(&slots)) return loader::Status::Error("the run-time image has no class tables to install");
  for (RootList* list : {&cache_roots_, &unit_roots_.pass, &unit_roots_.call, &unit_roots_.context, &unit_roots_.spare}) {
    list->Attach(vm::AddRootSlot);
  }
  runtime_ = std::make_unique<VmUnitRuntime>(slots, parts_.image.facts.rom_lock_count, &cache_, &unit_roots_);
  contexts_ = std::make_unique<compiler::unit::LoadingContexts>(runtime_.get());
  return loader::Status::Ok();
}

loader::Status CompileService::EnsureDefiner() {
  if (parts_.definer != nullptr) return loader::Status::Ok();
  image::device::ImageCompilerParts parts;
  LOADER_TRY(image::device::MakeImageCompilerParts(memory_, threads::Addr(&mivo_reschedule_flag), Print, &parts));
  parts_ = std::move(parts);
  return loader::Status::Ok();
}

DriverStatus CompileService::Compile(const std::string& suite, CompileMode mode, const std::string& path,
                                     const ExtraEntry& extra) {
  loader::Status ready = EnsureDefiner();
  if (!ready.ok()) return DriverStatus::Throw(ready);
  std::unique_ptr<loader::zip::ZipArchive> archive;
  std::unique_ptr<compiler::suite::SuiteSource> source;
  if (IsFolder(suite)) {
    source = std::make_unique<compiler::suite::FolderSource>(suite);
  } else {
    if (!loader::zip::ZipArchive::OpenFile(suite, &archive).ok()) {
      return DriverStatus::Throw(loader::Status::IOException(suite));
    }
    loader::Status failure;
    source = std::make_unique<compiler::suite::JarSource>(archive.get(), &failure);
    if (!failure.ok()) return DriverStatus::Throw(failure);
  }
  std::unique_ptr<WithExtraEntry> with_extra;
  compiler::suite::SuiteSource* entries = source.get();
  if (!extra.name.empty()) {
    with_extra = std::make_unique<WithExtraEntry>(source.get(), extra);
    entries = with_extra.get();
  }

  compiler::unit::RuntimeImageFacts facts = parts_.image.facts;
  facts.intern_buckets = runtime_->InternBuckets();
  if (facts.intern_buckets == 0) facts.intern_buckets = kDefaultInternBuckets;
  // A stored image is code the VM runs: whatever the umask, only its user may write (or read)
  // it, and the file is never another's or a link that another user made in its place.
  if (mode == CompileMode::kStoredImage && !platform::CreateEmptyFile(path)) {
    return DriverStatus::Throw(loader::Status::IOException(path));
  }
  VmUnitRuntime* runtime = runtime_.get();
  compiler::suite::DefinerObjectModel model(parts_.definer.get(), facts, [runtime](std::u16string_view text) {
    return runtime->NewPinnedString(text);
  });
  bool run_time_ones = mode == CompileMode::kInMemory;
  model.set_known_strings([run_time_ones](std::u16string_view text) { return KnownString(text, run_time_ones); });
  parts_.definer->set_string_constants(&model);
  compiler::suite::DeviceContext context{&cache_, &model, runtime, contexts_.get(), parts_.image.identity,
                                         &parts_.direct_routines};
  compiler::suite::DeviceWriters writers(context, parts_.definer.get(), [this](compiler::ImageWriter* writer) {
    return image::device::NewClassCompiler(parts_, writer, callee_saved_);
  });
  FreshPassWriters passes(&writers, runtime);
  compiler::suite::CompileDriver driver(parts_.definer.get(), &passes, Print);
  DriverStatus status = mode == CompileMode::kInMemory ? driver.CompileInMemory(entries, nullptr)
                                                       : driver.CompileToFile(entries, path, nullptr);
  // An image class read on demand that turned out malformed compiled as a failed class: the
  // running image is damaged, and the compilation says so instead of passing for a success.
  const loader::Status& image_error = parts_.definer->classes().image_error();
  if (status.ok() && !image_error.ok()) status = DriverStatus::Throw(image_error);
  // The model goes with this call; a later pass starts by resetting the definer.
  parts_.definer->set_string_constants(nullptr);
  runtime_->EndOfCall();
  source.reset();
  compiled_archive_.reset();
  if (status.ok() && mode == CompileMode::kStoredImage) compiled_archive_ = std::move(archive);
  return status;
}

loader::Status CompileService::WriteCompiledCopy(const std::string& path, int threshold, bool* written) {
  *written = false;
  if (g_service == nullptr || g_service->compiled_archive_ == nullptr) return loader::Status::Ok();
  // The installed archive copy: the user's alone, as the stored image beside it.
  if (!platform::CreateEmptyFile(path)) return loader::Status::IOException(path);
  std::unique_ptr<loader::zip::FileSink> sink;
  LOADER_TRY(loader::zip::FileSink::Create(path, &sink));
  bool completed = false;
  LOADER_TRY(g_service->compiled_archive_->WriteStoredCopy(*sink, threshold, {}, &completed));
  *written = completed;
  return loader::Status::Ok();
}

void CompileService::ReleaseCompiledArchive() {
  if (g_service != nullptr) g_service->compiled_archive_.reset();
}

DriverStatus CompileService::Load(const std::string& path, const compiler::stored::SuiteIdentity& expected) {
  // The load aims the image's calls through its stubs at the routines, as a compile in memory does
  // (the table is made at Start).
  compiler::suite::DeviceContext context{&cache_, nullptr, runtime_.get(), contexts_.get(), parts_.image.identity,
                                         &parts_.direct_routines};
  // Stored code another user may have changed since it was sealed is refused as one of another
  // build, which the manager answers by asking for the suite to be installed again.
  DriverStatus status = compiler::suite::LoadStoredImage(context, path, expected, compiler::stored::Writers::kUserAlone);
  runtime_->EndOfCall();
  return status;
}

DriverStatus CompileService::Check(const std::string& path, const compiler::stored::SuiteIdentity& expected) const {
  return compiler::suite::CheckStoredImage(parts_.image.identity, path, expected, compiler::stored::Writers::kUserAlone);
}

}  // namespace mivo::compile
