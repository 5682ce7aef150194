# Build helpers shared by every component's CMakeLists.
#
#   mivo_test(NAME SOURCES... [HOST] [TARGET] [LIBS libs...] [ARGS args...] [LABELS l...])
#       A GoogleTest executable, built in the host tree (HOST), the target tree (TARGET) or both.
#       Target tests run under qemu-arm through CMAKE_CROSSCOMPILING_EMULATOR.
#   mivo_java_classes(NAME SRC_DIR [ALSO dir...] [BOOTCLASSPATH dir...] [CLASSPATH dir...])
#       Compiles every .java file under SRC_DIR (and under each ALSO dir, in one compilation:
#       for packages of two components that refer to each other) with ecj (source 1.3, target
#       cldc1.1: class files 45.3 with StackMap attributes) into ${CMAKE_CURRENT_BINARY_DIR}/NAME.
#       Defines the target NAME and sets ${NAME}_DIR in the caller's scope. BOOTCLASSPATH
#       defaults to the API stubs.
#   mivo_python_test(NAME SCRIPT [ARGS...])
#       A test run by python3.
#   mivo_vm_executable(NAME [IMAGE image_library] [NATIVES libraries...])
#       A VM executable (target tree): the launcher, host, run-time core, class-library natives
#       and the run-time image object library (without one, the VM says it cannot run programs).
#   mivo_java_program_test(NAME SRC_DIR MAIN [EXPECTED_FILE file] [ARGS args...])
#       Compiles the Java program under SRC_DIR against the class library, builds an image with
#       MAIN as its entry, links a VM and runs it under qemu, comparing the console output and the
#       exit status with EXPECTED_FILE, or without one with what OpenJDK's java answers at build
#       time (JVM_FAILS: a non-zero exit status or stderr of that run is the program's answer;
#       otherwise either fails the build; JVM_HEAP SIZE: the JVM runs with -XmxSIZE, for a program
#       that fills the heap). Needs the image builder (mivo_runtime_image); a no-op
#       without it.
#       The program also runs compiled on the device by the default `mivo` from a JAR of its
#       classes: NAME_jar (compiled into memory) and NAME_stored (compiled into a stored image by
#       one process, loaded by a second), against the same expectation or MODES_EXPECTED_FILE
#       where compiling on the device changes the answer (say why at the call). NO_MODES leaves
#       those two out (say why at the call); RESOURCES adds the files of a folder to the JAR;
#       JAR_CLASSES puts only those classes (and their nested ones) in it. A program with natives
#       of its own names their table (NATIVE_TABLE, made with mivo_native_table) and the libraries
#       defining them (NATIVES).
#   mivo_java_program_case(NAME PROGRAM EXPECTED_FILE [ARGS...])
#       One more run of the VM of the program test PROGRAM, with other arguments.
#   mivo_java_suite_test(NAME SRC_DIR MAIN [EXPECTED_FILE file] [ARGS args...] [RESOURCES dir]
#                        [ENTRIES name=file...] [DEPENDS targets...] [JAR_CLASSES classes...])
#       Only the device-compiled runs (NAME_jar, NAME_stored) of a program that needs a suite:
#       resources, or JAR entries replaced by generated files (ENTRIES, made by DEPENDS), or
#       classes it was compiled against left out (JAR_CLASSES keeps the others). Without
#       EXPECTED_FILE the expectation is what OpenJDK's java answers over the same JAR.
#   mivo_vm_test(NAME [TIMEOUT s] [LABELS l...] COMMAND command...)
#       A test that runs the VM (target tree), and its twin NAME_gcstress: the same command with
#       MIVO_GC_STRESS=1 (a collection and compaction before every allocation), labelled
#       "gc_stress" only: the GC stress job (`ctest -L '^gc_stress$'`; ./test leaves it out
#       unless MIVO_GC_STRESS_JOB=1).
#   mivo_runtime_image(NAME ENTRY class CLASSES targets... [WEAK_EXTERNALS])
#       The run-time image of class directories as the object library NAME (image/runtime_image.cmake;
#       for now only with -DMIVO_RUNTIME_IMAGE=ON, mivo_image_object_library() always).
#
# Tests that take half a minute or more set COST, about their seconds on a loaded two-core
# machine, so that ctest starts them first: a fresh tree has no timings of earlier runs and would
# start them in the order of definition, the longest ones possibly last beside an idle core.

include_guard(GLOBAL)

