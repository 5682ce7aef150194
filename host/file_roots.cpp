#include "host/file_roots.h"

#include <mutex>

#include "host/text.h"
#include "host/upcall_queue.h"
#include "platform/device_root.h"
#include "platform/storage_cards.h"

namespace mivo::host {
namespace {

constexpr const char* kDefaultRoots[][2] = {
    {"MyPictures/", "My Documents/My Pictures/"}, {"MyVideos/", "My Documents/My Videos/"},
    {"Pictograms/", "Pictograms/"},               {"Music/", "My Documents/My Music/"},
    {"MyMemos/", "MyMemos/"},                     {"Messaging/", "Windows/Messaging/"},
    {"Root/", "/"},                               {"Tones/", "My Documents/My Ringtones/"},
    {kMemoryCardRoot, kDefaultCardPath},
};

struct RootTableState {
  std::string names[kMaxRoots];  // empty: free slot
  std::string paths[kMaxRoots];
  int32_t count = 0;
  bool card_mapped = false;
  UpcallQueue* queue = nullptr;
  int32_t queue_refs = 0;
};

// Never destroyed: the user-interface thread may take it at any time.
std::mutex g_mu;
RootTableState g_roots;

std::string WithSlash(std::string s) {
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

void AddRoot(const std::string& name, const std::string& path) {
  std::string n = WithSlash(name), p = WithSlash(path);
  int32_t free_slot = -1;
  for (int32_t i = 0; i < kMaxRoots; ++i) {
    if (g_roots.names[i] == n) {
      g_roots.paths[i] = p;
      return;
    }
    if (g_roots.names[i].empty() && free_slot < 0) free_slot = i;
  }
  if (free_slot < 0) return;  // a full table ignores further roots
  g_roots.names[free_slot] = n;
  g_roots.paths[free_slot] = p;
  ++g_roots.count;
}

void RemoveRoot(const std::string& path) {
  for (int32_t i = 0; i < kMaxRoots; ++i) {
    if (!g_roots.names[i].empty() && g_roots.paths[i] == path) {
      g_roots.names[i].clear();
      g_roots.paths[i].clear();
      --g_roots.count;
      return;
    }
  }
}

void InitRootTable() {
  for (int32_t i = 0; i < kMaxRoots; ++i) g_roots.names[i].clear(), g_roots.paths[i].clear();
  g_roots.count = 0;
  g_roots.card_mapped = false;
  for (const auto& pair : kDefaultRoots) {
    AddRoot(pair[0], pair[1]);
    // Every root listRoots names takes files: its folder exists from the first use of the table.
    platform::MakeParentDirs(platform::ResolveDevicePath(pair[1]));
  }
  for (const std::string& card : platform::InsertedCards()) {
    if (!g_roots.card_mapped) {
      AddRoot(kMemoryCardRoot, card);
      g_roots.card_mapped = true;
    } else {
      AddRoot(card, card);
    }
  }
}

std::u16string Utf8ToUtf16(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 1;
    if (i + len > s.size()) len = 1;
    uint32_t v = len == 1 ? c : c & (len == 2 ? 0x1Fu : 0x0Fu);
    for (size_t k = 1; k < len; ++k) v = v << 6 | (uint8_t(s[i + k]) & 0x3Fu);
    out += char16_t(v);
    i += len;
  }
  return out;
}

// A post that does not fit the queue is lost; the table is updated anyway.
void PostRootEvent(int32_t removed, const std::string& name, const std::string& path) {
  std::u16string n = Utf8ToUtf16(name), p = Utf8ToUtf16(path);
  UpcallItem items[2] = {{'s', 0, nullptr, reinterpret_cast<const uint16_t*>(n.data()), nullptr, int32_t(n.size())},
                         {'s', 0, nullptr, reinterpret_cast<const uint16_t*>(p.data()), nullptr, int32_t(p.size())}};
  PostUpcall(g_roots.queue, -1, kEventIdFileRoot, removed, items, 2);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> RootTable() {
  std::lock_guard<std::mutex> lock(g_mu);
  std::vector<std::pair<std::string, std::string>> out;
  for (int32_t i = 0; i < kMaxRoots; ++i) {
    if (!g_roots.names[i].empty()) out.emplace_back(g_roots.names[i], g_roots.paths[i]);
  }
  return out;
}

std::vector<std::pair<std::u16string, std::u16string>> RootTableUtf16() {
  std::vector<std::pair<std::u16string, std::u16string>> out;
  for (const auto& [name, path] : RootTable()) out.emplace_back(Utf8ToUtf16(name), Utf8ToUtf16(path));
  return out;
}

int32_t LoadRoots() {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_roots.queue == nullptr) InitRootTable();
  if (g_roots.queue_refs == 0 && g_roots.queue == nullptr) {
    g_roots.queue = OPL_event_createQueue(kRootEventQueueWords, 0);
    if (g_roots.queue == nullptr) return -1;
  }
  ++g_roots.queue_refs;
  return 0;
}

namespace {
// The last reference went: the queue and the table go. The lock is held.
void DropRoots() {
  OPL_event_destroyQueue(g_roots.queue);
  g_roots.queue = nullptr;
  for (int32_t i = 0; i < kMaxRoots; ++i) g_roots.names[i].clear(), g_roots.paths[i].clear();
  g_roots.count = 0;
}
}  // namespace

void UnloadRoots() {
  std::lock_guard<std::mutex> lock(g_mu);
  g_roots.card_mapped = false;
  if (g_roots.queue_refs == 0 || --g_roots.queue_refs > 0) return;
  DropRoots();
}

void UnloadAllRoots() {
  std::lock_guard<std::mutex> lock(g_mu);
  g_roots.card_mapped = false;
  if (g_roots.queue_refs == 0) return;
  g_roots.queue_refs = 0;
  DropRoots();
}

void ResetRootsForTest() {
  std::lock_guard<std::mutex> lock(g_mu);
  OPL_event_destroyQueue(g_roots.queue);
  g_roots = RootTableState{};
}

}  // namespace mivo::host

using namespace mivo::host;

extern "C" {

void OPL_file_postRootEvent(int32_t removed, const uint16_t* path, int32_t length) {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_roots.queue == nullptr || path == nullptr || length < 1) return;
  std::u16string rest(reinterpret_cast<const char16_t*>(path) + 1, size_t(length - 1));
  std::string card = WithSlash(Utf16ToUtf8String(rest));
  bool mapped_card = false;
  for (int32_t i = 0; i < kMaxRoots; ++i) {
    mapped_card |= g_roots.names[i] == kMemoryCardRoot && g_roots.paths[i] == card && g_roots.card_mapped;
  }
  if (removed == 0 && !g_roots.card_mapped) {
    PostRootEvent(1, kMemoryCardRoot, kDefaultCardPath);
    PostRootEvent(0, kMemoryCardRoot, card);
    AddRoot(kMemoryCardRoot, card);
    g_roots.card_mapped = true;
  } else if (removed == 0) {
    PostRootEvent(0, card, card);
    AddRoot(card, card);
  } else if (mapped_card) {
    PostRootEvent(1, kMemoryCardRoot, card);
    PostRootEvent(0, kMemoryCardRoot, kDefaultCardPath);
    AddRoot(kMemoryCardRoot, kDefaultCardPath);
    g_roots.card_mapped = false;
  } else {
    PostRootEvent(1, card, card);
    RemoveRoot(card);
  }
}

}  // extern "C"
