#include "media/native/native_player.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "host/native_waiters.h"
#include "host/upcall_queue.h"
#include "host/vm_loop.h"
#include "platform/device_root.h"
#include "runtime/native/async_call.h"
#include "runtime/native/services.h"

namespace mivo::media {

namespace {

constexpr int32_t kMaxPlayers = 64;          // players alive at once; ids 1..kMaxPlayers
constexpr int32_t kEventQueueWords = 48;     // the media upcall queue
constexpr int32_t kEventQueuePriority = 10;

NativePlayer* g_players[kMaxPlayers + 1];
int32_t g_starts = 0;
host::UpcallQueue* g_queue = nullptr;
std::mutex g_queue_lock;  // posts come from players' threads; start and stop from the VM thread

// Tokens completed on other threads, handed to the VM thread by the waiter below.
std::mutex g_completed_lock;
std::vector<uint32_t> g_completed;
host::NativeWaiter g_waiter;
bool g_waiter_registered = false;

int32_t CompleteEndedWaits(host::NativeWaiter*, void*) {
  std::vector<uint32_t> ended;
  {
    std::lock_guard<std::mutex> held(g_completed_lock);
    ended.swap(g_completed);
  }
  for (uint32_t token : ended) Mivo_CompleteAsyncCall(token);
  return 0;  // stays registered
}

void DeleteAllPlayers() {
  for (int32_t id = 1; id <= kMaxPlayers; ++id) {
    delete g_players[id];  // stops its threads and removes its spool file
    g_players[id] = nullptr;
  }
}

void DestroyQueue() {
  std::lock_guard<std::mutex> held(g_queue_lock);
  if (g_queue != nullptr) OPL_event_destroyQueue(g_queue);
  g_queue = nullptr;
}

constexpr char kSpoolPrefix[] = "mivo";
constexpr size_t kSpoolUniqueChars = 6;  // the XXXXXX of NewSpoolPath

std::string SpoolFolder() { return platform::DeviceRoot() + "/" + platform::kTempFolder; }

}  // namespace

int32_t MediaStart() {
  if (g_starts++ == 0) {
    std::lock_guard<std::mutex> held(g_queue_lock);
    g_queue = OPL_event_createQueue(kEventQueueWords, kEventQueuePriority);
  }
  return 0;
}

int32_t MediaStop() {
  if (g_starts == 0) return 0;
  if (--g_starts == 0) {
    DeleteAllPlayers();
    DestroyQueue();
  }
  return 0;
}

void EndLife() {
  DeleteAllPlayers();
  DestroyQueue();
  g_starts = 0;
  // Tokens of waits the life's threads made: their call states died with the heap.
  std::lock_guard<std::mutex> held(g_completed_lock);
  g_completed.clear();
}

void ClearSpoolLeftovers() {
  for (int32_t id = 1; id <= kMaxPlayers; ++id) {
    if (g_players[id] != nullptr) return;
  }
  std::string folder = SpoolFolder();
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strncmp(name, kSpoolPrefix, sizeof(kSpoolPrefix) - 1) != 0) continue;
    // "mivo", six characters of mkstemps, then the suffix (".mid"): nothing else is ours.
    size_t stem = sizeof(kSpoolPrefix) - 1 + kSpoolUniqueChars;
    if (std::strlen(name) < stem || std::strcmp(name + stem, ".mid") != 0) continue;
    std::remove((folder + "/" + name).c_str());
  }
  closedir(dir);
}

int32_t CreatePlayer(int32_t type, const uint8_t* data, int32_t length) {
  int32_t id = 1;
  while (id <= kMaxPlayers && g_players[id] != nullptr) ++id;
  if (id > kMaxPlayers) return 0;
  NativePlayer* player = type == kTypeWav ? NewPcmPlayer() : type == kTypeMidi ? NewMidiPlayer() : nullptr;
  if (player == nullptr) return 0;  // AMR, MP3 and the rest are not played
  player->set_id(id);
  if (player->Spool(data, length) < 0 || player->Realize() != 0) {
    delete player;
    return 0;
  }
  g_players[id] = player;
  return id;
}

NativePlayer* FindPlayer(int32_t id) { return id >= 1 && id <= kMaxPlayers ? g_players[id] : nullptr; }

int32_t RunCommand(int32_t id, int32_t command, int32_t argument) {
  NativePlayer* p = FindPlayer(id);
  if (p == nullptr) return 0;
  switch (command) {
    case kCmdRewind: return p->Rewind();
    case kCmdDelete:
      g_players[id] = nullptr;
      delete p;  // the destructor closes the device and stops the player's threads
      return 0;
    case kCmdStart: return p->Start();
    case kCmdPause: return p->Pause();
    case kCmdHalt: return p->Halt();
    case kCmdDuration: return p->GetDuration();
    case kCmdMediaTime: return p->GetMediaTime();
    case kCmdSetMediaTime: return p->SetMediaTime(argument);
    case kCmdVolume: return p->GetVolume();
    case kCmdSetVolume: return p->SetVolume(argument);
    case kCmdEndOfStream: return p->EndOfStream();
    case kCmdSetRepeat: return p->SetRepeat(argument);
    // Pitch, rate and tempo are kept as set (the players play at the file's own): the Java side
    // reads back what it set.
    case kCmdSetPitch: return p->pitch = argument;
    case kCmdPitch: return p->pitch;
    case kCmdSetRate: return p->rate = argument;
    case kCmdRate: return p->rate;
    case kCmdSetTempo: return p->tempo = argument;
    case kCmdTempo: return p->tempo;
    default: return 0;
  }
}

int32_t Capability(int32_t type, int32_t what) {
  switch (what) {
    case kCapStreamFlags: return type == kTypeWav || type == 5 ? 1 : 0;
    case kCapFirstBlock: return type == kTypeWav ? kPcmFirstBlock : kWholeSource;
    case kCapMaxRate:
    case kCapMinRate: return kNormalRate;  // no player changes its rate
    default: return 0;
  }
}

bool PostMediaEvent(int32_t id, int32_t code, int32_t value) {
  std::lock_guard<std::mutex> held(g_queue_lock);
  if (g_queue == nullptr) return false;
  int32_t pair[2] = {code, value};
  return OPL_event_post(g_queue, -1, host::kEventIdMedia, id, "I", pair, 2) == 1;
}

uint32_t RegisterWait() {
  if (!g_waiter_registered) {
    OPL_event_addWaiter(&g_waiter, &CompleteEndedWaits, nullptr);
    g_waiter_registered = true;
  }
  return native::RequestAsyncWait(0);
}

void CompleteWait(uint32_t token) {
  {
    std::lock_guard<std::mutex> held(g_completed_lock);
    g_completed.push_back(token);
  }
  OPL_event_signalWaiter(&g_waiter.token);
  OPL_event_wakeVm();
}

std::string NewSpoolPath(const char* suffix) {
  std::string dir = SpoolFolder();
  if (!platform::MakeParentDirs(dir + "/x")) return "";
  std::string path = dir + "/mivoXXXXXX" + suffix;
  int fd = mkstemps(&path[0], static_cast<int>(std::char_traits<char>::length(suffix)));
  if (fd < 0) return "";
  close(fd);
  return path;
}

}  // namespace mivo::media