set(MIVO_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")
get_filename_component(MIVO_ROOT "${MIVO_ROOT}" ABSOLUTE)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# The target links statically: glibc's note on getaddrinfo in such programs is dropped from the
# link's messages (cmake/quiet-static-link), which keeps every other warning.
if(CMAKE_CROSSCOMPILING)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${MIVO_ROOT}/cmake/quiet-static-link")
endif()

# The interpreter itself rather than a version manager's shim in front of it (pyenv's is a shell
# script that starts its own helpers: about a second of CPU each time, and the build and the tests
# start the interpreter some 600 times). A Python3_EXECUTABLE given on the command line is kept.
if(NOT DEFINED Python3_EXECUTABLE)
  execute_process(COMMAND python3 -c "import sys; print(sys.executable)"
    OUTPUT_VARIABLE _mivo_python OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _mivo_python_status ERROR_QUIET)
  if(_mivo_python_status EQUAL 0 AND EXISTS "${_mivo_python}")
    set(Python3_EXECUTABLE "${_mivo_python}" CACHE FILEPATH "The Python 3 interpreter")
  endif()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(MIVO_ECJ ecj REQUIRED)
find_package(Threads REQUIRED)

# Sanitizers for the host tree: portable code reads untrusted bytes and its tests run there.
option(MIVO_SANITIZE "Build the host tree with AddressSanitizer and UBSan" ON)
if(MIVO_HOST AND MIVO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Debug info: line tables only, compressed. Every target test is a static executable with the
# whole VM in it; with full, uncompressed debug info one build took over 6 GB of disk (30 MB of
# its 35 MB per executable) and a build on a fuller disk failed for want of space. Line tables
# keep backtraces and source lines in gdb; -DMIVO_FULL_DEBUG_INFO=ON adds types and locals.
option(MIVO_FULL_DEBUG_INFO "Full debug info (types, locals) instead of line tables only" OFF)
if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Debug)$")
  if(NOT MIVO_FULL_DEBUG_INFO)
    add_compile_options(-g1)
  endif()
  add_compile_options(-gz)
  add_link_options(-gz)
endif()

# Dependencies: zlib and libjpeg. The target links the static libraries of the sysroot.
if(MIVO_TARGET)
  set(_mivo_syslib "${MIVO_SYSROOT}/usr/lib/arm-linux-gnueabi")
  add_library(mivo_zlib STATIC IMPORTED GLOBAL)
  set_target_properties(mivo_zlib PROPERTIES IMPORTED_LOCATION "${_mivo_syslib}/libz.a"
    INTERFACE_INCLUDE_DIRECTORIES "${MIVO_SYSROOT}/usr/include")
  add_library(mivo_jpeg STATIC IMPORTED GLOBAL)
  set_target_properties(mivo_jpeg PROPERTIES IMPORTED_LOCATION "${_mivo_syslib}/libjpeg.a"
    INTERFACE_INCLUDE_DIRECTORIES "${MIVO_SYSROOT}/usr/include;${MIVO_SYSROOT}/usr/include/arm-linux-gnueabi")
  set(GTest_DIR "${MIVO_SYSROOT}/gtest/lib/cmake/GTest")
  # The MIDI synthesizer (Sonivox EAS, with its own wavetable) for media/native.
  if(EXISTS "${_mivo_syslib}/libsonivox-static.a")
    add_library(mivo_sonivox STATIC IMPORTED GLOBAL)
    set_target_properties(mivo_sonivox PROPERTIES IMPORTED_LOCATION "${_mivo_syslib}/libsonivox-static.a"
      INTERFACE_INCLUDE_DIRECTORIES "${MIVO_SYSROOT}/usr/include/sonivox" INTERFACE_LINK_LIBRARIES m)
  endif()
else()
  find_package(ZLIB REQUIRED)
  add_library(mivo_zlib INTERFACE IMPORTED GLOBAL)
  target_link_libraries(mivo_zlib INTERFACE ZLIB::ZLIB)
  find_package(JPEG REQUIRED)
  add_library(mivo_jpeg INTERFACE IMPORTED GLOBAL)
  target_link_libraries(mivo_jpeg INTERFACE JPEG::JPEG)
endif()
find_package(GTest REQUIRED CONFIG)

# Compile-only Java stubs of the public API: the bootclasspath of test programs until the class
# library provides the real classes.
set(MIVO_API_SIGNATURES
  "${MIVO_ROOT}/third_party/api-signatures/cldc-1.1-signature.xml"
  "${MIVO_ROOT}/third_party/api-signatures/midp-2.0-signature.xml")
set(MIVO_API_STUBS_DIR "${CMAKE_BINARY_DIR}/java/api-stubs")
add_custom_command(
  OUTPUT "${MIVO_API_STUBS_DIR}.stamp"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${MIVO_API_STUBS_DIR}" "${MIVO_API_STUBS_DIR}-src"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${MIVO_API_STUBS_DIR}"
  COMMAND Python3::Interpreter "${MIVO_ROOT}/scripts/sigstubs.py" "${MIVO_API_STUBS_DIR}-src" ${MIVO_API_SIGNATURES}
  COMMAND Python3::Interpreter "${MIVO_ROOT}/scripts/ecj-build.py" --ecj "${MIVO_ECJ}"
          --out "${MIVO_API_STUBS_DIR}" --bootclasspath "${MIVO_API_STUBS_DIR}" "${MIVO_API_STUBS_DIR}-src"
  COMMAND ${CMAKE_COMMAND} -E touch "${MIVO_API_STUBS_DIR}.stamp"
  DEPENDS ${MIVO_API_SIGNATURES} "${MIVO_ROOT}/scripts/sigstubs.py" "${MIVO_ROOT}/scripts/ecj-build.py"
  COMMENT "Generating the API stubs"
  VERBATIM)
add_custom_target(mivo_api_stubs DEPENDS "${MIVO_API_STUBS_DIR}.stamp")

include("${MIVO_ROOT}/cmake/folder_inputs.cmake")

function(mivo_java_classes name src_dir)
  # JAVAC: compiled by javac instead and rewritten into the device's class files
  # (scripts/javac-cldc.py), for code in javac's shapes; no CLASSPATH then.
  cmake_parse_arguments(J "JAVAC" "" "ALSO;BOOTCLASSPATH;CLASSPATH;DEPENDS" ${ARGN})
  set(src_dirs)
  set(sources)
  foreach(dir "${src_dir}" ${J_ALSO})
    get_filename_component(dir "${dir}" ABSOLUTE)
    # A folder the build fills comes with its makers in DEPENDS: watching it would see the build
    # fill it, and the next build would configure again.
    string(FIND "${dir}/" "${CMAKE_BINARY_DIR}/" in_build_tree)
    if(in_build_tree EQUAL 0)
      file(GLOB_RECURSE dir_sources "${dir}/*.java")
    else()
      mivo_folder_inputs(dir_sources "${dir}" PATTERN "*.java")
    endif()
    list(APPEND src_dirs "${dir}")
    list(APPEND sources ${dir_sources})
  endforeach()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  set(deps ${J_DEPENDS})
  if(NOT J_BOOTCLASSPATH)
    set(J_BOOTCLASSPATH "${MIVO_API_STUBS_DIR}")
    list(APPEND deps mivo_api_stubs "${MIVO_API_STUBS_DIR}.stamp")
  endif()
  string(REPLACE ";" ":" bcp "${J_BOOTCLASSPATH}")
  set(cp_args)
  if(J_CLASSPATH)
    string(REPLACE ";" ":" cp "${J_CLASSPATH}")
    set(cp_args --classpath "${cp}")
  endif()
  if(J_JAVAC)
    find_program(MIVO_JAVAC javac REQUIRED)
    set(compile Python3::Interpreter "${MIVO_ROOT}/scripts/javac-cldc.py" --javac "${MIVO_JAVAC}")
    set(script "${MIVO_ROOT}/scripts/javac-cldc.py")
    set(tool javac)
  else()
    set(compile Python3::Interpreter "${MIVO_ROOT}/scripts/ecj-build.py" --ecj "${MIVO_ECJ}" ${cp_args})
    set(script "${MIVO_ROOT}/scripts/ecj-build.py")
    set(tool ecj)
  endif()
  add_custom_command(
    OUTPUT "${out}.stamp"
    COMMAND ${compile} --out "${out}" --bootclasspath "${bcp}" ${src_dirs}
    COMMAND ${CMAKE_COMMAND} -E touch "${out}.stamp"
    DEPENDS ${sources} ${deps} "${script}"
    COMMENT "${tool} ${name}"
    VERBATIM)
  add_custom_target(${name} DEPENDS "${out}.stamp")
  set_target_properties(${name} PROPERTIES MIVO_CLASSES_DIR "${out}")
  set(${name}_DIR "${out}" PARENT_SCOPE)
endfunction()

# What each component uses directly, read from cmake/dependencies.txt: _MIVO_USES_<name>.
function(_mivo_read_component_uses)
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${MIVO_ROOT}/cmake/dependencies.txt")
  file(STRINGS "${MIVO_ROOT}/cmake/dependencies.txt" lines)
  set(component)
  foreach(line IN LISTS lines)
    if(line MATCHES "^\\[([a-z_]+)\\]")
      set(component "${CMAKE_MATCH_1}")
    elseif(component AND line MATCHES "^uses *= *(.*)$")
      string(REGEX REPLACE " +" ";" uses "${CMAKE_MATCH_1}")
      set(_MIVO_USES_${component} "${uses}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()
_mivo_read_component_uses()

# Every component below `component` in cmake/dependencies.txt (its uses, followed down), in out.
function(_mivo_components_below component out)
  set(found)
  set(pending ${_MIVO_USES_${component}})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST found)
      list(APPEND found ${next})
      list(APPEND pending ${_MIVO_USES_${next}})
    endif()
  endwhile()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# A component's Java (its java/ folder, and the folders of ALSO) compiled as <component>_classes
# against the classes of every Java component below it in cmake/dependencies.txt, so the table
# is the one place that says which library's classes a component may name; the API stubs stand
# in for classes not written. MIVO_IMAGE_CLASS_TARGETS gives the order, lowest first.
function(mivo_component_java_classes component)
  cmake_parse_arguments(J "" "" "ALSO;DEPENDS" ${ARGN})
  _mivo_components_below(${component} below)
  set(class_path)
  set(deps)
  foreach(target IN LISTS MIVO_IMAGE_CLASS_TARGETS)
    string(REGEX REPLACE "_classes$" "" below_component "${target}")
    if(below_component IN_LIST below)
      string(TOUPPER "${below_component}" upper)
      list(APPEND class_path "${MIVO_${upper}_CLASSES_DIR}")
      list(APPEND deps ${target})
    endif()
  endforeach()
  mivo_java_classes(${component}_classes java ALSO ${J_ALSO}
    BOOTCLASSPATH ${class_path} "${MIVO_API_STUBS_DIR}"
    DEPENDS ${deps} ${J_DEPENDS} mivo_api_stubs "${MIVO_API_STUBS_DIR}.stamp")
  set(${component}_classes_DIR "${${component}_classes_DIR}" PARENT_SCOPE)
endfunction()

# The tests of one folder share one executable (one link instead of one per test): each
# mivo_test is an object library NAME (callers set its compile definitions and include folders
# as on an executable) linked into the folder's executable, and its ctest entry runs that
# executable with a --mivo_file option for each of its sources (tests/gtest/file_filter_main.cpp), so it runs
# its own tests only. Tests that cannot share a link (MIVO_OWN_TEST_EXECUTABLES: they link
# libraries that clash with their neighbours') keep an executable of their own.
set(MIVO_GTEST_MAIN "${MIVO_ROOT}/tests/gtest/file_filter_main.cpp")
# arith_fault_integration_test: the exception core it links changes the default fault entry the
# other arithmetic test checks; the heap integration tests run the heap fixture's collector
# beside a folder whose other tests run the test VM's.
set(MIVO_OWN_TEST_EXECUTABLES arith_fault_integration_test runtime_native_heap_test runtime_thread_roots_heap_test)

# Both trees compile the tests' own code without optimisation: optimising test bodies (every
# EXPECT a branch with its message) took most of the host tree's build time and a large share of
# the target tree's, and the tests spend their time in the code under test, which keeps the
# tree's optimisation (the longest target test, the stored-unit fuzz test, executes 3% more
# instructions under qemu-arm). The host tree's sanitizers stay on for both.
function(mivo_test_code_options target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()

# Our own pieces of the target's C runtime, linked into every target executable: the thread
# pointer's reader (platform/thread_pointer_arm.S), which the link must take before the C
# library's own. Nothing on the host.
function(mivo_target_runtime executable)
  if(MIVO_TARGET)
    target_link_libraries(${executable} PRIVATE mivo_thread_pointer)
  endif()
endfunction()

function(mivo_test name)
  cmake_parse_arguments(T "HOST;TARGET" "" "SOURCES;LIBS;ARGS;LABELS;DEPENDS" ${ARGN})
  list(APPEND T_SOURCES ${T_UNPARSED_ARGUMENTS})
  if((T_HOST AND MIVO_HOST) OR (T_TARGET AND MIVO_TARGET))
    set(sources)
    foreach(source ${T_SOURCES})
      get_filename_component(source "${source}" ABSOLUTE)
      list(APPEND sources "${source}")
    endforeach()
    add_library(${name} OBJECT ${sources})
    target_link_libraries(${name} PUBLIC ${T_LIBS} GTest::gtest Threads::Threads)
    mivo_test_code_options(${name})
    if(T_DEPENDS)
      add_dependencies(${name} ${T_DEPENDS})
    endif()
    if(name IN_LIST MIVO_OWN_TEST_EXECUTABLES)
      set(executable ${name}_gtest)
    else()
      file(RELATIVE_PATH folder "${MIVO_ROOT}" "${CMAKE_CURRENT_SOURCE_DIR}")
      string(MAKE_C_IDENTIFIER "${folder}" executable)
      set(executable ${executable}_gtest)
    endif()
    if(NOT TARGET mivo_gtest_main)
      add_library(mivo_gtest_main OBJECT "${MIVO_GTEST_MAIN}")
      target_link_libraries(mivo_gtest_main PUBLIC GTest::gtest Threads::Threads)
      mivo_test_code_options(mivo_gtest_main)
    endif()
    if(NOT TARGET ${executable})
      add_executable(${executable} $<TARGET_OBJECTS:mivo_gtest_main>)
      target_link_libraries(${executable} PRIVATE mivo_gtest_main)
      mivo_target_runtime(${executable})
    endif()
    # The libraries directly as well: object libraries among them (images) give their objects
    # only to the target that links them itself.
    target_link_libraries(${executable} PRIVATE ${name} ${T_LIBS})
    list(TRANSFORM sources PREPEND "--mivo_file=" OUTPUT_VARIABLE file_options)
    add_test(NAME ${name} COMMAND ${executable} ${T_ARGS} ${file_options})
    set(labels ${T_LABELS})
    if(MIVO_TARGET)
      list(APPEND labels target)
    else()
      list(APPEND labels host)
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT 600)
  endif()
endfunction()

function(mivo_python_test name script)
  # By path: an imported executable target would be run through the emulator in the target tree.
  add_test(NAME ${name} COMMAND "${Python3_EXECUTABLE}" "${script}" ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

function(mivo_vm_executable name)
  cmake_parse_arguments(V "" "IMAGE" "NATIVES" ${ARGN})
  if(NOT MIVO_TARGET)
    return()
  endif()
  # The natives libraries are linked whole (the image's references are strong, so an executable
  # without some native's definition fails to link). NATIVES: more natives libraries (tests).
  set(natives)
  set(whole_natives)
  foreach(lib mivo_classlib_natives mivo_compile_natives mivo_host_natives mivo_graphics_natives mivo_io_natives
              mivo_fileconn_natives mivo_pim_natives mivo_security_natives mivo_media_natives)
    list(APPEND natives $<$<TARGET_EXISTS:${lib}>:${lib}>)
    list(APPEND whole_natives $<$<TARGET_EXISTS:${lib}>:$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>>)
  endforeach()
  # entry/main.cpp is the same in every VM (the image is a library beside it): compiled once for
  # the hundred-odd VMs of the tree, its object linked into each.
  if(NOT TARGET mivo_vm_main)
    add_library(mivo_vm_main OBJECT "${MIVO_ROOT}/entry/main.cpp")
    target_link_libraries(mivo_vm_main PRIVATE mivo_host mivo_runtime_vm mivo_arith ${natives})
    target_compile_definitions(mivo_vm_main PRIVATE MIVO_VERSION="${PROJECT_VERSION}")
  endif()
  add_executable(${name} $<TARGET_OBJECTS:mivo_vm_main>)
  mivo_target_runtime(${name})
  target_link_libraries(${name} PRIVATE mivo_host mivo_runtime_vm mivo_arith ${whole_natives} ${V_IMAGE})
  foreach(lib ${V_NATIVES})
    target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()

# Sets the environment of a VM test and of its _gcstress twin (which adds MIVO_GC_STRESS=1): a
# twin run without the test's own environment would check something else.
function(mivo_vm_test_environment name)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARGN}")
  if(TEST ${name}_gcstress)
    set_tests_properties(${name}_gcstress PROPERTIES ENVIRONMENT "${ARGN};MIVO_GC_STRESS=1")
  endif()
endfunction()

function(mivo_vm_test name)
  cmake_parse_arguments(V "" "TIMEOUT" "LABELS;COMMAND" ${ARGN})
  if(NOT V_TIMEOUT)
    set(V_TIMEOUT 120)
  endif()
  add_test(NAME ${name} COMMAND ${V_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS "${V_LABELS}" TIMEOUT ${V_TIMEOUT})
  # Under stress the VM runs several times slower (scripts/vm-output-check.py waits longer too).
  math(EXPR stress_timeout "${V_TIMEOUT} * 10")
  add_test(NAME ${name}_gcstress COMMAND ${V_COMMAND})
  set_tests_properties(${name}_gcstress PROPERTIES LABELS gc_stress TIMEOUT ${stress_timeout}
    ENVIRONMENT "MIVO_GC_STRESS=1")
endfunction()

set(MIVO_CLASSLIB_CLASSES_DIR "${CMAKE_BINARY_DIR}/classlib/classlib_classes")
# The user-interface library (lcdui/java), compiled against the class library.
set(MIVO_LCDUI_CLASSES_DIR "${CMAKE_BINARY_DIR}/lcdui/lcdui_classes")
# The record stores (rms/java), compiled against the class library.
set(MIVO_RMS_CLASSES_DIR "${CMAKE_BINARY_DIR}/rms/rms_classes")
# The security classes (security/java), compiled against the class library.
set(MIVO_SECURITY_CLASSES_DIR "${CMAKE_BINARY_DIR}/security/security_classes")
# The connections (io/java), compiled against the class library.
set(MIVO_IO_CLASSES_DIR "${CMAKE_BINARY_DIR}/io/io_classes")
# The application manager's Java (ams/java), compiled against the libraries below it.
set(MIVO_AMS_CLASSES_DIR "${CMAKE_BINARY_DIR}/ams/ams_classes")
# The class targets every run-time image holds, lowest first.
# Personal data (pim/java): javax.microedition.pim over the store of our own.
set(MIVO_PIM_CLASSES_DIR "${CMAKE_BINARY_DIR}/pim/pim_classes")
# File connections (fileconn/java): javax.microedition.io.file over the file layer.
set(MIVO_FILECONN_CLASSES_DIR "${CMAKE_BINARY_DIR}/fileconn/fileconn_classes")
# Media (media/java): javax.microedition.media and com.nokia.mid.sound.
set(MIVO_MEDIA_CLASSES_DIR "${CMAKE_BINARY_DIR}/media/media_classes")
set(MIVO_IMAGE_CLASS_TARGETS classlib_classes lcdui_classes rms_classes security_classes io_classes fileconn_classes
  pim_classes media_classes ams_classes)
find_program(MIVO_JAVA java)

# The classes of a Java program test, compiled against the class library.
function(_mivo_java_program_classes name src_dir)
  mivo_java_classes(${name}_classes "${src_dir}" ${ARGN}
    BOOTCLASSPATH "${MIVO_CLASSLIB_CLASSES_DIR}" "${MIVO_LCDUI_CLASSES_DIR}" "${MIVO_RMS_CLASSES_DIR}"
                  "${MIVO_SECURITY_CLASSES_DIR}" "${MIVO_IO_CLASSES_DIR}" "${MIVO_FILECONN_CLASSES_DIR}"
                  "${MIVO_PIM_CLASSES_DIR}" "${MIVO_MEDIA_CLASSES_DIR}" "${MIVO_AMS_CLASSES_DIR}" "${MIVO_API_STUBS_DIR}"
    DEPENDS ${MIVO_IMAGE_CLASS_TARGETS} mivo_api_stubs "${MIVO_API_STUBS_DIR}.stamp")
endfunction()

# NAME_jar and NAME_stored: the program's classes as a JAR, compiled on the device by the
# default `mivo`. The JAR is made at build time; the stored image lives in the check's device root.
function(_mivo_java_mode_tests name main expected)
  cmake_parse_arguments(M "" "RESOURCES" "ARGS;CHECK_ARGS;ENTRIES;DEPENDS;JAR_CLASSES" ${ARGN})
  if(NOT TARGET mivo)
    return()
  endif()
  set(jar "${CMAKE_CURRENT_BINARY_DIR}/${name}.jar")
  set(jar_args --classes "${CMAKE_CURRENT_BINARY_DIR}/${name}_classes")
  set(deps ${name}_classes "${CMAKE_CURRENT_BINARY_DIR}/${name}_classes.stamp" ${M_DEPENDS})
  if(M_RESOURCES)
    list(APPEND jar_args --resources "${M_RESOURCES}")
    # A folder of sources is globbed. One the build makes comes with its maker in DEPENDS: a glob
    # over it would change as the build fills it, and every later build would configure again.
    string(FIND "${M_RESOURCES}/" "${CMAKE_BINARY_DIR}/" in_build_tree)
    if(NOT in_build_tree EQUAL 0)
      mivo_folder_inputs(resource_files "${M_RESOURCES}")
      list(APPEND deps ${resource_files})
    endif()
  endif()
  foreach(class ${M_JAR_CLASSES})
    list(APPEND jar_args --only "${class}")
  endforeach()
  foreach(entry ${M_ENTRIES})
    list(APPEND jar_args --entry "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" file "${entry}")
    list(APPEND deps "${file}")
  endforeach()
  add_custom_command(OUTPUT "${jar}"
    COMMAND Python3::Interpreter "${MIVO_ROOT}/scripts/make-jar.py" --out "${jar}" ${jar_args}
    DEPENDS ${deps} "${MIVO_ROOT}/scripts/make-jar.py"
    COMMENT "JAR of ${name}"
    VERBATIM)
  add_custom_target(${name}_jar_file ALL DEPENDS "${jar}")
  # The interpreter by path: an imported executable would be run through the emulator.
  # Compiling a whole suite on the device takes several times a plain run, more so on a loaded
  # machine: the check's own limit stays just under the test's.
  set(check "${Python3_EXECUTABLE}" "${MIVO_ROOT}/scripts/vm-output-check.py" --expected "${expected}"
    --emulator "${CMAKE_CROSSCOMPILING_EMULATOR}" --timeout 220 ${M_CHECK_ARGS} --)
  set(obj "@DEVICE@/${name}.obj")
  mivo_vm_test(${name}_jar LABELS target java suite TIMEOUT 240
    COMMAND ${check} $<TARGET_FILE:mivo> -jar "${jar}" ${main} ${M_ARGS})
  mivo_vm_test(${name}_stored LABELS target java suite TIMEOUT 240
    COMMAND ${check} $<TARGET_FILE:mivo> -compile "${jar}" "${obj}" ${main}
    --then $<TARGET_FILE:mivo> -load "${jar}" "${obj}" ${main} ${M_ARGS})
endfunction()

function(mivo_java_program_test name src_dir main)
  # CHECK_ARGS: options of scripts/vm-output-check.py (e.g. --registry NAME=VALUE).
  # JAVAC: the program's classes come from javac (mivo_java_classes).
  # ALSO: further folders of sources compiled with the program's (helpers shared by programs).
  # JVM_HEAP: the reference JVM's largest heap (-Xmx), for a program that fills it.
  cmake_parse_arguments(P "NO_MODES;JVM_FAILS;JAVAC" "EXPECTED_FILE;MODES_EXPECTED_FILE;RESOURCES;NATIVE_TABLE;JVM_HEAP"
    "ARGS;CHECK_ARGS;JAR_CLASSES;NATIVES;ALSO" ${ARGN})
  if(NOT MIVO_TARGET OR NOT COMMAND mivo_runtime_image)
    return()
  endif()
  set(compiler)
  if(P_JAVAC)
    set(compiler JAVAC)
  endif()
  if(P_ALSO)
    list(APPEND compiler ALSO ${P_ALSO})
  endif()
  _mivo_java_program_classes(${name} "${src_dir}" ${compiler})
  foreach(t ${name}_classes classlib_classes)
    get_target_property(dir ${t} MIVO_CLASSES_DIR)
    if(NOT dir)
      get_target_property(bin ${t} BINARY_DIR)
      set_target_properties(${t} PROPERTIES MIVO_CLASSES_DIR "${bin}/${t}")
    endif()
  endforeach()
  set(bindings)
  if(P_NATIVE_TABLE)
    set(bindings NATIVE_BINDINGS "${${P_NATIVE_TABLE}_BINDING}")
  endif()
  mivo_runtime_image(${name}_image ENTRY ${main} CLASSES ${MIVO_IMAGE_CLASS_TARGETS} ${name}_classes ${bindings})
  mivo_vm_executable(${name}_vm IMAGE ${name}_image NATIVES ${P_NATIVES})
  set(expected "${P_EXPECTED_FILE}")
  if(NOT expected)
    # The reference JVM's answer, made at build time.
    set(expected "${CMAKE_CURRENT_BINARY_DIR}/${name}.expected")
    set(jvm_options)
    if(P_JVM_FAILS)
      set(jvm_options --allow-failure)
    endif()
    if(P_JVM_HEAP)
      list(APPEND jvm_options --heap "${P_JVM_HEAP}")
    endif()
    add_custom_command(OUTPUT "${expected}"
      COMMAND Python3::Interpreter "${MIVO_ROOT}/scripts/java-expectation.py" --java "${MIVO_JAVA}" ${jvm_options}
              --classes "${CMAKE_CURRENT_BINARY_DIR}/${name}_classes" --out "${expected}" ${main} ${P_ARGS}
      DEPENDS ${name}_classes "${CMAKE_CURRENT_BINARY_DIR}/${name}_classes.stamp" "${MIVO_ROOT}/scripts/java-expectation.py"
              "${MIVO_ROOT}/scripts/reference_jvm.py"
      COMMENT "Reference answer of ${name}"
      VERBATIM)
    add_custom_target(${name}_expected ALL DEPENDS "${expected}")
  endif()
  # The interpreter by path: an imported executable would be run through the emulator.
  mivo_vm_test(${name} LABELS target java
    COMMAND "${Python3_EXECUTABLE}" "${MIVO_ROOT}/scripts/vm-output-check.py" --expected "${expected}"
            --emulator "${CMAKE_CROSSCOMPILING_EMULATOR}" ${P_CHECK_ARGS} -- $<TARGET_FILE:${name}_vm> ${P_ARGS})
  if(P_MODES_EXPECTED_FILE)
    set(expected "${P_MODES_EXPECTED_FILE}")
  endif()
  if(NOT P_NO_MODES)
    _mivo_java_mode_tests(${name} ${main} "${expected}" ARGS ${P_ARGS} CHECK_ARGS ${P_CHECK_ARGS}
      RESOURCES "${P_RESOURCES}" JAR_CLASSES ${P_JAR_CLASSES})
  endif()
endfunction()

function(mivo_java_suite_test name src_dir main)
  # JAR_CLASSES: only these classes (and their nested ones; "folder/" all under it) go into the JAR.
  cmake_parse_arguments(S "" "EXPECTED_FILE;RESOURCES" "ARGS;ENTRIES;DEPENDS;JAR_CLASSES" ${ARGN})
  if(NOT MIVO_TARGET OR NOT COMMAND mivo_runtime_image)
    return()
  endif()
  _mivo_java_program_classes(${name} "${src_dir}")
  set(expected "${S_EXPECTED_FILE}")
  set(check_args)
  if(NOT expected AND TARGET mivo)
    # The "ZUVU Warning: " lines of the classes that failed are this VM's own.
    set(check_args CHECK_ARGS --without "ZUVU Warning: ")
    # The reference JVM's answer over the very JAR the device gets: the classes it leaves out and
    # the entries it replaces are missing or changed for both. Unverified: the JVM's verifier would
    # refuse a whole class for a missing one it names, which this VM's takes as unknown.
    set(expected "${CMAKE_CURRENT_BINARY_DIR}/${name}.expected")
    add_custom_command(OUTPUT "${expected}"
      COMMAND Python3::Interpreter "${MIVO_ROOT}/scripts/java-expectation.py" --java "${MIVO_JAVA}" --unverified
              --classes "${CMAKE_CURRENT_BINARY_DIR}/${name}.jar" --out "${expected}" ${main} ${S_ARGS}
      DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/${name}.jar" "${MIVO_ROOT}/scripts/java-expectation.py"
              "${MIVO_ROOT}/scripts/reference_jvm.py"
      COMMENT "Reference answer of ${name}"
      VERBATIM)
    add_custom_target(${name}_expected ALL DEPENDS "${expected}")
    add_dependencies(${name}_expected ${name}_jar_file)
  endif()
  _mivo_java_mode_tests(${name} ${main} "${expected}" ARGS ${S_ARGS} RESOURCES "${S_RESOURCES}"
    ENTRIES ${S_ENTRIES} DEPENDS ${S_DEPENDS} JAR_CLASSES ${S_JAR_CLASSES} ${check_args})
endfunction()

function(mivo_java_program_case name program expected)
  if(NOT TARGET ${program}_vm)
    return()
  endif()
  # The interpreter by path: an imported executable would be run through the emulator.
  mivo_vm_test(${name} LABELS target java
    COMMAND "${Python3_EXECUTABLE}" "${MIVO_ROOT}/scripts/vm-output-check.py" --expected "${expected}"
            --emulator "${CMAKE_CROSSCOMPILING_EMULATOR}" -- $<TARGET_FILE:${program}_vm> ${ARGN})
endfunction()
include("${MIVO_ROOT}/cmake/natives.cmake")
include("${MIVO_ROOT}/image/runtime_image.cmake")

# Adds every child folder of the current source folder that has a CMakeLists.txt.
function(mivo_add_child_folders)
  # CONFIGURE_DEPENDS: a folder added later joins an existing build tree without a manual reconfigure.
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*")
  foreach(child ${children})
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# The links between this build tree's targets, one "target: linked items..." line per target,
# written at configure time for the dependency check (scripts/dependency-check.py --links), which
# fails on a cycle. Items are written as CMake holds them (generator expressions included).
set(MIVO_TARGET_LINKS_FILE "${CMAKE_BINARY_DIR}/target_links.txt")

function(_mivo_targets_below dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _mivo_targets_below("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(mivo_write_target_links)
  _mivo_targets_below("${CMAKE_SOURCE_DIR}" targets)
  set(text "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(own ${t} LINK_LIBRARIES)
      if(own)
        list(APPEND links ${own})
      endif()
    endif()
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    string(REPLACE ";" " " links "${links}")
    string(APPEND text "${t}: ${links}\n")
  endforeach()
  file(WRITE "${MIVO_TARGET_LINKS_FILE}" "${text}")
endfunction()
