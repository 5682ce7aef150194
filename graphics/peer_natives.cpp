// The natives of lcdui's NativePeerBridge (rows in graphics/natives.def): the screen, Canvas and
// command paths of the form window, each one FormDlg_ call (graphics/form_window.h). They run on
// the VM thread; the module state below is touched by nothing else.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/form_window.h"
#include "graphics/headless.h"
#include "graphics/java_access.h"
#include "graphics/palette.h"
#include "graphics/native_prototypes.h"
#include "host/host_queues.h"
#include "host/device.h"
#include "host/main_window.h"

using mivo::native::Ref;
namespace g = mivo::graphics;

namespace {

constexpr int32_t kFirstCommandId = 112;  // the first id after a reset is 113

// Handles and command ids live apart because displayReset restarts only the ids. Handles go on
// counting across a reset, so a handle from before it is not given out again straight after.
struct PeerState {
  // The handle showScreen gave out last, 0 until the first screen is shown. displayReset leaves it
  // as it is.
  int32_t current_handle = 0;
  // Handles of Canvas screens. 0 means "none" to the bridge and the frame, so the first is 1.
  int32_t displayable_counter = 1;
  // The last id given out, not the next one: nextCommandId adds one before it returns.
  int32_t command_ids = kFirstCommandId;
};
PeerState g_peer;

// The user-interface thread builds the form window and the headless front end.
struct FrontEndRegistrar {
  // Runs during static initialisation, through g_registrar below, so no native has to be called
  // first. The order against the globals of other source files is not fixed; nothing added here
  // may count on them being built.
  FrontEndRegistrar() {
    mivo::host::UiThreadHooks hooks;
    hooks.start = &g::StartHeadlessFrontEnd;
    hooks.end = &g::EndHeadlessFrontEnd;
    mivo::host::SetUiThreadHooks(hooks);
  }
};
FrontEndRegistrar g_registrar;

// Screen and item handles share one counter, so one map of the bridge holds both.
int32_t NextHandle() {
  int32_t handle = g_peer.displayable_counter++;
  if (g_peer.displayable_counter == 0) g_peer.displayable_counter = 1;  // never hand out 0
  return handle;
}

// The Strings of a String[] (null entries and a null array as empty).
std::vector<std::u16string> Strings(Ref array) {
  // The result has the array's length and order. putItem relies on that when it finds a command's
  // labels by position.
  std::vector<std::u16string> out;
  if (array == 0) return out;
  mivo::native::LocalRefs refs;
  mivo::native::ArrayView<uint32_t> v(refs.Keep(array));
  for (int32_t i = 0; i < v.length(); ++i) {
    Ref s = v.at(i);
    // A null entry becomes an empty string instead of being skipped; otherwise every later string
    // would move down one place.
    out.push_back(s == 0 ? std::u16string() : mivo::native::StringView(refs.Keep(s)).Utf16());
  }
  return out;
}

// Sends a String's characters (null as null) to a FormDlg_ text function.
int32_t WithText(Ref string, int32_t (*send)(const uint16_t*, int32_t)) {
  // Null goes out as a null pointer, an empty String as a valid pointer with length 0, so the
  // receiver can tell the two apart.
  if (string == 0) return send(nullptr, 0);
  mivo::native::LocalRefs refs;
  // The characters sit in this local string, so the pointer passed on is good only until send
  // returns. The length counts UTF-16 units, so a surrogate pair counts as two.
  std::u16string text = mivo::native::StringView(refs.Keep(string)).Utf16();
  return send(reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()));
}


}  // namespace

