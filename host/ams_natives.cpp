// The application manager's natives of the host: platform requests, the hand-over buffer, the
// splash's state, the queue of the host's requests, and what the terminal hears of a command.
#include <cstdint>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/device.h"
#include "host/hand_over.h"
#include "host/host_queues.h"
#include "host/install_answer.h"
#include "host/installable_files.h"
#include "host/launcher.h"
#include "host/manager_screen.h"
#include "host/native_prototypes.h"
#include "platform/device_root.h"
#include "runtime/native/native_interface.h"

using mivo::native::ArrayView;
using mivo::native::LocalRefs;
using mivo::native::Ref;
using mivo::native::StringView;

namespace {

// What the platform answers for an address it took.
constexpr int32_t kPlatformTookRequest = 9;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

extern "C" {

int32_t Java_com_mivo_ams_AmsEnvironment_platformRequest__Ljava_lang_String_2(Ref url) {
  LocalRefs scope;
  if (url == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return 0;
  }
  std::string text = StringView(scope.Keep(url)).Utf8();
  if (StartsWith(text, "tel:")) {
    mivo::host::MakeCall(text.substr(4));
    return kPlatformTookRequest;
  }
  if (StartsWith(text, "http:") || StartsWith(text, "https:")) {
    mivo::host::LaunchBrowserUrl(text);
    return kPlatformTookRequest;
  }
  return 0;
}

void Java_com_mivo_ams_SplashCanvas_reportShown__Z(uint32_t shown) { mivo::host::SetSplashShown(shown != 0); }

void Java_com_mivo_ams_Scheduler_reportRunningSuite__Ljava_lang_String_2(Ref name) {
  LocalRefs scope;
  mivo::host::SetRunningSuiteName(name == 0 ? std::string() : StringView(scope.Keep(name)).Utf8());
}

void Java_com_mivo_ams_Main_reportManagerStart__() { mivo::host::AnnounceHeadlessManager(); }

int32_t Java_com_mivo_ams_AmsRequests_createQueue__() { return OPL_ams_createQueue(); }

int32_t Java_com_mivo_ams_AmsRequests_answerRequest__II(int32_t id, int32_t answer) {
  return mivo::host::AnswerInstallRequest(id, answer) ? 1 : 0;
}

uint32_t Java_com_mivo_ams_CommandOutcome_unattended__() { return mivo::host::SessionUnattended() ? 1 : 0; }

uint32_t Java_com_mivo_ams_CommandOutcome_headless__() { return mivo::host::SessionHeadless() ? 1 : 0; }

// The user at the terminal reads a command's outcome apart from the programs' console lines: a
// success on standard output, a failure on standard error after the program's name.
void Java_com_mivo_ams_CommandOutcome_tell__Ljava_lang_String_2Z(Ref text, uint32_t failure) {
  if (text == 0) return;
  LocalRefs scope;
  std::string line = StringView(scope.Keep(text)).Utf8();
  if (failure != 0) return mivo::host::TellUser(line);
  mivo::host::TellDone(line);
}

int32_t Java_com_mivo_ams_Main_keepHandOverBuffer___3B(Ref data) {
  if (data == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return 0;
  }
  LocalRefs scope;
  ArrayView<int8_t> array(scope.Keep(data));
  std::vector<int8_t> bytes(static_cast<size_t>(array.length()));
  if (!bytes.empty() && !array.CopyOut(0, array.length(), bytes.data())) return 0;
  return mivo::host::KeepHandOver(reinterpret_cast<const uint8_t*>(bytes.data()),
                                  static_cast<uint32_t>(bytes.size())) ? 1 : 0;
}

Ref Java_com_mivo_ams_Main_takeHandOverBuffer__() {
  const uint8_t* bytes = nullptr;
  uint32_t count = 0;
  if (!mivo::host::PeekHandOver(&bytes, &count)) return 0;
  LocalRefs scope;
  // The bytes stay kept until the array holds them: a failed allocation loses nothing.
  mivo::native::Local array = mivo::native::NewByteArray(scope, bytes, static_cast<int32_t>(count));
  if (array.null()) return 0;
  mivo::host::ClearHandOver();
  return array.get();
}

Ref Java_com_mivo_ams_InstalledSuite_hostPath__Ljava_lang_String_2(Ref path) {
  if (path == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return 0;
  }
  LocalRefs scope;
  std::string host;
  if (!mivo::platform::DevicePathToHost(StringView(scope.Keep(path)).Utf16(), &host)) return 0;
  // Host paths here are UTF-8 without NUL: valid modified UTF-8.
  return mivo::native::NewString(scope, host).get();
}

Ref Java_com_mivo_ams_Installer_findInstallableFiles__() {
  LocalRefs scope;
  return mivo::native::NewString(scope, OPL_os_findInstallableFiles()).get();
}

}  // extern "C"
