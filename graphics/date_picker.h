// The date field's picker: the text a date shows in each input mode, where each of its parts
// (day, month, year, hour, minute, second) stands in that text, and a part stepped up or down
// with the others kept. Times are local milliseconds since 1970 (the field's zone applied).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mivo::graphics {

enum DateMode : int32_t { kDateModeDate = 1, kDateModeTime = 2, kDateModeDateTime = 3 };
enum DatePart : int32_t { kPartDay, kPartMonth, kPartYear, kPartHour, kPartMinute, kPartSecond };

struct DateText {
  struct Span {
    int32_t part;
    size_t start, length;  // in text
  };
  std::u16string text;
  std::vector<Span> spans;  // in the order they are shown
};

// "d-M-yyyy" (DATE), "H:mm:ss" (TIME), "d-M-yyyy H:mm:ss" (DATE_TIME).
DateText FormatDateParts(int32_t mode, int64_t local_millis);
// What a field without a date shows: "?-?-?" in the modes with a date, the time of 0 in TIME.
DateText FormatNoDate(int32_t mode);

// The part moved by delta, wrapping inside its range (the day inside its month, the month inside
// the year) while the other parts stay; a day past the end of a new month becomes its last day.
// Years stay within 1..9999.
int64_t StepDatePart(int64_t local_millis, int32_t part, int32_t delta);

}  // namespace mivo::graphics
