// The commit of a compiled PIM item into the store: the item's field records, as the Java side
// hands them over (FieldRecords in com.mivo.pim), become the properties of the stored item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pim/native/pim_store.h"

namespace mivo::pim {

// Data types of the field records (the JSR 75 numbers).
enum DataType : int32_t { kBinary = 0, kBoolean = 1, kDate = 2, kInt = 3, kString = 4, kStringArray = 5 };

struct FieldValue {
  uint32_t attrs = 0;
  int64_t number = 0;       // boolean, date, int
  bool present = true;      // false: a null String
  std::string text;         // String (UTF-8) or the bytes of a binary value
  std::vector<std::string> elements;  // string array; a null element is ""
};

struct FieldRecord {
  int32_t field = 0;
  int32_t data_type = 0;
  std::vector<FieldValue> values;
};

// Wire form, big-endian (DataOutputStream): int field count; per field: int id, byte data type,
// int value count, per value: int attributes and the value (binary: int length and bytes;
// boolean: byte; date: long; int: int; String: byte present, then int length and UTF-8 bytes;
// String[]: int count, per element byte present, then int length and bytes); then byte 1 and
// the repeat rule (int count, per field int id and long value; then int count and the exception
// dates as longs), or byte 0.
struct ItemRecords {
  std::vector<FieldRecord> fields;
  bool has_rule = false;
  std::vector<std::pair<int32_t, int64_t>> rule;  // (repeat-rule field, value) in the rule's order
  std::vector<int64_t> exceptions;                 // the rule's exception dates
};

constexpr uint32_t kMaxFieldRecords = 256;
constexpr uint32_t kMaxValuesPerField = 1024;
constexpr uint32_t kMaxArrayElements = 64;
constexpr uint32_t kMaxRuleFields = 64;
constexpr uint32_t kMaxExceptionDates = 4096;
constexpr uint32_t kMaxValueBytes = 8u << 20;

// False when the bytes are not one whole record set.
bool DecodeItemRecords(const uint8_t* data, size_t size, ItemRecords* out);

struct CommitResult {
  uint32_t object_id = 0;
  int64_t revision = 0;  // the commit's time, kept as the item's revision
};

// Commits the item: uid empty makes a new item, else the stored item with that UID is changed
// (one that is not stored fails). now_ms is the device time (dates of 0 mean now; the revision).
// Answers 0, or kStoreFailure (nothing changed).
int32_t CommitItem(Store* store, int32_t type, const std::string& uid, const ItemRecords& records, int64_t now_ms,
                   CommitResult* result);

// The answer of a commit: the revision as 8 big-endian bytes, then the UID text and a zero byte.
std::string CommitResultRecord(const CommitResult& result);

}  // namespace mivo::pim
