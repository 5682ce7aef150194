// The user-interface posters: one function per shape of UI upcall event (id 501). Each writes
// code1 -1, code2 501, code3 the UI key word, then the kind and its items as 'i' items (a text as
// one 's' item), and posts nothing while the key word is -1 (no display in the foreground).
// Every poster answers 1 when the event was written, 0 otherwise. Any thread may call them; the
// form window's input and the peer natives do.
#pragma once

#include <cstdint>

// The UI upcall kinds the posters write: enum UiUpcallKind, written by the build from
// host/ui_upcall_kinds.def (which lcdui's UiUpcallEvent decodes from the same table).
#include "host/ui_upcall_kinds.h"

namespace mivo::host {

// Key and pointer actions of kinds 20, 21, 27 and 28.
enum UiAction : int32_t { kUiPressed = 0, kUiRepeated = 1, kUiReleased = 2 };

}  // namespace mivo::host

extern "C" {
int32_t OPL_ui_postUncovered(int32_t a);
int32_t OPL_ui_postCovered(int32_t a);
int32_t OPL_ui_postCommand(int32_t screen, int32_t command_id);
int32_t OPL_ui_postItemCommand(int32_t item, int32_t command_id);
// The shown Alert's content is taller than its screen: the user must scroll to read it.
int32_t OPL_ui_postAlertScrolls(int32_t alert);
int32_t OPL_ui_postFocus(int32_t form, int32_t item);
int32_t OPL_ui_postRepaint(int32_t canvas);
int32_t OPL_ui_postSizeChanged(int32_t screen, int32_t width, int32_t height);
int32_t OPL_ui_postCustomPaint(int32_t item, int32_t width, int32_t height);
// A CustomItem came into the form's viewport (show) or left it (hide).
int32_t OPL_ui_postCustomHide(int32_t item);
int32_t OPL_ui_postCustomShow(int32_t item);
int32_t OPL_ui_postCustomSize(int32_t item, int32_t width, int32_t height);
// values: direction, viewport width and height, then x, y, w, h.
int32_t OPL_ui_postCustomTraverse(int32_t item, const int32_t values[7]);
int32_t OPL_ui_postCustomTraverseOut(int32_t item);
int32_t OPL_ui_postTextBoxText(int32_t screen, const uint16_t* text, int32_t length);
int32_t OPL_ui_postListSelect(int32_t list, int32_t index, int32_t selected);
int32_t OPL_ui_postListFocus(int32_t list, int32_t index);
int32_t OPL_ui_postTextFieldText(int32_t item, const uint16_t* text, int32_t length);
int32_t OPL_ui_postDate(int32_t item, int32_t high, int32_t low);
int32_t OPL_ui_postGaugeValue(int32_t item, int32_t value);
int32_t OPL_ui_postChoiceSelect(int32_t item, int32_t index, int32_t selected);
int32_t OPL_ui_postKey(int32_t canvas, int32_t key_code, int32_t action);
int32_t OPL_ui_postCustomKey(int32_t item, int32_t key_code, int32_t action);
int32_t OPL_ui_postPointer(int32_t canvas, int32_t x, int32_t y, int32_t action);
int32_t OPL_ui_postCustomPointer(int32_t item, int32_t x, int32_t y, int32_t action);
// The debug dumps (kinds 34, 36 and 37; the handle is not written for 34). Only the developer's
// tools post them.
int32_t OPL_ui_postDump(int32_t kind, int32_t handle);
}
