/*
 * Splits local milliseconds into calendar and clock fields, then either writes them as text or
 * changes one and joins them again. Formatting records a span for each number as it is appended,
 * so that a part can be found in the text. Stepping carries the milliseconds through Split and
 * Join, so they survive although no text shows them.
 */
#include "graphics/date_picker.h"

#include <algorithm>

namespace mivo::graphics {
namespace {

constexpr int64_t kDayMillis = 86400000;

// Rounds down where C++ division rounds towards zero: local time -1 falls on day -1 with 86399999
// ms in the day, not on day 0 with a negative remainder.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// Days since 1970-01-01 to a civil date and back (proleptic Gregorian).
void CivilFromDays(int64_t z, int32_t* year, int32_t* month, int32_t* day) {
  // Counts from 0000-03-01, in eras of 400 years (146097 days). Years start in March here, so a
  // leap day comes last and shifts no other month. Day 0 gives era 4, yoe 369, doy 306, mp 10: 1
  // January, whose year is then raised from 1969 to 1970.
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  *year = int32_t(y + (m <= 2 ? 1 : 0));
  *month = int32_t(m);
  *day = int32_t(d);
}

int64_t DaysFromCivil(int64_t y, int32_t m, int32_t d) {
  y -= m <= 2 ? 1 : 0;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int32_t DaysInMonth(int32_t y, int32_t m) {
  static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

// The second remainder brings negative values into range: Wrap(-1, 12) is 11.
int32_t Wrap(int32_t v, int32_t n) { return ((v % n) + n) % n; }

void Append(DateText* out, int32_t part, int64_t v, int digits) {
  std::u16string s;
  // The body runs once even for 0, which must show a digit. v must not be negative, which is why
  // the year is raised to at least 0 by the caller.
  do {
    s.insert(s.begin(), char16_t(u'0' + v % 10));
    v /= 10;
  } while (v > 0);
  while (int(s.size()) < digits) s.insert(s.begin(), u'0');
  out->spans.push_back({part, out->text.size(), s.size()});
  out->text += s;
}

struct Fields {
  int32_t year, month, day, hour, minute, second, millis;
};

Fields Split(int64_t local) {
  Fields f{};
  int64_t days = FloorDiv(local, kDayMillis);
  int64_t in_day = local - days * kDayMillis;
  CivilFromDays(days, &f.year, &f.month, &f.day);
  f.hour = int32_t(in_day / 3600000);
  f.minute = int32_t(in_day / 60000 % 60);
  f.second = int32_t(in_day / 1000 % 60);
  f.millis = int32_t(in_day % 1000);
  return f;
}

int64_t Join(const Fields& f) {
  return DaysFromCivil(f.year, f.month, f.day) * kDayMillis + f.hour * 3600000LL + f.minute * 60000LL +
         f.second * 1000LL + f.millis;
}

}  // namespace

DateText FormatDateParts(int32_t mode, int64_t local_millis) {
  Fields f = Split(local_millis);
  DateText out;
  if (mode != kDateModeTime) {
    Append(&out, kPartDay, f.day, 1);
    out.text += u'-';
    Append(&out, kPartMonth, f.month, 1);
    out.text += u'-';
    Append(&out, kPartYear, std::max(f.year, 0), 4);
  }
  if (mode != kDateModeDate) {
    if (!out.text.empty()) out.text += u' ';
    Append(&out, kPartHour, f.hour, 1);
    out.text += u':';
    Append(&out, kPartMinute, f.minute, 2);
    out.text += u':';
    Append(&out, kPartSecond, f.second, 2);
  }
  return out;
}

DateText FormatNoDate(int32_t mode) {
  if (mode == kDateModeTime) return FormatDateParts(mode, 0);
  DateText out;
  // No spans here: the question marks are not parts that can be stepped.
  out.text = u"?-?-?";
  return out;
}

int64_t StepDatePart(int64_t local_millis, int32_t part, int32_t delta) {
  Fields f = Split(local_millis);
  switch (part) {
    case kPartDay: f.day = Wrap(f.day - 1 + delta, DaysInMonth(f.year, f.month)) + 1; break;
    case kPartMonth: f.month = Wrap(f.month - 1 + delta, 12) + 1; break;
    case kPartYear: f.year = std::clamp(f.year + delta, 1, 9999); break;
    case kPartHour: f.hour = Wrap(f.hour + delta, 24); break;
    case kPartMinute: f.minute = Wrap(f.minute + delta, 60); break;
    case kPartSecond: f.second = Wrap(f.second + delta, 60); break;
    default: return local_millis;
  }
  // Must come before Join, which would carry surplus days into the next month: 31 January stepped
  // to February becomes the 28th or 29th, not a day in March. A year step from 29 February needs
  // it too.
  f.day = std::min(f.day, DaysInMonth(f.year, f.month));
  return Join(f);
}

}  // namespace mivo::graphics
