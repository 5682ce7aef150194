// The natives of javax.microedition.lcdui.Image (rows in graphics/natives.def): every factory
// makes the image's record (a byte[] in its `buffer` field) and fills it through an ImageCreator
// over the Java object.
//
// Allocation may collect, and the collector moves the Image, its arrays and every other heap
// object: the store reads the record and the alpha plane again at every call, sources are
// resolved only after the last allocation, and bytes a decoder or the ARGB writer reads while
// the creator may still allocate are copied out of the heap first.
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/decode.h"
#include "graphics/image_creator.h"
#include "graphics/java_access.h"
#include "graphics/native_prototypes.h"
#include "host/console.h"
#include "host/properties.h"
#include "platform/screen.h"
#include "runtime/native/native_cleanup.h"
#include "runtime/native/services.h"

using mivo::native::Local;
using mivo::native::LocalRefs;
using mivo::native::Ref;
namespace g = mivo::graphics;

namespace {

constexpr char kLimitProperty[] = "com.mivo.imagebufferlimit";

// The image-memory limit, read from its property when the first image is made (the screen is
// configured by then); while the property holds its built-in default, the default for the
// screen's size (the same 4 MB up to 240 x 320).
void ReadLimitOnce() {
  static bool read = false;
  if (read) return;
  read = true;
  const char* set = mivo::host::GetProperty(kLimitProperty);
  bool given = set != nullptr && !mivo::host::IsBuiltInDefault(kLimitProperty, set);
  g::SetImageBufferLimit(given ? g::ParseImageBufferLimit(set)
                               : g::DefaultImageBufferLimit(mivo::platform::ScreenWidth(),
                                                            mivo::platform::ScreenHeight()));
}

// The collector's release of an Image it found unreachable (runtime/native/native_cleanup.h): its
// pixel block, by the handle alone.
void ReleaseLostPixels(int32_t handle) { g::ReleasePixelHandle(static_cast<uint32_t>(handle)); }

// May collect. A new zeroed byte[] of count elements in the scope; null with OutOfMemoryError
// pending.
Local NewZeroedBytes(LocalRefs& scope, int32_t count) {
  Local array = scope.Keep(Mivo_NewByteArray(count));
  if (array.null()) mivo::native::FailOutOfMemory();
  return array;
}

class JavaImageStore final : public g::ImageStore {
 public:
  explicit JavaImageStore(Local image) : image_(image) {}

  g::ImageBuffer* Record() override { return g::BufferOf(image_.get()); }

  uint8_t* Alpha() override {
    uint32_t alpha = Object()->alpha;
    return alpha == 0 ? nullptr : g::Elements<uint8_t>(alpha);
  }

  g::ImageStatus NewAlpha(uint32_t bytes) override {
    if (bytes > INT32_MAX) return g::ImageStatus::kTooLarge;
    LocalRefs scope;
    Local alpha = NewZeroedBytes(scope, static_cast<int32_t>(bytes));
    if (alpha.null()) return g::ImageStatus::kOutOfMemory;
    Object()->alpha = alpha.get();
    return g::ImageStatus::kOk;
  }

  void DropAlpha() override { Object()->alpha = 0; }

  void Collect(int kind) override { mivo::native::GarbageCollect(kind); }

  // The Image keeps the block's handle where the collector watches it.
  void Attached(uint32_t handle) override {
    Object()->pixel_handle = static_cast<int32_t>(handle);
    uint32_t offset = offsetof(g::ImageObject, pixel_handle);
    if (!mivo::native::WatchNativeHandleAt(image_.get(), offset, static_cast<int32_t>(handle), &ReleaseLostPixels) &&
        mivo::host::LogSwitchOn()) {
      mivo::host::DebugLog("images: the pixels of an unreachable Image cannot be given back by the collector");
    }
  }

 private:
  g::ImageObject* Object() { return g::At<g::ImageObject>(image_.get()); }
  Local image_;
};

// May collect. Gives the Image a zeroed record array; false with the failure pending.
bool NewRecord(LocalRefs& scope, Local image) {
  ReadLimitOnce();
  Local record = NewZeroedBytes(scope, static_cast<int32_t>(sizeof(g::ImageBuffer)));
  if (record.null()) return false;
  g::At<g::ImageObject>(image.get())->buffer = record.get();
  return true;
}

// The Java fields follow the record (a decoder sets the size).
void PublishSize(Local image) {
  g::ImageObject* o = g::At<g::ImageObject>(image.get());
  g::ImageBuffer* r = g::BufferOf(image.get());
  o->width = r != nullptr && r->handle != 0 ? r->width : 0;
  o->height = r != nullptr && r->handle != 0 ? r->height : 0;
}

// Leaves the failure of a creation result pending.
void FailUnlessOk(g::ImageStatus status) { g::Succeeded(status, false); }

}  // namespace

