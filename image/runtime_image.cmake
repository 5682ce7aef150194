# mivo_runtime_image(NAME ENTRY <class> CLASSES <class-dir targets...> [NATIVES <libraries...>]
#                    [NATIVE_BINDINGS <files...>] [WEAK_EXTERNALS])
#
# Classes the given ones refer to but do not define come from the API stubs (the builder's
# --library): the image grows real classes as the library does.
#
# Target tree only. Runs the image builder at build time over the class directories of the
# given mivo_java_classes targets into ${CMAKE_CURRENT_BINARY_DIR}/NAME.S and makes the object
# library NAME of it. Linking NAME places the image at its fixed address (an INTERFACE link
# option of the library). WEAK_EXTERNALS makes every run-time routine weak: for test programs
# linked without the run-time core.
#
# Every image carries the properties of the components' properties.def tables.
#
# Every native method of the image is bound by its row in a natives table (cmake/natives.cmake:
# the components' tables always, NATIVE_BINDINGS for fixture tables); a native without a row
# fails the image build. Natives are strong references, so a native nobody defines fails the
# link. The libraries that implement natives go in NATIVES, linked whole through the image
# library (or the executable links them whole, or as object libraries).
#
# The builder is a host program: it comes from the host tree, which scripts/build builds first
# (MIVO_HOST_BUILD_DIR). MIVO_IMAGE_BUILDER overrides its path: scripts/build names the tools
# tree's builder (build/tools, without sanitizers), which builds the images five times faster.
#
# mivo_runtime_image() is defined unless -DMIVO_RUNTIME_IMAGE=OFF: defining it switches on the
# Java program tests and the default image of `mivo`. mivo_image_object_library() (same
# arguments) is always there for the image's own tests.

include_guard(GLOBAL)
include(CheckLinkerFlag)

set(MIVO_IMAGE_BASE 0x01000000)

# The image's property table (System.getProperty after the host's values and defaults): the
# properties each component declares in its <component>/properties.def, components in name order.
file(GLOB MIVO_PROPERTY_TABLES CONFIGURE_DEPENDS "${MIVO_ROOT}/*/properties.def")
list(SORT MIVO_PROPERTY_TABLES)

function(mivo_image_object_library name)
  cmake_parse_arguments(I "WEAK_EXTERNALS" "ENTRY" "CLASSES;NATIVES;NATIVE_BINDINGS" ${ARGN})
  if(NOT MIVO_TARGET)
    return()
  endif()
  if(NOT MIVO_IMAGE_BUILDER)
    set(MIVO_IMAGE_BUILDER "${MIVO_HOST_BUILD_DIR}/image/mivo-image-builder")
  endif()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${name}.S")
  set(args)
  if(I_ENTRY)
    list(APPEND args --entry "${I_ENTRY}")
  endif()
  if(I_WEAK_EXTERNALS)
    list(APPEND args --weak-externals)
  endif()
  list(APPEND args --library "${MIVO_API_STUBS_DIR}")
  foreach(binding "${MIVO_NATIVE_BINDING}" ${I_NATIVE_BINDINGS})
    list(APPEND args --natives "${binding}")
  endforeach()
  foreach(table ${MIVO_PROPERTY_TABLES})
    list(APPEND args --properties "${table}")
  endforeach()
  set(dirs)
  set(stamps "${MIVO_API_STUBS_DIR}.stamp")
  foreach(t ${I_CLASSES})
    list(APPEND dirs "$<TARGET_PROPERTY:${t},MIVO_CLASSES_DIR>")
    list(APPEND stamps "$<TARGET_PROPERTY:${t},MIVO_CLASSES_DIR>.stamp")
  endforeach()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${MIVO_IMAGE_BUILDER}" ${args} -o "${out}" ${dirs}
    DEPENDS ${I_CLASSES} mivo_api_stubs ${stamps} "${MIVO_IMAGE_BUILDER}" "${MIVO_NATIVE_BINDING}"
            ${I_NATIVE_BINDINGS} ${MIVO_PROPERTY_TABLES}
    COMMENT "Run-time image ${name}"
    VERBATIM)
  add_library(${name} OBJECT "${out}")
  target_link_options(${name} INTERFACE "-Wl,--section-start=.mivo_image=${MIVO_IMAGE_BASE}")
  foreach(lib ${I_NATIVES})
    target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
  check_linker_flag(CXX "-Wl,--no-warn-rwx-segments" MIVO_LINKER_NO_WARN_RWX)
  if(MIVO_LINKER_NO_WARN_RWX)
    target_link_options(${name} INTERFACE "-Wl,--no-warn-rwx-segments")
  endif()
endfunction()

option(MIVO_RUNTIME_IMAGE "Define mivo_runtime_image() (images with compiled methods)" ON)
if(MIVO_RUNTIME_IMAGE)
  function(mivo_runtime_image name)
    mivo_image_object_library(${name} ${ARGN})
  endfunction()
endif()
