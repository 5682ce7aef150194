// The Canvas front of the form window: a Canvas or GameCanvas hears keys, characters and the
// pen as UI upcall events for its handle, its soft keys choose commands or open the menu drawn
// over it, and its flushes copy its image into the canvas area.
#include "graphics/form_frame.h"

#include <algorithm>

#include "host/event_word.h"

namespace mivo::graphics::frame {
namespace {

void OnCanvasKeyDown(Hwnd hwnd, uint32_t vk, LParam lparam);

}  // namespace

// The soft keys and the menu changed on a Canvas: the menu is drawn over the canvas while it is
// open; once it closes the Canvas paints its area again.
void CanvasMenuChanged() {
  Frame& f = TheFrame();
  if (f.screen) return;
  size_t depth = f.keys.open_menu().depth();
  if (f.keys.menu_open()) {
    // A sub-menu that closed leaves its box on the canvas: the Canvas paints again, and the menu
    // is drawn over its flush.
    if (depth < f.canvas_menu_depth && OPL_ui_postRepaint(f.shown.owner) != 0) WakeMainWindow();
    PaintOpenMenu();
    f.canvas_menu_drawn = true;
  } else if (f.canvas_menu_drawn) {
    f.canvas_menu_drawn = false;
    if (OPL_ui_postRepaint(f.shown.owner) != 0) WakeMainWindow();
  }
  f.canvas_menu_depth = depth;
  PaintBars();
  PublishScreenState();
}

void PostKey(int32_t code, int32_t action) {
  if (OPL_ui_postKey(TheFrame().shown.owner, code, action) != 0) WakeMainWindow();
}

void PostPointer(LParam lparam, int32_t action) {
  int32_t x = int16_t(lparam & 0xFFFF), y = int16_t((lparam >> 16) & 0xFFFF);
  int32_t ax, ay, aw, ah;
  CanvasArea(&ax, &ay, &aw, &ah);
  if (OPL_ui_postPointer(TheFrame().shown.owner, x - ax, y - ay, action) != 0) WakeMainWindow();
}

void OnKeyDown(Hwnd hwnd, uint32_t vk, LParam lparam) {
  Frame& f = TheFrame();
  bool soft = vk == platform::kVkF1 || vk == platform::kVkF2;
  // A held soft key the menu took stays the menu's until it goes up.
  if (soft && WasDown(lparam) && f.menu_took_key[vk]) return;
  // A soft key that chooses a command or works the menu is the system's alone: the Canvas never
  // hears the key that fired its command or opened their menu as a move of its own. A soft key
  // with nothing on it (the unlabelled left key in full screen, either key of a Canvas without
  // commands) reaches the Canvas as its key, so a game that pauses on -7 gets no menu over its
  // screen unless it has commands. What the key serves is read at the press; its release goes
  // the same way, whatever the press changed (a command that switches full-screen mode).
  if (soft && !WasDown(lparam)) {
    const int key = vk == platform::kVkF1 ? 0 : 1;
    f.menu_took_key[vk] = f.keys.SoftKeyServes(key);
    if (!f.menu_took_key[vk]) OnCanvasKeyDown(hwnd, vk, lparam);
    Act(f.keys.PressSoftKey(key));
    return;
  }
  if (!soft && vk < 256 && MenuKey(vk, std::max<int32_t>(int32_t(lparam & 0xFFFF), 1))) {
    f.menu_took_key[vk] = true;
    return;
  }
  OnCanvasKeyDown(hwnd, vk, lparam);
}

namespace {

void OnCanvasKeyDown(Hwnd hwnd, uint32_t vk, LParam lparam) {
  Frame& f = TheFrame();
  int32_t code = host::MapNamedKey(vk);  // 0: a key that comes as a character
  if (code == 0) {
    f.pending_vk = vk;  // the WM_CHAR that follows carries the character
    return;
  }
  if (code == host::kKeySelect || code == host::kKeySoft1 || code == host::kKeySoft2) {
    if (f.soft_key_held) return;
    f.held_soft_key = code;
    PostKey(code, host::kUiPressed);
    f.soft_key_held = true;
    platform::SetTimer(hwnd, kSoftKeyRepeatTimer, kSoftKeyRepeatMillis);
    return;
  }
  PostKey(code, WasDown(lparam) ? host::kUiRepeated : host::kUiPressed);
}

}  // namespace

void OnKeyUp(Hwnd hwnd, uint32_t vk, LParam lparam) {
  Frame& f = TheFrame();
  platform::KillTimer(hwnd, kSoftKeyRepeatTimer);
  bool was_held = f.soft_key_held;
  f.soft_key_held = false;
  if (!IsCanvasKind(f.shown.kind)) return;
  if (vk < 256 && f.menu_took_key[vk]) {
    f.menu_took_key[vk] = false;
    return;
  }
  int32_t code = host::MapNamedKey(vk);  // 0: a key that comes as a character
  if (code == 0) {
    auto first = std::find_if(f.key_chars.begin(), f.key_chars.end(), [vk](const Frame::KeyChar& k) { return k.vk == vk; });
    if (first == f.key_chars.end()) return;
    code = first->character;
    f.key_chars.erase(std::remove_if(f.key_chars.begin(), f.key_chars.end(),
                                     [vk](const Frame::KeyChar& k) { return k.vk == vk; }),
                      f.key_chars.end());
  }
  // Soft-key releases count only when the frame posted them itself (repeat count 0).
  if ((code == host::kKeySoft1 || code == host::kKeySoft2) && (lparam & 0xFFFF) != 0) return;
  // A phone's centre key sends ACTION and RETURN together: one press, so one release.
  if (code == host::kKeySelect && !was_held) return;
  PostKey(code, host::kUiReleased);
}

void OnChar(WParam c, LParam lparam) {
  Frame& f = TheFrame();
  if (c == 8 || c == 13 || c == platform::kVkAction) return;
  if (f.keys.menu_open()) {
    f.pending_vk = 0;  // the menu took the key
    return;
  }
  bool from_key = f.pending_vk != 0;
  if (((lparam >> 16) & 0xFFFF) == 0 && f.pending_vk != 0) {
    f.key_chars.push_back({f.pending_vk, int32_t(c & 0xFFFF)});
  }
  f.pending_vk = 0;
  PostKey(int32_t(c & 0xFFFF), WasDown(lparam) ? host::kUiRepeated : host::kUiPressed);
  // A character typed on its own (a script's char, the window's text) has no key to go up later:
  // it is released at once, so the Canvas never sees a key held for good.
  if (!from_key) PostKey(int32_t(c & 0xFFFF), host::kUiReleased);
}

void OnSetFullScreen(int32_t handle, bool flag) {
  Frame& f = TheFrame();
  if (flag == f.shown.full_screen) return;
  Update([flag](FormState& s) { s.full_screen = flag; });
  f.keys.SetBarHidden(flag);
  f.canvas_menu_drawn = false;  // the whole frame is painted again
  PaintFrame();
  PublishScreenState();
  CanvasAreaChanged(handle);
}

void CanvasAreaChanged(int32_t handle) {
  if (handle == 0) return;
  int32_t x, y, w, h;
  CanvasArea(&x, &y, &w, &h);
  OPL_ui_postSizeChanged(handle, w, h);
  OPL_ui_postRepaint(handle);
  WakeMainWindow();
}

LResult OnFlush(const FlushRecord* r) {
  Frame& f = TheFrame();
  // A canvas's pixels belong in a canvas area only: a late flush of a Canvas that was replaced
  // (a list, a form, a text box or an alert is up now) would cover that screen.
  if (!IsCanvasKind(f.shown.kind)) return 0;
  int32_t ax, ay, aw, ah;
  CanvasArea(&ax, &ay, &aw, &ah);
  // The rectangle, cut to the image and to the canvas area.
  int32_t x0 = std::max(r->x, 0), y0 = std::max(r->y, 0);
  int32_t x1 = int32_t(std::min<int64_t>(int64_t(r->x) + r->width, std::min(r->image.width, aw)));
  int32_t y1 = int32_t(std::min<int64_t>(int64_t(r->y) + r->height, std::min(r->image.height, ah)));
  if (x1 <= x0 || y1 <= y0 || r->image.pixels == nullptr) return 0;
  const auto* src = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(r->image.pixels) +
                                                      ptrdiff_t(y0) * r->image.stride) + x0;
  platform::BlitToScreen(src, r->image.stride, x1 - x0, y1 - y0, ax + x0, ay + y0);
  if (f.canvas_menu_drawn) PaintOpenMenu();  // the menu stays above the canvas until it closes
  return 0;
}

// A tap on a Canvas: on the soft-key bar it is a soft key, while the menu is open the stroke is
// the menu's; either way that stroke stays away from the Canvas.
void OnCanvasPenDown(LParam lparam) {
  Frame& f = TheFrame();
  int32_t x = int16_t(lparam & 0xFFFF), y = int16_t((lparam >> 16) & 0xFFFF);
  f.pen_taken = false;
  if (!f.shown.full_screen && y >= f.screen_height - f.bar_height) {
    f.pen_taken = true;
    Act(f.keys.PressSoftKey(x < f.screen_width / 2 ? 0 : 1));
    return;
  }
  if (f.keys.menu_open()) {
    f.pen_taken = true;
    OnMenuPenDown(x, y);
    return;
  }
  // A press on the title band above the Canvas is not the Canvas's: games would take it for a
  // press on their top row. The pen's moves and release go with it.
  int32_t ax, ay, aw, ah;
  CanvasArea(&ax, &ay, &aw, &ah);
  if (x < ax || y < ay || x >= ax + aw || y >= ay + ah) {
    f.pen_taken = true;
    return;
  }
  PostPointer(lparam, host::kUiPressed);
}

}  // namespace mivo::graphics::frame
