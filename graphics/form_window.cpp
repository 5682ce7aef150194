#include "graphics/form_window.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "graphics/frame_paint.h"
#include "graphics/menu_painter.h"
#include "graphics/text.h"
#include "graphics/ticker_band.h"
#include "host/clock.h"
#include "host/console.h"
#include "host/event_word.h"
#include "host/main_window.h"
#include "host/properties.h"
#include "host/ui_posters.h"
#include "platform/screen.h"
#include "platform/sync.h"

namespace mivo::graphics {
namespace {

using platform::Hwnd;
using platform::LParam;
using platform::LResult;
using platform::WParam;

// The records that FormDlg_ senders build on their stack; the frame reads them during the send.
struct FlushRecord {
  FlushImage image;
  int32_t x, y, width, height;
};
struct TextRecord {
  const uint16_t* chars;  // null: none
  int32_t length;
};
struct TickerRecord {
  TextRecord text;
  int32_t ticker_id;
};
// WM_FORM_CUSTOMITEM's record: the operation (2, the traversal answer) and its arguments.
struct CustomItemRecord {
  int32_t op;
  int32_t result;
  int32_t direction;
};
constexpr int32_t kCustomTraverseAnswer = 2;
struct PutRecord {
  const ItemDesc* desc;
  int32_t index;
  int32_t insert;
};

// The widgets' reports, posted as UI upcall events; each post wakes the VM's event loop.
class PostingEvents : public FormEvents {
 public:
  void Focus(int32_t owner, int32_t item) override { Wake(OPL_ui_postFocus(owner, item)); }
  void ItemCommand(int32_t item, int32_t id) override { Wake(OPL_ui_postItemCommand(item, id)); }
  void TextBoxText(int32_t screen, const std::u16string& t) override {
    Wake(OPL_ui_postTextBoxText(screen, Units(t), int32_t(t.size())));
  }
  void ListSelect(int32_t list, int32_t index, bool selected) override {
    Wake(OPL_ui_postListSelect(list, index, selected ? 1 : 0));
  }
  void ListFocus(int32_t list, int32_t index) override { Wake(OPL_ui_postListFocus(list, index)); }
  void TextFieldText(int32_t item, const std::u16string& t) override {
    Wake(OPL_ui_postTextFieldText(item, Units(t), int32_t(t.size())));
  }
  void DateChanged(int32_t item, int64_t millis) override {
    Wake(OPL_ui_postDate(item, int32_t(uint64_t(millis) >> 32), int32_t(uint32_t(uint64_t(millis)))));
  }
  void GaugeValue(int32_t item, int32_t value) override { Wake(OPL_ui_postGaugeValue(item, value)); }
  void ChoiceSelect(int32_t item, int32_t index, bool selected) override {
    Wake(OPL_ui_postChoiceSelect(item, index, selected ? 1 : 0));
  }
  void CustomKey(int32_t item, int32_t code, int32_t action) override {
    Wake(OPL_ui_postCustomKey(item, code, action));
  }
  void CustomPointer(int32_t item, int32_t x, int32_t y, int32_t action) override {
    Wake(OPL_ui_postCustomPointer(item, x, y, action));
  }
  void CustomTraverse(int32_t item, const int32_t values[7]) override {
    Wake(OPL_ui_postCustomTraverse(item, values));
  }
  void CustomTraverseOut(int32_t item) override { Wake(OPL_ui_postCustomTraverseOut(item)); }
  void CustomInView(int32_t item, bool in) override {
    Wake(in ? OPL_ui_postCustomShow(item) : OPL_ui_postCustomHide(item));
  }
  // Wakes the VM's event loop for an event that was posted (posted 1).
  static void Wake(int32_t posted);

