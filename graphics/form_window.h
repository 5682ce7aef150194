// The form window: the one native frame ("Mivo_NativeUI") that shows every screen of a MIDlet,
// owned by the user-interface thread. The VM thread reaches it only through the FormDlg_
// functions, each one synchronous SendMessage of a WM_FORM message, so the window's state is
// touched by the user-interface thread alone (except the flush throttle's last-flush time, which
// only the VM thread reads and writes).
//
// The headless front end keeps the screen as the RGB565 framebuffer of platform/screen.h: the
// frame draws its title bar and soft-key bar there, and WM_FORM_FLUSH copies a canvas's image
// into the canvas area. While a Canvas or GameCanvas is shown the frame turns keys, characters
// and pen input into UI upcall events for the shown displayable's handle (host/ui_posters.h) and
// nudges the main window after each, with a message that only wakes the VM's event loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/form_items.h"
#include "graphics/soft_keys.h"
#include "graphics/ticker_band.h"
#include "platform/window.h"

namespace mivo::graphics {

constexpr char kFormWindowClass[] = "Mivo_NativeUI";

// The WM_FORM family (WM_APP + 0x67 .. 0x81).
enum : uint32_t {
  kWmFormSetCurrent = platform::kWmApp + 0x67,
  kWmFormList = platform::kWmApp + 0x68,
  kWmFormAlert = platform::kWmApp + 0x69,
  kWmFormTextBox = platform::kWmApp + 0x6a,
  kWmFormAddCommand = platform::kWmApp + 0x6b,
  kWmFormRemoveCommand = platform::kWmApp + 0x6c,
  kWmFormReset = platform::kWmApp + 0x6d,
  kWmFormCreate = platform::kWmApp + 0x6e,
  kWmFormInsertItem = platform::kWmApp + 0x6f,     // puts an item: inserted or in place of its old description
  kWmFormScrollToItem = platform::kWmApp + 0x70,   // focuses an item and brings it into view
  kWmFormSetTicker = platform::kWmApp + 0x74,
  kWmFormCustomItem = platform::kWmApp + 0x7a,     // a CustomItem's operation (traversal answer)
  kWmFormSetFullScreen = platform::kWmApp + 0x7d,
  kWmFormFlush = platform::kWmApp + 0x7e,
  kWmFormSetItemLayout = platform::kWmApp + 0x81,
  kWmFormSetTitle = platform::kWmApp + 0x90,  // the frame's window text (WM_SETTEXT on the phone)
  kWmFormSync = platform::kWmApp + 0x91,      // posted with a platform::Event* that the frame sets
  kWmFormDeleteItems = platform::kWmApp + 0x92,  // index, count
  kWmFormItemCaret = platform::kWmApp + 0x93,    // an editor's caret
  kWmFormRepaint = platform::kWmApp + 0x94,      // posted by the frame to itself: draws a changed screen once
  kWmFormWidgetClock = platform::kWmApp + 0x95,  // posted by SetWidgetClock: the new clock and its base
  kWmFormScroll = platform::kWmApp + 0x96,       // the scroll position of the Form of a handle (-1: not shown)
  kWmFormRestore = platform::kWmApp + 0x97,      // a Form shown again: its focused item, its scroll
  kWmFormChoiceRow = platform::kWmApp + 0x98,    // the highlighted row of a choice
};

// Displayable kinds of WM_FORM_SET_CURRENT.
enum DisplayableKind : int32_t {
  kKindNone = 0,
  kKindList = 1,
  kKindTextBox = 2,
  kKindAlert = 3,
  kKindForm = 4,
  kKindCanvas = 5,
  kKindGameCanvas = 6,
};

constexpr int32_t kFlushIntervalMillis = 40;      // flushes reach the screen at most this often
constexpr int32_t kPenMoveIntervalMillis = 40;    // pen moves forwarded at most this often
constexpr uint32_t kSoftKeyRepeatTimer = 5000;
constexpr uint32_t kSoftKeyRepeatMillis = 150;
// On the application manager's screens a press held this long opens the context menu.
constexpr uint32_t kContextHoldTimer = 4370;
constexpr uint32_t kContextHoldMillis = 600;
// The ticker band's steps (graphics/ticker_band.h).
constexpr uint32_t kTickerTimer = 713;
// A CONTINUOUS_RUNNING gauge on a high-level screen moves one animation frame every
// kGaugeStepMillis of the widget clock.
constexpr uint32_t kGaugeTimer = 714;
constexpr int32_t kGaugeStepMillis = 200;
// The soft-key command list: at most this many entries (labels cut by ClampLabel).
constexpr int32_t kMaxCommands = 20;
// The height of the title bar and of the soft-key bar alike on a screen of the given width.
constexpr int32_t BarHeight(int32_t screen_width) { return screen_width <= 320 ? 26 : 52; }

// The clock of the flush throttle and the pen-move filter, in milliseconds (null: the host's
// OPL_time_getMillis). Tests set a fake one.
using MillisClock = int64_t (*)();
void SetFormClock(MillisClock clock);
// The clock of the widgets' animations (the ticker); null: the form clock. A scripted run
// (headless, or a companion playing a script) sets one that advances only with the script's
// waits, so its pictures are the same on every run. Any thread; while the frame exists the clock
// changes on its thread, in order with the messages posted before, and a shown ticker's steps are
// counted on the new clock from its time at this call.
void SetWidgetClock(MillisClock clock);
// The widget clock's time now.
int64_t WidgetNow();

// The pixels of an image to flush (read from the Java Image on the VM thread; the pixel block
// lives outside the Java heap, and the VM thread waits in the send while the frame copies).
struct FlushImage {
  const uint16_t* pixels = nullptr;
  int32_t stride = 0;  // bytes per row
  int32_t width = 0;
  int32_t height = 0;
};

// User-interface thread: creates the frame (once) and paints its empty screen; destroys it.
bool CreateFormWindow();
void DestroyFormWindow();
platform::Hwnd FormWindow();

// What the frame shows, for tests and the peer dump (user-interface thread, or after a send).
struct FormState {
  int32_t kind = kKindNone;
  int32_t owner = 0;  // native handle of the displayable that owns the soft keys
  bool full_screen = false;
  std::u16string title;
  bool has_ticker = false;
  std::u16string ticker;     // as shown: line feeds as spaces
  int32_t ticker_offset = 0;  // the text's left edge from the band's left
  std::vector<CommandInfo> commands;
  // The soft keys as shown; the innermost open menu's items, its highlighted row and how many
  // levels are open (0: no menu); on a high-level screen the focused item.
  std::u16string left_key;
  bool left_greyed = false;
  std::u16string right_key;
  std::vector<MenuItem> menu;
  int32_t menu_row = -1;
  int32_t menu_depth = 0;
  int32_t focused_item = 0;
  int32_t scroll = 0;
};
FormState CurrentFormState();

// Posts the VM's debug dump of the peer maps ("maps"), of the shown screen ("screen") or of the
// focused item ("item"); false when no display takes UI events. Any thread.
bool PostPeerDump(const std::string& what);

}  // namespace mivo::graphics

