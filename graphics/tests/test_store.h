// An ImageStore for tests: the record and the alpha plane in ordinary memory, the pixel block
// freed with the store, and a count of the collections asked for.
#pragma once

#include <vector>

#include "graphics/image_creator.h"

namespace mivo::graphics::testing {

class TestStore final : public ImageStore {
 public:
  ~TestStore() override { FreePixels(&record_); }
  ImageBuffer* Record() override { return &record_; }
  uint8_t* Alpha() override { return has_alpha_ ? alpha_.data() : nullptr; }
  ImageStatus NewAlpha(uint32_t bytes) override {
    alpha_.assign(bytes == 0 ? 1 : bytes, 0);
    has_alpha_ = true;
    return ImageStatus::kOk;
  }
  void DropAlpha() override {
    alpha_.clear();
    has_alpha_ = false;
  }
  void Collect(int kind) override { collections.push_back(kind); }

  ImageView View() { return ImageView{&record_, Alpha()}; }
  Pixel At(int32_t x, int32_t y) const { return PixelRow(record_, y)[x]; }

  std::vector<int> collections;

 private:
  ImageBuffer record_{};
  std::vector<uint8_t> alpha_;
  bool has_alpha_ = false;
};

}  // namespace mivo::graphics::testing