extern "C" {

void Java_javax_microedition_lcdui_NativePeerBridge_createUiQueue__() { OPL_event_createUiQueue(); }
void Java_javax_microedition_lcdui_NativePeerBridge_releaseUiQueue__() { OPL_event_releaseUiQueue(); }
void Java_javax_microedition_lcdui_NativePeerBridge_setBackground__I(int32_t handle) { OPL_os_setBackground(handle); }
void Java_javax_microedition_lcdui_NativePeerBridge_clearBackground__() { OPL_os_clearBackground(); }

// Handle 0 stands for no screen in the full-screen call. The current handle is not cleared here,
// so currentScreenHandle still answers the last screen shown.
void Java_javax_microedition_lcdui_NativePeerBridge_displayReset__() {
  FormDlg_setFullScreen(0, 0);
  FormDlg_reset();
  // The next command gets 113 again, so an id is unique only between two resets.
  g_peer.command_ids = kFirstCommandId;
}

int32_t Java_javax_microedition_lcdui_NativePeerBridge_nextCommandId__() { return ++g_peer.command_ids; }

int32_t Java_javax_microedition_lcdui_NativePeerBridge_setTitle__Ljava_lang_String_2(Ref title) {
  return WithText(title, &FormDlg_setTitle);
}

// Not sent through WithText, whose function pointer has no room for the extra id. Null and empty
// text are kept apart in the same way.
int32_t Java_javax_microedition_lcdui_NativePeerBridge_setTicker__Ljava_lang_String_2I(Ref text, int32_t id) {
  if (text == 0) return FormDlg_setTicker(nullptr, 0, id);
  mivo::native::LocalRefs refs;
  std::u16string t = mivo::native::StringView(refs.Keep(text)).Utf16();
  return FormDlg_setTicker(reinterpret_cast<const uint16_t*>(t.data()), int32_t(t.size()), id);
}

int32_t Java_javax_microedition_lcdui_NativePeerBridge_addCommand__IIILjava_lang_String_2Ljava_lang_String_2Z(
    int32_t id, int32_t type, int32_t priority, Ref label, Ref long_label, uint32_t rebuild) {
  // Lives on this stack frame and is passed by address, so it is gone once the call returns. A
  // null label or long label leaves its field as CommandInfo builds it.
  g::CommandInfo c;
  c.id = id;
  c.type = type;
  c.priority = priority;
  mivo::native::LocalRefs refs;
  if (label != 0) c.label = mivo::native::StringView(refs.Keep(label)).Utf16();
  if (long_label != 0) c.long_label = mivo::native::StringView(refs.Keep(long_label)).Utf16();
  return FormDlg_addCommand(&c, int32_t(rebuild));
}

int32_t Java_com_mivo_ams_MenuTable_setMenuCommandCount__III(int32_t count, int32_t group1, int32_t group2) {
  return g::SetMenuTableCount(count, group1, group2) ? 1 : 0;
}

int32_t Java_com_mivo_ams_MenuTable_setMenuCommand__ILjava_lang_String_2III(int32_t index, Ref label,
                                                                           int32_t priority, int32_t placement,
                                                                           int32_t separator) {
  std::u16string text;
  // A null label is stored as an empty text. The characters are copied out inside this block, so
  // the entry needs nothing from the Java string afterwards.
  if (label != 0) {
    mivo::native::LocalRefs refs;
    text = mivo::native::StringView(refs.Keep(label)).Utf16();
  }
  // Only the value 1 marks a separator; any other number, nonzero ones included, counts as no
  // separator.
  return g::SetMenuTableEntry(index, std::move(text), priority, placement, separator == 1);
}

int32_t Java_javax_microedition_lcdui_NativePeerBridge_removeCommand__IZ(int32_t id, uint32_t rebuild) {
  return FormDlg_removeCommand(id, int32_t(rebuild));
}

// Each call takes a fresh handle, even when the same kind of screen is shown again, so a handle
// names one showing and not one Java object.
int32_t Java_javax_microedition_lcdui_NativePeerBridge_showScreen__IZ(int32_t kind, uint32_t full_screen) {
  int32_t handle = NextHandle();
  g_peer.current_handle = handle;
  FormDlg_setCurrent(handle, kind);
  // Has to follow FormDlg_setCurrent, as it refers to the handle made current there. For the other
  // kinds the full_screen argument is ignored.
  if (kind == g::kKindCanvas || kind == g::kKindGameCanvas) FormDlg_setFullScreen(handle, int32_t(full_screen));
  return handle;
}

int32_t Java_javax_microedition_lcdui_NativePeerBridge_currentScreenHandle__() { return g_peer.current_handle; }

int32_t Java_javax_microedition_lcdui_NativePeerBridge_setFullScreen__IZ(int32_t handle, uint32_t mode) {
  return FormDlg_setFullScreen(handle, int32_t(mode));
}

void Java_javax_microedition_lcdui_NativePeerBridge_flush__Ljavax_microedition_lcdui_Image_2IIII(
    Ref image, int32_t x, int32_t y, int32_t w, int32_t h) {
  g::ImageBuffer* buffer = g::BufferOf(image);
  // An image without a buffer or without pixels is skipped silently; no Java exception is raised.
  if (buffer == nullptr || buffer->pixels == nullptr) return;
  // Only describes the image's own pixels, nothing is copied. Stride is passed beside width
  // because a row in memory may be longer than the visible one. The rectangle goes on unclipped.
  g::FlushImage view;
  view.pixels = buffer->pixels;
  view.stride = buffer->stride;
  view.width = buffer->width;
  view.height = buffer->height;
  FormDlg_flush(&view, x, y, w, h);
}

int32_t Java_javax_microedition_lcdui_NativePeerBridge_displayableWidth__() { return FormDlg_displayableWidth(); }
int32_t Java_javax_microedition_lcdui_NativePeerBridge_displayableHeight__Z(uint32_t full_screen) {
  return FormDlg_displayableHeight(int32_t(full_screen));
}

int32_t Java_javax_microedition_lcdui_NativePeerBridge_displayInfo__I(int32_t n) {
  // Read anew on every call, so the answers follow a change of the screen size. Selectors 4 to 6
  // do not depend on it, and an unknown selector answers 0.
  int32_t w = FormDlg_screenWidth(), h = FormDlg_screenHeight();
  switch (n) {
    case 0:
    case 2: return w;
    // The bar height is worked out from the width, not the height. With a height of 320 and bars
    // of 20 this gives 280.
    case 1: return h - 2 * g::BarHeight(w);  // under the title bar, above the soft-key bar
    case 3: return h;
    case 4: return 0xFFFFFF;
    case 5: return 16;
    case 6: return 0x1F;
    default: return 0;
  }
}

int32_t Java_javax_microedition_lcdui_NativePeerBridge_displayGetColor__I(int32_t spec) {
  // The bound 6 must match the length of kUiDisplayColours. Specifier 2 gives 0x1F3F7F; -1 or 6
  // gives 0, the same value as the foreground colour, so a caller cannot tell the two cases apart.
  return spec >= 0 && spec < 6 ? int32_t(g::kUiDisplayColours[spec]) : 0;
}

int32_t Java_javax_microedition_lcdui_NativePeerBridge_newItemHandle__() { return NextHandle(); }

// Gathers the parallel Java arrays into one ItemDesc and hands it over in a single call. Any of
// the arrays may be null, which leaves that part of the item empty.
int32_t Java_javax_microedition_lcdui_NativePeerBridge_putItem__IIZILjava_lang_String_2_3I_3Ljava_lang_String_2_3Ljavax_microedition_lcdui_Image_2_3I_3Ljava_lang_String_2(
    int32_t handle, int32_t index, uint32_t insert, int32_t kind, Ref /*label: texts[0] carries it*/, Ref words,
    Ref texts, Ref images, Ref commands, Ref command_labels) {
  g::ItemDesc d;
  d.handle = handle;
  d.kind = kind;
  mivo::native::LocalRefs refs;
  if (words != 0) {
    mivo::native::ArrayView<int32_t> v(refs.Keep(words));
    d.words.resize(size_t(v.length()));
    // An empty array leaves no buffer to copy into, so the copy is skipped.
    if (!d.words.empty()) v.CopyOut(0, v.length(), d.words.data());
  }
  d.texts = Strings(texts);
  if (images != 0) {
    mivo::native::ArrayView<uint32_t> v(refs.Keep(images));
    for (int32_t i = 0; i < v.length(); ++i) {
      Ref image = v.at(i);
      // A null image keeps its place as a null entry, so that position i here is still position i
      // in the Java array.
      d.images.push_back(image == 0 ? nullptr : g::RetainImage(g::ViewOf(image)));
    }
  }
  std::vector<std::u16string> labels = Strings(command_labels);
  if (commands != 0) {
    mivo::native::ArrayView<int32_t> v(refs.Keep(commands));
    // Commands come as triples of id, type and priority. An incomplete triple at the end is
    // dropped: with 7 values the loop runs for i = 0 and 3 and leaves the seventh.
    for (int32_t i = 0; i + 2 < v.length(); i += 3) {
      g::CommandInfo c;
      c.id = v.at(i);
      c.type = v.at(i + 1);
      c.priority = v.at(i + 2);
      // The labels come in pairs: the short label, then the long one (null: none).
      size_t at = size_t(i / 3) * 2;
      // For the second command i is 3, so at is 2 and its labels are entries 2 and 3. The bounds
      // tests let the label array be null or too short; the command is then added without those
      // labels.
      if (at < labels.size()) c.label = labels[at];
      if (at + 1 < labels.size()) c.long_label = labels[at + 1];
      // Comes after both labels are filled in, since it works on the finished command.
      g::ClampLabels(&c);
      d.commands.push_back(std::move(c));
    }
  }
  // The description is a local, so whatever the form window keeps of it has to be copied or moved
  // out before this returns.
  return FormDlg_putItem(&d, index, int32_t(insert));
}

int32_t Java_javax_microedition_lcdui_NativePeerBridge_deleteItems__II(int32_t index, int32_t count) {
  return FormDlg_deleteItems(index, count);
}

int32_t Java_javax_microedition_lcdui_NativePeerBridge_focusNativeItem__I(int32_t handle) {
  return FormDlg_focusItem(handle);
}

int32_t Java_javax_microedition_lcdui_NativePeerBridge_formScroll__I(int32_t handle) {
  return FormDlg_formScroll(handle);
}

int32_t Java_javax_microedition_lcdui_NativePeerBridge_restoreForm__III(int32_t focus_handle, int32_t scroll,
                                                                        int32_t row) {
  return FormDlg_restoreForm(focus_handle, scroll, row);
}

int32_t Java_javax_microedition_lcdui_NativePeerBridge_choiceRow__I(int32_t handle) {
  return FormDlg_choiceRow(handle);
}

int32_t Java_javax_microedition_lcdui_NativePeerBridge_caretPosition__I(int32_t handle) {
  return FormDlg_itemCaret(handle);
}

int32_t Java_javax_microedition_lcdui_NativePeerBridge_customItemTraverse__III(int32_t handle, int32_t result,
                                                                              int32_t direction) {
  return FormDlg_customItemTraverse(handle, result, direction);
}

int32_t Java_javax_microedition_lcdui_NativePeerBridge_contentWidth__() { return FormDlg_contentWidth(); }

int32_t Java_javax_microedition_lcdui_NativePeerBridge_contentHeight__Z(uint32_t ticker) {
  return FormDlg_contentHeight(int32_t(ticker));
}

void Java_javax_microedition_lcdui_NativePeerBridge_playSound__I(int32_t code) { mivo::host::PlaySystemSound(code); }

}  // extern "C"
