// The virtual roots that file connections show to MIDlets (MyPictures/, MemoryCard/ and the
// others), kept current when storage cards come and go, and announced to the VM as root events
// (id 201, code3 0 added / 1 removed, items: root name and native path, both ending in '/').
//
// The table and the root-event queue are touched by the VM thread (load, unload) and by the
// user-interface thread (card notices). One lock, alive for the whole process, orders them: a
// notice that arrives while the roots are unloaded finds no queue and is ignored.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mivo::host {

constexpr int32_t kMaxRoots = 10;
constexpr int32_t kRootEventQueueWords = 1031;
constexpr char kMemoryCardRoot[] = "MemoryCard/";
constexpr char kDefaultCardPath[] = "/Storage Card/";

// The table's entries in slot order: (root name, native path), UTF-8.
std::vector<std::pair<std::string, std::string>> RootTable();
// The same as UTF-16 (what Java Strings are made of).
std::vector<std::pair<std::u16string, std::u16string>> RootTableUtf16();

// The VM side: fills the table when the roots were not loaded and takes a reference on the
// root-event queue. 0, or -1 when the queue cannot be made.
int32_t LoadRoots();
// Drops the reference; the last one empties the table.
void UnloadRoots();
// Drops every reference (the end of a VM life, whose registry never unloads): the event queue
// goes, so card notices are ignored until the next life loads the roots again.
void UnloadAllRoots();

void ResetRootsForTest();

}  // namespace mivo::host

extern "C" {
// A card notice (user-interface thread): path is the card's path such as "\Storage Card".
void OPL_file_postRootEvent(int32_t removed, const uint16_t* path, int32_t length);
}
