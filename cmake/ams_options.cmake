# The manager's option table (host/ams_options.def, scripts/ams_options.py), written at configure
# time (a changed table configures again) into both languages:
#
#   MIVO_AMS_OPTIONS_INCLUDE_DIR  holds "host/ams_option_table.h" (the launcher's kManagerOptions)
#   MIVO_AMS_OPTIONS_JAVA_DIR     holds com/mivo/ams/CommandOptionTable.java (compiled with ams)

# The names, in the scope of every includer; the files, once.
set(MIVO_AMS_OPTIONS_INCLUDE_DIR "${CMAKE_BINARY_DIR}/generated/ams_options/include")
set(MIVO_AMS_OPTIONS_JAVA_DIR "${CMAKE_BINARY_DIR}/generated/ams_options/java")
include_guard(GLOBAL)
set(_mivo_ams_options_table "${MIVO_ROOT}/host/ams_options.def")
execute_process(
  COMMAND "${Python3_EXECUTABLE}" "${MIVO_ROOT}/scripts/ams_options.py" --table "${_mivo_ams_options_table}"
          --cpp "${MIVO_AMS_OPTIONS_INCLUDE_DIR}/host/ams_option_table.h"
          --java "${MIVO_AMS_OPTIONS_JAVA_DIR}/com/mivo/ams/CommandOptionTable.java"
  RESULT_VARIABLE _mivo_ams_options_status ERROR_VARIABLE _mivo_ams_options_errors)
if(_mivo_ams_options_status)
  message(FATAL_ERROR "${_mivo_ams_options_errors}")
endif()
set_property(DIRECTORY "${MIVO_ROOT}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${_mivo_ams_options_table}" "${MIVO_ROOT}/scripts/ams_options.py" "${MIVO_ROOT}/scripts/generated_files.py")
