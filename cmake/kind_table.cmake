# Kind tables that C++ and Java share (scripts/kind_table.py), written at configure time (a changed
# table configures again). mivo_kind_table(VAR TABLE HEADER JAVA_CLASS ENUM PREFIX NAMESPACE DOC)
# writes HEADER (as included: "folder/name.h") under ${VAR}_INCLUDE_DIR (generated/name/include) and the Java class under
# ${VAR}_JAVA_DIR, and sets both in the caller's scope.
include_guard(GLOBAL)

function(mivo_kind_table var table header java_class enum prefix namespace doc)
  get_filename_component(stem "${header}" NAME_WE)
  set(include_dir "${CMAKE_BINARY_DIR}/generated/${stem}/include")
  set(java_dir "${CMAKE_BINARY_DIR}/generated/${stem}/java")
  string(REPLACE "." "/" java_path "${java_class}")
  execute_process(
    COMMAND "${Python3_EXECUTABLE}" "${MIVO_ROOT}/scripts/kind_table.py" --table "${table}"
            --cpp "${include_dir}/${header}" --java "${java_dir}/${java_path}.java"
            --enum "${enum}" --prefix "${prefix}" --namespace "${namespace}" --java-class "${java_class}"
            --doc "${doc}"
    RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(status)
    message(FATAL_ERROR "${errors}")
  endif()
  set_property(DIRECTORY "${MIVO_ROOT}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${table}" "${MIVO_ROOT}/scripts/kind_table.py" "${MIVO_ROOT}/scripts/generated_files.py")
  set(${var}_INCLUDE_DIR "${include_dir}" PARENT_SCOPE)
  set(${var}_JAVA_DIR "${java_dir}" PARENT_SCOPE)
endfunction()
