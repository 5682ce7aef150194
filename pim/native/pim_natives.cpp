// The natives of com.mivo.pim.PimNative over the PIM store (pim_store.h), kept in
// "\Windows\pim\pim.db" under the device root.
//
// The store connection has holders (the PIM implementation, every open list); the first opens
// the store file, the last closes it. An open list is a handle into a small table. A list open
// on one Java thread makes an open of the same list on another thread wait (a named wait entry
// per list type, keyed by the list's name) until it is closed; the same thread may open it again.
#include <cstdint>
#include <string>
#include <vector>

#include "host/clock.h"
#include "host/native_waiters.h"
#include "pim/native/capabilities.h"
#include "pim/native/item_commit.h"
#include "pim/native/item_export.h"
#include "pim/native/pim_store.h"
#include "pim/native/pim_text.h"
#include "pim/native_prototypes.h"
#include "platform/device_root.h"
#include "runtime/native/async_call.h"
#include "runtime/native/services.h"
#include "runtime/native/native_interface.h"
#include "runtime/threads/records.h"

using mivo::native::ArrayView;
using mivo::native::Local;
using mivo::native::LocalRefs;
using mivo::native::Ref;
using mivo::native::StringView;
namespace pim = mivo::pim;

namespace {

constexpr char kStoreFile[] = "pim.db";  // in platform::kPimFolder
constexpr int32_t kWaiting = 0;   // openList's answer while the calling thread waits
constexpr int32_t kListKey = 0;   // one named entry per list name in each type's wait list
// The value of a list's named entry while it is open. An entry stays until the last open handle
// of the list closes: a thread may open a list again (another mode), and closing one of its opens
// must not let another thread in while it still holds the other.
constexpr int32_t kHeldValue = 1;

struct OpenList {
  int32_t type = 0;  // 0: the slot is free
};

pim::Store* g_store = nullptr;
int32_t g_holders = 0;
std::vector<OpenList> g_lists;
int32_t g_open_handles[3];  // per list type
mivo::host::NamedWaitList g_waits[3];

pim::Store& TheStore() {
  if (g_store == nullptr) g_store = new pim::Store(mivo::platform::ResolveDevicePath(std::string(mivo::platform::kPimFolder) + "/" + kStoreFile));
  return *g_store;
}

bool AddHolder() {
  if (g_holders == 0 && !TheStore().Open()) return false;
  g_holders++;
  return true;
}

void RemoveHolder() {
  if (g_holders <= 0) return;
  if (--g_holders == 0) TheStore().Close();
}

// The list type of an open handle, or 0.
int32_t TypeOf(int32_t handle) {
  if (handle < 1 || size_t(handle) > g_lists.size()) return 0;
  return g_lists[size_t(handle) - 1].type;
}

std::u16string Utf16Of(const char* text) {
  std::u16string out;
  for (const char* p = text; *p != 0; ++p) out += char16_t(static_cast<unsigned char>(*p));
  return out;
}

Ref NewBytes(const std::string& bytes) {
  LocalRefs scope;
  return mivo::native::NewByteArray(scope, reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size())).get();
}

Ref NewInts(const std::vector<int32_t>& values, bool null_when_empty) {
  if (values.empty() && null_when_empty) return 0;
  uint32_t array = Mivo_NewIntArray(int32_t(values.size()));
  if (array == 0) {
    mivo::native::FailOutOfMemory();
    return 0;
  }
  LocalRefs scope;
  ArrayView<int32_t> view(scope.Keep(array));
  for (size_t i = 0; i < values.size(); ++i) view.set(int32_t(i), values[i]);
  return array;
}

// The UTF-8 text of a String (null: ""), for UIDs and list names (ASCII).
std::string TextOf(Ref string) {
  if (string == 0) return std::string();
  LocalRefs scope;
  return StringView(scope.Keep(string)).Utf8();
}

void AskToWait() {
  auto* state = reinterpret_cast<mivo::threads::SignalEvent*>(static_cast<uintptr_t>(Mivo_GetAsyncCallState()));
  state->timeout_ms = 0;
  state->async_state = mivo::native::kAsyncWait;
}

}  // namespace

