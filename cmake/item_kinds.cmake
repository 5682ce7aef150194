# The item-kind table (graphics/item_kinds.def, scripts/item_kinds.py), written at configure time
# (a changed table configures again) into both languages:
#
#   MIVO_ITEM_KINDS_INCLUDE_DIR  holds "graphics/item_kinds.h" (the C++ enum ItemKind)
#   MIVO_ITEM_KINDS_JAVA_DIR     holds javax/microedition/lcdui/ItemKind.java (compiled with lcdui)

# The names, in the scope of every includer; the files, once.
set(MIVO_ITEM_KINDS_INCLUDE_DIR "${CMAKE_BINARY_DIR}/generated/item_kinds/include")
set(MIVO_ITEM_KINDS_JAVA_DIR "${CMAKE_BINARY_DIR}/generated/item_kinds/java")
include_guard(GLOBAL)
set(_mivo_item_kinds_table "${MIVO_ROOT}/graphics/item_kinds.def")
execute_process(
  COMMAND "${Python3_EXECUTABLE}" "${MIVO_ROOT}/scripts/item_kinds.py" --table "${_mivo_item_kinds_table}"
          --cpp "${MIVO_ITEM_KINDS_INCLUDE_DIR}/graphics/item_kinds.h"
          --java "${MIVO_ITEM_KINDS_JAVA_DIR}/javax/microedition/lcdui/ItemKind.java"
  RESULT_VARIABLE _mivo_item_kinds_status ERROR_VARIABLE _mivo_item_kinds_errors)
if(_mivo_item_kinds_status)
  message(FATAL_ERROR "${_mivo_item_kinds_errors}")
endif()
set_property(DIRECTORY "${MIVO_ROOT}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${_mivo_item_kinds_table}" "${MIVO_ROOT}/scripts/item_kinds.py" "${MIVO_ROOT}/scripts/generated_files.py")
