// The form window's procedure and its FormDlg_ senders: each message the frame takes is one row of
// a table (message -> handler); the handlers hand input to the front of the shown kind of screen
// (form_canvas_front.cpp, form_screen_front.cpp) and keep the frame's own state (form_frame.h).
#include "graphics/form_window.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "graphics/form_frame.h"
#include "host/clock.h"
#include "host/console.h"
#include "host/main_window.h"
#include "host/ui_posters.h"
#include "platform/screen.h"
#include "platform/sync.h"

namespace mivo::graphics {
namespace {

using namespace frame;

std::atomic<Hwnd> g_form_wnd{0};

// VM thread only.
int64_t g_last_flush = -1;
bool g_flushed_once = false;

std::u16string Cut(const uint16_t* chars, int32_t length, int32_t limit) {
  if (chars == nullptr || length <= 0) return u"";
  return std::u16string(reinterpret_cast<const char16_t*>(chars), size_t(std::min(length, limit)));
}

// The command list was handed over (rebuild flag): the soft keys follow it.
void CommandsChanged(Frame& f) {
  bool rebuilt = f.keys.SetScreenCommands(f.shown.commands);
  if (f.screen) {
    f.screen->SetIconRows(IconRowsFor(f.shown.commands));
    ScreenChanged();
    PaintBars();
  } else {
    // A menu that stays open over a Canvas may have lost rows: the Canvas paints again under it.
    if (rebuilt && f.canvas_menu_drawn && f.keys.menu_open() && OPL_ui_postRepaint(f.shown.owner) != 0) {
      WakeMainWindow();
    }
    CanvasMenuChanged();
  }
}

// A new size of the screen (on creation, and when the display turned: graphics/display_rotation.h).
void TakeScreenSize(Frame& f) {
  f.screen_width = platform::ScreenWidth();
  f.screen_height = platform::ScreenHeight();
  f.bar_height = BarHeight(f.screen_width);
}

// The high-level screen's viewport follows the content area (below the title and the ticker).
void FitScreenViewport(Frame& f) {
  int32_t y, h;
  ContentArea(&y, &h);
  f.screen->SetViewport(f.screen_width, h);
  ScreenChanged();
}

// --- the handlers, one a message: (frame, window, wParam, lParam) -> result

using Handler = LResult (*)(Frame& f, Hwnd hwnd, WParam wparam, LParam lparam);

LResult OnCreate(Frame& f, Hwnd hwnd, WParam, LParam) {
  f.hwnd = hwnd;
  TakeScreenSize(f);
  return 0;
}

LResult OnSize(Frame& f, Hwnd, WParam, LParam) {
  TakeScreenSize(f);
  if (f.screen) FitScreenViewport(f);
  PaintFrame();
  return 0;
}

LResult OnSetCurrent(Frame& f, Hwnd, WParam wparam, LParam lparam) {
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
    FitScreenViewport(f);
  } else {
    PublishScreenState();
  }
  return 1;
}

LResult OnInsertItem(Frame& f, Hwnd, WParam, LParam lparam) {
  const auto* r = reinterpret_cast<const PutRecord*>(lparam);
  if (f.screen && r != nullptr && r->desc != nullptr) {
    f.screen->Put(*r->desc, r->index, r->insert != 0);
    ScreenChanged();
  }
  return 0;
}

LResult OnDeleteItems(Frame& f, Hwnd, WParam wparam, LParam lparam) {
  if (f.screen) {
    f.screen->Delete(int32_t(wparam), int32_t(lparam));
    ScreenChanged();
  }
  return 1;
}

LResult OnScrollToItem(Frame& f, Hwnd, WParam wparam, LParam) {
  if (f.screen) {
    f.screen->FocusItem(int32_t(wparam));
    ScreenChanged();
  }
  return 0;
}

LResult OnItemCaret(Frame& f, Hwnd, WParam wparam, LParam) { return f.screen ? f.screen->Caret(int32_t(wparam)) : 0; }

LResult OnScroll(Frame& f, Hwnd, WParam wparam, LParam) {
  // Another screen may have replaced the Form meanwhile (the manager's, over a paused MIDlet).
  return f.screen && f.shown.kind == kKindForm && f.shown.owner == int32_t(wparam) ? f.screen->scroll() : -1;
}

LResult OnRestore(Frame& f, Hwnd, WParam wparam, LParam lparam) {
  if (f.screen && f.shown.kind == kKindForm && lparam != 0) {
    const auto* where = reinterpret_cast<const int32_t*>(lparam);
    f.screen->Restore(int32_t(wparam), where[0], where[1]);
    ScreenChanged();
  }
  return 1;
}

LResult OnChoiceRow(Frame& f, Hwnd, WParam wparam, LParam) { return f.screen ? f.screen->ChoiceRow(int32_t(wparam)) : -1; }

LResult OnCustomItem(Frame& f, Hwnd, WParam wparam, LParam lparam) {
  const auto* r = reinterpret_cast<const CustomItemRecord*>(lparam);
  if (f.screen && r != nullptr && r->op == kCustomTraverseAnswer &&
      f.screen->TraverseAnswer(int32_t(wparam), r->result, r->direction)) {
    ScreenChanged();
  }
  return 1;
}

LResult OnRepaint(Frame& f, Hwnd, WParam, LParam) {
  f.repaint_posted = false;
  if (f.screen) PaintFrame();
  return 0;
}

LResult OnAddCommand(Frame& f, Hwnd, WParam wparam, LParam lparam) {
  const auto* c = reinterpret_cast<const CommandInfo*>(lparam);
  // The table holds kMaxCommands entries: further commands are not shown on the soft keys.
  if (c != nullptr && int32_t(f.shown.commands.size()) < kMaxCommands) {
    CommandInfo kept = *c;
    ClampLabels(&kept);
    Update([&kept](FormState& s) { s.commands.push_back(kept); });
  }
  if (wparam != 0) CommandsChanged(f);
  return 1;
}

LResult OnRemoveCommand(Frame& f, Hwnd, WParam wparam, LParam lparam) {
  int32_t id = int32_t(lparam);
  Update([id](FormState& s) {
    if (id == 0) {
      s.commands.clear();
      return;
    }
    auto it = std::find_if(s.commands.begin(), s.commands.end(), [id](const CommandInfo& c) { return c.id == id; });
    if (it != s.commands.end()) s.commands.erase(it);
  });
  if (wparam != 0) CommandsChanged(f);
  return 1;
}

LResult OnReset(Frame& f, Hwnd, WParam, LParam) {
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
  return 1;
}

LResult OnSetTitle(Frame&, Hwnd, WParam, LParam lparam) {
  const auto* t = reinterpret_cast<const TextRecord*>(lparam);
  std::u16string title = t->chars == nullptr ? u"Java" : Cut(t->chars, t->length, INT32_MAX);
  Update([&title](FormState& s) { s.title = title; });
  PaintBars();
  return 1;
}

LResult OnSetTicker(Frame& f, Hwnd, WParam, LParam lparam) {
  bool had = f.shown.has_ticker;
  SetTicker(*reinterpret_cast<const TickerRecord*>(lparam));
  bool has = f.shown.has_ticker;
  if (f.screen && has != had) FitScreenViewport(f);
  if (!has) PaintFrame();
  PaintTicker();
  // A shown Canvas's area moves below the band or up into its place.
  if (IsCanvasKind(f.shown.kind) && has != had && !f.shown.full_screen) CanvasAreaChanged(f.shown.owner);
  return 1;
}

LResult OnSetFullScreenMessage(Frame&, Hwnd, WParam wparam, LParam lparam) {
  OnSetFullScreen(int32_t(wparam), lparam != 0);
  return 1;
}

LResult OnFlushMessage(Frame&, Hwnd, WParam, LParam lparam) { return OnFlush(reinterpret_cast<const FlushRecord*>(lparam)); }

LResult OnCreateItem(Frame&, Hwnd, WParam, LParam) { return 0; }  // the native screens and items come with the forms

LResult OnSync(Frame&, Hwnd, WParam, LParam lparam) {
  static_cast<platform::Event*>(reinterpret_cast<void*>(lparam))->Set();
  return 0;
}

LResult OnWidgetClock(Frame& f, Hwnd, WParam, LParam lparam) {
  std::unique_ptr<WidgetClockChange> change(reinterpret_cast<WidgetClockChange*>(lparam));
  TakeWidgetClock(change->clock);
  f.ticker_band.Rebase(change->base);
  f.gauge_stepped = change->base;
  return 0;
}

// Input goes to the front of the kind shown.
LResult OnKeyDownMessage(Frame& f, Hwnd hwnd, WParam wparam, LParam lparam) {
  if (IsCanvasKind(f.shown.kind)) OnKeyDown(hwnd, uint32_t(wparam), lparam);
  if (f.screen) OnScreenKeyDown(uint32_t(wparam), lparam);
  return 0;
}

LResult OnKeyUpMessage(Frame& f, Hwnd hwnd, WParam wparam, LParam lparam) {
  OnKeyUp(hwnd, uint32_t(wparam), lparam);
  if (f.screen && !f.keys.menu_open()) f.screen->OnKeyUp(uint32_t(wparam));
  return 0;
}

// A character beyond the 16-bit ones comes as two WM_CHARs, the halves of its surrogate pair, as
// the desktop's text input types it. The first half waits for the second, so that an editor takes
// the character whole or not at all and never holds half of one; a half without its other half is
// no character and goes nowhere.
LResult OnCharMessage(Frame& f, Hwnd, WParam wparam, LParam lparam) {
  const char16_t unit = char16_t(wparam & 0xFFFF);
  const char16_t high = f.high_surrogate;
  f.high_surrogate = 0;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    f.high_surrogate = unit;
    return 0;
  }
  const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
  if (low && high == 0) return 0;
  const std::u16string character = low ? std::u16string{high, unit} : std::u16string(1, unit);
  // A Canvas hears each unit as a key, as a MIDlet that builds its text from key codes wants.
  if (IsCanvasKind(f.shown.kind)) {
    for (char16_t u : character) OnChar(u, lparam);
  }
  if (f.screen && !f.keys.menu_open() && f.screen->OnChar(character, WasDown(lparam))) ScreenChanged();
  return 0;
}

