// The Screen front of the form window: a List, TextBox, Alert or Form (graphics/form_items.h
// holds its widgets) takes the keys and the pen; the frame only passes them on, keeps the soft
// keys on the focused item's commands and draws the screen once for any number of changes.
#include "graphics/form_frame.h"

#include <algorithm>

#include "graphics/frame_paint.h"
#include "host/event_sink.h"
#include "host/event_word.h"

namespace mivo::graphics::frame {
namespace {

// A soft key on a high-level screen (0 left, 1 right); an open popup takes them (PopupModal).
void PressScreenSoftKey(int key) {
  Frame& f = TheFrame();
  if (PopupModal()) {
    if (key == 1 && f.screen->CancelPopup()) ScreenChanged();
    return;
  }
  Act(f.keys.PressSoftKey(key));
}

}  // namespace

// The high-level screen's content, then the open menu over it.
void PaintScreen() {
  Frame& f = TheFrame();
  int32_t y, h;
  ContentArea(&y, &h);
  int32_t w = f.screen_width;
  if (h <= 0 || w <= 0) return;
  Scratch content(w, h, kCanvasPixel);
  f.screen->Paint(content.context());
  content.BlitTo(0, y);
  PaintOpenMenu();
}

// The gauge timer follows the screen: running while it shows a running INDEFINITE gauge.
void FollowGauges() {
  Frame& f = TheFrame();
  bool running = f.screen && f.screen->HasRunningGauge();
  if (running == f.gauge_timer || f.hwnd == 0) return;
  f.gauge_timer = running;
  if (running) {
    f.gauge_stepped = WidgetNow();
    platform::SetTimer(f.hwnd, kGaugeTimer, kGaugeStepMillis);
  } else {
    platform::KillTimer(f.hwnd, kGaugeTimer);
  }
}

// The gauge frames due by the widget clock (so a scripted run's pictures follow its waits).
void StepGauges() {
  Frame& f = TheFrame();
  int64_t steps = (WidgetNow() - f.gauge_stepped) / kGaugeStepMillis;
  if (steps <= 0) return;
  f.gauge_stepped += steps * kGaugeStepMillis;
  if (f.screen && f.screen->AnimateGauges(steps)) ScreenChanged();
}

// A change of the high-level screen: its soft keys follow the focused item, and one repaint
// is posted for however many changes come before it runs.
void ScreenChanged() {
  Frame& f = TheFrame();
  if (!f.screen) return;
  // An Alert the user has to scroll stays until dismissed: its time-out would take it away
  // while it is being read.
  if (f.screen->kind() == kKindAlert && !f.alert_scrolls_posted &&
      f.screen->content_height() > f.screen->viewport_height()) {
    f.alert_scrolls_posted = true;
    PostingEvents::Wake(OPL_ui_postAlertScrolls(f.screen->owner()));
  }
  f.keys.SetItemCommands(f.screen->FocusedHandle(), f.screen->FocusedCommands());
  PublishScreenState();
  if (!f.repaint_posted && f.hwnd != 0) {
    f.repaint_posted = true;
    platform::PostMessage(f.hwnd, kWmFormRepaint, 0, 0);
  }
}

void OnScreenKeyDown(uint32_t vk, LParam lparam) {
  Frame& f = TheFrame();
  if (vk == platform::kVkF1 || vk == platform::kVkF2) {
    if (!WasDown(lparam)) PressScreenSoftKey(vk == platform::kVkF1 ? 0 : 1);
    return;
  }
  const int32_t repeat = std::max<int32_t>(int32_t(lparam & 0xFFFF), 1);
  if (MenuKey(vk, repeat)) return;
  bool taken = false;
  if (f.screen->OnKey(vk, repeat, WasDown(lparam), &taken)) ScreenChanged();
  else PublishScreenState();
  // The back keys go back: the screen's BACK command, unless the focused item used the key (an
  // editor's Backspace, an open POPUP's cancel). A held key goes back once. A screen with no BACK
  // command hands the key to the application manager, which takes it on its own screens (at its
  // root it ends) and leaves it alone on a MIDlet's.
  bool back = vk == platform::kVkEscape || vk == platform::kVkBack;
  if (!back || taken || WasDown(lparam) || PopupModal() || f.keys.menu_open()) return;
  SoftKeyAction fired = f.keys.PressBack();
  if (fired.kind == SoftKeyAction::kNone) {
    OPL_event_postEventWord(host::ManagerRequestWord(host::kManagerBackKey));
  } else {
    Act(fired);
  }
}

// A tap on a high-level screen: the soft-key bar's halves are the two soft keys; while the menu is
// open the stroke is the menu's; in the content the item under the pen takes it.
void OnScreenPen(int32_t x, int32_t y) {
  Frame& f = TheFrame();
  if (y >= f.screen_height - f.bar_height) {
    PressScreenSoftKey(x < f.screen_width / 2 ? 0 : 1);
    return;
  }
  if (f.keys.menu_open()) {
    OnMenuPenDown(x, y);
    return;
  }
  int32_t top, h;
  ContentArea(&top, &h);
  if (y < top || y >= top + h) return;
  if (f.keys.table_mode()) {
    // The manager's screens: the press highlights; the lift chooses, unless the pen was held
    // long enough to open the context menu first or moved away.
    if (f.screen->OnPen(x, y - top, true)) ScreenChanged();
    f.hold_pending = true;
    f.hold_since = WidgetNow();
    f.context_x = x;
    f.context_y = y;
    platform::SetTimer(f.hwnd, kContextHoldTimer, kContextHoldMillis);
    return;
  }
  if (f.screen->OnPen(x, y - top)) ScreenChanged();
}

// The pen held on a manager's screen: the context menu of the highlighted entry at the pen. The
// hold is measured on the widget clock, so a scripted run holds the pen for the script's waits
// (whose end sends this timer's message too), however late the frame takes the press or the
// wall-clock timer fires; a timer that came early is set again for the rest.
void OnContextHold() {
  Frame& f = TheFrame();
  if (!f.hold_pending || !f.screen) {
    platform::KillTimer(f.hwnd, kContextHoldTimer);
    return;
  }
  int64_t held = WidgetNow() - f.hold_since;
  if (held < kContextHoldMillis) {
    platform::SetTimer(f.hwnd, kContextHoldTimer, uint32_t(std::min<int64_t>(kContextHoldMillis - held, kContextHoldMillis)));
    return;
  }
  platform::KillTimer(f.hwnd, kContextHoldTimer);
  f.hold_pending = false;
  f.screen->CancelTap();  // the lift after the hold chooses nothing
  Act(f.keys.OpenContextMenu());
}

// The rest of a stroke on a high-level screen: moves (at most one every 40 ms) and the lift go
// to the CustomItem it began on, or scroll the content the pen drags (the lift puts it where the
// pen left it, whatever moves were skipped).
void OnScreenPenUp(LParam lparam, bool move) {
  Frame& f = TheFrame();
  int32_t x = int16_t(lparam & 0xFFFF), y = int16_t((lparam >> 16) & 0xFFFF);
  int32_t top, h;
  ContentArea(&top, &h);
  if (!move) {
    if (f.hold_pending) {  // lifted before the hold: the screen's tap, or the end of a drag
      f.hold_pending = false;
      platform::KillTimer(f.hwnd, kContextHoldTimer);
    }
    if (f.screen->OnPenUp(x, y - top)) ScreenChanged();
    return;
  }
  int64_t now = Now();
  if (now - f.last_pen_move <= kPenMoveIntervalMillis) return;
  f.last_pen_move = now;
  if (f.screen->OnPenMove(x, y - top)) ScreenChanged();
  if (f.hold_pending && !f.screen->PenTapPending()) {  // a drag holds nothing
    f.hold_pending = false;
    platform::KillTimer(f.hwnd, kContextHoldTimer);
  }
}

}  // namespace mivo::graphics::frame
