/*
 * Packs user-interface events into small stack arrays of UpcallItem and hands them to PostUiEvent,
 * whose answer goes back to the caller. Number-only events pass through PostInts and those with a
 * text through PostText; both put the kind first, then the values in the order the poster lists
 * them. That order is the event's layout, so a change here must be matched where the event is
 * decoded. No state is kept between calls.
 */
#include "host/ui_posters.h"

#include <initializer_list>

#include "host/host_queues.h"

namespace mivo::host {
namespace {

// One event of 'i' items: the kind first, then the values.
int32_t PostInts(int32_t kind, std::initializer_list<int32_t> values) {
  // Room for the kind and nine values; the loop drops further values instead of overrunning the
  // array. The longest event here, kUiCustomTraverse, uses nine entries: the kind, the item and
  // seven values.
  UpcallItem items[10];
  int32_t n = 0;
  items[n++] = UpcallItem{'i', kind, nullptr, nullptr, nullptr, 0};
  for (int32_t v : values) {
    if (n == 10) break;
    items[n++] = UpcallItem{'i', v, nullptr, nullptr, nullptr, 0};
  }
  return PostUiEvent(items, n);
}

// The kind, a handle and a text.
int32_t PostText(int32_t kind, int32_t handle, const uint16_t* text, int32_t length) {
  // A null text or a length of zero or less becomes an empty 's' item, so the event still has its
  // three items. A negative count would otherwise make the queue's PostItems refuse the whole
  // event.
  UpcallItem items[3] = {{'i', kind, nullptr, nullptr, nullptr, 0},
                         {'i', handle, nullptr, nullptr, nullptr, 0},
                         {'s', 0, nullptr, text, nullptr, text != nullptr && length > 0 ? length : 0}};
  return PostUiEvent(items, 3);
}

}  // namespace
}  // namespace mivo::host

using namespace mivo::host;

extern "C" {

int32_t OPL_ui_postUncovered(int32_t a) { return PostInts(kUiUncovered, {a}); }
int32_t OPL_ui_postCovered(int32_t a) { return PostInts(kUiCovered, {a}); }
int32_t OPL_ui_postCommand(int32_t screen, int32_t id) { return PostInts(kUiCommand, {screen, id}); }
int32_t OPL_ui_postItemCommand(int32_t item, int32_t id) { return PostInts(kUiItemCommand, {item, id}); }
int32_t OPL_ui_postAlertScrolls(int32_t alert) { return PostInts(kUiAlertScrolls, {alert}); }
int32_t OPL_ui_postFocus(int32_t form, int32_t item) { return PostInts(kUiFocus, {form, item}); }
// The kind comes from the caller here, so it is checked: a kind other than the three dumps answers
// 0 and posts nothing. For kUiDumpMaps the handle is ignored and the event is the kind alone.
int32_t OPL_ui_postDump(int32_t kind, int32_t handle) {
  if (kind == kUiDumpMaps) return PostInts(kind, {});
  if (kind != kUiDumpScreen && kind != kUiDumpItem) return 0;
  return PostInts(kind, {handle});
}
int32_t OPL_ui_postRepaint(int32_t canvas) { return PostInts(kUiRepaint, {canvas}); }
int32_t OPL_ui_postSizeChanged(int32_t screen, int32_t w, int32_t h) { return PostInts(kUiSizeChanged, {screen, w, h}); }
int32_t OPL_ui_postCustomPaint(int32_t item, int32_t w, int32_t h) { return PostInts(kUiCustomPaint, {item, w, h}); }
int32_t OPL_ui_postCustomHide(int32_t item) { return PostInts(kUiCustomHide, {item}); }
int32_t OPL_ui_postCustomShow(int32_t item) { return PostInts(kUiCustomShow, {item}); }
int32_t OPL_ui_postCustomSize(int32_t item, int32_t w, int32_t h) { return PostInts(kUiCustomSize, {item, w, h}); }
// v must point to seven readable values; it is not tested for null.
int32_t OPL_ui_postCustomTraverse(int32_t item, const int32_t v[7]) {
  return PostInts(kUiCustomTraverse, {item, v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
}
int32_t OPL_ui_postCustomTraverseOut(int32_t item) { return PostInts(kUiCustomTraverseOut, {item}); }
int32_t OPL_ui_postTextBoxText(int32_t screen, const uint16_t* text, int32_t length) {
  return PostText(kUiTextBoxText, screen, text, length);
}
int32_t OPL_ui_postListSelect(int32_t list, int32_t index, int32_t selected) {
  return PostInts(kUiListSelect, {list, index, selected});
}
int32_t OPL_ui_postListFocus(int32_t list, int32_t index) { return PostInts(kUiListFocus, {list, index}); }
int32_t OPL_ui_postTextFieldText(int32_t item, const uint16_t* text, int32_t length) {
  return PostText(kUiTextFieldText, item, text, length);
}
// The two halves travel as separate items, high before low.
int32_t OPL_ui_postDate(int32_t item, int32_t high, int32_t low) { return PostInts(kUiDate, {item, high, low}); }
int32_t OPL_ui_postGaugeValue(int32_t item, int32_t value) { return PostInts(kUiGaugeValue, {item, value}); }
int32_t OPL_ui_postChoiceSelect(int32_t item, int32_t index, int32_t selected) {
  return PostInts(kUiChoiceSelect, {item, index, selected});
}
int32_t OPL_ui_postKey(int32_t canvas, int32_t code, int32_t action) { return PostInts(kUiKey, {canvas, code, action}); }
int32_t OPL_ui_postCustomKey(int32_t item, int32_t code, int32_t action) {
  return PostInts(kUiCustomKey, {item, code, action});
}
// The action is passed on unchecked, so callers must keep to the UiAction values.
int32_t OPL_ui_postPointer(int32_t canvas, int32_t x, int32_t y, int32_t action) {
  return PostInts(kUiPointer, {canvas, x, y, action});
}
int32_t OPL_ui_postCustomPointer(int32_t item, int32_t x, int32_t y, int32_t action) {
  return PostInts(kUiCustomPointer, {item, x, y, action});
}

}  // extern "C"
