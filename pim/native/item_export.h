// The export of a stored item as the text the PIM classes parse: vCard 2.1 for contacts,
// vCalendar 1.0 for events and tasks, dates in local time (the zone offset the VM uses).
#pragma once

#include <cstdint>
#include <string>

#include "pim/native/pim_store.h"

namespace mivo::pim {

// The item's text (UTF-8, lines ending "\r\n"). A property whose value is missing or empty is
// not written.
std::string ExportItem(int32_t type, const Item& item, int32_t zone_offset_ms);

// The item serial record of a text: its byte count N as four big-endian bytes, then the text
// and a zero byte (N counts it).
std::string ItemSerialRecord(const std::string& text);

}  // namespace mivo::pim
