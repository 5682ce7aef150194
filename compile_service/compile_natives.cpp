// The natives of com.mivo.compiler.CompileDriver. compileNative and loadNative are rows of kind
// native_stack (runtime/natives.def): they run on the native stack (the compiler needs far more
// stack than a green thread has) and leave their failure pending; the trampoline throws it once
// back on the thread's stack, after every C++ object of the call is gone.
//
// A native copies its Java arguments into C++ first, then runs the service inside an entered
// VM call (a transition record: the collector walks the compiled callers while the
// compilation allocates). Answers -1 on success or the CompilationException code; any other
// failure is kept and left pending when the call is done.
#include <cstring>
#include <new>
#include <string>

#include "compile_service/compile_service.h"
#include "compiler/storedimage/image_seal.h"
#include "compiler/suite/device_writers.h"
#include "runtime/native/native_interface.h"
#include "runtime/native_prototypes.h"
#include "runtime/native/services.h"
#include "records/object.h"
#include "runtime/threads/vm.h"

namespace mivo::compile {
namespace {

using compiler::suite::CompileMode;
using compiler::suite::DriverStatus;
using threads::At;

constexpr int32_t kSuccess = -1;

// The failure the finish step throws: a class name and a message (empty: none), kept whole: a
// damaged entry's name can be as long as the archive lets it be, and the message names it.
struct Failure {
  const char* throwable = nullptr;
  std::string message;
};
Failure g_failure;

// The arguments of the call under way.
struct Call {
  std::string suite;
  CompileMode mode = CompileMode::kInMemory;
  std::string path;
  ExtraEntry extra;
  compiler::stored::SuiteIdentity expected;  // what a stored image to load must be bound to
};
Call* g_call = nullptr;

void Keep(const loader::Status& error) {
  g_failure.throwable = loader::ThrowableClassName(error.kind());
  try {
    g_failure.message = error.message();
  } catch (const std::bad_alloc&) {
    g_failure.message.clear();  // the host is out of memory: the failure's kind still goes out
  }
}

int32_t Outcome(const DriverStatus& status) {
  if (status.ok()) return kSuccess;
  if (status.compilation()) return static_cast<int32_t>(status.code());
  Keep(status.error());
  return kSuccess;
}

// C++ exceptions never reach the assembly frames and compiled code around a body: the host's
// memory running out is an OutOfMemoryError, anything else an Error, and the service is left
// ready for the next call.
template <typename F>
int32_t Guarded(F body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    Keep(loader::Status::OutOfMemory());
  } catch (...) {
    Keep(loader::Status::Error("compiler failure"));
  }
  CompileService::AfterFailure();
  return kSuccess;
}

// Runs `work` on the life's compile service (made on first use; a service that cannot be made
// is the call's failure) and turns its outcome into the native's answer.
template <typename F>
uint64_t OnService(F work) {
  return static_cast<uint32_t>(Guarded([&] {
    loader::Status failure;
    CompileService* service = CompileService::Get(&failure);
    if (service == nullptr) {
      Keep(failure);
      return kSuccess;
    }
    return Outcome(work(service));
  }));
}

uint64_t CompileBody(uint32_t, uint32_t, uint32_t) {
  return OnService([](CompileService* service) {
    return service->Compile(g_call->suite, g_call->mode, g_call->path, g_call->extra);
  });
}

uint64_t LoadBody(uint32_t, uint32_t, uint32_t) {
  return OnService([](CompileService* service) { return service->Load(g_call->path, g_call->expected); });
}

uint64_t CheckBody(uint32_t, uint32_t, uint32_t) {
  return OnService([](CompileService* service) { return service->Check(g_call->path, g_call->expected); });
}

// The identity an installed suite's stored image is bound to: its storage name and the digest of
// its archive. A null name stands for an image compiled to a file and never installed.
loader::Status ExpectedIdentity(native::Ref archive, native::Ref name, compiler::stored::SuiteIdentity* identity) {
  *identity = {};
  if (name == 0) return loader::Status::Ok();
  identity->name = native::StringUtf8(name);
  std::string archive_path = archive == 0 ? std::string() : native::StringUtf8(archive);
  if (!compiler::stored::FileDigest(archive_path, &identity->archive_digest).ok()) {
    return loader::Status::IOException(archive_path + ": the suite's archive cannot be read");
  }
  return loader::Status::Ok();
}

int32_t Run(Call* call, uint64_t (*body)(uint32_t, uint32_t, uint32_t)) {
  g_failure = Failure{};
  CompileService::Console().clear();
  g_call = call;
  int32_t result = static_cast<int32_t>(mivo_enter_vm(0, 0, 0, body));
  g_call = nullptr;
  return result;
}

}  // namespace
}  // namespace mivo::compile