LResult OnPenDown(Frame& f, Hwnd, WParam, LParam lparam) {
  if (IsCanvasKind(f.shown.kind)) OnCanvasPenDown(lparam);
  if (f.screen) OnScreenPen(int16_t(lparam & 0xFFFF), int16_t((lparam >> 16) & 0xFFFF));
  return 0;
}

LResult OnPenUp(Frame& f, Hwnd, WParam, LParam lparam) {
  if (f.menu_stroke) {
    OnMenuPenUp(lparam);
    f.pen_taken = false;
    return 0;
  }
  if (IsCanvasKind(f.shown.kind) && !f.pen_taken) PostPointer(lparam, host::kUiReleased);
  if (f.screen) OnScreenPenUp(lparam, false);
  f.pen_taken = false;
  return 0;
}

LResult OnPenMove(Frame& f, Hwnd, WParam, LParam lparam) {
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
}

LResult OnPaint(Frame& f, Hwnd, WParam, LParam) {
  if (IsCanvasKind(f.shown.kind) && OPL_ui_postRepaint(f.shown.owner) != 0) WakeMainWindow();
  return 0;
}

LResult OnTimer(Frame& f, Hwnd, WParam wparam, LParam) {
  if (wparam == kTickerTimer && StepTicker()) PaintTicker();
  if (wparam == kGaugeTimer) StepGauges();
  if (wparam == kContextHoldTimer) OnContextHold();
  if (wparam == kSoftKeyRepeatTimer && IsCanvasKind(f.shown.kind) && f.soft_key_held) {
    PostKey(f.held_soft_key, host::kUiRepeated);
  }
  return 0;
}

