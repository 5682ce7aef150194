/*
 * Holds the items of three folders in memory and mirrors them in one binary file. Open reads the
 * file through Deserialise and Cursor into folders_; Put and Remove change folders_ first, then
 * call Save, which writes the output of Serialise, and they roll the memory back if that fails.
 * Both refuse to work until Open has succeeded. Item pointers handed out by Find and Next point
 * into folders_, so they must not be kept across a change or Close.
 */
#include "pim/native/pim_store.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/device_root.h"
#include "platform/whole_file.h"

namespace mivo::pim {

namespace {

constexpr char kMagic[4] = {'M', 'P', 'I', 'M'};
// Deserialise refuses any other number, so a change to the layout needs a new version here and a
// decision about existing files.
constexpr uint32_t kVersion = 1;
constexpr char kEndMark[4] = {'E', 'N', 'D', '.'};
constexpr int kRecurrenceWords = 8;

// High byte first, as Cursor::U16 reads it. Bits above the low 16 are dropped.
void PutU16(std::string* out, uint32_t v) {
  out->push_back(static_cast<char>(v >> 8));
  out->push_back(static_cast<char>(v));
}
void PutU32(std::string* out, uint32_t v) {
  PutU16(out, v >> 16);
  PutU16(out, v & 0xFFFF);
}
// The value is made unsigned before the shift so that negative times, dates before 1970, keep
// their bits: -1 becomes eight FF bytes.
void PutI64(std::string* out, int64_t v) {
  PutU32(out, static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
  PutU32(out, static_cast<uint32_t>(v));
}

// A bounded reader of the file's bytes: every read checks the end first.
class Cursor {
 public:
  explicit Cursor(const std::string& bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}
  bool U16(uint32_t* v) {
    if (end_ - p_ < 2) return false;
    *v = (uint32_t(uint8_t(p_[0])) << 8) | uint8_t(p_[1]);
    p_ += 2;
    return true;
  }
  bool U32(uint32_t* v) {
    // If the second half is missing, the first two bytes are already consumed and v is not set. A
    // failed read therefore has to end the parse, as it does in Deserialise.
    uint32_t hi, lo;
    if (!U16(&hi) || !U16(&lo)) return false;
    *v = (hi << 16) | lo;
    return true;
  }
  bool I64(int64_t* v) {
    uint32_t hi, lo;
    if (!U32(&hi) || !U32(&lo)) return false;
    *v = static_cast<int64_t>((uint64_t(hi) << 32) | lo);
    return true;
  }
  bool Bytes(uint32_t n, std::string* out) {
    // Compares the bytes left with n instead of computing p_ + n, which could point past the
    // buffer for a damaged length.
    if (uint64_t(end_ - p_) < n) return false;
    out->assign(p_, n);
    p_ += n;
    return true;
  }
  bool Mark(const char (&mark)[4]) {
    std::string m;
    return Bytes(4, &m) && m == std::string(mark, 4);
  }
  bool AtEnd() const { return p_ == end_; }

 private:
  const char* p_;
  const char* end_;
};

bool ReadFile(const std::string& path, std::string* out, bool* missing) {
  platform::WholeFile read = platform::ReadWholeFile(path, out);
  *missing = read == platform::WholeFile::kCannotOpen;
  return read == platform::WholeFile::kRead;
}

bool MakeParents(const std::string& path) {
  // Starting at 1 skips the leading slash. "/a/b/pim.db" makes "/a" and then "/a/b"; the last
  // component is the file and is not made.
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    std::string dir = path.substr(0, at);
    if (::mkdir(dir.c_str(), platform::kPrivateFolderMode) != 0) {
      struct stat st;
      // A failed mkdir is fine when the folder is already there, which is the usual case after the
      // first save.
      if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    }
  }
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. An error
    // or a count of 0 fails the whole save.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

// The pointer leads into props, so it is valid only until the item's properties are changed.
const Property* Item::Find(uint16_t id) const {
  for (const Property& p : props) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

std::string Item::Text(uint16_t id) const {
  const Property* p = Find(id);
  return p != nullptr && !p->texts.empty() ? p->texts[0] : std::string();
}

// Drops every property with the id, not just the first, and keeps the others in their order. The
// setters call it first so that one property with the id remains.
void Item::Remove(uint16_t id) {
  std::vector<Property> kept;
  for (Property& p : props) {
    if (p.id != id) kept.push_back(std::move(p));
  }
  props.swap(kept);
}

void Item::SetText(uint16_t id, const std::string& text) {
  Remove(id);
  // Returns after the removal, which is how setting "" clears a property.
  if (text.empty()) return;
  Property p;
  p.id = id;
  p.texts.push_back(text);
  props.push_back(std::move(p));
}

// Unlike an empty text, a 0 is stored: it is a real value, for example normal sensitivity or low
// importance.
void Item::SetNumber(uint16_t id, int64_t number) {
  Remove(id);
  Property p;
  p.id = id;
  p.number = number;
  props.push_back(std::move(p));
}

bool Item::GetRecurrence(Recurrence* out) const {
  const Property* p = Find(kPropRecurrence);
  // A word count other than eight is treated as no recurrence, and out is left untouched.
  if (p == nullptr || p->texts.size() != kRecurrenceWords) return false;
  int64_t w[kRecurrenceWords];
  for (int i = 0; i < kRecurrenceWords; ++i) w[i] = std::strtoll(p->texts[size_t(i)].c_str(), nullptr, 10);
  out->type = int32_t(w[0]);
  out->interval = int32_t(w[1]);
  out->occurrences = int32_t(w[2]);
  out->day_of_week = int32_t(w[3]);
  out->day_of_month = int32_t(w[4]);
  out->month_of_year = int32_t(w[5]);
  out->has_end = w[6] != 0;
  out->end = w[7];
  return true;
}

void Item::SetRecurrence(const Recurrence& r) {
  Remove(kPropRecurrence);
  Property p;
  p.id = kPropRecurrence;
  // The order must match the indexes in GetRecurrence. Weekly, every 2 weeks, 10 times, with day
  // mask 0xA000 and no end is stored as 1, 2, 10, 40960, 0, 0, 0, 0. has_end has its own word
  // because an end of 0 is a valid time.
  int64_t w[kRecurrenceWords] = {r.type, r.interval, r.occurrences, r.day_of_week, r.day_of_month,
                                 r.month_of_year, r.has_end ? 1 : 0, r.end};
  for (int64_t v : w) p.texts.push_back(std::to_string(static_cast<long long>(v)));
  props.push_back(std::move(p));
}

const std::vector<Item>& Store::Folder(int32_t type) const {
  // Static, so the reference returned for an unknown type stays valid after the call.
  static const std::vector<Item> kNone;
  return type >= 1 && type <= 3 ? folders_[type - 1] : kNone;
}

const Item* Store::Find(int32_t type, uint32_t object_id) const {
  for (const Item& item : Folder(type)) {
    if (item.object_id == object_id) return &item;
  }
  return nullptr;
}

const Item* Store::Next(int32_t type, uint32_t previous_id) const {
  const std::vector<Item>& folder = Folder(type);
  if (previous_id == 0) return folder.empty() ? nullptr : &folder[0];
  // The walk finds its place by id, not by index: with ids 3, 5 and 9, 5 leads to 9 and 9 to null.
  // Each step searches from the front of the folder.
  for (size_t i = 0; i < folder.size(); ++i) {
    if (folder[i].object_id == previous_id) return i + 1 < folder.size() ? &folder[i + 1] : nullptr;
  }
  return nullptr;
}

bool Store::Remove(int32_t type, uint32_t object_id) {
  if (!open_ || type < 1 || type > 3 || object_id == 0) return false;
  std::vector<Item>& folder = folders_[type - 1];
  for (size_t i = 0; i < folder.size(); ++i) {
    if (folder[i].object_id != object_id) continue;
    // Kept aside so that a failed save can put the item back at the same index, which preserves
    // the folder's order.
    Item removed = std::move(folder[i]);
    folder.erase(folder.begin() + long(i));
    if (Save()) return true;
    folder.insert(folder.begin() + long(i), std::move(removed));
    return false;
  }
  return false;
}

uint32_t Store::Put(int32_t type, Item item) {
  if (!open_ || type < 1 || type > 3) return 0;
  std::vector<Item>& folder = folders_[type - 1];
  if (item.object_id == 0) {
    if (next_id_ == 0) return 0;  // every 32-bit id was given
    // After 0xFFFFFFFF is given the counter wraps to 0, which the check above takes as used up. A
    // failed save takes the step back, since the id never reached the file.
    item.object_id = next_id_++;
    folder.push_back(std::move(item));
    if (Save()) return folder.back().object_id;
    folder.pop_back();
    next_id_--;
    return 0;
  }
  for (Item& stored : folder) {
    if (stored.object_id != item.object_id) continue;
    // After the swap item holds the old version, so a second swap restores it if the save fails.
    std::swap(stored, item);
    if (Save()) return stored.object_id;
    std::swap(stored, item);
    return 0;
  }
  return 0;
}

// Writes the fields in exactly the order Deserialise reads them, with a count before each list and
// a byte length before each text. An empty store takes 28 bytes: mark, version, next id, three
// zero counts and the end mark, 4 bytes each.
std::string Store::Serialise() const {
  std::string out(kMagic, 4);
  PutU32(&out, kVersion);
  PutU32(&out, next_id_);
  for (const std::vector<Item>& folder : folders_) {
    PutU32(&out, uint32_t(folder.size()));
    for (const Item& item : folder) {
      PutU32(&out, item.object_id);
      PutU32(&out, uint32_t(item.props.size()));
      for (const Property& p : item.props) {
        PutU16(&out, p.id);
        PutU32(&out, p.attrs);
        PutI64(&out, p.number);
        PutU16(&out, uint32_t(p.texts.size()));
        for (const std::string& t : p.texts) {
          PutU32(&out, uint32_t(t.size()));
          out += t;
        }
      }
    }
  }
  out.append(kEndMark, 4);
  return out;
}

bool Store::Deserialise(const std::string& bytes) {
  Cursor in(bytes);
  uint32_t version, next_id;
  if (!in.Mark(kMagic) || !in.U32(&version) || version != kVersion || !in.U32(&next_id)) return false;
  // Everything is read into local folders first, so damaged bytes leave the current state as it
  // was.
  std::vector<Item> folders[3];
  for (std::vector<Item>& folder : folders) {
    uint32_t count;
    // Counts are checked against their limits before the loops run, so a damaged count cannot
    // drive a huge one.
    if (!in.U32(&count) || count > kMaxItemsPerFolder) return false;
    for (uint32_t i = 0; i < count; ++i) {
      Item item;
      uint32_t props;
      if (!in.U32(&item.object_id) || !in.U32(&props) || props > kMaxPropsPerItem) return false;
      // An id at or past the counter, or 0, would be given again: the file is damaged.
      if (item.object_id == 0 || (next_id != 0 && item.object_id >= next_id)) return false;
      for (uint32_t k = 0; k < props; ++k) {
        Property p;
        uint32_t id, texts;
        if (!in.U16(&id) || !in.U32(&p.attrs) || !in.I64(&p.number) || !in.U16(&texts) || texts > kMaxTextsPerProp) {
          return false;
        }
        p.id = static_cast<uint16_t>(id);
        for (uint32_t t = 0; t < texts; ++t) {
          uint32_t n;
          std::string text;
          if (!in.U32(&n) || n > kMaxTextBytes || !in.Bytes(n, &text)) return false;
          p.texts.push_back(std::move(text));
        }
        item.props.push_back(std::move(p));
      }
      folder.push_back(std::move(item));
    }
  }
  // A file cut short lacks the end mark and one with extra bytes fails AtEnd; both are refused.
  if (!in.Mark(kEndMark) || !in.AtEnd()) return false;
  next_id_ = next_id;
  for (int i = 0; i < 3; ++i) folders_[i].swap(folders[i]);
  return true;
}

bool Store::Open() {
  // A second Open keeps the state in memory and does not read the file again.
  if (open_) return true;
  std::string tmp = path_ + ".tmp";
  std::remove(tmp.c_str());  // an unfinished change of a process that ended during it
  std::string bytes;
  bool missing;
  if (ReadFile(path_, &bytes, &missing)) {
    if (!Deserialise(bytes)) return false;
  } else if (missing) {
    // Ids start at 1 because 0 means a new item in Put and the start of the folder in Next.
    next_id_ = 1;
    for (std::vector<Item>& folder : folders_) folder.clear();
  } else {
    return false;
  }
  open_ = true;
  return true;
}

// Writes nothing, since each successful change is already in the file. next_id_ keeps its value,
// but the next successful Open sets it again.
void Store::Close() {
  open_ = false;
  for (std::vector<Item>& folder : folders_) folder.clear();
}

bool Store::Save() const {
  std::string tmp = path_ + ".tmp";
  if (!MakeParents(path_)) return false;
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, platform::kPrivateFileMode);
  if (fd < 0) return false;
  // The data is flushed before the rename below, so that the new name does not come to stand for
  // contents that were not yet on disk.
  bool ok = WriteAll(fd, Serialise()) && ::fsync(fd) == 0;
  // close comes first in the expression so that it runs even after a failed write; its own failure
  // also fails the save.
  ok = ::close(fd) == 0 && ok;
  if (ok && std::rename(tmp.c_str(), path_.c_str()) == 0) return true;
  std::remove(tmp.c_str());
  return false;
}

}  // namespace mivo::pim