 private:
  static const uint16_t* Units(const std::u16string& t) { return reinterpret_cast<const uint16_t*>(t.data()); }
};

// The frame's members (user-interface thread).
struct Frame {
  Hwnd hwnd = 0;
  FormState shown;
  int32_t screen_width = platform::kDefaultScreenWidth;
  int32_t screen_height = platform::kDefaultScreenHeight;
  int32_t bar_height = 26;  // title bar and soft-key bar alike
  bool soft_key_held = false;
  int32_t held_soft_key = 0;
  int64_t last_pen_move = INT64_MIN / 2;
  // The character key table: a key with no code of its own and the character it produced.
  struct KeyChar {
    uint32_t vk;
    int32_t character;
  };
  std::vector<KeyChar> key_chars;
  uint32_t pending_vk = 0;
  std::unique_ptr<GlyphCache> glyphs;
  // The high-level screen shown (List, TextBox, Alert, Form), its soft keys, and whether a
  // repaint is already posted.
  std::unique_ptr<FormScreen> screen;
  SoftKeys keys;
  PostingEvents events;
  bool repaint_posted = false;
  // The shown Alert's content was reported as taller than the screen (once per screen).
  bool alert_scrolls_posted = false;
  // A Canvas's menu: drawn over the canvas (a repaint is asked for when it goes), and the keys
  // and the pen stroke it took, whose releases stay away from the Canvas too.
  bool canvas_menu_drawn = false;
  size_t canvas_menu_depth = 0;  // the levels drawn over the canvas
  // The context menu's point (screen coordinates) and each open menu level's first row shown.
  int32_t context_x = 0;
  int32_t context_y = 0;
  bool hold_pending = false;  // a press on a manager's screen that may become a tap-and-hold
  int64_t hold_since = 0;     // the press's time on the widget clock
  bool menu_took_key[256] = {};
  bool pen_taken = false;
  // A stroke that began while the menu was open is the menu's: the row under its press (level
  // -1: the press was off the menu and closed it) is taken when the pen lifts on that same row;
  // its moves and its lift reach neither the screen nor the Canvas.
  bool menu_stroke = false;
  MenuHit menu_press;
  TickerBand ticker_band;  // the Ticker shown and the positions of those shown before
  // The gauge timer runs while the screen has a running gauge; the clock time of its last step.
  bool gauge_timer = false;
  int64_t gauge_stepped = 0;
};
Frame g_frame;
std::mutex g_state_mu;  // guards g_frame.shown for readers on other threads
std::atomic<Hwnd> g_form_wnd{0};

template <typename F>
void Update(F change) {
  std::lock_guard<std::mutex> lock(g_state_mu);
  change(g_frame.shown);
}


std::atomic<MillisClock> g_clock{nullptr};
std::atomic<MillisClock> g_widget_clock{nullptr};
// WM_FORM_WIDGET_CLOCK's record (owned by the message): the new clock and its time when it was set.
struct WidgetClockChange {
  MillisClock clock;
  int64_t base;
};
int64_t Now() {
  MillisClock c = g_clock.load();
  return c != nullptr ? c() : OPL_time_getMillis();
}

// VM thread only.
int64_t g_last_flush = -1;
bool g_flushed_once = false;

bool IsCanvasKind(int32_t kind) { return kind == kKindCanvas || kind == kKindGameCanvas; }
bool IsScreenKind(int32_t kind) { return kind >= kKindList && kind <= kKindForm; }

// The application manager's screens (marked by a command of kManagerMarkerPriority) show their
// IMPLICIT lists with rows of the icon size.
int32_t IconRowsFor(const std::vector<CommandInfo>& commands) {
  static const int32_t size = AmsIconRowHeight(host::GetProperty("microedition.ams.iconsize"));
  for (const CommandInfo& c : commands) {
    if (c.priority == kManagerMarkerPriority) return size;
  }
  return 0;
}

// The area a Canvas paints in, in screen coordinates.
void CanvasArea(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
  const Frame& f = g_frame;
  *x = 0;
  if (f.shown.full_screen) {
    *y = 0;
    *w = f.screen_width;
    *h = f.screen_height;
  } else {
    *y = f.bar_height;
    *w = f.screen_width;
    *h = f.screen_height - 2 * f.bar_height;
  }
}

GlyphCache& Glyphs() {
  Frame& f = g_frame;
  if (!f.glyphs) f.glyphs = std::make_unique<GlyphCache>();
  return *f.glyphs;
}

// Text into the screen: a band of the screen's width, the left text at the left edge and the
// right text at the right edge.
void DrawBand(int32_t bar_y, int32_t h, Pixel background, Pixel ink, const std::u16string& left,
              const std::u16string& right, Pixel left_ink) {
  Frame& f = g_frame;
  int32_t w = f.screen_width;
  if (w <= 0 || h <= 0) return;
  Scratch band(w, h, background);
  RenderContext& c = band.context();
  c.pixel = ink;
  Glyphs();
  FontSpec spec;
  FontMetrics m = f.glyphs->Metrics(spec);
  int32_t text_y = (h - (m.ascent + m.descent)) / 2;
  if (!left.empty()) {
    c.pixel = left_ink;
    f.glyphs->DrawText(c, spec, 4, text_y, kTop | kLeft, reinterpret_cast<const uint16_t*>(left.data()),
                       int32_t(left.size()));
    c.pixel = ink;
  }
  if (!right.empty()) {
    f.glyphs->DrawText(c, spec, w - 4, text_y, kTop | kRight, reinterpret_cast<const uint16_t*>(right.data()),
                       int32_t(right.size()));
  }
  band.BlitTo(0, bar_y);
}

void DrawBarText(int32_t bar_y, Pixel background, Pixel ink, const std::u16string& left, const std::u16string& right,
                 Pixel left_ink) {
  DrawBand(bar_y, g_frame.bar_height, background, ink, left, right, left_ink);
}

// An open POPUP is modal: the soft keys offer only its cancel (the right key) and the left key
// does nothing, so that no command of the screen underneath fires while it is open.
bool PopupModal() { return g_frame.screen && g_frame.screen->OpenPopupFocused(); }
std::u16string LeftKeyLabel() { return PopupModal() ? u"" : g_frame.keys.LeftLabel(); }
std::u16string RightKeyLabel() { return PopupModal() ? u"Cancel" : g_frame.keys.RightLabel(); }

// The title bar and soft-key bar (hidden in full-screen mode).
void PaintBars() {
  const Frame& f = g_frame;
  if (f.shown.full_screen) return;
  DrawBarText(0, kTitleBarPixel, kTitleTextPixel, f.shown.title, u"", kTitleTextPixel);
  DrawBarText(f.screen_height - f.bar_height, kSoftKeyBarPixel, kSoftKeyTextPixel, LeftKeyLabel(), RightKeyLabel(),
              f.keys.LeftGreyed() ? kGreyedTextPixel : kSoftKeyTextPixel);
}

// The ticker band above the content, its text at the scroll position.
void PaintTicker() {
  const Frame& f = g_frame;
  if (!f.shown.has_ticker || f.shown.full_screen || f.screen_width <= 0) return;
  int32_t x, y, w, h;
  CanvasArea(&x, &y, &w, &h);
  PaintTickerBand(Glyphs(), f.screen_width, y, f.shown.ticker, f.shown.ticker_offset);
}

// The band's position kept for the next screen that shows the Ticker.
void KeepTickerPosition() {
  Frame& f = g_frame;
  if (f.shown.has_ticker) f.ticker_band.Keep(f.shown.ticker_offset);
}

// The steps of the ticker's text due by the widget clock; true when it moved.
bool StepTicker() {
  Frame& f = g_frame;
  if (!f.shown.has_ticker) return false;
  int32_t offset = f.shown.ticker_offset;
  if (!f.ticker_band.Step(WidgetNow(), f.screen_width, &offset)) return false;
  Update([offset](FormState& s) { s.ticker_offset = offset; });
  KeepTickerPosition();
  return true;
}

// WM_FORM_SET_TICKER: a null text removes the band; a text makes a band (continuing the Ticker's
// kept position, else from the right edge) or restarts the one shown at the right edge.
void SetTicker(const TickerRecord& r) {
  Frame& f = g_frame;
  if (r.text.chars == nullptr) {
    KeepTickerPosition();
    platform::KillTimer(f.hwnd, kTickerTimer);
    f.ticker_band.Stop();
    Update([](FormState& s) {
      s.has_ticker = false;
      s.ticker.clear();
    });
    return;
  }
  std::u16string text = TickerBand::ShownText(r.text.chars, r.text.length);
  int32_t offset = f.shown.has_ticker ? f.screen_width : f.ticker_band.KeptPosition(r.ticker_id, f.screen_width);
  f.ticker_band.Start(r.ticker_id, text, Glyphs(), WidgetNow());
  Update([&text, offset](FormState& s) {
    s.has_ticker = true;
    s.ticker = text;
    s.ticker_offset = offset;
  });
  KeepTickerPosition();
  platform::SetTimer(f.hwnd, kTickerTimer, kTickerStepMillis);
}

// The content area of a high-level screen: below the title bar and the ticker band.
void ContentArea(int32_t* y, int32_t* h) {
  const Frame& f = g_frame;
  int32_t ticker = f.shown.has_ticker ? kTickerBandHeight : 0;
  *y = f.bar_height + ticker;
  *h = f.screen_height - 2 * f.bar_height - ticker;
}

// Where the open menu stands: over the content area of a high-level screen, over the canvas area
// of a Canvas (the whole screen in full-screen mode).
MenuPlace OpenMenuPlace() {
  Frame& f = g_frame;
  MenuPlace place;
  place.screen_width = f.screen_width;
  if (f.screen) {
    ContentArea(&place.area_y, &place.area_height);
  } else {
    int32_t x, w;
    CanvasArea(&x, &place.area_y, &w, &place.area_height);
  }
  place.at_point = f.keys.context_menu_open();
  place.x = f.context_x;
  place.y = f.context_y;
  return place;
}

void PaintOpenMenu() { PaintMenu(g_frame.keys.open_menu(), OpenMenuPlace(), Glyphs()); }

// The high-level screen's content, then the open menu over it.
void PaintScreen() {
  Frame& f = g_frame;
  int32_t y, h;
  ContentArea(&y, &h);
  int32_t w = f.screen_width;
  if (h <= 0 || w <= 0) return;
  Scratch content(w, h, kCanvasPixel);
  f.screen->Paint(content.context());
  content.BlitTo(0, y);
  PaintOpenMenu();
}

void PaintFrame() {
  Frame& f = g_frame;
  if (f.screen) {
    PaintScreen();
  } else {
    int32_t x, y, w, h;
    CanvasArea(&x, &y, &w, &h);
    platform::FillScreen(x, y, w, h, kCanvasPixel);
  }
  PaintBars();
  PaintTicker();
}

// The gauge timer follows the screen: running while it shows a running INDEFINITE gauge.
void FollowGauges() {
  Frame& f = g_frame;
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

// What the tests and the peer dump read of a high-level screen (the gauge timer follows it).
void PublishScreenState() {
  Frame& f = g_frame;
  FollowGauges();
  Update([&f](FormState& s) {
    s.left_key = LeftKeyLabel();
    s.right_key = RightKeyLabel();
    const MenuPath& open = f.keys.open_menu();
    s.menu = open.open() ? open.MenuAt(open.depth() - 1).items() : std::vector<MenuItem>{};
    s.menu_depth = int32_t(open.depth());
    s.menu_row = open.open() ? open.RowAt(open.depth() - 1) : -1;
    s.left_greyed = f.keys.LeftGreyed();
    s.focused_item = f.screen ? f.screen->FocusedHandle() : 0;
    s.scroll = f.screen ? f.screen->scroll() : 0;
  });
}

void ScreenChanged();

// The gauge frames due by the widget clock (so a scripted run's pictures follow its waits).
void StepGauges() {
  Frame& f = g_frame;
  int64_t steps = (WidgetNow() - f.gauge_stepped) / kGaugeStepMillis;
  if (steps <= 0) return;
  f.gauge_stepped += steps * kGaugeStepMillis;
  if (f.screen && f.screen->AnimateGauges(steps)) ScreenChanged();
}

// A change of the high-level screen: its soft keys follow the focused item, and one repaint
// is posted for however many changes come before it runs.
void ScreenChanged() {
  Frame& f = g_frame;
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

std::u16string Cut(const uint16_t* chars, int32_t length, int32_t limit) {
  if (chars == nullptr || length <= 0) return u"";
  return std::u16string(reinterpret_cast<const char16_t*>(chars), size_t(std::min(length, limit)));
}


bool WasDown(LParam lparam) { return (lparam & (LParam(1) << 30)) != 0; }

// The nudge after every posted event: a wake of the VM's event loop, never a key.
void WakeMainWindow() { platform::PostMessage(host::MainWindow(), host::kWmHostWake, 0, 0); }

void PostingEvents::Wake(int32_t posted) {
  if (posted != 0) WakeMainWindow();
}

// The soft keys and the menu changed on a Canvas: the menu is drawn over the canvas while it is
// open; once it closes the Canvas paints its area again.
void CanvasMenuChanged() {
  Frame& f = g_frame;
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

// A soft key or menu choice: the command goes to the VM as the screen's or the focused item's.
void Act(SoftKeyAction a) {
  Frame& f = g_frame;
  if (a.kind == SoftKeyAction::kScreenCommand) {
    if (OPL_ui_postCommand(f.shown.owner, a.id) != 0) WakeMainWindow();
  } else if (a.kind == SoftKeyAction::kItemCommand) {
    if (OPL_ui_postItemCommand(f.keys.focused_item(), a.id) != 0) WakeMainWindow();
  }
  if (a.kind == SoftKeyAction::kNone) return;
  if (f.screen) {
    ScreenChanged();
  } else {
    CanvasMenuChanged();
  }
}

// Keys while the menu is open act on it; false when it is closed.
bool MenuKey(uint32_t vk) {
  Frame& f = g_frame;
  if (!f.keys.menu_open()) return false;
  switch (vk) {
    case platform::kVkUp: Act(f.keys.MenuUp()); break;
    case platform::kVkDown: Act(f.keys.MenuDown()); break;
    case platform::kVkRight: Act(f.keys.MenuRight()); break;
    case platform::kVkLeft: Act(f.keys.MenuLeft()); break;
    case platform::kVkReturn:
    case platform::kVkAction: Act(f.keys.MenuSelect()); break;
    case platform::kVkEscape:
    case platform::kVkBack: Act(f.keys.MenuBack()); break;
    default: break;
  }
  return true;
}

// The pen pressed while the menu is open (screen coordinates): on a row it waits for the lift;
// anywhere else it closes the menu.
void OnMenuPenDown(int32_t x, int32_t y) {
  Frame& f = g_frame;
  f.menu_stroke = true;
  f.menu_press = HitMenu(f.keys.open_menu(), OpenMenuPlace(), Glyphs(), x, y);
  if (f.menu_press.level < 0) Act(f.keys.CloseMenu());
}

// The lift of the menu's stroke: on the row it was pressed on, that row is tapped (a command is
// chosen, a sub-menu opens); elsewhere nothing happens, as a tap on a screen that became a drag.
void OnMenuPenUp(LParam lparam) {
  Frame& f = g_frame;
  f.menu_stroke = false;
  if (f.menu_press.level < 0 || f.menu_press.row < 0 || !f.keys.menu_open()) return;
  MenuHit lift = HitMenu(f.keys.open_menu(), OpenMenuPlace(), Glyphs(), int16_t(lparam & 0xFFFF),
                         int16_t((lparam >> 16) & 0xFFFF));
  if (lift.level != f.menu_press.level || lift.row != f.menu_press.row) return;
  Act(f.keys.TapMenu(size_t(lift.level), lift.row));
}

// A soft key on a high-level screen (0 left, 1 right); an open popup takes them (PopupModal).
void PressScreenSoftKey(int key) {
  Frame& f = g_frame;
  if (PopupModal()) {
    if (key == 1 && f.screen->CancelPopup()) ScreenChanged();
    return;
  }
  Act(f.keys.PressSoftKey(key));
}

void OnScreenKeyDown(uint32_t vk, LParam lparam) {
  Frame& f = g_frame;
  if (vk == platform::kVkF1 || vk == platform::kVkF2) {
    if (!WasDown(lparam)) PressScreenSoftKey(vk == platform::kVkF1 ? 0 : 1);
    return;
  }
  if (MenuKey(vk)) return;
  bool taken = false;
  if (f.screen->OnKey(vk, std::max<int32_t>(int32_t(lparam & 0xFFFF), 1), WasDown(lparam), &taken)) ScreenChanged();
  else PublishScreenState();
  // The back keys go back: the screen's BACK command, unless the focused item used the key (an
  // editor's Backspace, an open POPUP's cancel). A held key goes back once.
  bool back = vk == platform::kVkEscape || vk == platform::kVkBack;
  if (back && !taken && !WasDown(lparam) && !PopupModal()) Act(f.keys.PressBack());
}

// A tap on a high-level screen: the soft-key bar's halves are the two soft keys; while the menu is
// open the stroke is the menu's; in the content the item under the pen takes it.
void OnScreenPen(int32_t x, int32_t y) {
  Frame& f = g_frame;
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
  Frame& f = g_frame;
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
  Frame& f = g_frame;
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

void PostKey(int32_t code, int32_t action) {
  if (OPL_ui_postKey(g_frame.shown.owner, code, action) != 0) WakeMainWindow();
}

void PostPointer(LParam lparam, int32_t action) {
  int32_t x = int16_t(lparam & 0xFFFF), y = int16_t((lparam >> 16) & 0xFFFF);
  int32_t ax, ay, aw, ah;
  CanvasArea(&ax, &ay, &aw, &ah);
  if (OPL_ui_postPointer(g_frame.shown.owner, x - ax, y - ay, action) != 0) WakeMainWindow();
}

void OnCanvasKeyDown(Hwnd hwnd, uint32_t vk, LParam lparam);

void OnKeyDown(Hwnd hwnd, uint32_t vk, LParam lparam) {
  Frame& f = g_frame;
  bool soft = vk == platform::kVkF1 || vk == platform::kVkF2;
  // A soft key reaches the Canvas as a key and then chooses its command or opens the menu.
  if (soft && !WasDown(lparam)) {
    OnCanvasKeyDown(hwnd, vk, lparam);
    Act(f.keys.PressSoftKey(vk == platform::kVkF1 ? 0 : 1));
    return;
  }
  if (!soft && vk < 256 && MenuKey(vk)) {
    f.menu_took_key[vk] = true;
    return;
  }
  OnCanvasKeyDown(hwnd, vk, lparam);
}

void OnCanvasKeyDown(Hwnd hwnd, uint32_t vk, LParam lparam) {
  Frame& f = g_frame;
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

void OnKeyUp(Hwnd hwnd, uint32_t vk, LParam lparam) {
  Frame& f = g_frame;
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
  Frame& f = g_frame;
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
  Frame& f = g_frame;
  if (flag == f.shown.full_screen) return;
  Update([flag](FormState& s) { s.full_screen = flag; });
  f.keys.SetBarHidden(flag);
  f.canvas_menu_drawn = false;  // the whole frame is painted again
  PaintFrame();
  PublishScreenState();
  if (handle == 0) return;
  int32_t height = flag ? f.screen_height : f.screen_height - 2 * f.bar_height;
  OPL_ui_postSizeChanged(handle, f.screen_width, height);
  OPL_ui_postRepaint(handle);
  WakeMainWindow();
}

LResult OnFlush(const FlushRecord* r) {
  Frame& f = g_frame;
  // A canvas's pixels belong in a canvas area only: a late flush of a Canvas that was replaced
  // (a list, a form, a text box or an alert is up now) would cover that screen.
  if (!IsCanvasKind(f.shown.kind)) return 0;
  int32_t ax, ay, aw, ah;
  CanvasArea(&ax, &ay, &aw, &ah);
  // The rectangle, cut to the image and to the canvas area.
  int32_t x0 = std::max(r->x, 0), y0 = std::max(r->y, 0);
  int32_t x1 = int32_t(std::min<int64_t>(int64_t(r->x) + r->width, std::min(r->image.width, aw)));
  int32_t y1 = int32_t(std::min<int64_t>(int64_t(r->y) + r->height, std::min(r->image.height, ah)));
  int32_t shift = 0;
  if (f.shown.has_ticker && !f.shown.full_screen) {
    shift = kTickerBandHeight;  // the canvas area starts below the ticker band
    y1 = std::min(y1, ah - kTickerBandHeight);
  }
  if (x1 <= x0 || y1 <= y0 || r->image.pixels == nullptr) return 0;
  const auto* src = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(r->image.pixels) +
                                                      ptrdiff_t(y0) * r->image.stride) + x0;
  platform::BlitToScreen(src, r->image.stride, x1 - x0, y1 - y0, ax + x0, ay + y0 + shift);
  if (f.canvas_menu_drawn) PaintOpenMenu();  // the menu stays above the canvas until it closes
  return 0;
}

void OnReset() {
  Frame& f = g_frame;
  KeepTickerPosition();
  platform::KillTimer(f.hwnd, kTickerTimer);
  f.ticker_band.Stop();
  Update([](FormState& s) {
    s.commands.clear();
    s.owner = 0;
    s.kind = kKindNone;
    s.has_ticker = false;
    s.ticker.clear();
  });
  f.key_chars.clear();
  f.pending_vk = 0;
  f.screen.reset();
  f.keys = SoftKeys();
  f.canvas_menu_drawn = false;
  f.hold_pending = false;
  f.menu_stroke = false;
  platform::KillTimer(f.hwnd, kContextHoldTimer);
  PublishScreenState();
  PaintFrame();
}

// A tap on a Canvas: on the soft-key bar it is a soft key, while the menu is open the stroke is
// the menu's; either way that stroke stays away from the Canvas.
void OnCanvasPenDown(LParam lparam) {
  Frame& f = g_frame;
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

// The command list was handed over (rebuild flag): the soft keys follow it.
void CommandsChanged() {
  Frame& f = g_frame;
  f.keys.SetScreenCommands(f.shown.commands);
  if (f.screen) {
    f.screen->SetIconRows(IconRowsFor(f.shown.commands));
    ScreenChanged();
    PaintBars();
  } else {
    CanvasMenuChanged();
  }
}

LResult FormWndProc(Hwnd hwnd, uint32_t message, WParam wparam, LParam lparam) {
  Frame& f = g_frame;
  switch (message) {
    case platform::kWmCreate:
      f.hwnd = hwnd;
      f.screen_width = platform::ScreenWidth();
      f.screen_height = platform::ScreenHeight();
      f.bar_height = BarHeight(f.screen_width);
      return 0;
    case platform::kWmSize:  // the display turned (graphics/display_rotation.h): lay out for its size
      f.screen_width = platform::ScreenWidth();
      f.screen_height = platform::ScreenHeight();
      f.bar_height = BarHeight(f.screen_width);
      if (f.screen) {
        int32_t y, h;
        ContentArea(&y, &h);
        f.screen->SetViewport(f.screen_width, h);
        ScreenChanged();
      }
      PaintFrame();
      return 0;
    case kWmFormSetCurrent: {
      Update([wparam, lparam](FormState& s) {
        s.owner = int32_t(wparam);
        s.kind = int32_t(lparam);
      });
      f.screen.reset();
      f.hold_pending = false;
      f.alert_scrolls_posted = false;
      f.keys.SetScreenCommands(f.shown.commands);
      if (IsScreenKind(int32_t(lparam))) {
        f.screen = std::make_unique<FormScreen>(int32_t(lparam), int32_t(wparam), &f.events);
        f.screen->SetNow(&OPL_time_getMillis);
        f.screen->SetIconRows(IconRowsFor(f.shown.commands));
        int32_t y, h;
        ContentArea(&y, &h);
        f.screen->SetViewport(f.screen_width, h);
        ScreenChanged();
      } else {
        PublishScreenState();
      }
      return 1;
    }
    case kWmFormInsertItem: {
      const auto* r = reinterpret_cast<const PutRecord*>(lparam);
      if (f.screen && r != nullptr && r->desc != nullptr) {
        f.screen->Put(*r->desc, r->index, r->insert != 0);
        ScreenChanged();
      }
      return 0;
    }
    case kWmFormDeleteItems:
      if (f.screen) {
        f.screen->Delete(int32_t(wparam), int32_t(lparam));
        ScreenChanged();
      }
      return 1;
    case kWmFormScrollToItem:
      if (f.screen) {
        f.screen->FocusItem(int32_t(wparam));
        ScreenChanged();
      }
      return 0;
    case kWmFormItemCaret: return f.screen ? f.screen->Caret(int32_t(wparam)) : 0;
    case kWmFormScroll:
      // Another screen may have replaced the Form meanwhile (the manager's, over a paused MIDlet).
      return f.screen && f.shown.kind == kKindForm && f.shown.owner == int32_t(wparam) ? f.screen->scroll() : -1;
    case kWmFormRestore:
      if (f.screen && f.shown.kind == kKindForm && lparam != 0) {
        const auto* where = reinterpret_cast<const int32_t*>(lparam);
        f.screen->Restore(int32_t(wparam), where[0], where[1]);
        ScreenChanged();
      }
      return 1;
    case kWmFormChoiceRow: return f.screen ? f.screen->ChoiceRow(int32_t(wparam)) : -1;
    case kWmFormCustomItem: {
      const auto* r = reinterpret_cast<const CustomItemRecord*>(lparam);
      if (f.screen && r != nullptr && r->op == kCustomTraverseAnswer &&
          f.screen->TraverseAnswer(int32_t(wparam), r->result, r->direction)) {
        ScreenChanged();
      }
      return 1;
    }
    case kWmFormRepaint:
      f.repaint_posted = false;
      if (f.screen) PaintFrame();
      return 0;
    case kWmFormAddCommand: {
      const auto* c = reinterpret_cast<const CommandInfo*>(lparam);
      // The table holds kMaxCommands entries: further commands are not shown on the soft keys.
      if (c != nullptr && int32_t(f.shown.commands.size()) < kMaxCommands) {
        CommandInfo kept = *c;
        ClampLabel(&kept.label);
        Update([&kept](FormState& s) { s.commands.push_back(kept); });
      }
      if (wparam != 0) CommandsChanged();
      return 1;
    }
    case kWmFormRemoveCommand: {
      int32_t id = int32_t(lparam);
      Update([id](FormState& s) {
        if (id == 0) {
          s.commands.clear();
          return;
        }
        auto it = std::find_if(s.commands.begin(), s.commands.end(), [id](const CommandInfo& c) { return c.id == id; });
        if (it != s.commands.end()) s.commands.erase(it);
      });
      if (wparam != 0) CommandsChanged();
      return 1;
    }
    case kWmFormReset: OnReset(); return 1;
    case kWmFormSetTitle: {
      const auto* t = reinterpret_cast<const TextRecord*>(lparam);
      std::u16string title = t->chars == nullptr ? u"Java" : Cut(t->chars, t->length, INT32_MAX);
      Update([&title](FormState& s) { s.title = title; });
      PaintBars();
      return 1;
    }
    case kWmFormSetTicker: {
      bool had = f.shown.has_ticker;
      SetTicker(*reinterpret_cast<const TickerRecord*>(lparam));
      bool has = f.shown.has_ticker;
      if (f.screen && has != had) {
        int32_t y, h;
        ContentArea(&y, &h);
        f.screen->SetViewport(f.screen_width, h);
        ScreenChanged();
      }
      if (!has) PaintFrame();
      PaintTicker();
      return 1;
    }
    case kWmFormSetFullScreen: OnSetFullScreen(int32_t(wparam), lparam != 0); return 1;
    case kWmFormFlush: return OnFlush(reinterpret_cast<const FlushRecord*>(lparam));
    case kWmFormCreate: return 0;  // the native screens and items come with the forms
    case kWmFormSync: static_cast<platform::Event*>(reinterpret_cast<void*>(lparam))->Set(); return 0;
    case kWmFormWidgetClock: {
      std::unique_ptr<WidgetClockChange> change(reinterpret_cast<WidgetClockChange*>(lparam));
      g_widget_clock = change->clock;
      f.ticker_band.Rebase(change->base);
      f.gauge_stepped = change->base;
      return 0;
    }
    case platform::kWmKeyDown:
      if (IsCanvasKind(f.shown.kind)) OnKeyDown(hwnd, uint32_t(wparam), lparam);
      if (f.screen) OnScreenKeyDown(uint32_t(wparam), lparam);
      return 0;
    case platform::kWmKeyUp:
      OnKeyUp(hwnd, uint32_t(wparam), lparam);
      if (f.screen && !f.keys.menu_open()) f.screen->OnKeyUp(uint32_t(wparam));
      return 0;
    case platform::kWmChar:
      if (IsCanvasKind(f.shown.kind)) OnChar(wparam, lparam);
      if (f.screen && !f.keys.menu_open() && f.screen->OnChar(char16_t(wparam & 0xFFFF), WasDown(lparam))) {
        ScreenChanged();
      }
      return 0;
    case platform::kWmLButtonDown:
      if (IsCanvasKind(f.shown.kind)) OnCanvasPenDown(lparam);
      if (f.screen) OnScreenPen(int16_t(lparam & 0xFFFF), int16_t((lparam >> 16) & 0xFFFF));
      return 0;
    case platform::kWmLButtonUp:
      if (f.menu_stroke) {
        OnMenuPenUp(lparam);
        f.pen_taken = false;
        return 0;
      }
      if (IsCanvasKind(f.shown.kind) && !f.pen_taken) PostPointer(lparam, host::kUiReleased);
      if (f.screen) OnScreenPenUp(lparam, false);
      f.pen_taken = false;
      return 0;
    case platform::kWmMouseMove:
      if (f.menu_stroke) return 0;
      if (f.screen) OnScreenPenUp(lparam, true);
      if (IsCanvasKind(f.shown.kind) && !f.pen_taken) {
        int64_t now = Now();
        if (now - f.last_pen_move > kPenMoveIntervalMillis) {
          f.last_pen_move = now;
          PostPointer(lparam, host::kUiRepeated);
        }
      }
      return 0;
    case platform::kWmPaint:
      if (IsCanvasKind(f.shown.kind) && OPL_ui_postRepaint(f.shown.owner) != 0) WakeMainWindow();
      return 0;
    case platform::kWmTimer:
      if (wparam == kTickerTimer && StepTicker()) PaintTicker();
      if (wparam == kGaugeTimer) StepGauges();
      if (wparam == kContextHoldTimer) OnContextHold();
      if (wparam == kSoftKeyRepeatTimer && IsCanvasKind(f.shown.kind) && f.soft_key_held) {
        PostKey(f.held_soft_key, host::kUiRepeated);
      }
      return 0;
    case platform::kWmActivate: {
      bool active = (wparam & 0xFFFF) != platform::kWaInactive;
      if (active) {
        OPL_ui_postUncovered(f.shown.owner);
      } else {
        OPL_ui_postCovered(f.shown.owner);
      }
      platform::SendMessage(host::MainWindow(), platform::kWmActivate, wparam, lparam);
      return 0;
    }
    case platform::kWmHelp: platform::SendMessage(host::MainWindow(), message, wparam, lparam); return 1;
    case platform::kWmDestroy:
      f.hwnd = 0;
      g_form_wnd = 0;
      return 0;
    default: break;
  }
  return platform::DefWindowProc(hwnd, message, wparam, lparam);
}

Hwnd FormOrAssert() {
  Hwnd hwnd = g_form_wnd.load();
  MIVO_HOST_ASSERT(g_form_wnd);
  return hwnd;
}

LResult Send(uint32_t message, WParam wparam, LParam lparam) {
  return platform::SendMessage(FormOrAssert(), message, wparam, lparam);
}

}  // namespace

void SetFormClock(MillisClock clock) { g_clock = clock; }

int64_t WidgetNow() {
  MillisClock c = g_widget_clock.load();
  return c != nullptr ? c() : Now();
}

void SetWidgetClock(MillisClock clock) {
  // A running frame switches on its own thread and re-bases the ticker there in the same step: a
  // ticker step measured between the switch and the re-base would stall the text or jump it. The
  // base is the new clock's time now, so what it gains before the frame takes it still counts.
  Hwnd hwnd = g_form_wnd.load();
  if (hwnd != 0) {
    auto* change = new WidgetClockChange{clock, clock != nullptr ? clock() : Now()};
    if (platform::PostMessage(hwnd, kWmFormWidgetClock, 0, reinterpret_cast<LParam>(change))) return;
    delete change;
  }
  g_widget_clock = clock;
}

bool CreateFormWindow() {
  if (g_form_wnd.load() != 0) return true;
  platform::RegisterWindowClass(kFormWindowClass, &FormWndProc);
  Hwnd hwnd = platform::CreateWindow(kFormWindowClass, "Java");
  if (hwnd == 0) return false;
  {
    std::lock_guard<std::mutex> lock(g_state_mu);
    g_frame.shown = FormState{};
    g_frame.shown.title = u"Java";
  }
  g_frame.soft_key_held = false;
  g_frame.key_chars.clear();
  g_frame.pending_vk = 0;
  g_frame.last_pen_move = INT64_MIN / 2;
  g_frame.screen.reset();
  g_frame.keys = SoftKeys();
  g_frame.repaint_posted = false;
  PaintFrame();
  g_form_wnd = hwnd;
  return true;
}

void DestroyFormWindow() {
  Hwnd hwnd = g_form_wnd.exchange(0);
  if (hwnd != 0) platform::DestroyWindow(hwnd);
}

platform::Hwnd FormWindow() { return g_form_wnd.load(); }

FormState CurrentFormState() {
  std::lock_guard<std::mutex> lock(g_state_mu);
  return g_frame.shown;
}

bool PostPeerDump(const std::string& what) {
  FormState s = CurrentFormState();
  int32_t posted = 0;
  if (what == "maps") posted = OPL_ui_postDump(host::kUiDumpMaps, 0);
  if (what == "screen") posted = OPL_ui_postDump(host::kUiDumpScreen, s.owner);
  if (what == "item") posted = OPL_ui_postDump(host::kUiDumpItem, s.focused_item);
  if (posted != 0) WakeMainWindow();
  return posted != 0;
}

}  // namespace mivo::graphics

using namespace mivo::graphics;

extern "C" {

int32_t FormDlg_setCurrent(int32_t handle, int32_t kind) { return int32_t(Send(kWmFormSetCurrent, WParam(handle), kind)); }
int32_t FormDlg_reset() { return int32_t(Send(kWmFormReset, 0, 0)); }
int32_t FormDlg_addCommand(const CommandInfo* command, int32_t rebuild) {
  return int32_t(Send(kWmFormAddCommand, WParam(rebuild), LParam(command)));
}
int32_t FormDlg_removeCommand(int32_t id, int32_t rebuild) {
  return int32_t(Send(kWmFormRemoveCommand, WParam(rebuild), LParam(id)));
}
int32_t FormDlg_removeAllCommands() { return FormDlg_removeCommand(0, 1); }
int32_t FormDlg_setTitle(const uint16_t* chars, int32_t length) {
  TextRecord r{chars, length};
  return int32_t(Send(kWmFormSetTitle, 0, LParam(&r)));
}
int32_t FormDlg_setTicker(const uint16_t* chars, int32_t length, int32_t ticker_id) {
  static const uint16_t kEmpty = 0;
  TickerRecord r{{chars == nullptr ? nullptr : length > 0 ? chars : &kEmpty, length}, ticker_id};
  return int32_t(Send(kWmFormSetTicker, 0, LParam(&r)));
}
int32_t FormDlg_setFullScreen(int32_t handle, int32_t flag) {
  return int32_t(Send(kWmFormSetFullScreen, WParam(handle), flag != 0 ? 1 : 0));
}

int32_t FormDlg_flush(const FlushImage* image, int32_t x, int32_t y, int32_t width, int32_t height) {
  FormOrAssert();
  int64_t now = Now();
  // Compared as a signed difference: a clock that went back throttles too.
  if (g_flushed_once && now - g_last_flush < kFlushIntervalMillis) {
    OPL_os_scheduleMainTimer(now, g_last_flush + kFlushIntervalMillis);
    return 0;
  }
  g_flushed_once = true;
  g_last_flush = now;
  FlushRecord r{*image, x, y, width, height};
  return int32_t(Send(kWmFormFlush, 0, LParam(&r)));
}

int32_t FormDlg_screenWidth() { return mivo::platform::ScreenWidth(); }
int32_t FormDlg_screenHeight() { return mivo::platform::ScreenHeight(); }
int32_t FormDlg_displayableWidth() { return mivo::platform::ScreenWidth(); }
int32_t FormDlg_displayableHeight(int32_t full_screen) {
  int32_t h = mivo::platform::ScreenHeight();
  return full_screen != 0 ? h : h - 2 * BarHeight(mivo::platform::ScreenWidth());
}

int32_t FormDlg_putItem(const ItemDesc* desc, int32_t index, int32_t insert) {
  PutRecord r{desc, index, insert};
  return int32_t(Send(kWmFormInsertItem, 0, LParam(&r)));
}
int32_t FormDlg_deleteItems(int32_t index, int32_t count) { return int32_t(Send(kWmFormDeleteItems, WParam(index), count)); }
int32_t FormDlg_focusItem(int32_t handle) { return int32_t(Send(kWmFormScrollToItem, WParam(handle), 0)); }
int32_t FormDlg_itemCaret(int32_t handle) { return int32_t(Send(kWmFormItemCaret, WParam(handle), 0)); }
int32_t FormDlg_formScroll(int32_t handle) { return int32_t(Send(kWmFormScroll, WParam(handle), 0)); }
int32_t FormDlg_restoreForm(int32_t focus_handle, int32_t scroll, int32_t row) {
  const int32_t where[2] = {scroll, row};
  return int32_t(Send(kWmFormRestore, WParam(focus_handle), LParam(where)));
}
int32_t FormDlg_choiceRow(int32_t handle) { return int32_t(Send(kWmFormChoiceRow, WParam(handle), 0)); }
int32_t FormDlg_customItemTraverse(int32_t handle, int32_t result, int32_t direction) {
  CustomItemRecord r{kCustomTraverseAnswer, result, direction};
  return int32_t(Send(kWmFormCustomItem, WParam(handle), LParam(&r)));
}
int32_t FormDlg_contentWidth() { return FormLayoutWidth(mivo::platform::ScreenWidth()); }
int32_t FormDlg_contentHeight(int32_t ticker) {
  return FormDlg_displayableHeight(0) - (ticker != 0 ? kTickerBandHeight : 0);
}

int64_t FormDlg_lastFlushTime() { return g_flushed_once ? g_last_flush : -1; }
void FormDlg_resetThrottleForTest() {
  g_flushed_once = false;
  g_last_flush = -1;
}

}  // extern "C"
