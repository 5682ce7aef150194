// The retained widgets of the high-level screens: a Form's items, a List, a TextBox and the
// parts of an Alert, laid out, focused, scrolled and drawn with the raster engine and the
// compiled-in fonts, so that every screenshot is the same on every run.
//
// The VM thread never hands the widgets a Java object: the peer natives build an ItemDesc (plain
// values, texts and reference-counted copies of image pixels) and the form window passes it on
// during its send. A screen keeps the descriptions and the user's state (focus, caret, the
// highlighted row) and reports the user's changes through FormEvents, which the form window
// turns into UI upcall events. Only the user-interface thread touches a FormScreen; tests drive
// one alone. The screen (form_items.cpp) holds the list, the layout, the focus and the scrolling;
// each family of items measures, paints and takes keys in a file of its own (form_family.h).
//
// Item descriptions: words 0..3 are the current layout, the locked preferred width and height
// (-1 unlocked) and the default command id (0 none); the kind's own words follow, and texts[0] is
// the label. Kind by kind (the Java side, lcdui's ScreenContent, writes the same layout; the kind
// numbers come from graphics/item_kinds.def):
//   kString     words: appearance, font word (-1 default)       texts: label, text
//   kImage      words: appearance                               texts: label, alternate text; images: the image
//   kSpacer     words: minimum width, minimum height
//   kTextField  words: maximum size, constraints                texts: label, text
//   kTextBox    as kTextField (fills the screen)
//   kGauge      words: interactive, maximum (-1 INDEFINITE), value
//   kChoice     words: choice type, fit policy, selected index, then one selected flag per element
//               texts: label, then one per element; images: one per element (or none)
//   kList       as kChoice (fills the screen)
//   kDate       words: mode (1 DATE, 2 TIME, 3 DATE_TIME), set flag, time high word, low word, zone offset
//   kCustom     words: content width, content height             images: the content
#pragma once

#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "graphics/blit.h"
#include "graphics/image_buffer.h"
#include "graphics/item_kinds.h"  // generated from graphics/item_kinds.def
#include "graphics/render_context.h"
#include "graphics/soft_keys.h"
#include "graphics/text.h"

namespace mivo::graphics {

// Words of every description, then the first word of a kind's own.
enum ItemWord : size_t {
  kWordLayout = 0,
  kWordPreferredWidth = 1,
  kWordPreferredHeight = 2,
  kWordDefaultCommand = 3,
  kWordOwn = 4,
};

// MIDP Item layout bits the widgets read.
enum LayoutBits : int32_t {
  kLayoutLeft = 1,
  kLayoutRight = 2,
  kLayoutCenter = 3,
  kLayoutTop = 0x10,
  kLayoutBottom = 0x20,
  kLayoutVCenter = 0x30,
  kLayoutNewlineBefore = 0x100,
  kLayoutNewlineAfter = 0x200,
  kLayoutShrink = 0x400,
  kLayoutExpand = 0x800,
  kLayoutVShrink = 0x1000,
  kLayoutVExpand = 0x2000,
};

// The states of an INDEFINITE gauge (its value), and the frames its animation goes round.
enum GaugeState : int32_t { kGaugeContinuousIdle = 0, kGaugeIncrementalIdle = 1, kGaugeContinuousRunning = 2,
                            kGaugeIncrementalUpdating = 3 };
constexpr int32_t kGaugeFrames = 8;

// Choice types and appearance modes.
enum ChoiceType : int32_t { kChoiceExclusive = 1, kChoiceMultiple = 2, kChoiceImplicit = 3, kChoicePopup = 4 };
enum Appearance : int32_t { kAppearancePlain = 0, kAppearanceHyperlink = 1, kAppearanceButton = 2 };

// A copy of an image's pixels that the widgets own together: it lives as long as the last
// description that names it, whatever becomes of the Java Image.
struct RetainedImage {
  ImageBuffer record{};
  std::vector<Pixel> pixels;
  std::vector<uint8_t> alpha;
  ImageView View() const { return ImageView{&record, alpha.empty() ? nullptr : alpha.data()}; }
};
using ImageRef = std::shared_ptr<const RetainedImage>;
// Null for an image without pixels.
ImageRef RetainImage(ImageView view);

struct ItemDesc {
  int32_t handle = 0;
  int32_t kind = 0;
  std::vector<int32_t> words;
  std::vector<std::u16string> texts;
  std::vector<ImageRef> images;
  std::vector<CommandInfo> commands;

