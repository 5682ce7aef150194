// What a status carries: nothing while all is well, else one pointer to its failure's record (its
// kind and text). An ok status is one zero word, so the success path (taken for every parsed item,
// verified instruction and emitted word) writes one word, and testing a status and dropping it
// are the same test of that word. A failure without text points to a record of its kind that is
// never freed, so reporting one allocates nothing (an out-of-memory status among them); a failure
// with text holds it in a heap record of its own.
#pragma once

#include <string>
#include <utility>

namespace mivo {

// Kind is an enum whose value 0 means no failure; kKinds is the number of its values.
template <typename Kind, int kKinds>
class FailureRecord {
 public:
  FailureRecord() = default;
  FailureRecord(Kind kind, std::string text)
      : record_(text.empty() ? Bare(kind) : new Record{kind, false, std::move(text)}) {}
  FailureRecord(const FailureRecord& other) : record_(other.record_ != nullptr ? Copy(other.record_) : nullptr) {}
  FailureRecord(FailureRecord&& other) noexcept : record_(std::exchange(other.record_, nullptr)) {}
  FailureRecord& operator=(FailureRecord other) noexcept {
    std::swap(record_, other.record_);
    return *this;
  }
  // Inline and only a test when there is no failure: every status is destroyed, ok ones included,
  // and a call per destruction would cost more than the test.
  [[gnu::always_inline]] ~FailureRecord() {
    if (record_ != nullptr) Release(record_);
  }

  bool none() const { return record_ == nullptr; }
  Kind kind() const { return record_ != nullptr ? record_->kind : Kind{}; }
  const std::string& text() const {
    static const std::string empty;
    return record_ != nullptr ? record_->text : empty;
  }

 private:
  struct Record {
    Kind kind;
    bool shared;  // one of Bare's records, never freed
    std::string text;
  };
  struct BareRecords {
    BareRecords() {
      for (int k = 0; k < kKinds; ++k) {
        of[k].kind = static_cast<Kind>(k);
        of[k].shared = true;
      }
    }
    Record of[kKinds] = {};
  };

  [[gnu::cold, gnu::noinline]] static Record* Bare(Kind kind) {
    static BareRecords records;
    return &records.of[static_cast<int>(kind)];
  }
  [[gnu::cold, gnu::noinline]] static Record* Copy(Record* record) {
    if (record->shared) return record;
    return new Record{record->kind, false, record->text};
  }
  // Out of line and cold: only a failure has a record.
  [[gnu::cold, gnu::noinline]] static void Release(Record* record) {
    if (!record->shared) delete record;
  }

  Record* record_ = nullptr;
};

}  // namespace mivo
