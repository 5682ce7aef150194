// The form window's one frame (graphics/form_window.h), as its parts share it: the frame's
// state, the records the FormDlg_ senders build on their stack, and what the Canvas front
// (form_canvas_front.cpp: keys, characters, pen and flushes of a Canvas), the Screen front
// (form_screen_front.cpp: the same for a List, TextBox, Alert or Form) and the window procedure
// (form_window.cpp) call of each other and of the frame's own painting, soft keys and menus
// (form_frame.cpp). Internal to the form window; user-interface thread only, but for `shown`,
// which readers on other threads take under StateMutex() (Update writes it so).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "graphics/form_window.h"
#include "graphics/menu_painter.h"
#include "graphics/text.h"
#include "graphics/ticker_band.h"
#include "host/ui_posters.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace mivo::graphics::frame {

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
// WM_FORM_WIDGET_CLOCK's record (owned by the message): the new clock and its time when it was set.
struct WidgetClockChange {
  MillisClock clock;
  int64_t base;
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
  char16_t high_surrogate = 0;  // the first half of a surrogate pair typed, until its second comes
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

Frame& TheFrame();
// Guards TheFrame().shown for readers on other threads.
std::mutex& StateMutex();
template <typename F>
void Update(F change) {
  std::lock_guard<std::mutex> lock(StateMutex());
  change(TheFrame().shown);
}

// The clock of the flush throttle and the pen-move filter; the widget clock takes a new clock.
int64_t Now();
void TakeWidgetClock(MillisClock clock);

inline bool IsCanvasKind(int32_t kind) { return kind == kKindCanvas || kind == kKindGameCanvas; }
inline bool IsScreenKind(int32_t kind) { return kind >= kKindList && kind <= kKindForm; }
inline bool WasDown(LParam lparam) { return (lparam & (LParam(1) << 30)) != 0; }

// The frame (form_frame.cpp): areas, painting, the ticker band, the soft keys and menus.
int32_t IconRowsFor(const std::vector<CommandInfo>& commands);
void CanvasArea(int32_t* x, int32_t* y, int32_t* w, int32_t* h);
void ContentArea(int32_t* y, int32_t* h);
GlyphCache& Glyphs();
bool PopupModal();
void PaintBars();
void PaintTicker();
void PaintOpenMenu();
void PaintFrame();
void KeepTickerPosition();
bool StepTicker();
void SetTicker(const TickerRecord& r);
MenuPlace OpenMenuPlace();
void PublishScreenState();
void WakeMainWindow();
void Act(SoftKeyAction a);
bool MenuKey(uint32_t vk, int32_t repeat = 1);
void OnMenuPenDown(int32_t x, int32_t y);
void OnMenuPenUp(LParam lparam);

// The Screen front (form_screen_front.cpp): a List, TextBox, Alert or Form.
void PaintScreen();
void FollowGauges();
void StepGauges();
void ScreenChanged();
void OnScreenKeyDown(uint32_t vk, LParam lparam);
void OnScreenPen(int32_t x, int32_t y);
void OnScreenPenUp(LParam lparam, bool move);
void OnContextHold();

// The Canvas front (form_canvas_front.cpp): a Canvas or GameCanvas. OnKeyUp ends a held soft
// key's repeat on every kind of screen.
void CanvasMenuChanged();
void PostKey(int32_t code, int32_t action);
void PostPointer(LParam lparam, int32_t action);
void OnKeyDown(Hwnd hwnd, uint32_t vk, LParam lparam);
void OnKeyUp(Hwnd hwnd, uint32_t vk, LParam lparam);
void OnChar(WParam c, LParam lparam);
void OnCanvasPenDown(LParam lparam);
void OnSetFullScreen(int32_t handle, bool flag);
// The Canvas of that handle (0: none) has a new area (full-screen mode, a Ticker come or gone):
// it hears its size and paints again.
void CanvasAreaChanged(int32_t handle);
LResult OnFlush(const FlushRecord* r);

}  // namespace mivo::graphics::frame
