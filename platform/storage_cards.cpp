#include "platform/storage_cards.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "platform/device_root.h"

namespace mivo::platform {
namespace {

std::mutex g_mu;
std::vector<std::string> g_cards;
Hwnd g_notice_window = 0;

bool IsCardName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:*", 0) == std::string::npos &&
         name.find('\0') == std::string::npos && name.size() <= 255;
}

void Notify(uint32_t event, const std::string& name) {
  Hwnd target;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    target = g_notice_window;
  }
  if (target == 0) return;
  auto* notice = new FileChangeNotice{event, u"\\"};
  for (unsigned char c : name) notice->item += char16_t(c);  // card names are ASCII or Latin-1
  if (!PostMessage(target, kWmFileChangeInfo, 0, LParam(notice))) delete notice;
}

}  // namespace

void FreeFileChangeNotice(FileChangeNotice* notice) { delete notice; }

void RegisterCardNotices(Hwnd hwnd) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_notice_window = hwnd;
}

bool InsertCard(const std::string& name) {
  if (!IsCardName(name)) return false;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    if (std::find(g_cards.begin(), g_cards.end(), name) != g_cards.end()) return false;
    std::string dir = ResolveDevicePath(name);
    if (mkdir(dir.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) return false;
    g_cards.push_back(name);
  }
  Notify(kNoticeDriveAdd, name);
  return true;
}

bool RemoveCard(const std::string& name) {
  {
    std::lock_guard<std::mutex> lock(g_mu);
    auto it = std::find(g_cards.begin(), g_cards.end(), name);
    if (it == g_cards.end()) return false;
    g_cards.erase(it);
  }
  Notify(kNoticeDriveRemoved, name);
  return true;
}

std::vector<std::string> InsertedCards() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_cards;
}

void ResetCardsForTest() {
  std::lock_guard<std::mutex> lock(g_mu);
  g_cards.clear();
  g_notice_window = 0;
}

}  // namespace mivo::platform
