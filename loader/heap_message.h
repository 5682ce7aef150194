// The message of a status: nothing is allocated while there is none, so a successful status stays
// two words and the success path (taken for every parsed item and emitted instruction) builds and
// destroys no string; a failure holds its text in one heap string.
#pragma once

#include <string>
#include <utility>

namespace mivo {

class HeapMessage {
 public:
  HeapMessage() = default;
  explicit HeapMessage(std::string text) : text_(text.empty() ? nullptr : new std::string(std::move(text))) {}
  HeapMessage(const HeapMessage& other) : text_(other.text_ != nullptr ? new std::string(*other.text_) : nullptr) {}
  HeapMessage(HeapMessage&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
  HeapMessage& operator=(HeapMessage other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  // Inline and only a test when there is no text: every Status is destroyed, ok ones included,
  // and a call per destruction would cost more than the test.
  [[gnu::always_inline]] ~HeapMessage() {
    if (text_ != nullptr) Release(text_);
  }

  const std::string& text() const {
    static const std::string empty;
    return text_ != nullptr ? *text_ : empty;
  }

 private:
  // Out of line and cold: only a failure has a text.
  [[gnu::cold, gnu::noinline]] static void Release(std::string* text) { delete text; }

  std::string* text_ = nullptr;
};

}  // namespace mivo
