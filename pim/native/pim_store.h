// The PIM store: the phone's contacts, calendar events and tasks, kept by this system in one file
// under the device root in place of the platform's contacts database.
//
// What it keeps: three folders (1 contacts, 2 events, 3 tasks), each an ordered list of items in
// insertion order; every item has an object id, given from one counter for the whole store that
// only grows (an id is never given twice, also not after its item was removed), and a bag of
// properties (below). The UID the PIM classes see is the object id in lower-case hexadecimal.
//
// Crash safety: every change writes the whole store to "<file>.tmp", flushes it and renames it
// over the file, so the file always holds either the state before a change or the state after
// it. A ".tmp" left by a crash is the unfinished change and is dropped when the store opens.
//
// Portable C++ (host and target); the natives (pim_natives.cpp) are its only caller in the VM,
// on the VM thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mivo::pim {

constexpr int32_t kStoreFailure = -128;  // the store's one failure answer

enum ListType : int32_t { kContactList = 1, kEventList = 2, kToDoList = 3 };

// The properties of an item. Texts are UTF-8; a date is a Java time (ms since 1970 UTC) in
// `number`. A property that is not in the bag is not set.
enum PropId : uint16_t {
  // contacts
  kPropAddress = 1,     // attrs: HOME/WORK/OTHER bits; texts: street, locality, region, postal code, country
  kPropName = 2,        // texts: family, given, other, prefix, suffix
  kPropFileAs = 3,      // formatted name
  kPropEmail = 4,       // attrs; texts[0]
  kPropCompany = 5,
  kPropTelephone = 6,   // attrs; texts[0]
  kPropJobTitle = 7,
  kPropBirthday = 8,    // date
  kPropBody = 9,        // contact note, event and task description
  kPropWebPage = 10,
  kPropPicture = 11,    // texts[0]: the picture's bytes
  // events and tasks
  kPropSubject = 20,
  kPropLocation = 21,
  kPropSensitivity = 22,  // 0 normal (public), 2 private, 3 confidential
  kPropStart = 23,
  kPropEnd = 24,
  kPropReminderMinutes = 25,
  kPropRecurrence = 26,   // texts: the words of Recurrence below, in decimal, in its order
  kPropDue = 27,
  kPropImportance = 28,   // 0 low, 1 normal, 2 high
  kPropComplete = 29,     // number 1
  kPropDateCompleted = 30,
  kPropRevision = 31,     // the time of the last commit
  kPropExceptions = 32,   // texts: the recurrence's exception dates (Java times in decimal)
};

// The recurrence pattern of an event: type (0 daily, 1 weekly, 2 monthly, 5 yearly), interval, occurrences, day-of-week mask
// (the repeat rule's DAY_IN_WEEK bits as they stand), day of month, month-of-year bits, and the
// end (a Java time, or no end).
struct Recurrence {
  int32_t type = 0;
  int32_t interval = 0;
  int32_t occurrences = 0;
  int32_t day_of_week = 0;
  int32_t day_of_month = 0;
  int32_t month_of_year = 0;
  bool has_end = false;
  int64_t end = 0;
};

struct Property {
  uint16_t id = 0;
  uint32_t attrs = 0;
  int64_t number = 0;
  std::vector<std::string> texts;
};

struct Item {
  uint32_t object_id = 0;
  std::vector<Property> props;

  // The first property with the id, or null.
  const Property* Find(uint16_t id) const;
  // The text of the first property with the id, or "" when there is none.
  std::string Text(uint16_t id) const;
  void Remove(uint16_t id);
  void SetText(uint16_t id, const std::string& text);  // "" removes
  void SetNumber(uint16_t id, int64_t number);
  bool GetRecurrence(Recurrence* out) const;
  void SetRecurrence(const Recurrence& r);
};

// Limits of the file reader (the file is ours, but a damaged one must not make it allocate or
// loop without bound).
constexpr uint32_t kMaxItemsPerFolder = 1u << 20;
constexpr uint32_t kMaxPropsPerItem = 4096;
constexpr uint32_t kMaxTextsPerProp = 4096;  // an event's exception dates are the longest list
constexpr uint32_t kMaxTextBytes = 16u << 20;

class Store {
 public:
  // The store kept in the host file `path` (its folder is made when the first change is saved).
  explicit Store(std::string path) : path_(std::move(path)) {}

  // Reads the file; no file is an empty store. False (and the store stays closed) when the file
  // cannot be read or is damaged: it is left as it is, never overwritten.
  bool Open();
  void Close();
  bool is_open() const { return open_; }
  const std::string& path() const { return path_; }

  // The folder of a list type (1..3); empty for any other type.
  const std::vector<Item>& Folder(int32_t type) const;
  const Item* Find(int32_t type, uint32_t object_id) const;
  // The item after the one with previous_id in the folder's order (0: the first item); null
  // after the last item or when previous_id is not in the folder.
  const Item* Next(int32_t type, uint32_t previous_id) const;

  // Each change is saved before it answers; a change that cannot be saved is undone in memory
  // and fails.
  bool Remove(int32_t type, uint32_t object_id);
  // Stores the item: object_id 0 appends a new item with the next object id, else replaces the
  // stored item of that id (which must exist). Answers the object id, or 0 on failure.
  uint32_t Put(int32_t type, Item item);

  // The file's bytes of the current state, and the state read from such bytes (false: damaged).
  std::string Serialise() const;
  bool Deserialise(const std::string& bytes);

 private:
  bool Save() const;

  std::string path_;
  bool open_ = false;
  uint32_t next_id_ = 1;
  std::vector<Item> folders_[3];
};

}  // namespace mivo::pim
