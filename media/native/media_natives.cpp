// The natives of com.mivo.media.MediaNatives over the native player layer.
#include <cstdint>
#include <vector>

#include "media/native/native_player.h"
#include "media/native_prototypes.h"
#include "runtime/native/native_interface.h"

using mivo::native::ArrayView;
using mivo::native::LocalRefs;
using mivo::native::Ref;
namespace media = mivo::media;

namespace {

// data[offset .. offset+count-1] copied out; false (with the Java failure set) for a bad range.
bool CopyBytes(Ref data, int32_t offset, int32_t count, std::vector<uint8_t>* out) {
  out->clear();
  if (data == 0 || count <= 0) return true;
  LocalRefs scope;
  ArrayView<int8_t> view(scope.Keep(data));
  out->resize(static_cast<size_t>(count));
  return view.CopyOut(offset, count, reinterpret_cast<int8_t*>(out->data()));
}

}  // namespace

extern "C" {

int32_t Java_com_mivo_media_MediaNatives_command__III(int32_t id, int32_t cmd, int32_t a) {
  return media::RunCommand(id, cmd, a);
}

int32_t Java_com_mivo_media_MediaNatives_capability__II(int32_t type, int32_t what) {
  return media::Capability(type, what);
}

int32_t Java_com_mivo_media_MediaNatives_create__I_3BI(int32_t type, Ref data, int32_t count) {
  std::vector<uint8_t> bytes;
  if (!CopyBytes(data, 0, count, &bytes)) return 0;
  return media::CreatePlayer(type, bytes.data(), static_cast<int32_t>(bytes.size()));
}

int32_t Java_com_mivo_media_MediaNatives_setFormat__IIII_3BI(int32_t id, int32_t channels, int32_t rate, int32_t bits,
                                                               Ref data, int32_t count) {
  media::NativePlayer* p = media::FindPlayer(id);
  if (p == nullptr || p->SetPcmFormat(channels, rate, bits) != 0) return 0;
  std::vector<uint8_t> bytes;
  if (!CopyBytes(data, 0, count, &bytes)) return 0;
  if (!bytes.empty()) p->WriteStream(bytes.data(), static_cast<int32_t>(bytes.size()), false);
  return id;
}

int32_t Java_com_mivo_media_MediaNatives_streamWrite__I_3BII(int32_t id, Ref data, int32_t length, int32_t flag) {
  media::NativePlayer* p = media::FindPlayer(id);
  if (p == nullptr) return -1;
  if (flag != 0) return p->WriteStream(nullptr, 0, true);
  std::vector<uint8_t> bytes;
  if (!CopyBytes(data, 0, length, &bytes)) return -1;
  return p->WriteStream(bytes.data(), static_cast<int32_t>(bytes.size()), false);
}

void Java_com_mivo_media_MediaNatives_shortEvent__IIII(int32_t id, int32_t a, int32_t b, int32_t c) {
  media::NativePlayer* p = media::FindPlayer(id);
  if (p != nullptr) p->ShortEvent(a, b, c);
}

int32_t Java_com_mivo_media_MediaNatives_longEvent__I_3BII(int32_t id, Ref data, int32_t offset, int32_t length) {
  media::NativePlayer* p = media::FindPlayer(id);
  if (p == nullptr) return -1;
  std::vector<uint8_t> bytes;
  if (length > 0 && (data == 0 || !CopyBytes(data, offset, length, &bytes))) return -1;
  return p->LongEvent(bytes.data(), length);
}

int32_t Java_com_mivo_media_MediaNatives_start__() { return media::MediaStart(); }

int32_t Java_com_mivo_media_MediaNatives_stop__() { return media::MediaStop(); }

}  // extern "C"