  int32_t Word(size_t i, int32_t otherwise = 0) const { return i < words.size() ? words[i] : otherwise; }
  const std::u16string& Text(size_t i) const;
  ImageRef Image(size_t i) const { return i < images.size() ? images[i] : nullptr; }
  int32_t layout() const { return Word(kWordLayout); }
};

// What the widgets tell the VM (the form window posts them as UI upcall events).
class FormEvents {
 public:
  virtual ~FormEvents() = default;
  virtual void Focus(int32_t owner, int32_t item) = 0;
  virtual void ItemCommand(int32_t item, int32_t id) = 0;
  virtual void TextBoxText(int32_t screen, const std::u16string& text) = 0;
  virtual void ListSelect(int32_t list, int32_t index, bool selected) = 0;
  virtual void ListFocus(int32_t list, int32_t index) = 0;
  virtual void TextFieldText(int32_t item, const std::u16string& text) = 0;
  virtual void DateChanged(int32_t item, int64_t millis) = 0;
  virtual void GaugeValue(int32_t item, int32_t value) = 0;
  virtual void ChoiceSelect(int32_t item, int32_t index, bool selected) = 0;
  virtual void CustomKey(int32_t item, int32_t code, int32_t action) = 0;
  virtual void CustomPointer(int32_t item, int32_t x, int32_t y, int32_t action) = 0;
  // values: direction, viewport width and height, then the visible rectangle x, y, w, h.
  virtual void CustomTraverse(int32_t item, const int32_t values[7]) = 0;
  virtual void CustomTraverseOut(int32_t item) = 0;
  // A CustomItem came into the viewport (in true) or left it.
  virtual void CustomInView(int32_t item, bool in) = 0;
};

// Traversal directions of a CustomItem (MIDP Canvas game actions).
enum TraverseDirection : int32_t { kTraverseNone = 0, kTraverseUp = 1, kTraverseLeft = 2, kTraverseRight = 5,
                                   kTraverseDown = 6 };

struct Box {
  int32_t x = 0, y = 0, w = 0, h = 0;
  int32_t right() const { return x + w; }
  int32_t bottom() const { return y + h; }
};

// Sizes of the widgets (pixels).
constexpr int32_t kFormMargin = 3;
constexpr int32_t kScrollBarWidth = 4;
constexpr int32_t kItemGap = 2;
constexpr int32_t kGaugeHeight = 14;
constexpr int32_t kMarkSize = 11;
// The tallest an item's body is laid out, whatever height a MIDlet locks or a Spacer asks for:
// a hundred screens, so that the rows of a Form of such items add up inside the int range.
constexpr int32_t kMaxItemHeight = 1 << 15;

// The width items are laid out in on a screen of the given width.
constexpr int32_t FormLayoutWidth(int32_t screen_width) { return screen_width - 2 * kFormMargin - kScrollBarWidth; }

// One widget: the description, the user's state and where the layout put it (content
// coordinates: y grows down the whole form, the viewport shows [scroll, scroll + height)). The
// user's state is the family's own (state holds the one of the widget's kind); the highlighted
// row and the rows of a choice or list are the screen's too, which keeps the row in view and hits
// the rows with the pen.
struct Widget {
  // TextField, TextBox: the text being edited and the caret in it.
  struct Editor {
    std::u16string text;
    size_t caret = 0;
  };
  // Gauge: the value (an INDEFINITE one's: its GaugeState) and the animation frame of an
  // INDEFINITE one, 0..kGaugeFrames - 1.
  struct Gauge {
    int32_t value = 0;
    int32_t frame = 0;
  };
  // DateField: the time (UTC milliseconds) and whether it is set; the part the open picker
  // changes (DatePart, -1 while it is closed) and the date when it opened, put back by Back.
  struct Date {
    int64_t date = 0;
    bool set = false;
    int32_t part = -1;
    int64_t before = 0;
    bool set_before = false;
  };
  // ChoiceGroup, List: the selected flags and whether a POPUP is open.
  struct Choice {
    std::vector<uint8_t> selected;
    bool popup_open = false;
    // The width of the elements' images as they show (the widest one's; 0 without images):
    // every row's text starts after it, so rows with images of mixed sizes, or none, align.
    int32_t image_column = 0;
  };
  // CustomItem: the pressed key code, released with the next key up; inside the viewport, as
  // last reported.
  struct Custom {
    int32_t pending_key = 0;
    bool in_view = false;
  };

  ItemDesc desc;
  // A StringItem's text as it shows, [text_from, text_to) of texts[1]: a line end that ends the
  // row and one that starts it are row breaks, not empty lines (the layout sets them).
  size_t text_from = 0;
  size_t text_to = SIZE_MAX;
  Box bounds;            // the label and the body
  Box body;              // the control itself
  int32_t row = 0;       // the highlighted element (choices, lists)
  std::vector<Box> rows;  // a choice's rows, in content coordinates
  std::variant<std::monostate, Editor, Gauge, Date, Choice, Custom> state;
  // The measured sizes (bounds and body), kept until the item changes or the width does, and
  // the rows relative to the body: a layout only places them.
  int32_t measured_width = -1;
  Box natural_bounds, natural_body;
  // The least height of the bounds: the label and the body as the family measured it, below a
  // taller locked preferred height (a row of VSHRINK items may hold the item to it).
  int32_t minimum_height = 0;
  std::vector<Box> natural_rows;

