// ImageCreator: the one road by which pixels get into a new image. The image natives and every
// decoder size the image, set a palette and a transparent colour, write rows (palette indices,
// 3-3-2 bytes or RGB triples, with an optional alpha row), ARGB data or a copy, and finish.
//
// The Java side owns the record and the alpha plane; the creator reaches them only through its
// ImageStore and asks for their addresses again at every call, because an allocation the store
// makes may let the collector move them. The pixel block itself lives outside the Java heap.
#pragma once

#include <cstdint>

#include "graphics/blit.h"
#include "graphics/image_buffer.h"
#include "graphics/image_status.h"

namespace mivo::graphics {

class ImageStore {
 public:
  virtual ~ImageStore() = default;
  // The record under construction; never null.
  virtual ImageBuffer* Record() = 0;
  // The alpha plane (width * height bytes), or null.
  virtual uint8_t* Alpha() = 0;
  // Makes an alpha plane of `bytes` zero bytes, replacing any. May collect.
  virtual ImageStatus NewAlpha(uint32_t bytes) = 0;
  // Lets the alpha plane go: the image turned out opaque.
  virtual void DropAlpha() = 0;
  // Image memory is over its limit: collect (kind 0), then collect and compact (kind 1).
  virtual void Collect(int kind) = 0;
  // A new pixel block is attached to the record; its owner must free it (by the handle) once
  // the image is gone.
  virtual void Attached(uint32_t handle) {}
};

class ImageCreator {
 public:
  // Borrows store for the creator's life.
  ImageCreator(ImageStore* store, bool is_mutable);
  ~ImageCreator();
  ImageCreator(const ImageCreator&) = delete;
  ImageCreator& operator=(const ImageCreator&) = delete;

  // Pixels for w x h (mutable images start white); the limit and size errors of AllocatePixels.
  ImageStatus Allocate(int32_t width, int32_t height);
  // An alpha plane of width * height bytes for the allocated size.
  ImageStatus NewAlphaPlane();
  // count ARGB entries (0x00RRGGBB; a set alpha byte marks the key colour). Indices the table does
  // not cover read as black.
  ImageStatus SetPalette(const uint32_t* entries, int32_t count);
  // Transparency by key colour; palette_index >= 0 marks that entry.
  void SetTransparent(uint32_t rgb, int32_t palette_index);
  // One row of width entries: RGB triples (rgb24), palette indices or 3-3-2 colour bytes; alpha_row
  // (width bytes) goes to the alpha plane when both exist. Nothing for mutable images; rows outside
  // the image are ignored.
  void WriteRow(int32_t row, const uint8_t* data, const uint8_t* alpha_row, bool rgb24);
  // Palette indices only (no alpha, no 3-3-2 fallback): black for indices without an entry.
  void WriteRowIndexed(int32_t row, const uint8_t* data);
  // width x height ARGB values; with process_alpha the alpha bytes decide the transparency flags
  // (an image that turns out opaque keeps no alpha plane).
  ImageStatus WriteArgb(const int32_t* argb, int32_t width, int32_t height, bool process_alpha);
  // Settles the transparency flags from the alpha plane.
  void Finish();
  // The overlapping part of src, its alpha bytes when both have planes, and its transparency.
  void CopyFrom(ImageView src);
  // The region drawn with the transform into this image at (0, 0), alpha bytes copied along.
  DrawStatus CopyRegion(ImageView src, int32_t transform, int32_t x, int32_t y, int32_t w, int32_t h);

  int32_t Width() { return store_->Record()->width; }
  int32_t Height() { return store_->Record()->height; }

 private:
  void StoreRow(int32_t row, const uint8_t* data, bool indexed_only);

  ImageStore* store_;
  bool mutable_;
  uint32_t* palette_ = nullptr;  // 256 entries once set
};

}  // namespace mivo::graphics
