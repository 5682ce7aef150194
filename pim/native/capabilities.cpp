/*
 * Answers what each list type can hold from constant tables, with no state and no order of calls.
 * A type or field outside the tables gets null or an empty result, except from MaxValues, which
 * falls back to 1. The commit code leans on the same tables: the attribute lists become its bit
 * masks, MaxValues caps the entries it stores, and ListName is its test for a known type. An edit
 * here therefore changes what gets stored as well as what is reported.
 */
#include "pim/native/capabilities.h"

#include "pim/native/pim_store.h"

namespace mivo::pim {

namespace {

// The cast keeps the low byte of each shift, so 258 goes out as 0, 0, 1, 2.
void PutU32(std::string* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(v >> shift));
}

}  // namespace

const char* ListName(int32_t type) {
  switch (type) {
    case kContactList: return "Contacts";
    case kEventList: return "Events";
    case kToDoList: return "Tasks";
    default: return nullptr;
  }
}

std::string ListNamesRecord(int32_t type) {
  const char* name = ListName(type);
  std::string out;
  if (name == nullptr) return out;
  std::string n(name);
  PutU32(&out, 1);
  PutU32(&out, uint32_t(n.size()));
  return out + n;
}

std::vector<int32_t> SupportedFields(int32_t type) {
  switch (type) {
    case kContactList: return {100, 106, 105, 103, 109, 115, 116, 101, 108, 118, 117, 110};
    case kEventList: return {107, 108, 103, 104, 101, 106, 102, 100};
    case kToDoList: return {107, 108, 101, 104, 100, 103, 105, 102};
    default: return {};
  }
}

int32_t MaxValues(int32_t type, int32_t field) {
  if (type == kContactList) {
    if (field == 100 || field == 103) return 3;  // ADDR, EMAIL
    if (field == 115) return 9;                  // TEL
  }
  return 1;
}

std::vector<int32_t> SupportedAttributes(int32_t type, int32_t field) {
  if (type != kContactList) return {};
  switch (field) {
    case 100: return {8, 512, 32};
    case 103: return {8, 512, 128};
    case 115: return {8, 512, 4, 16, 32, 1, 64, 2, 128};
    default: return {};
  }
}

std::vector<int32_t> SupportedArrayElements(int32_t type, int32_t field) {
  if (type != kContactList) return {};
  if (field == 100) return {2, 3, 4, 5, 6};
  if (field == 106) return {0, 1, 2, 3, 4};
  return {};
}

// Each step up keeps the earlier fields and adds one: 17 adds 2, 18 adds 1 and 19 adds 8.
std::vector<int32_t> SupportedRepeatRuleFields(int32_t type, int32_t frequency) {
  if (type != kEventList) return {};
  switch (frequency) {
    case 16: return {32, 128, 64};
    case 17: return {32, 128, 64, 2};
    case 18: return {32, 128, 64, 2, 1};
    case 19: return {32, 128, 64, 2, 1, 8};
    default: return {};
  }
}

}  // namespace mivo::pim
