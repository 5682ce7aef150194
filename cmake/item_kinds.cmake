# The item-kind table (graphics/item_kinds.def) in both languages (cmake/kind_table.cmake):
#
#   MIVO_ITEM_KINDS_INCLUDE_DIR  holds "graphics/item_kinds.h" (the C++ enum ItemKind)
#   MIVO_ITEM_KINDS_JAVA_DIR     holds javax/microedition/lcdui/ItemKind.java (compiled with lcdui)
include("${MIVO_ROOT}/cmake/kind_table.cmake")
mivo_kind_table(MIVO_ITEM_KINDS "${MIVO_ROOT}/graphics/item_kinds.def" graphics/item_kinds.h
  javax.microedition.lcdui.ItemKind ItemKind kItem mivo::graphics
  "The kinds of item a native screen is built from (the native side's ItemKind).")
