// Natives of the running suite: the resource names of com.mivo.compiler.SuiteClassLoader and
// the bridge class com.mivo.ams.Main compiles with a suite (compiler/suite). They use the
// compiler, so they belong to the compile service (rows in runtime/natives.def). Rows of kind
// pending: a failure is left pending and thrown once the native returned.
#include <optional>
#include <string>
#include <vector>

#include "runtime/native_prototypes.h"
#include "compiler/suite/launch_class.h"
#include "compiler/suite/resource_name.h"
#include "runtime/native/native_interface.h"

using mivo::native::LocalRefs;
using mivo::native::Ref;
using mivo::native::StringView;

extern "C" {

Ref Java_com_mivo_compiler_SuiteClassLoader_entryName__Ljava_lang_String_2(Ref name) {
  LocalRefs scope;
  std::optional<std::string> entry = mivo::compiler::suite::ResourceEntryName(StringView(scope.Keep(name)).Utf8().c_str());
  return entry ? mivo::native::NewString(scope, *entry).get() : 0;
}

Ref Java_com_mivo_ams_Main_launchClass__Ljava_lang_String_2(Ref main_class) {
  LocalRefs scope;
  std::optional<std::vector<uint8_t>> bytes =
      mivo::compiler::suite::LaunchClassBytes(StringView(scope.Keep(main_class)).Utf8());
  if (!bytes) return 0;
  return mivo::native::NewByteArray(scope, bytes->data(), static_cast<int32_t>(bytes->size())).get();
}

}  // extern "C"