extern "C" {

void Java_com_mivo_pim_PimNative_reset__() {
  if (g_store != nullptr) g_store->Close();
  g_holders = 0;
  g_lists.clear();
  for (int32_t& n : g_open_handles) n = 0;
  // The entries of an earlier life hold that life's tokens, which must never be completed: they
  // are dropped (a few bytes per restart), not notified.
  for (mivo::host::NamedWaitList& w : g_waits) w.head = nullptr;
}

int32_t Java_com_mivo_pim_PimNative_initialize__() { return AddHolder() ? 0 : pim::kStoreFailure; }

void Java_com_mivo_pim_PimNative_release__() { RemoveHolder(); }

Ref Java_com_mivo_pim_PimNative_listNames__I(int32_t type) {
  if (pim::ListName(type) == nullptr) return 0;
  return NewBytes(pim::ListNamesRecord(type));
}

int32_t Java_com_mivo_pim_PimNative_openList__ILjava_lang_String_2(int32_t type, Ref name) {
  const char* own = pim::ListName(type);
  if (own == nullptr || (name != 0 && TextOf(name) != own)) return pim::kStoreFailure;
  std::u16string key = Utf16Of(own);
  mivo::host::NamedWaitList* waits = &g_waits[type - 1];
  const uint16_t* units = reinterpret_cast<const uint16_t*>(key.data());
  int32_t owner = OPL_event_addNamedWaiter(waits, units, int32_t(key.size()), kListKey);
  if (owner == 3) return pim::kStoreFailure;
  if (owner == 0) {
    AskToWait();
    return kWaiting;
  }
  if (!AddHolder()) {
    OPL_event_notifyNamedWaiters(waits, 0, kListKey);
    return pim::kStoreFailure;
  }
  size_t slot = 0;
  while (slot < g_lists.size() && g_lists[slot].type != 0) slot++;
  if (slot == g_lists.size()) g_lists.emplace_back();
  g_lists[slot].type = type;
  g_open_handles[type - 1]++;
  OPL_event_setNamedWaiterValue(waits, units, int32_t(key.size()), kHeldValue);
  return int32_t(slot + 1);
}

Ref Java_com_mivo_pim_PimNative_listName__I(int32_t handle) {
  int32_t type = TypeOf(handle);
  if (type == 0) return 0;
  LocalRefs scope;
  return mivo::native::NewString(scope, pim::ListName(type)).get();
}

int32_t Java_com_mivo_pim_PimNative_closeList__I(int32_t handle) {
  int32_t type = TypeOf(handle);
  if (type == 0) return 0;
  g_lists[size_t(handle) - 1].type = 0;
  if (--g_open_handles[type - 1] == 0) OPL_event_notifyNamedWaiters(&g_waits[type - 1], kHeldValue, kListKey);
  RemoveHolder();
  return 0;
}

Ref Java_com_mivo_pim_PimNative_supportedFields__I(int32_t type) { return NewInts(pim::SupportedFields(type), false); }

int32_t Java_com_mivo_pim_PimNative_maxValues__II(int32_t type, int32_t field) { return pim::MaxValues(type, field); }

Ref Java_com_mivo_pim_PimNative_supportedAttributes__II(int32_t type, int32_t field) {
  return NewInts(pim::SupportedAttributes(type, field), true);
}

Ref Java_com_mivo_pim_PimNative_supportedArrayElements__II(int32_t type, int32_t field) {
  return NewInts(pim::SupportedArrayElements(type, field), true);
}

Ref Java_com_mivo_pim_PimNative_supportedRepeatRuleFields__II(int32_t type, int32_t frequency) {
  return NewInts(pim::SupportedRepeatRuleFields(type, frequency), false);
}

Ref Java_com_mivo_pim_PimNative_nextItem__ILjava_lang_String_2I(int32_t handle, Ref uid, int32_t zone_offset_ms) {
  int32_t type = TypeOf(handle);
  if (type == 0) return 0;
  uint32_t previous = 0;
  if (uid != 0) {
    previous = pim::UidToObjectId(TextOf(uid));
    if (previous == 0) return 0;
  }
  const pim::Item* item = TheStore().Next(type, previous);
  if (item == nullptr) return 0;
  return NewBytes(pim::ItemSerialRecord(pim::ExportItem(type, *item, zone_offset_ms)));
}

int32_t Java_com_mivo_pim_PimNative_removeItem__ILjava_lang_String_2(int32_t handle, Ref uid) {
  int32_t type = TypeOf(handle);
  if (type == 0 || uid == 0) return pim::kStoreFailure;
  uint32_t id = pim::UidToObjectId(TextOf(uid));
  return id != 0 && TheStore().Remove(type, id) ? 0 : pim::kStoreFailure;
}

Ref Java_com_mivo_pim_PimNative_commitItem__ILjava_lang_String_2_3B(int32_t handle, Ref uid, Ref records) {
  int32_t type = TypeOf(handle);
  if (type == 0 || records == 0) return 0;
  std::vector<uint8_t> bytes;
  {
    LocalRefs scope;
    ArrayView<int8_t> view(scope.Keep(records));
    bytes.resize(size_t(view.length()));
    if (!bytes.empty() && !view.CopyOut(0, view.length(), reinterpret_cast<int8_t*>(bytes.data()))) return 0;
  }
  pim::ItemRecords decoded;
  if (!pim::DecodeItemRecords(bytes.data(), bytes.size(), &decoded)) return 0;
  pim::CommitResult result;
  if (pim::CommitItem(&TheStore(), type, TextOf(uid), decoded, OPL_time_currentTimeMillis(), &result) != 0) return 0;
  return NewBytes(pim::CommitResultRecord(result));
}

}  // extern "C"
