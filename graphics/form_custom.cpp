// CustomItem: the application paints it (the content image) and hears its keys, pointer strokes,
// traversals and whether it is in the viewport through the screen's events.
#include "graphics/form_family.h"
#include "platform/window.h"

namespace mivo::graphics {
namespace {

bool IsArrow(uint32_t vk) {
  return vk == platform::kVkUp || vk == platform::kVkDown || vk == platform::kVkLeft || vk == platform::kVkRight;
}

void PostTraverse(const ItemContext& k, const Widget& w, int32_t direction) {
  if (k.events == nullptr) return;
  const int32_t values[7] = {direction, k.width, k.height, 0, 0, w.body.w, w.body.h};
  k.events->CustomTraverse(w.desc.handle, values);
}

void Restate(Widget& w, const ItemDesc* old) {
  if (old == nullptr || !std::holds_alternative<Widget::Custom>(w.state)) w.state.emplace<Widget::Custom>();
}

Box Measure(const ItemContext&, Widget& w, int32_t width) {
  return Box{0, 0, std::min(w.desc.Word(kWordOwn), width), w.desc.Word(kWordOwn + 1)};
}

// The arrows ask the item to traverse (the answer comes later, FormScreen::TraverseAnswer); the
// others are its own, each press paired with its release. The item paints itself: nothing to draw.
KeyOutcome Key(const ItemContext& k, Widget& w, uint32_t vk, int32_t) {
  int32_t direction = vk == platform::kVkUp     ? kTraverseUp
                      : vk == platform::kVkDown  ? kTraverseDown
                      : vk == platform::kVkLeft  ? kTraverseLeft
                      : vk == platform::kVkRight ? kTraverseRight
                                                 : kTraverseNone;
  if (direction != kTraverseNone) {
    PostTraverse(k, w, direction);
    return KeyOutcome::Held();
  }
  Widget::Custom& s = w.As<Widget::Custom>();
  int32_t code = vk == platform::kVkReturn || vk == platform::kVkAction ? -5 : 0;
  s.pending_key = 0;
  if (code == 0) return KeyOutcome::Held();  // keys with characters come through OnChar
  s.pending_key = code;
  if (k.events != nullptr) k.events->CustomKey(w.desc.handle, code, 0);
  return KeyOutcome::Held();
}

bool Paint(RenderContext& c, const ItemContext&, const Widget& w, const Box& b, int32_t, bool) {
  ImageRef img = w.desc.Image(0);
  if (img) DrawImage(c, img->View(), b.x, b.y, kTop | kLeft);
  return true;
}

}  // namespace

const ItemFamily kCustomFamily{Measure, Paint, Key, Restate};

void CustomFocus(const ItemContext& k, const Widget& w, int32_t direction) { PostTraverse(k, w, direction); }

void CustomBlur(const ItemContext& k, Widget& w) {
  w.As<Widget::Custom>().pending_key = 0;
  if (k.events != nullptr) k.events->CustomTraverseOut(w.desc.handle);
}

void CustomPointer(const ItemContext& k, const Widget& w, int32_t x, int32_t y, int32_t action) {
  if (k.events != nullptr) k.events->CustomPointer(w.desc.handle, x, y, action);
}

void CustomChar(const ItemContext& k, Widget& w, char16_t c) {
  if (k.events == nullptr) return;
  w.As<Widget::Custom>().pending_key = c;
  k.events->CustomKey(w.desc.handle, c, 0);
}

void CustomKeyUp(const ItemContext& k, Widget& w, uint32_t vk) {
  Widget::Custom& s = w.As<Widget::Custom>();
  if (s.pending_key == 0 || IsArrow(vk)) return;
  if (k.events != nullptr) k.events->CustomKey(w.desc.handle, s.pending_key, 2);
  s.pending_key = 0;
}

void CustomInView(const ItemContext& k, Widget& w, bool in) {
  Widget::Custom& s = w.As<Widget::Custom>();
  if (in == s.in_view) return;
  s.in_view = in;
  if (k.events != nullptr) k.events->CustomInView(w.desc.handle, in);
}

}  // namespace mivo::graphics