namespace mivo::compile {
namespace {

// Leaves the kept failure pending (the trampoline throws it after the native returned) and
// answers the native's result.
int32_t Finish(int32_t result) {
  Failure& f = g_failure;
  if (f.throwable == nullptr) return result;
  const char* name = f.throwable;
  f.throwable = nullptr;
  native::Fail(name, f.message);
  return result;
}

// A load or check (body) of the stored image at path for the suite of that storage name and
// archive; the native's answer.
int32_t OnImage(native::Ref path, native::Ref archive, native::Ref name, uint64_t (*body)(uint32_t, uint32_t, uint32_t)) {
  g_failure = Failure{};
  return Finish(Guarded([&] {
    Call call;
    call.path = native::StringUtf8(path);
    loader::Status identity = ExpectedIdentity(archive, name, &call.expected);
    if (!identity.ok()) {
      Keep(identity);
      return kSuccess;
    }
    return Run(&call, body);
  }));
}

}  // namespace
}  // namespace mivo::compile

using mivo::compile::Call;
using mivo::native::Ref;

extern "C" {

int32_t Java_com_mivo_compiler_CompileDriver_compileNative__Ljava_lang_String_2ILjava_lang_String_2Ljava_lang_String_2_3B(
    Ref suite, int32_t mode, Ref path, Ref extra_name, Ref extra_bytes) {
  mivo::compile::g_failure = mivo::compile::Failure{};
  return mivo::compile::Finish(mivo::compile::Guarded([&] {
    Call call;
    call.suite = mivo::native::StringUtf8(suite);
    call.mode = mode == 1 ? mivo::compile::CompileMode::kStoredImage : mivo::compile::CompileMode::kInMemory;
    call.path = mivo::native::StringUtf8(path);
    if (extra_name != 0 && extra_bytes != 0) {
      call.extra.name = mivo::native::StringUtf8(extra_name);
      const auto* bytes = mivo::threads::At<mivo::ArrayHeader>(extra_bytes);
      const uint8_t* data = mivo::threads::At<uint8_t>(extra_bytes + mivo::kArrayElementsOffset);
      call.extra.bytes.assign(data, data + bytes->length);
    }
    return mivo::compile::Run(&call, mivo::compile::CompileBody);
  }));
}

int32_t Java_com_mivo_compiler_CompileDriver_loadNative__Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2(
    Ref path, Ref archive, Ref name) {
  return mivo::compile::OnImage(path, archive, name, mivo::compile::LoadBody);
}

int32_t Java_com_mivo_compiler_CompileDriver_checkNative__Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2(
    Ref path, Ref archive, Ref name) {
  return mivo::compile::OnImage(path, archive, name, mivo::compile::CheckBody);
}

int32_t Java_com_mivo_compiler_CompileDriver_bindNative__Ljava_lang_String_2Ljava_lang_String_2Ljava_lang_String_2(
    Ref path, Ref archive, Ref name) {
  mivo::compile::g_failure = mivo::compile::Failure{};
  return mivo::compile::Finish(mivo::compile::Guarded([&] {
    mivo::compiler::stored::SuiteIdentity identity;
    mivo::loader::Status status = mivo::compile::ExpectedIdentity(archive, name, &identity);
    if (status.ok()) {
      std::string image = mivo::native::StringUtf8(path);
      mivo::compiler::stored::LoadStatus bound = mivo::compiler::stored::RebindImageFile(image, identity);
      if (!bound.ok()) status = mivo::loader::Status::IOException(image + ": " + bound.text());
    }
    if (!status.ok()) mivo::compile::Keep(status);
    return mivo::compile::kSuccess;
  }));
}

int32_t Java_com_mivo_compiler_CompileDriver_writeCopyNative__Ljava_lang_String_2I(Ref path, int32_t threshold) {
  mivo::compile::g_failure = mivo::compile::Failure{};
  return mivo::compile::Finish(mivo::compile::Guarded([&] {
    bool written = false;
    mivo::loader::Status status =
        mivo::compile::CompileService::WriteCompiledCopy(mivo::native::StringUtf8(path), threshold, &written);
    if (!status.ok()) {
      mivo::compile::Keep(status);
      return int32_t{0};
    }
    return int32_t{written ? 1 : 0};
  }));
}

void Java_com_mivo_compiler_CompileDriver_releaseArchiveNative__() {
  mivo::compile::CompileService::ReleaseCompiledArchive();
}

int32_t Java_com_mivo_compiler_CompileDriver_codeBlocksInUse__() {
  return static_cast<int32_t>(mivo::compile::CompileService::CodeBlocksInUseOfLife());
}

Ref Java_com_mivo_compiler_CompileDriver_nextConsoleLine__() {
  std::deque<std::string>& lines = mivo::compile::CompileService::Console();
  if (lines.empty()) return 0;
  std::string line = std::move(lines.front());
  lines.pop_front();
  mivo::native::LocalRefs scope;
  return mivo::native::NewString(scope, line).get();
}

}  // extern "C"
