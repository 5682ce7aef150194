// The form window's frame (graphics/form_frame.h): its state, the areas of the screen it lays out,
// its title and soft-key bars, the ticker band, and the soft keys and menus both fronts share.
#include "graphics/form_frame.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "graphics/command_label.h"
#include "graphics/frame_paint.h"
#include "graphics/text_fit.h"
#include "host/clock.h"
#include "host/main_window.h"
#include "host/properties.h"

namespace mivo::graphics {
namespace frame {
namespace {

Frame g_frame;
std::mutex g_state_mu;
std::atomic<MillisClock> g_clock{nullptr};
std::atomic<MillisClock> g_widget_clock{nullptr};

// Text into the screen: a band of the screen's width, the left text at the left edge and the
// right text at the right edge. A title (left_is_title) that runs from the right stands at the
// right edge instead, as its readers expect; a soft key's label stays over its key.
void DrawBand(int32_t bar_y, int32_t h, Pixel background, Pixel ink, const std::u16string& left,
              const std::u16string& right, Pixel left_ink, bool left_is_title) {
  Frame& f = TheFrame();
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
    // A text too long for the band is cut at its logical end with an ellipsis, so a long title
    // shows that it goes on; a right-to-left one, which begins at its right end, then fills the
    // band from the right (its ellipsis at the left).
    const std::u16string shown = FitWithEllipsis(*f.glyphs, spec, left, w - 8);
    const auto* chars = reinterpret_cast<const uint16_t*>(shown.data());
    const int32_t n = int32_t(shown.size());
    if ((left_is_title || shown != left) && RunsRightToLeft(chars, n)) {
      f.glyphs->DrawText(c, spec, w - 4, text_y, kTop | kRight, chars, n);
    } else {
      f.glyphs->DrawText(c, spec, 4, text_y, kTop | kLeft, chars, n);
    }
    c.pixel = ink;
  }
  if (!right.empty()) {
    f.glyphs->DrawText(c, spec, w - 4, text_y, kTop | kRight, reinterpret_cast<const uint16_t*>(right.data()),
                       int32_t(right.size()));
  }
  band.BlitTo(0, bar_y);
}

void DrawBarText(int32_t bar_y, Pixel background, Pixel ink, const std::u16string& left, const std::u16string& right,
                 Pixel left_ink, bool left_is_title = false) {
  DrawBand(bar_y, TheFrame().bar_height, background, ink, left, right, left_ink, left_is_title);
}

std::u16string LeftKeyLabel() { return PopupModal() ? u"" : TheFrame().keys.LeftLabel(); }

std::u16string RightKeyLabel() { return PopupModal() ? u"Cancel" : TheFrame().keys.RightLabel(); }

// The soft keys' labels as the bar draws them: the right one within half the bar, the left one in
// what the right one leaves (a gap between them); each its long label where that fits, a cut one
// ending in an ellipsis.
void FitKeyLabels(std::u16string* left, std::u16string* right) {
  Frame& f = TheFrame();
  FontSpec spec;
  const int32_t gap = 8, room = f.screen_width - 8;
  bool modal = PopupModal();
  *right = FitCommandLabel(Glyphs(), spec, modal ? u"" : f.keys.RightLongLabel(), RightKeyLabel(), room / 2 - gap / 2);
  int32_t right_extent = 0, advances = 0;
  Glyphs().TextWidth(spec, reinterpret_cast<const uint16_t*>(right->data()), int32_t(right->size()), &right_extent,
                      &advances);
  int32_t left_room = right->empty() ? room : room - right_extent - gap;
  *left = FitCommandLabel(Glyphs(), spec, modal ? u"" : f.keys.LeftLongLabel(), LeftKeyLabel(), left_room);
}

}  // namespace

Frame& TheFrame() { return g_frame; }
std::mutex& StateMutex() { return g_state_mu; }

int64_t Now() {
  MillisClock c = g_clock.load();
  return c != nullptr ? c() : OPL_time_getMillis();
}

void TakeWidgetClock(MillisClock clock) { g_widget_clock = clock; }

// The application manager's screens (marked by a command of kManagerMarkerPriority) show their
// IMPLICIT lists with rows of the icon size.
int32_t IconRowsFor(const std::vector<CommandInfo>& commands) {
  static const int32_t size = AmsIconRowHeight(host::GetProperty("microedition.ams.iconsize"));
  for (const CommandInfo& c : commands) {
    if (c.priority == kManagerMarkerPriority) return size;
  }
  return 0;
}

// The area a Canvas paints in, in screen coordinates: between the bars, below the ticker band
// when it has a Ticker (a full-screen Canvas shows neither).
void CanvasArea(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
  const Frame& f = TheFrame();
  *x = 0;
  if (f.shown.full_screen) {
    *y = 0;
    *w = f.screen_width;
    *h = f.screen_height;
  } else {
    const int32_t ticker = f.shown.has_ticker ? kTickerBandHeight : 0;
    *y = f.bar_height + ticker;
    *w = f.screen_width;
    *h = f.screen_height - 2 * f.bar_height - ticker;
  }
}

GlyphCache& Glyphs() {
  Frame& f = TheFrame();
  if (!f.glyphs) f.glyphs = std::make_unique<GlyphCache>();
  return *f.glyphs;
}

// An open POPUP is modal: the soft keys offer only its cancel (the right key) and the left key
// does nothing, so that no command of the screen underneath fires while it is open.
bool PopupModal() { return TheFrame().screen && TheFrame().screen->OpenPopupFocused(); }

// The title bar and soft-key bar (hidden in full-screen mode).
void PaintBars() {
  const Frame& f = TheFrame();
  if (f.shown.full_screen) return;
  DrawBarText(0, kTitleBarPixel, kTitleTextPixel, f.shown.title, u"", kTitleTextPixel, true);
  std::u16string left, right;
  FitKeyLabels(&left, &right);
  DrawBarText(f.screen_height - f.bar_height, kSoftKeyBarPixel, kSoftKeyTextPixel, left, right,
              f.keys.LeftGreyed() ? kGreyedTextPixel : kSoftKeyTextPixel);
}

// The ticker band above the content, its text at the scroll position.
void PaintTicker() {
  const Frame& f = TheFrame();
  if (!f.shown.has_ticker || f.shown.full_screen || f.screen_width <= 0) return;
  PaintTickerBand(Glyphs(), f.screen_width, f.bar_height, f.shown.ticker, f.shown.ticker_offset);
}

// The band's position kept for the next screen that shows the Ticker.
void KeepTickerPosition() {
  Frame& f = TheFrame();
  if (f.shown.has_ticker) f.ticker_band.Keep(f.shown.ticker_offset);
}

// The steps of the ticker's text due by the widget clock; true when it moved.
bool StepTicker() {
  Frame& f = TheFrame();
  if (!f.shown.has_ticker) return false;
  int32_t offset = f.shown.ticker_offset;
  if (!f.ticker_band.Step(WidgetNow(), f.screen_width, &offset)) return false;
  Update([offset](FormState& s) { s.ticker_offset = offset; });
  KeepTickerPosition();
  return true;
}

// WM_FORM_SET_TICKER: a null text removes the band; a text makes a band (continuing the Ticker's
// kept position, else from the edge it enters at) or restarts the one shown at that edge.
void SetTicker(const TickerRecord& r) {
  Frame& f = TheFrame();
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
  f.ticker_band.Start(r.ticker_id, text, Glyphs(), WidgetNow());
  const int32_t entry = f.ticker_band.Entry(f.screen_width);
  int32_t offset = f.shown.has_ticker ? entry : f.ticker_band.KeptPosition(r.ticker_id, entry);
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
  const Frame& f = TheFrame();
  int32_t ticker = f.shown.has_ticker ? kTickerBandHeight : 0;
  *y = f.bar_height + ticker;
  *h = f.screen_height - 2 * f.bar_height - ticker;
}

// Where the open menu stands: over the content area of a high-level screen, over the canvas area
// of a Canvas (the whole screen in full-screen mode).
MenuPlace OpenMenuPlace() {
  Frame& f = TheFrame();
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

void PaintOpenMenu() { PaintMenu(TheFrame().keys.open_menu(), OpenMenuPlace(), Glyphs()); }

void PaintFrame() {
  Frame& f = TheFrame();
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

// What the tests and the peer dump read of a high-level screen (the gauge timer follows it).
void PublishScreenState() {
  Frame& f = TheFrame();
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

// The nudge after every posted event: a wake of the VM's event loop, never a key.
void WakeMainWindow() { platform::PostMessage(host::MainWindow(), host::kWmHostWake, 0, 0); }

void PostingEvents::Wake(int32_t posted) {
  if (posted != 0) WakeMainWindow();
}

// A soft key or menu choice: the command goes to the VM as the screen's or the focused item's.
void Act(SoftKeyAction a) {
  Frame& f = TheFrame();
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
bool MenuKey(uint32_t vk, int32_t repeat) {
  Frame& f = TheFrame();
  if (!f.keys.menu_open()) return false;
  switch (vk) {
    // A held arrow moves one row a repeat.
    case platform::kVkUp:
      for (int32_t i = 0; i < std::max(repeat, 1); ++i) Act(f.keys.MenuUp());
      break;
    case platform::kVkDown:
      for (int32_t i = 0; i < std::max(repeat, 1); ++i) Act(f.keys.MenuDown());
      break;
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
  Frame& f = TheFrame();
  f.menu_stroke = true;
  f.menu_press = HitMenu(f.keys.open_menu(), OpenMenuPlace(), Glyphs(), x, y);
  if (f.menu_press.level < 0) Act(f.keys.CloseMenu());
}

// The lift of the menu's stroke: on the row it was pressed on, that row is tapped (a command is
// chosen, a sub-menu opens); elsewhere nothing happens, as a tap on a screen that became a drag.
void OnMenuPenUp(LParam lparam) {
  Frame& f = TheFrame();
  f.menu_stroke = false;
  if (f.menu_press.level < 0 || f.menu_press.row < 0 || !f.keys.menu_open()) return;
  MenuHit lift = HitMenu(f.keys.open_menu(), OpenMenuPlace(), Glyphs(), int16_t(lparam & 0xFFFF),
                         int16_t((lparam >> 16) & 0xFFFF));
  if (lift.level != f.menu_press.level || lift.row != f.menu_press.row) return;
  Act(f.keys.TapMenu(size_t(lift.level), lift.row));
}

}  // namespace frame

void SetFormClock(MillisClock clock) { frame::g_clock = clock; }

int64_t WidgetNow() {
  MillisClock c = frame::g_widget_clock.load();
  return c != nullptr ? c() : frame::Now();
}

}  // namespace mivo::graphics
