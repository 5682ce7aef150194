# The UI upcall kinds (host/ui_upcall_kinds.def) in both languages (cmake/kind_table.cmake):
#
#   MIVO_UI_UPCALL_KINDS_INCLUDE_DIR  holds "host/ui_upcall_kinds.h" (the C++ enum UiUpcallKind)
#   MIVO_UI_UPCALL_KINDS_JAVA_DIR     holds javax/microedition/lcdui/UiUpcallKind.java (with lcdui)
include("${MIVO_ROOT}/cmake/kind_table.cmake")
mivo_kind_table(MIVO_UI_UPCALL_KINDS "${MIVO_ROOT}/host/ui_upcall_kinds.def" host/ui_upcall_kinds.h
  javax.microedition.lcdui.UiUpcallKind UiUpcallKind kUi mivo::host
  "The kinds of UI upcall the host posts (the native side's UiUpcallKind); UiUpcallEvent decodes them.")
