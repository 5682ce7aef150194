#include "pim/native/item_export.h"

#include <cstdlib>
#include <vector>

#include "pim/native/capabilities.h"
#include "pim/native/pim_text.h"

namespace mivo::pim {

namespace {

constexpr char kQuotedPrintable[] = "ENCODING=QUOTED-PRINTABLE";

// An empty value writes nothing, so callers can pass unset texts without checking them. The value
// goes out as given: text that may hold a line break has to come through AppendText or
// QuotedPrintable.
void Append(std::string* out, const char* name, const std::string& parameter, const std::string& value) {
  if (value.empty()) return;
  *out += name;
  if (!parameter.empty()) *out += ";" + parameter;
  *out += ":" + value + "\r\n";
}

// A lone CR or a lone LF counts too, since a reader may take either as the end of the line.
bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// A text value: as it stands, or quoted-printable when a line break in it would end the
// property early.
void AppendText(std::string* out, const char* name, std::string parameter, const std::string& value) {
  if (!HasLineBreak(value)) {
    Append(out, name, parameter, value);
    return;
  }
  // The encoding joins the parameters already there: ";HOME" becomes
  // ";HOME;ENCODING=QUOTED-PRINTABLE", and Append puts its own ";" in front of that.
  if (!parameter.empty()) parameter += ";";
  Append(out, name, parameter + kQuotedPrintable, QuotedPrintable(value));
}

// One part of a structured value (N, ADR): its own separators escaped.
std::string EscapePart(const std::string& part) {
  std::string out;
  for (char c : part) {
    // "a;b" becomes "a\;b". The backslash is escaped as well, so that a literal one is not read as
    // the start of an escape.
    if (c == '\\' || c == ';') out += '\\';
    out += c;
  }
  return out;
}

// Empty parts keep their separators because a reader knows a part by its position: "Doe", "" and
// "J" give "Doe;;J".
std::string JoinParts(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += ';';
    out += EscapePart(parts[i]);
  }
  return out;
}

struct TypeWord {
  uint32_t bit;
  const char* word;
};

// The order of a table, not the value of the bits, sets the order of the words in a line. A bit
// that a table does not list is left out of the text.
constexpr TypeWord kAddressWords[] = {{8, "HOME"}, {512, "WORK"}, {32, "X-MIVO-OTHER"}};
constexpr TypeWord kEmailWords[] = {{8, "HOME"}, {512, "WORK"}, {128, "PREF"}};
constexpr TypeWord kTelWords[] = {{8, "HOME"},          {512, "WORK"},         {4, "FAX"},
                                  {16, "CELL"},         {32, "X-MIVO-OTHER"}, {1, "X-MIVO-ASST"},
                                  {64, "PAGER"},        {2, "CAR"},           {128, "PREF"}};

// Lines of a field with attributes: one per distinct value in the order the values were stored;
// a value stored again under other attributes adds their type words to the earlier line. The
// parameter is ";" and the words (so a line reads "TEL;;HOME;WORK:...").
template <size_t N>
void AppendEntries(std::string* out, const Item& item, uint16_t prop, const char* name, const TypeWord (&words)[N]) {
  std::vector<std::pair<std::string, uint32_t>> lines;  // value, attribute bits
  for (const Property& p : item.props) {
    if (p.id != prop || p.texts.empty()) continue;
    // The ADR value of vCard starts with the post office box and the extended address. The stored
    // texts start at the street, so two empty parts go first to keep the others in place.
    std::string value = prop == kPropAddress ? ";;" + JoinParts(p.texts) : p.texts[0];
    bool merged = false;
    for (auto& line : lines) {
      if (line.first == value) {
        // "555" stored with bits 8 and later with 512 ends as one line with 520, which is HOME and
        // WORK. Values in lines are distinct, so at most one line matches.
        line.second |= p.attrs;
        merged = true;
      }
    }
    if (!merged) lines.emplace_back(value, p.attrs);
  }
  for (const auto& line : lines) {
    std::string parameter;
    for (const TypeWord& w : words) {
      if ((line.second & w.bit) != 0) parameter += std::string(";") + w.word;
    }
    AppendText(out, name, parameter, line.first);
  }
}

void AppendDate(std::string* out, const char* name, const Item& item, uint16_t prop, int32_t zone) {
  const Property* p = item.Find(prop);
  if (p != nullptr) Append(out, name, "", DateText(p->number, zone));
}

std::string ClassText(int64_t sensitivity) {
  // Values other than 0 and 3 become PRIVATE, so an unexpected number is not exported as public.
  if (sensitivity == 0) return "PUBLIC";
  return sensitivity == 3 ? "CONFIDENTIAL" : "PRIVATE";
}

// Unlike AppendText, this encodes the body even when it has no line break.
void AppendDescription(std::string* out, const Item& item) {
  std::string body = item.Text(kPropBody);
  if (!body.empty()) Append(out, "DESCRIPTION", kQuotedPrintable, QuotedPrintable(body));
}

// Each code carries its own trailing space, which separates it from the next code or from the end
// part.
const char kDayCodes[7][4] = {"SU ", "MO ", "TU ", "WE ", "TH ", "FR ", "SA "};
constexpr int32_t kSunday = 0x10000;   // RepeatRule.SUNDAY; MONDAY is SUNDAY >> 1 and so on
constexpr int32_t kJanuary = 0x20000;  // RepeatRule.JANUARY; FEBRUARY is JANUARY << 1 and so on

// The RRULE value of a pattern in the vCalendar 1.0 basic grammar.
std::string RuleText(const Recurrence& r) {
  std::string interval = std::to_string(r.interval > 0 ? r.interval : 1);
  std::string end;
  // A count wins over an end date when both are set. With neither, "#0" stands for a rule that
  // repeats forever.
  if (r.occurrences > 0) {
    end = "#" + std::to_string(r.occurrences);
  } else if (r.has_end) {
    end = DateText(r.end, 0) + "Z";
  } else {
    end = "#0";
  }
  std::string days;
  for (int i = 0; i < 7; ++i) {
    // Bits run downwards from Sunday: Monday is 0x8000 and Wednesday 0x2000, so a mask of 0xA000
    // gives "MO WE ".
    if ((r.day_of_week & (kSunday >> i)) != 0) days += kDayCodes[i];
  }
  switch (r.type) {
    case 0: return "D" + interval + " " + end;
    // Every second week on Monday and Wednesday, ten times, reads "W2 MO WE #10".
    case 1: return "W" + interval + " " + days + end;
    case 2:
      if (r.day_of_month != 0) return "MD" + interval + " " + std::to_string(r.day_of_month) + " " + end;
      return "MD" + interval + " " + end;
    case 5: {
      std::string text = "YM" + interval + " ";
      for (int m = 0; m < 12; ++m) {
        if ((r.month_of_year & (kJanuary << m)) != 0) text += std::to_string(m + 1) + " ";
      }
      text += end;
      // The day of the month follows as a nested monthly rule. Every 15 March without end reads
      // "YM1 3 #0 MD1 15 #1", where March is the bit kJanuary << 2.
      if (r.day_of_month != 0) text += " MD1 " + std::to_string(r.day_of_month) + " #1";
      return text;
    }
    // For other types the empty answer makes Append leave out the RRULE line.
    default: return "";
  }
}

std::string ContactText(const Item& item, int32_t zone) {
  std::string out = "BEGIN:VCARD\r\nVERSION:2.1\r\n";
  AppendEntries(&out, item, kPropAddress, "ADR", kAddressWords);
  const Property* name = item.Find(kPropName);
  // N is written whenever the property exists with at least two texts, even if they are all empty,
  // because the separators alone make the value non-empty.
  if (name != nullptr) AppendText(&out, "N", "", JoinParts(name->texts));
  AppendText(&out, "FN", "", item.Text(kPropFileAs));
  AppendEntries(&out, item, kPropEmail, "EMAIL", kEmailWords);
  AppendText(&out, "ORG", "", item.Text(kPropCompany));
  AppendEntries(&out, item, kPropTelephone, "TEL", kTelWords);
  AppendText(&out, "TITLE", "", item.Text(kPropJobTitle));
  const Property* birthday = item.Find(kPropBirthday);
  if (birthday != nullptr) Append(&out, "BDAY", "", DayText(birthday->number, zone));
  // Quoted-printable like the calendars' descriptions: a line break in a note must not end it.
  std::string note = item.Text(kPropBody);
  if (!note.empty()) Append(&out, "NOTE", kQuotedPrintable, QuotedPrintable(note));
  AppendText(&out, "URL", "", item.Text(kPropWebPage));
  Append(&out, "UID", "", UidText(item.object_id));
  std::string picture = item.Text(kPropPicture);
  if (!picture.empty()) {
    // The picture is binary data held in a string, so it is copied to bytes and encoded as Base64
    // to fit on a text line.
    Append(&out, "PHOTO", "ENCODING=BASE64", Base64Encode(std::vector<uint8_t>(picture.begin(), picture.end())));
  }
  AppendDate(&out, "REV", item, kPropRevision, zone);
  return out + "END:VCARD\r\n";
}

std::string EventText(const Item& item, int32_t zone) {
  std::string out = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\n";
  AppendText(&out, "SUMMARY", "", item.Text(kPropSubject));
  Append(&out, "UID", "", UidText(item.object_id));
  AppendText(&out, "LOCATION", "", item.Text(kPropLocation));
  AppendDescription(&out, item);
  const Property* sensitivity = item.Find(kPropSensitivity);
  if (sensitivity != nullptr) Append(&out, "CLASS", "", ClassText(sensitivity->number));
  AppendDate(&out, "DTSTART", item, kPropStart, zone);
  AppendDate(&out, "DTEND", item, kPropEnd, zone);
  const Property* start = item.Find(kPropStart);
  const Property* reminder = item.Find(kPropReminderMinutes);
  int64_t before_ms, alarm_ms;
  // An alarm needs the start it counts back from; one beyond the long range (only a damaged store
  // holds such minutes) is no date and is left out.
  if (start != nullptr && reminder != nullptr && !__builtin_mul_overflow(reminder->number, int64_t(60000), &before_ms) &&
      !__builtin_sub_overflow(start->number, before_ms, &alarm_ms)) {
    // With a start at 10,000,000 ms and a reminder of 15 minutes, before_ms is 900,000 and the
    // alarm falls at 9,100,000.
    Append(&out, "DALARM", "", DateText(alarm_ms, zone));
  }
  Recurrence rule;
  if (item.GetRecurrence(&rule)) Append(&out, "RRULE", "", RuleText(rule));
  const Property* exceptions = item.Find(kPropExceptions);
  if (exceptions != nullptr) {
    std::string dates;
    for (const std::string& t : exceptions->texts) {
      if (!dates.empty()) dates += ';';
      // Exception dates are written in UTC, hence zone 0 and the "Z", while DTSTART and DTEND use
      // the caller's zone.
      dates += DateText(std::strtoll(t.c_str(), nullptr, 10), 0) + "Z";
    }
    Append(&out, "EXDATE", "", dates);
  }
  AppendDate(&out, "LAST-MODIFIED", item, kPropRevision, zone);
  return out + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

std::string ToDoText(const Item& item, int32_t zone) {
  std::string out = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VTODO\r\n";
  AppendText(&out, "SUMMARY", "", item.Text(kPropSubject));
  Append(&out, "UID", "", UidText(item.object_id));
  // The presence of the property marks the task as complete; its number is not looked at.
  bool complete = item.Find(kPropComplete) != nullptr;
  if (complete) Append(&out, "STATUS", "", "COMPLETED");
  AppendDescription(&out, item);
  const Property* sensitivity = item.Find(kPropSensitivity);
  if (sensitivity != nullptr) Append(&out, "CLASS", "", ClassText(sensitivity->number));
  AppendDate(&out, "DUE", item, kPropDue, zone);
  const Property* importance = item.Find(kPropImportance);
  if (importance != nullptr) {
    int64_t v = importance->number;
    // The scales run in opposite directions: low 0 becomes 7, normal 1 becomes 4 and high 2
    // becomes 1. Another stored number, such as 5, passes through unchanged.
    int64_t priority = v == 0 ? 7 : v == 1 ? 4 : v == 2 ? 1 : v;
    Append(&out, "PRIORITY", "", std::to_string(static_cast<long long>(priority)));
  }
  // The completion date is written only next to STATUS:COMPLETED, so a date left in an open task
  // does not show.
  if (complete) AppendDate(&out, "COMPLETED", item, kPropDateCompleted, zone);
  AppendDate(&out, "LAST-MODIFIED", item, kPropRevision, zone);
  return out + "END:VTODO\r\nEND:VCALENDAR\r\n";
}

}  // namespace

// An unknown type gives an empty string, not an error.
std::string ExportItem(int32_t type, const Item& item, int32_t zone_offset_ms) {
  switch (type) {
    case kContactList: return ContactText(item, zone_offset_ms);
    case kEventList: return EventText(item, zone_offset_ms);
    case kToDoList: return ToDoText(item, zone_offset_ms);
    default: return std::string();
  }
}

std::string ItemSerialRecord(const std::string& text) {
  uint32_t n = uint32_t(text.size() + 1);
  std::string out;
  // The high byte goes first. For "abc" N is 4, so the record is 00 00 00 04, the three letters
  // and 00, eight bytes in all.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(n >> shift));
  out += text;
  out.push_back('\0');
  return out;
}

}  // namespace mivo::pim
