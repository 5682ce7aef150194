#include "host/host_queues.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "host/install_hand_over.h"
#include "host/text.h"

namespace mivo::host {
namespace {

// Each queue pointer is read by its poster (the user-interface thread) and replaced by the VM
// thread; the lock keeps a post from running into a queue being destroyed.
std::mutex g_mu;
UpcallQueue* g_ui_queue = nullptr;
int32_t g_ui_refs = 0;
UpcallQueue* g_ams_queue = nullptr;
int32_t g_ams_key = -1;
std::atomic<int32_t> g_ui_key{-1};

bool EndsWithJad(const std::u16string& url) {
  if (url.size() < 4) return false;
  const char16_t* tail = url.data() + url.size() - 4;
  const char* jad = ".jad";
  for (int i = 0; i < 4; ++i) {
    char16_t c = tail[i] >= u'A' && tail[i] <= u'Z' ? char16_t(tail[i] + 32) : tail[i];
    if (c != char16_t(jad[i])) return false;
  }
  return true;
}

}  // namespace

int32_t UiKeyWord() { return g_ui_key.load(); }

bool PostInstallRequest(const std::string& address_utf8, const std::string& archive_utf8,
                        const std::string& source_utf8, int32_t answer_id) {
  std::u16string url = Utf8ToUtf16String(address_utf8.c_str());
  std::u16string archive = Utf8ToUtf16String(archive_utf8.c_str());
  std::u16string source = Utf8ToUtf16String(source_utf8.c_str());
  auto item = [](const std::u16string& text) {
    return text.empty() ? UpcallItem{'a', 0, nullptr, nullptr, "", 0}
                        : UpcallItem{'s', 0, nullptr, reinterpret_cast<const uint16_t*>(text.data()), nullptr,
                                     int32_t(text.size())};
  };
  // {descriptor, archive}: a descriptor address goes first; anything else is the archive's.
  UpcallItem items[4] = {item(url), item(archive), item(source), UpcallItem{'i', answer_id, nullptr, nullptr, nullptr, 0}};
  if (!EndsWithJad(url)) {
    items[0] = item(std::u16string());
    items[1] = item(url);
  }
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_ams_queue == nullptr) return false;
  int32_t count = answer_id != 0 ? 4 : source.empty() ? 2 : 3;
  return PostUpcall(g_ams_queue, g_ams_key, kEventIdAms, kAmsInstallRequest, items, count) != 0;
}

int32_t PostUiEvent(const UpcallItem* items, int32_t item_count) {
  int32_t key = g_ui_key.load();
  if (key == -1) return 0;
  std::lock_guard<std::mutex> lock(g_mu);
  return PostUpcall(g_ui_queue, -1, kEventIdUserInterface, key, items, item_count);
}

void ResetHostQueuesForTest() {
  std::lock_guard<std::mutex> lock(g_mu);
  g_ui_queue = g_ams_queue = nullptr;
  g_ui_refs = 0;
  g_ams_key = -1;
  g_ui_key = -1;
}

}  // namespace mivo::host

using namespace mivo::host;

extern "C" {

void OPL_event_createUiQueue() {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_ui_refs++ == 0) g_ui_queue = OPL_event_createQueue(kUiQueueWords, 0);
}

void OPL_event_releaseUiQueue() {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_ui_refs == 0 || --g_ui_refs > 0) return;
  OPL_event_destroyQueue(g_ui_queue);
  g_ui_queue = nullptr;
}

int32_t OPL_ams_createQueue() {
  std::lock_guard<std::mutex> lock(g_mu);
  if (g_ams_queue == nullptr) g_ams_queue = OPL_event_createQueue(kAmsQueueWords, 0);
  g_ams_key = -1;
  return g_ams_queue != nullptr ? 1 : 0;
}

int32_t OPL_ams_destroyQueue() {
  std::lock_guard<std::mutex> lock(g_mu);
  OPL_event_destroyQueue(g_ams_queue);
  g_ams_queue = nullptr;
  return 1;
}

UpcallQueue* OPL_ams_getQueue() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_ams_queue;
}

void OPL_ams_postInstallRequest(const char* url_utf8) {
  if (url_utf8 == nullptr) return;
  HandOverInstallAddress(url_utf8);
}

void OPL_os_setBackground(int32_t key) { g_ui_key = key; }

void OPL_os_clearBackground() { g_ui_key = -1; }

}  // extern "C"
