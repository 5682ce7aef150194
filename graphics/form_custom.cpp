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

}  // namespace

// The arrows ask the item to traverse (the answer comes later, FormScreen::TraverseAnswer); the
// others are its own, each press paired with its release and a held key repeated. The item paints
// itself: nothing to draw.
KeyOutcome CustomKey(const ItemContext& k, Widget& w, uint32_t vk, bool held) {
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
  if (code == 0) {
    // Keys with characters come through CustomChar; a new one ends the press before it.
    if (!held) s.pending_key = 0;
    return KeyOutcome::Held();
  }
  // A held key repeats the press it began with; any other key starts a new one.
  const bool repeated = held && s.pending_key == code;
  s.pending_key = code;
  if (k.events != nullptr) k.events->CustomKey(w.desc.handle, code, repeated ? 1 : 0);
  return KeyOutcome::Held();
}

namespace {

bool Paint(RenderContext& c, const ItemContext&, const Widget& w, const Box& b, int32_t, bool) {
  ImageRef img = w.desc.Image(0);
  if (img) DrawImage(c, img->View(), b.x, b.y, kTop | kLeft);
  return true;
}

}  // namespace

// No key entry: the screen gives a CustomItem its keys through CustomKey, with the held bit.
const ItemFamily kCustomFamily{Measure, Paint, nullptr, Restate};

void CustomFocus(const ItemContext& k, const Widget& w, int32_t direction) { PostTraverse(k, w, direction); }

void CustomBlur(const ItemContext& k, Widget& w) {
  w.As<Widget::Custom>().pending_key = 0;
  if (k.events != nullptr) k.events->CustomTraverseOut(w.desc.handle);
}

void CustomPointer(const ItemContext& k, const Widget& w, int32_t x, int32_t y, int32_t action) {
  if (k.events != nullptr) k.events->CustomPointer(w.desc.handle, x, y, action);
}

void CustomChar(const ItemContext& k, Widget& w, char16_t c, bool held) {
  if (k.events == nullptr) return;
  Widget::Custom& s = w.As<Widget::Custom>();
  const bool repeated = held && s.pending_key == c;
  s.pending_key = c;
  k.events->CustomKey(w.desc.handle, c, repeated ? 1 : 0);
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