// The FormDlg_ API: VM thread. Each asserts that the frame exists and sends one message.
extern "C" {
int32_t FormDlg_setCurrent(int32_t handle, int32_t kind);
int32_t FormDlg_reset();
int32_t FormDlg_addCommand(const mivo::graphics::CommandInfo* command, int32_t rebuild);
// id 0 removes every command.
int32_t FormDlg_removeCommand(int32_t id, int32_t rebuild);
int32_t FormDlg_removeAllCommands();
// A null title shows "Java".
int32_t FormDlg_setTitle(const uint16_t* chars, int32_t length);
// The ticker band's text and the id of the Ticker that shows it; a null text removes the band. A
// new band continues the Ticker's kept position (or starts at the right edge); a new text on a
// band starts again at the right edge.
int32_t FormDlg_setTicker(const uint16_t* chars, int32_t length, int32_t ticker_id);
int32_t FormDlg_setFullScreen(int32_t handle, int32_t flag);
// Throttled: at most one flush reaches the frame every 40 ms; a flush within that time is
// dropped and the main window's wake timer armed for the end of the interval.
int32_t FormDlg_flush(const mivo::graphics::FlushImage* image, int32_t x, int32_t y, int32_t width, int32_t height);
int32_t FormDlg_screenWidth();
int32_t FormDlg_screenHeight();
int32_t FormDlg_displayableWidth();
int32_t FormDlg_displayableHeight(int32_t full_screen);
// The items of the shown high-level screen (graphics/form_items.h).
int32_t FormDlg_putItem(const mivo::graphics::ItemDesc* desc, int32_t index, int32_t insert);
int32_t FormDlg_deleteItems(int32_t index, int32_t count);
int32_t FormDlg_focusItem(int32_t handle);
int32_t FormDlg_itemCaret(int32_t handle);
int32_t FormDlg_formScroll(int32_t handle);
int32_t FormDlg_restoreForm(int32_t focus_handle, int32_t scroll, int32_t row);
int32_t FormDlg_choiceRow(int32_t handle);
// A CustomItem's answer to the traversal the frame posted (result 0: the focus moves on).
int32_t FormDlg_customItemTraverse(int32_t handle, int32_t result, int32_t direction);
int32_t FormDlg_contentWidth();
int32_t FormDlg_contentHeight(int32_t ticker);
// The last time a flush was sent, -1 before the first (tests).
int64_t FormDlg_lastFlushTime();
void FormDlg_resetThrottleForTest();
}
