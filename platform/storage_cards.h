// Storage cards: directories of the device root that stand for inserted memory cards, and the
// shell's notices when one comes or goes.
//
// A card is a directory directly under the device root (its name such as "Storage Card"). The
// list of inserted cards is kept here, in insertion order; inserting creates the directory when
// missing, removing leaves its files in place (they are on the card). Each change is posted as
// WM_FILECHANGEINFO to the window registered for notices, with a heap notice that the receiver
// frees with FreeFileChangeNotice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

namespace mivo::platform {

enum : uint32_t {
  kNoticeDriveAdd = 0x100,      // SHCNE_DRIVEADD
  kNoticeDriveRemoved = 0x080,  // SHCNE_DRIVEREMOVED
};

// lParam of WM_FILECHANGEINFO.
struct FileChangeNotice {
  uint32_t event;        // kNoticeDriveAdd or kNoticeDriveRemoved
  std::u16string item;   // the card's path, "\Storage Card"
};
void FreeFileChangeNotice(FileChangeNotice* notice);

// The window that gets the notices (0: none); the previous one is replaced.
void RegisterCardNotices(Hwnd hwnd);

// Insert a card named name (a single path component). False for a bad name, a card already
// inserted, or a directory that cannot be made. RemoveCard: false when no such card is in.
bool InsertCard(const std::string& name);
bool RemoveCard(const std::string& name);

// Inserted cards in insertion order (the order the card enumeration gives).
std::vector<std::string> InsertedCards();

void ResetCardsForTest();

}  // namespace mivo::platform
