/*
 * Turns the wire records of one item into stored properties in two steps: DecodeItemRecords parses
 * and bounds the bytes, then CommitItem applies the fields to a copy of the stored item, or to a
 * blank one, and puts it in the store. As the edits land on the copy, a refusal before the Put
 * leaves the store as it was. A field missing from the records keeps its stored property, while
 * one that is present without values is generally a request to clear it. The repeat rule differs:
 * each event commit replaces or removes it. CommitResultRecord packs the outcome for the caller.
 */
#include "pim/native/item_commit.h"

#include <limits>

#include "pim/native/capabilities.h"
#include "pim/native/pim_text.h"

namespace mivo::pim {

namespace {

// A bounded big-endian reader of the records.
class Reader {
 public:
  // The reader only borrows the bytes, so the buffer must outlive it. A failed read may already
  // have moved the position (Long can use up its first half), so callers give up instead of trying
  // again.
  Reader(const uint8_t* p, size_t n) : p_(p), end_(p + n) {}
  // The byte is sign-extended: 0xFF reads as -1. Flags are therefore tested against 0, not
  // compared with 1.
  bool Byte(int32_t* v) {
    if (end_ - p_ < 1) return false;
    *v = static_cast<int8_t>(*p_++);
    return true;
  }
  bool Int(int32_t* v) {
    if (end_ - p_ < 4) return false;
    *v = static_cast<int32_t>((uint32_t(p_[0]) << 24) | (uint32_t(p_[1]) << 16) | (uint32_t(p_[2]) << 8) | p_[3]);
    p_ += 4;
    return true;
  }
  // Both halves pass through uint32_t before they are joined. A low half of 0x80000000 is a
  // negative int, and widening it directly would fill the high half with ones.
  bool Long(int64_t* v) {
    int32_t hi, lo;
    if (!Int(&hi) || !Int(&lo)) return false;
    *v = static_cast<int64_t>((uint64_t(uint32_t(hi)) << 32) | uint32_t(lo));
    return true;
  }
  // The limit is tested before the caller loops or allocates, so a damaged count is refused at
  // once. The sign is tested before the cast, which would turn -1 into 4294967295.
  bool Count(uint32_t limit, uint32_t* n) {
    int32_t v;
    if (!Int(&v) || v < 0 || uint32_t(v) > limit) return false;
    *n = uint32_t(v);
    return true;
  }
  bool Bytes(std::string* out) {
    uint32_t n;
    // Comparing n with the bytes left avoids forming p_ + n, which could lie past the buffer.
    if (!Count(kMaxValueBytes, &n) || uint64_t(end_ - p_) < n) return false;
    out->assign(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return true;
  }
  bool AtEnd() const { return p_ == end_; }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// The wire gives no overall length for a value; its type alone says how many bytes follow. An
// unknown type cannot be skipped, so it fails the whole record set.
bool DecodeValue(Reader* in, int32_t type, FieldValue* v) {
  int32_t attrs, flag;
  if (!in->Int(&attrs)) return false;
  v->attrs = uint32_t(attrs);
  switch (type) {
    case kBinary: return in->Bytes(&v->text);
    case kBoolean:
      if (!in->Byte(&flag)) return false;
      v->number = flag != 0;
      return true;
    case kDate: return in->Long(&v->number);
    case kInt: {
      int32_t n;
      if (!in->Int(&n)) return false;
      v->number = n;
      return true;
    }
    case kString:
      if (!in->Byte(&flag)) return false;
      v->present = flag != 0;
      // A null String ends at its flag: no length or bytes follow, and reading them would eat into
      // the next value.
      return !v->present || in->Bytes(&v->text);
    case kStringArray: {
      uint32_t n;
      if (!in->Count(kMaxArrayElements, &n)) return false;
      for (uint32_t i = 0; i < n; ++i) {
        std::string e;
        if (!in->Byte(&flag) || (flag != 0 && !in->Bytes(&e))) return false;
        // A null element is still added, as an empty string, because the commit picks elements by
        // their index.
        v->elements.push_back(e);
      }
      return true;
    }
    default: return false;
  }
}

// For field 103 the bits 8, 512 and 128 give 648. A field without attributes gives 0.
uint32_t AttributeMask(int32_t type, int32_t field) {
  uint32_t mask = 0;
  for (int32_t a : SupportedAttributes(type, field)) mask |= uint32_t(a);
  return mask;
}

constexpr uint32_t kHome = 8;

// Entries of a field with attributes (EMAIL, TEL, ADDR): each value in order up to the field's
// maximum; an attribute word without a supported bit counts as HOME.
void PutEntries(Item* item, uint16_t prop, int32_t type, const FieldRecord& r) {
  // The loop below appends, so without this removal each commit would add the entries to the old
  // ones.
  item->Remove(prop);
  uint32_t mask = AttributeMask(type, r.field);
  int32_t room = MaxValues(type, r.field);
  for (const FieldValue& v : r.values) {
    if (room <= 0) break;
    Property p;
    p.id = prop;
    // For field 100 the mask is 552: a word of 36 is stored as 32, while 4 alone leaves 0 and
    // becomes 8.
    p.attrs = v.attrs & mask;
    if (p.attrs == 0) p.attrs = kHome;
    if (r.data_type == kStringArray) {
      bool any = false;
      // Elements 0 and 1 are not stored, so element 2 lands in texts[0] and element 6 in texts[4].
      // A short array is padded with empty strings to keep these positions.
      for (size_t e = 2; e <= 6; ++e) {  // street, locality, region, postal code, country
        std::string part = e < v.elements.size() ? v.elements[e] : std::string();
        any = any || !part.empty();
        p.texts.push_back(part);
      }
      if (!any) continue;
    } else {
      if (!v.present || v.text.empty()) continue;
      p.texts.push_back(v.text);
    }
    item->props.push_back(std::move(p));
    // Only stored entries use up room, since blank values have already left through continue. With
    // a maximum of 3, five addresses of which two are blank are stored as three.
    room--;
  }
}

// No values and a null String both give an empty string, so the setters cannot tell them apart.
std::string FirstText(const FieldRecord& r) {
  return !r.values.empty() && r.values[0].present ? r.values[0].text : std::string();
}

int32_t SensitivityOfClass(int64_t value) {
  switch (value) {
    case 200: return 3;  // CONFIDENTIAL
    case 201: return 2;  // PRIVATE
    case 202: return 0;  // PUBLIC
    default: return -1;
  }
}

void PutClass(Item* item, const FieldRecord& r) {
  if (r.values.empty()) {
    item->Remove(kPropSensitivity);
    return;
  }
  // A value other than 200, 201 or 202 maps to -1 and leaves the stored sensitivity as it is.
  int32_t s = SensitivityOfClass(r.values[0].number);
  if (s >= 0) item->SetNumber(kPropSensitivity, s);
}

void CommitContactField(Item* item, const FieldRecord& r) {
  switch (r.field) {
    case 100: PutEntries(item, kPropAddress, kContactList, r); break;
    case 103: PutEntries(item, kPropEmail, kContactList, r); break;
    case 115: PutEntries(item, kPropTelephone, kContactList, r); break;
    case 106: {
      item->Remove(kPropName);
      if (r.values.empty()) break;
      Property p;
      p.id = kPropName;
      bool any = false;
      // Blank parts keep their place, so each index means the same part in the property as in the
      // record.
      for (size_t e = 0; e < 5; ++e) {
        std::string part = e < r.values[0].elements.size() ? r.values[0].elements[e] : std::string();
        any = any || !part.empty();
        p.texts.push_back(part);
      }
      // The old name is already removed, so a name with only blank parts ends up cleared.
      if (any) item->props.push_back(std::move(p));
      break;
    }
    // A birthday of 0 leaves the stored one alone, unlike PutDate, where 0 becomes the current
    // time.
    case 101:
      if (r.values.empty()) item->Remove(kPropBirthday);
      else if (r.values[0].number != 0) item->SetNumber(kPropBirthday, r.values[0].number);
      break;
    case 105: item->SetText(kPropFileAs, FirstText(r)); break;
    case 108: item->SetText(kPropBody, FirstText(r)); break;
    case 109: item->SetText(kPropCompany, FirstText(r)); break;
    case 116: item->SetText(kPropJobTitle, FirstText(r)); break;
    case 118: item->SetText(kPropWebPage, FirstText(r)); break;
    case 110: item->SetText(kPropPicture, r.values.empty() ? std::string() : r.values[0].text); break;
    default: break;  // UID and fields the store does not keep
  }
}

void PutDate(Item* item, uint16_t prop, const FieldRecord& r, int64_t now_ms) {
  if (r.values.empty()) {
    item->Remove(prop);
  } else {
    item->SetNumber(prop, r.values[0].number == 0 ? now_ms : r.values[0].number);
  }
}

void CommitEventField(Item* item, const FieldRecord& r, int64_t now_ms) {
  switch (r.field) {
    case 100: {  // ALARM: seconds before the start, kept in whole minutes
      // The division drops the remainder: 90 seconds become 1 minute, and 59 become 0, which
      // removes the reminder just as an empty record does.
      int64_t minutes = r.values.empty() ? 0 : r.values[0].number / 60;
      if (minutes != 0) item->SetNumber(kPropReminderMinutes, minutes);
      else item->Remove(kPropReminderMinutes);
      break;
    }
    case 101: PutClass(item, r); break;
    case 102: PutDate(item, kPropEnd, r, now_ms); break;
    case 106: PutDate(item, kPropStart, r, now_ms); break;
    case 103: item->SetText(kPropLocation, FirstText(r)); break;
    case 104: item->SetText(kPropBody, FirstText(r)); break;
    case 107: item->SetText(kPropSubject, FirstText(r)); break;
    default: break;
  }
}

// The repeat rule's fields (JSR 75): FREQUENCY 0, DAY_IN_MONTH 1, DAY_IN_WEEK 2, MONTH_IN_YEAR
// 8, COUNT 32, END 64, INTERVAL 128.
bool CommitRule(Item* item, const ItemRecords& records) {
  int64_t frequency = 0;
  bool has_frequency = false;
  // The pairs may come in any order, so the frequency is found before the rest is read. If it
  // occurs twice, the last one counts.
  for (const auto& f : records.rule) {
    if (f.first == 0) {
      frequency = f.second;
      has_frequency = true;
    }
  }
  // Removed ahead of every branch, so that the skipped dates of an old rule do not outlive it.
  item->Remove(kPropExceptions);
  if (!records.has_rule || !has_frequency) {
    item->Remove(kPropRecurrence);
    return true;
  }
  Recurrence r;
  switch (frequency) {
    case 16: r.type = 0; break;
    case 17: r.type = 1; break;
    case 18: r.type = 2; break;
    case 19: r.type = 5; break;
    // CommitItem then drops its copy, so the exceptions removed above are still in the stored
    // item.
    default: return false;
  }
  for (const auto& f : records.rule) {
    int32_t v = static_cast<int32_t>(f.second);
    switch (f.first) {
      case 128: r.interval = v; break;
      case 32: r.occurrences = v; break;
      case 2: r.day_of_week = v; break;
      case 1: r.day_of_month = v; break;
      case 8: r.month_of_year = v; break;
      // The end is taken from f.second because v holds only 32 bits. The smallest 64-bit value
      // marks a rule without an end, stored as has_end false and end 0.
      case 64:
        r.has_end = f.second != std::numeric_limits<int64_t>::min();
        r.end = r.has_end ? f.second : 0;
        break;
      default: break;
    }
  }
  item->SetRecurrence(r);
  if (!records.exceptions.empty()) {  // the dates the rule skips: kept with it
    Property p;
    p.id = kPropExceptions;
    for (int64_t date : records.exceptions) p.texts.push_back(std::to_string(static_cast<long long>(date)));
    item->props.push_back(std::move(p));
  }
  return true;
}

// A smaller priority is a higher importance: 1 to 3 give 2, 4 to 6 give 1, and 7 upwards give 0.
// The -1 for zero or less tells the caller to leave the stored importance alone.
int32_t ImportanceOfPriority(int64_t priority) {
  if (priority <= 0) return -1;
  if (priority <= 3) return 2;
  if (priority <= 6) return 1;
  return 0;
}

// The completed flag and the completion date depend on each other and may come in either order, so
// the loop only notes where they are and they are settled after it. The pointers refer into
// records.fields, which does not change meanwhile.
void CommitToDo(Item* item, const ItemRecords& records, int64_t now_ms) {
  const FieldRecord* completed = nullptr;
  const FieldRecord* completion_date = nullptr;
  for (const FieldRecord& r : records.fields) {
    switch (r.field) {
      case 100: PutClass(item, r); break;
      case 101: completed = &r; break;
      case 102: completion_date = &r; break;
      // A due date of 0 clears the property; it does not become the current time as an event's
      // start or end does.
      case 103:
        if (!r.values.empty() && r.values[0].number != 0) item->SetNumber(kPropDue, r.values[0].number);
        else item->Remove(kPropDue);
        break;
      case 104: item->SetText(kPropBody, FirstText(r)); break;
      case 107: item->SetText(kPropSubject, FirstText(r)); break;
      case 105:
        if (r.values.empty()) {
          item->Remove(kPropImportance);
        } else if (ImportanceOfPriority(r.values[0].number) >= 0) {
          item->SetNumber(kPropImportance, ImportanceOfPriority(r.values[0].number));
        }
        break;
      default: break;
    }
  }
  // Without a completed record the stored state stays untouched, and a completion date sent alone
  // has no effect.
  if (completed == nullptr) return;
  bool done = !completed->values.empty() && completed->values[0].number != 0;
  if (!done) {
    item->Remove(kPropComplete);
    item->Remove(kPropDateCompleted);
    return;
  }
  // A date sent with the item wins. Without one, a task that was already complete keeps its first
  // stamp, so saving it again a day later does not move the date. The test runs before
  // kPropComplete is set below, so it still sees the state before this commit.
  int64_t when = completion_date != nullptr && !completion_date->values.empty() ? completion_date->values[0].number : 0;
  if (when != 0) {
    item->SetNumber(kPropDateCompleted, when);
  } else if (item->Find(kPropComplete) == nullptr || item->Find(kPropDateCompleted) == nullptr) {
    item->SetNumber(kPropDateCompleted, now_ms);  // stamped when it becomes complete
  }
  item->SetNumber(kPropComplete, 1);
}

}  // namespace

// On false, out may hold the records read up to the failure, so the caller must not commit it.
bool DecodeItemRecords(const uint8_t* data, size_t size, ItemRecords* out) {
  *out = ItemRecords();
  Reader in(data, size);
  uint32_t fields;
  if (!in.Count(kMaxFieldRecords, &fields)) return false;
  for (uint32_t i = 0; i < fields; ++i) {
    FieldRecord r;
    uint32_t count;
    if (!in.Int(&r.field) || !in.Byte(&r.data_type) || !in.Count(kMaxValuesPerField, &count)) return false;
    for (uint32_t k = 0; k < count; ++k) {
      FieldValue v;
      if (!DecodeValue(&in, r.data_type, &v)) return false;
      r.values.push_back(std::move(v));
    }
    out->fields.push_back(std::move(r));
  }
  int32_t has_rule;
  if (!in.Byte(&has_rule)) return false;
  out->has_rule = has_rule != 0;
  if (out->has_rule) {
    uint32_t n;
    if (!in.Count(kMaxRuleFields, &n)) return false;
    for (uint32_t i = 0; i < n; ++i) {
      int32_t field;
      int64_t value;
      if (!in.Int(&field) || !in.Long(&value)) return false;
      out->rule.emplace_back(field, value);
    }
    if (!in.Count(kMaxExceptionDates, &n)) return false;
    for (uint32_t i = 0; i < n; ++i) {
      int64_t date;
      if (!in.Long(&date)) return false;
      out->exceptions.push_back(date);
    }
  }
  return in.AtEnd();
}

int32_t CommitItem(Store* store, int32_t type, const std::string& uid, const ItemRecords& records, int64_t now_ms,
                   CommitResult* result) {
  // ListName is null for all but the three list types, which is why the default branch below can
  // take the item for a to-do.
  if (!store->is_open() || ListName(type) == nullptr) return kStoreFailure;
  Item item;
  if (!uid.empty()) {
    const Item* stored = store->Find(type, UidToObjectId(uid));
    if (stored == nullptr) return kStoreFailure;
    // The copy brings along the properties that no record names, so they survive the commit.
    item = *stored;
  }
  switch (type) {
    case kContactList:
      for (const FieldRecord& r : records.fields) CommitContactField(&item, r);
      break;
    case kEventList:
      for (const FieldRecord& r : records.fields) CommitEventField(&item, r, now_ms);
      if (!CommitRule(&item, records)) return kStoreFailure;
      break;
    default:
      CommitToDo(&item, records, now_ms);
      break;
  }
  // The same now_ms goes into the item and the result, so the revision the caller gets matches the
  // stored one.
  item.SetNumber(kPropRevision, now_ms);
  uint32_t id = store->Put(type, std::move(item));
  if (id == 0) return kStoreFailure;
  // Written only after the item is stored: on failure the caller's result keeps its old contents.
  result->object_id = id;
  result->revision = now_ms;
  return 0;
}

// A revision of 1 gives seven zero bytes and then a 1, so the record must be handled by its length
// and not as a C string.
std::string CommitResultRecord(const CommitResult& result) {
  std::string out;
  uint64_t r = static_cast<uint64_t>(result.revision);
  for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>(r >> shift));
  out += UidText(result.object_id);
  out.push_back('\0');
  return out;
}

}  // namespace mivo::pim