  bool Focusable() const;
  std::u16string ShownText() const;
  bool FillsScreen() const { return desc.kind == kItemList || desc.kind == kItemTextBox; }
  // The family's state; only the family of the widget's kind asks for its own.
  template <class S> S& As() { return std::get<S>(state); }
  template <class S> const S& As() const { return std::get<S>(state); }
};

// The families' side of the screen (form_family.h).
struct ItemContext;
struct KeyOutcome;

class FormScreen {
 public:
  // kind: the displayable kind of the frame (1 List, 2 TextBox, 3 Alert, 4 Form); owner: the
  // screen's native handle; events: borrowed, must outlive the screen.
  FormScreen(int32_t kind, int32_t owner, FormEvents* events);

  int32_t kind() const { return kind_; }
  int32_t owner() const { return owner_; }

  // The viewport (the content area's size); lays out again. A new size (the phone turned, a
  // ticker came or went) keeps the focused item in view: where it stood in the viewport when it
  // showed, else scrolled to; a List's highlighted row and a TextBox's caret likewise.
  void SetViewport(int32_t width, int32_t height);
  // An item inserted at index, or in place of the one with the same handle (insert false).
  void Put(ItemDesc desc, int32_t index, bool insert);
  // count items from index on (clamped to the items there are).
  void Delete(int32_t index, int32_t count);
  // Gives the item the focus and brings it into view.
  void FocusItem(int32_t handle);
  // The highlighted row of the choice of that handle; -1 for another item.
  int32_t ChoiceRow(int32_t handle) const;
  // A Form shown again as the user left it: the item of focus_handle (0: none) focused, with row
  // highlighted when it is a choice (-1: its selection), the content scrolled to scroll (held
  // inside it), whether that shows the item or not.
  void Restore(int32_t focus_handle, int32_t scroll, int32_t row);
  int32_t Caret(int32_t handle) const;

  // Keys: a virtual key (Up, Down, Left, Right, Return, Action, Back), a character. True when
  // the screen changed and must be drawn again. repeat: the key's repeat count (an interactive
  // gauge steps by it); held: the key was already down (a CustomItem hears keyRepeated). taken,
  // when given, tells whether the focused item used the key (Backspace in an editor, Back in an
  // open POPUP): a back key it did not use is the screen's BACK command.
  bool OnKey(uint32_t vk, int32_t repeat = 1, bool held = false, bool* taken = nullptr);
  bool OnKeyUp(uint32_t vk);
  bool OnChar(char16_t c, bool held = false) { return OnChar(std::u16string(1, c), held); }
  // One character: a unit, or the two halves of a surrogate pair (an editor takes both or none).
  bool OnChar(const std::u16string& character, bool held = false);
  // A CustomItem's answer to a traversal the screen posted (result 0: it let the focus go, which
  // then moves on in the direction of the arrow key that asked).
  bool TraverseAnswer(int32_t handle, int32_t result, int32_t direction);
  // A pen stroke: the press at (x, y) of the viewport, the moves, the lift. A stroke acts at the
  // lift, and only when it stayed within a few pixels of its press (a tap): the item under the
  // press takes the focus and acts as Select would on it (a choice's or list's row, a closed
  // popup opens, a gauge takes the value under the pen); a stroke that went further only drags
  // the content with the pen. With highlight set the press itself focuses the item and highlights
  // the row under it (the manager's screens, where holding the pen opens that row's context
  // menu). A stroke that begins on a CustomItem's content goes to it whole (item coordinates). A press on
  // the scroll bar (when the content is taller than the viewport) grabs the thumb, or pages up or
  // down above or below it. While a POPUP is open a tap on one of its rows chooses it and a tap
  // anywhere else cancels it. True when the screen changed.
  bool OnPen(int32_t x, int32_t y, bool highlight = false);
  bool OnPenMove(int32_t x, int32_t y);
  bool OnPenUp(int32_t x, int32_t y);
  // The stroke under way may still become a tap; CancelTap makes its lift do nothing (the hold
  // that opened a context menu).
  bool PenTapPending() const { return pen_tap_; }
  void CancelTap() { pen_tap_ = false; }
  // A POPUP is open (modal: it keeps the keys and the pen until chosen or cancelled), and its
  // cancel, as Back: closed with the selection it had. False when none is open.
  bool OpenPopupFocused() const;
  bool CancelPopup();

  // Draws the viewport into c (whose origin is the viewport's top left).
  void Paint(RenderContext& c);

