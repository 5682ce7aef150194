# Cross toolchain for the target: 32-bit ARM Linux, EABI soft-float, ARM state, static non-PIE
# (the executable must load at a fixed address: stored code images hold absolute addresses).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(CMAKE_ASM_COMPILER arm-linux-gnueabi-gcc)

set(CMAKE_C_FLAGS_INIT "-marm -fno-pie")
set(CMAKE_CXX_FLAGS_INIT "-marm -fno-pie")
set(CMAKE_ASM_FLAGS_INIT "-marm")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -no-pie")
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)

if(NOT MIVO_SYSROOT)
  if(DEFINED ENV{MIVO_SYSROOT})
    set(MIVO_SYSROOT "$ENV{MIVO_SYSROOT}")
  else()
    get_filename_component(MIVO_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build/sysroot" ABSOLUTE)
  endif()
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MIVO_SYSROOT)

set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabi "${MIVO_SYSROOT}" "${MIVO_SYSROOT}/gtest")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(MIVO_QEMU_ARM qemu-arm)
if(MIVO_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${MIVO_QEMU_ARM}")
endif()
