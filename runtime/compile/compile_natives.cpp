// The natives of com.mivo.compiler.CompileDriver. compileNative and loadNative are entered
// through compile_natives.S, which runs their bodies on the native stack (the compiler needs
// far more stack than a green thread has) and throws their failure only once back on the
// thread's stack, after every C++ object of the call is gone.
//
// A body copies its Java arguments into C++ first, then runs the service inside an entered
// VM call (a transition record: the collector walks the compiled callers while the
// compilation allocates). Answers -1 on success or the CompilationException code; any other
// failure is kept for mivo_compile_native_finish to throw.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "runtime/compile/compile_service.h"
#include "runtime/native/services.h"
#include "runtime/object.h"
#include "runtime/threads/vm.h"

namespace mivo::compile {
namespace {

using compiler::suite::CompileMode;
using compiler::suite::DriverStatus;
using threads::At;

constexpr int32_t kSuccess = -1;
constexpr size_t kMessageBytes = 256;

// The failure the finish step throws: a class name and a message (empty: none).
struct Failure {
  const char* throwable = nullptr;
  char message[kMessageBytes] = {};
};
Failure g_failure;

// The arguments of the call under way.
struct Call {
  std::string suite;
  CompileMode mode = CompileMode::kInMemory;
  std::string path;
  ExtraEntry extra;
};
Call* g_call = nullptr;

void Keep(const loader::Status& error) {
  g_failure.throwable = loader::ThrowableClassName(error.kind());
  std::snprintf(g_failure.message, sizeof(g_failure.message), "%s", error.message().c_str());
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
  return OnService([](CompileService* service) { return service->Load(g_call->path); });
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

using mivo::compile::Call;

extern "C" {

int32_t mivo_compile_native_body(uint32_t suite, int32_t mode, uint32_t path, uint32_t extra_name,
                                 uint32_t extra_bytes) {
  mivo::compile::g_failure = mivo::compile::Failure{};
  return mivo::compile::Guarded([&] {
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
  });
}

int32_t mivo_load_native_body(uint32_t path) {
  mivo::compile::g_failure = mivo::compile::Failure{};
  return mivo::compile::Guarded([&] {
    Call call;
    call.path = mivo::native::StringUtf8(path);
    return mivo::compile::Run(&call, mivo::compile::LoadBody);
  });
}

// Back on the thread's stack: throws the failure the body kept, else answers its result.
int32_t mivo_compile_native_finish(int32_t result) {
  mivo::compile::Failure& f = mivo::compile::g_failure;
  if (f.throwable == nullptr) return result;
  const char* name = f.throwable;
  f.throwable = nullptr;
  if (f.message[0] == 0) {
    Mivo_ThrowNewByName(reinterpret_cast<const uint8_t*>(name));
  } else {
    Mivo_ThrowNew(reinterpret_cast<const uint8_t*>(name), reinterpret_cast<const uint8_t*>(f.message));
  }
  return result;
}

int32_t Java_com_mivo_compiler_CompileDriver_codeBlocksInUse__() {
  return static_cast<int32_t>(mivo::compile::CompileService::CodeBlocksInUseOfLife());
}

uint32_t Java_com_mivo_compiler_CompileDriver_nextConsoleLine__() {
  std::deque<std::string>& lines = mivo::compile::CompileService::Console();
  if (lines.empty()) return 0;
  std::string line = std::move(lines.front());
  lines.pop_front();
  return Mivo_NewStringUtf8N(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int32_t>(line.size()));
}

}  // extern "C"
