include_guard(GLOBAL)

# mivo_folder_inputs(VAR DIR [PATTERN glob])
#   The files under DIR (every file, or those matching PATTERN such as "*.java"), for a build
#   step whose command names the folder rather than its files: VAR gets them and the list of
#   their names (written beside the step's outputs, rewritten only when a file comes or goes),
#   so that a file removed or renamed runs the step again as a changed one does, and nothing it
#   made from that file stays in the build tree. The glob is checked at every build
#   (CONFIGURE_DEPENDS).
function(mivo_folder_inputs var dir)
  cmake_parse_arguments(F "" "PATTERN" "" ${ARGN})
  if(NOT F_PATTERN)
    set(F_PATTERN "*")
  endif()
  get_filename_component(dir "${dir}" ABSOLUTE)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${dir}/${F_PATTERN}")
  list(SORT files)
  string(SHA1 key "${dir}/${F_PATTERN}")
  string(SUBSTRING "${key}" 0 12 key)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/inputs/${key}.txt")
  string(REPLACE ";" "\n" text "${files}")
  set(text "${dir}/${F_PATTERN}\n${text}\n")
  set(old)
  if(EXISTS "${list_file}")
    file(READ "${list_file}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${list_file}" "${text}")
  endif()
  set(${var} ${files} "${list_file}" PARENT_SCOPE)
endfunction()
