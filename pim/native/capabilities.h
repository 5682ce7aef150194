// What the store offers each list type: its one list name and the capability tables (field ids,
// attribute bits, array elements and repeat-rule fields are the published JSR 75 numbers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mivo::pim {

// "Contacts", "Events", "Tasks" for types 1..3; null for any other type.
const char* ListName(int32_t type);
// The string-array record of the type's names: a big-endian count, then per name a big-endian
// byte length and the bytes. Empty for an unknown type.
std::string ListNamesRecord(int32_t type);

std::vector<int32_t> SupportedFields(int32_t type);
// How many values the field holds (1 for every field the tables do not name).
int32_t MaxValues(int32_t type, int32_t field);
std::vector<int32_t> SupportedAttributes(int32_t type, int32_t field);
std::vector<int32_t> SupportedArrayElements(int32_t type, int32_t field);
// The repeat-rule fields of a frequency (16 daily .. 19 yearly) on the event list; empty for
// other frequencies and other lists.
std::vector<int32_t> SupportedRepeatRuleFields(int32_t type, int32_t frequency);

}  // namespace mivo::pim