  // The focused widget (-1: none) and the commands it offers (handle 0: none).
  int32_t focus() const { return focus_; }
  int32_t FocusedHandle() const;
  std::vector<CommandInfo> FocusedCommands() const;

  int32_t scroll() const { return scroll_; }
  int32_t content_height() const { return content_height_; }
  int32_t viewport_height() const { return height_; }
  const std::vector<Widget>& widgets() const { return widgets_; }

  // A CONTINUOUS_RUNNING gauge is on the screen (its animation wants the clock).
  bool HasRunningGauge() const;
  // Moves the running gauges' animation on by steps frames; true when one moved.
  bool AnimateGauges(int64_t steps);

  // Scrolls by delta, held inside the content (form scroll of the arrow-key navigation).
  void ScrollBy(int32_t delta);
  // The clock of date fields that have no date yet (tests set a fixed one).
  void SetNow(int64_t (*now)()) { now_ = now; }
  // Rows of an IMPLICIT List of the application manager's screens: size pixels high (0: rows as
  // their text and image need), each element's image stretched into a square of that side.
  void SetIconRows(int32_t size);

 private:
  void Layout();
  void Measure(Widget& w, int32_t width) const;
  // The height of the row of widgets [first, end), each fitted to it (VSHRINK, VEXPAND).
  int32_t FitRowHeight(size_t first, size_t end);
  int32_t NextFocusable(int32_t from, int32_t step) const;
  void SetFocus(int32_t index);
  bool Navigate(bool down);
  // Carries out what a family's key or pen handling asks of the screen; true when it changed.
  bool Apply(Widget& w, const KeyOutcome& outcome);
  // What the widget families see of the screen.
  ItemContext Context() const;
  void ReportInView();
  // The scroll bar's thumb (viewport y and height); false when the content fits the viewport.
  bool Thumb(int32_t* at, int32_t* size) const;
  bool StrokeTo(int32_t y);
  void TrackTap(int32_t x, int32_t y);
  bool Tap(int32_t x, int32_t content_y);
  // The focusable item at a point of the content, -1 when none.
  int32_t ItemAt(int32_t x, int32_t content_y) const;
  // Scrolls by the least that shows the box whole, its top first when it is taller than the screen.
  void KeepBoxVisible(const Box& b);
  void KeepRowVisible(const Widget& w);
  void KeepCaretVisible(const Widget& w);
  // The focused item (its highlighted row, a screen-filling editor's caret) brought into view.
  void KeepFocusVisible();
  void PaintWidget(RenderContext& c, const Widget& w, bool focused);

  int32_t kind_;
  int32_t owner_;
  FormEvents* events_;
  GlyphCache* glyphs_;
  std::unique_ptr<GlyphCache> own_glyphs_;
  int64_t (*now_)() = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t scroll_ = 0;
  int32_t content_height_ = 0;
  int32_t focus_ = -1;
  int32_t pen_item_ = 0;  // the CustomItem a stroke began on
  // The stroke under way (PenStroke), where it began (viewport x, y) and the scroll position
  // then, and whether it is still a tap.
  int32_t pen_stroke_ = 0;
  int32_t pen_x_ = 0;
  int32_t pen_y_ = 0;
  bool pen_tap_ = false;
  int32_t pen_scroll_ = 0;
  int32_t icon_rows_ = 0;
  std::vector<Widget> widgets_;
};

// Text laid out in lines of at most width pixels: breaks after spaces and between the characters
// of scripts written without spaces (CJK) where it can, at '\n' always, inside a word (never
// between a letter and its marks) when one word is wider than the line. Widths are those drawn:
// Arabic letters in the forms their neighbours on the line give them. Each line is (start,
// length) and the direction of its paragraph (the text between line ends), which it is drawn in.
struct TextLine {
  size_t start, length;
  LineDirection direction = LineDirection::kOwn;
};
std::vector<TextLine> WrapText(GlyphCache& glyphs, const FontSpec& font, const std::u16string& text, int32_t width);
// The start of text that one line `width` pixels wide shows whole, for a row that does not wrap:
// never half a character drawn, nor a letter without its marks or half of a surrogate pair.
TextLine FitLine(GlyphCache& glyphs, const FontSpec& font, const std::u16string& text, int32_t width);

// The row height of the application manager's IMPLICIT lists for the value of the system property
// "microedition.ams.iconsize" (null when absent): 32 without one, else held to 32..48 (a value
// that is no number, or negative, counts as above 48).
int32_t AmsIconRowHeight(const char* property);

// The image stretched (nearest pixel, alpha kept) to w x h; null for an empty size.
ImageRef StretchImage(const RetainedImage& image, int32_t w, int32_t h);

// "d-M-yyyy", "H:mm:ss" or both, for a DateField mode and local milliseconds (date_picker.h).
std::u16string FormatDate(int32_t mode, int64_t local_millis);

}  // namespace mivo::graphics
