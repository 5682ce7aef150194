# The natives tables (scripts/natives.py): every <component>/natives.def of the tree, read at
# configure time (a changed table configures again).
#
#   MIVO_NATIVE_TABLES     the tables
#   MIVO_NATIVE_BINDING    the image builder's binding of every row (mivo_image_object_library
#                          passes it as --natives)
#   mivo_native_prototypes an INTERFACE library: linking it gives "<component>/native_prototypes.h"
#   mivo_native_sources(TARGET [PROTOTYPES lib] SOURCES...)
#       The sources of TARGET that define natives: TARGET gets the prototypes (mivo_native_prototypes
#       or the fixture table's lib), and the sources compile with -Werror=missing-declarations, so
#       a native function without a row (hence without a generated prototype) is a compile error
#       and one whose parameters differ from its row's conflicts with the prototype.
#   mivo_native_table(NAME TABLE)
#       A table outside the components (test fixtures): NAME_prototypes (INTERFACE library) and
#       ${NAME}_BINDING in the caller's scope.
include_guard(GLOBAL)

function(_mivo_generate_natives out_dir)
  execute_process(
    COMMAND "${Python3_EXECUTABLE}" "${MIVO_ROOT}/scripts/natives.py" generate --root "${MIVO_ROOT}"
            --out "${out_dir}" ${ARGN}
    RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(status)
    message(FATAL_ERROR "${errors}")
  endif()
  set_property(DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${ARGN} "${MIVO_ROOT}/scripts/natives.py" "${MIVO_ROOT}/scripts/generated_files.py")
endfunction()

file(GLOB MIVO_NATIVE_TABLES "${MIVO_ROOT}/*/natives.def")
set(MIVO_NATIVES_DIR "${CMAKE_BINARY_DIR}/generated/natives")
_mivo_generate_natives("${MIVO_NATIVES_DIR}" ${MIVO_NATIVE_TABLES})
set(MIVO_NATIVE_BINDING "${MIVO_NATIVES_DIR}/natives.binding")
add_library(mivo_native_prototypes INTERFACE)
target_include_directories(mivo_native_prototypes INTERFACE "${MIVO_NATIVES_DIR}")

function(mivo_native_sources target)
  cmake_parse_arguments(N "" "PROTOTYPES" "" ${ARGN})
  if(NOT N_PROTOTYPES)
    set(N_PROTOTYPES mivo_native_prototypes)
  endif()
  target_link_libraries(${target} PUBLIC ${N_PROTOTYPES})
  set_source_files_properties(${N_UNPARSED_ARGUMENTS} PROPERTIES COMPILE_OPTIONS -Werror=missing-declarations)
endfunction()

function(mivo_native_table name table)
  get_filename_component(table "${table}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  _mivo_generate_natives("${out}" "${table}")
  add_library(${name}_prototypes INTERFACE)
  target_include_directories(${name}_prototypes INTERFACE "${out}")
  set(${name}_BINDING "${out}/natives.binding" PARENT_SCOPE)
endfunction()