LResult OnActivate(Frame& f, Hwnd, WParam wparam, LParam lparam) {
  bool active = (wparam & 0xFFFF) != platform::kWaInactive;
  if (active) {
    OPL_ui_postUncovered(f.shown.owner);
  } else {
    OPL_ui_postCovered(f.shown.owner);
  }
  platform::SendMessage(host::MainWindow(), platform::kWmActivate, wparam, lparam);
  return 0;
}

LResult OnHelp(Frame&, Hwnd, WParam wparam, LParam lparam) {
  platform::SendMessage(host::MainWindow(), platform::kWmHelp, wparam, lparam);
  return 1;
}

LResult OnDestroy(Frame& f, Hwnd, WParam, LParam) {
  f.hwnd = 0;
  g_form_wnd = 0;
  return 0;
}

// Every message the frame takes; any other goes to the default handling.
struct Route {
  uint32_t message;
  Handler handle;
};
constexpr Route kRoutes[] = {
    {platform::kWmCreate, &OnCreate},
    {platform::kWmSize, &OnSize},
    {platform::kWmDestroy, &OnDestroy},
    {platform::kWmActivate, &OnActivate},
    {platform::kWmHelp, &OnHelp},
    {platform::kWmPaint, &OnPaint},
    {platform::kWmTimer, &OnTimer},
    {platform::kWmKeyDown, &OnKeyDownMessage},
    {platform::kWmKeyUp, &OnKeyUpMessage},
    {platform::kWmChar, &OnCharMessage},
    {platform::kWmLButtonDown, &OnPenDown},
    {platform::kWmLButtonUp, &OnPenUp},
    {platform::kWmMouseMove, &OnPenMove},
    {kWmFormSetCurrent, &OnSetCurrent},
    {kWmFormAddCommand, &OnAddCommand},
    {kWmFormRemoveCommand, &OnRemoveCommand},
    {kWmFormReset, &OnReset},
    {kWmFormCreate, &OnCreateItem},
    {kWmFormInsertItem, &OnInsertItem},
    {kWmFormScrollToItem, &OnScrollToItem},
    {kWmFormSetTicker, &OnSetTicker},
    {kWmFormCustomItem, &OnCustomItem},
    {kWmFormSetFullScreen, &OnSetFullScreenMessage},
    {kWmFormFlush, &OnFlushMessage},
    {kWmFormSetTitle, &OnSetTitle},
    {kWmFormSync, &OnSync},
    {kWmFormDeleteItems, &OnDeleteItems},
    {kWmFormItemCaret, &OnItemCaret},
    {kWmFormRepaint, &OnRepaint},
    {kWmFormWidgetClock, &OnWidgetClock},
    {kWmFormScroll, &OnScroll},
    {kWmFormRestore, &OnRestore},
    {kWmFormChoiceRow, &OnChoiceRow},
};