bool mivo::graphics::SeeThroughImage(Ref image) {
  LocalRefs scope;
  Local kept = scope.Keep(image);
  JavaImageStore store(kept);
  const g::ImageBuffer* r = store.Record();
  if (r == nullptr || r->handle == 0 || (r->flags & g::kImageMutable) == 0) return true;
  g::ImageStatus status = store.NewAlpha(static_cast<uint32_t>(r->width) * r->height);
  if (status != g::ImageStatus::kOk) return g::Succeeded(status, false);
  // The record may have moved while the plane was made.
  g::ImageBuffer* moved = store.Record();
  moved->flags = static_cast<uint16_t>((moved->flags & ~(g::kImageKeyColour | g::kImagePartialAlpha)) |
                                       g::kImageTransparent);
  return true;
}

extern "C" {

void Java_javax_microedition_lcdui_Image_getRGB___3IIIIIII(Ref self, Ref rgb, int32_t offset, int32_t scan, int32_t x,
                                                          int32_t y, int32_t w, int32_t h) {
  if (rgb == 0) {
    mivo::native::Fail("java/lang/NullPointerException");
    return;
  }
  g::ImageView src = g::ViewOf(self);
  if (src.image == nullptr) {
    // An image without pixels is 0 x 0: only an empty region lies inside it.
    if (w != 0 && h != 0) mivo::native::Fail("java/lang/IllegalArgumentException");
    return;
  }
  g::Succeeded(g::GetRgb(src, g::Elements<int32_t>(rgb), g::ArrayLength(rgb), offset, scan, x, y, w, h));
}

void Java_javax_microedition_lcdui_Image_createMutable__II(Ref self, int32_t width, int32_t height) {
  LocalRefs scope;
  Local image = scope.Keep(self);
  if (!NewRecord(scope, image)) return;
  JavaImageStore store(image);
  g::ImageCreator creator(&store, true);
  FailUnlessOk(creator.Allocate(width, height));
}

void Java_javax_microedition_lcdui_Image_createCopy__Ljavax_microedition_lcdui_Image_2(Ref self, Ref source) {
  LocalRefs scope;
  Local image = scope.Keep(self);
  Local src = scope.Keep(source);
  if (!NewRecord(scope, image)) return;
  JavaImageStore store(image);
  g::ImageCreator creator(&store, false);
  g::ImageStatus status = creator.Allocate(g::At<g::ImageObject>(image.get())->width,
                                           g::At<g::ImageObject>(image.get())->height);
  if (status != g::ImageStatus::kOk) return FailUnlessOk(status);
  g::ImageView view = g::ViewOf(src.get());
  if (view.image != nullptr) creator.CopyFrom(view);
}

void Java_javax_microedition_lcdui_Image_decode___3BIIZ(Ref self, Ref data, int32_t offset, int32_t length,
                                                       uint32_t from_stream) {
  // The Java side checked the range; the bytes leave the heap before the creator may collect.
  std::vector<uint8_t> bytes(g::Elements<uint8_t>(data) + offset, g::Elements<uint8_t>(data) + offset + length);
  LocalRefs scope;
  Local image = scope.Keep(self);
  if (!NewRecord(scope, image)) return;
  JavaImageStore store(image);
  g::ImageStatus status;
  {
    g::ImageCreator creator(&store, false);
    status = g::DecodeImage(creator, bytes.data(), bytes.size());
  }
  PublishSize(image);
  g::Succeeded(status, from_stream != 0);
}

void Java_javax_microedition_lcdui_Image_createRegion__Ljavax_microedition_lcdui_Image_2IIIII(
    Ref self, Ref source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t transform) {
  LocalRefs scope;
  Local image = scope.Keep(self);
  Local src = scope.Keep(source);
  if (!NewRecord(scope, image)) return;
  JavaImageStore store(image);
  g::ImageCreator creator(&store, false);
  g::ImageStatus status = creator.Allocate(g::At<g::ImageObject>(image.get())->width,
                                           g::At<g::ImageObject>(image.get())->height);
  if (status != g::ImageStatus::kOk) return FailUnlessOk(status);
  g::ImageView view = g::ViewOf(src.get());
  if (view.image == nullptr) return;
  g::Succeeded(creator.CopyRegion(view, transform, x, y, w, h));
}

void Java_javax_microedition_lcdui_Image_createRGB___3IIIZ(Ref self, Ref rgb, int32_t width, int32_t height,
                                                          uint32_t process_alpha) {
  // The Java side checked that the array holds width * height values; they leave the heap
  // because the alpha plane's allocation may move the array.
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<int32_t> argb;
  if (count > SIZE_MAX / sizeof(int32_t) || count > static_cast<size_t>(g::kMaxImageWidth) * g::kMaxImageHeight) {
    return FailUnlessOk(g::ImageStatus::kTooLarge);
  }
  argb.assign(g::Elements<int32_t>(rgb), g::Elements<int32_t>(rgb) + count);
  LocalRefs scope;
  Local image = scope.Keep(self);
  if (!NewRecord(scope, image)) return;
  JavaImageStore store(image);
  g::ImageCreator creator(&store, false);
  g::ImageStatus status = creator.Allocate(width, height);
  if (status == g::ImageStatus::kOk) status = creator.WriteArgb(argb.data(), width, height, process_alpha != 0);
  FailUnlessOk(status);
}

}  // extern "C"