LResult FormWndProc(Hwnd hwnd, uint32_t message, WParam wparam, LParam lparam) {
  for (const Route& r : kRoutes) {
    if (r.message == message) return r.handle(TheFrame(), hwnd, wparam, lparam);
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

void SetWidgetClock(MillisClock clock) {
  // A running frame switches on its own thread and re-bases the ticker there in the same step: a
  // ticker step measured between the switch and the re-base would stall the text or jump it. The
  // base is the new clock's time now, so what it gains before the frame takes it still counts.
  Hwnd hwnd = g_form_wnd.load();
  if (hwnd != 0) {
    auto* change = new frame::WidgetClockChange{clock, clock != nullptr ? clock() : frame::Now()};
    if (platform::PostMessage(hwnd, kWmFormWidgetClock, 0, reinterpret_cast<LParam>(change))) return;
    delete change;
  }
  frame::TakeWidgetClock(clock);
}

bool CreateFormWindow() {
  if (g_form_wnd.load() != 0) return true;
  platform::RegisterWindowClass(kFormWindowClass, &FormWndProc);
  Hwnd hwnd = platform::CreateWindow(kFormWindowClass, "Java");
  if (hwnd == 0) return false;
  frame::Frame& f = frame::TheFrame();
  frame::Update([](FormState& s) {
    s = FormState{};
    s.title = u"Java";
  });
  f.soft_key_held = false;
  f.key_chars.clear();
  f.pending_vk = 0;
  f.last_pen_move = INT64_MIN / 2;
  f.screen.reset();
  f.keys = SoftKeys();
  f.repaint_posted = false;
  frame::PaintFrame();
  g_form_wnd = hwnd;
  return true;
}

void DestroyFormWindow() {
  Hwnd hwnd = g_form_wnd.exchange(0);
  if (hwnd != 0) platform::DestroyWindow(hwnd);
}

platform::Hwnd FormWindow() { return g_form_wnd.load(); }

FormState CurrentFormState() {
  std::lock_guard<std::mutex> lock(frame::StateMutex());
  return frame::TheFrame().shown;
}

bool PostPeerDump(const std::string& what) {
  FormState s = CurrentFormState();
  int32_t posted = 0;
  if (what == "maps") posted = OPL_ui_postDump(host::kUiDumpMaps, 0);
  if (what == "screen") posted = OPL_ui_postDump(host::kUiDumpScreen, s.owner);
  if (what == "item") posted = OPL_ui_postDump(host::kUiDumpItem, s.focused_item);
  if (posted != 0) frame::WakeMainWindow();
  return posted != 0;
}

}  // namespace mivo::graphics

using namespace mivo::graphics;
using namespace mivo::graphics::frame;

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
