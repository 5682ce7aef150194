// The class library's natives, bound by their JNI long names from the run-time image's native
// stubs (classlib/NATIVES.md lists every one with its contract). Each takes 32-bit words only: a
// long or double arrives as two words, low first; 64-bit results come back in r0:r1.
//
// Target only: object references are 32-bit addresses, reached by casting.
#pragma once

#include <cstdint>

#include "runtime/image_layout.h"

extern "C" {
// java.lang
uint32_t Java_java_lang_Object_getClass__(uint32_t self);
uint64_t Java_java_lang_System_currentTimeMillis__();
uint32_t Java_java_lang_System_getHostProperty__Ljava_lang_String_2(uint32_t key);
uint32_t Java_java_lang_Float_intBitsToFloat__I(uint32_t bits);
uint32_t Java_java_lang_Float_rawBits__F(uint32_t value);
uint64_t Java_java_lang_Double_longBitsToDouble__J(uint32_t lo, uint32_t hi);
uint64_t Java_java_lang_Double_rawBits__D(uint32_t lo, uint32_t hi);
uint32_t Java_java_lang_Class_allocInstance__Ljava_lang_Class_2(uint32_t cls);
void Java_java_lang_String_publishInternTables___3Ljava_lang_String_2_3Ljava_lang_String_2(uint32_t image,
                                                                                           uint32_t runtime);

// java.lang.ref
void Java_java_lang_ref_Reference_enlist__Ljava_lang_ref_Reference_2(uint32_t reference);

// com.mivo.io
void Java_com_mivo_io_ConsoleOutputStream_consoleWrite__I(uint32_t unit);

// com.mivo.vm.RawMemory
uint32_t Java_com_mivo_vm_RawMemory_loadChar__Ljava_lang_Object_2I(uint32_t base, uint32_t offset);
uint32_t Java_com_mivo_vm_RawMemory_loadInt__Ljava_lang_Object_2I(uint32_t base, uint32_t offset);
void Java_com_mivo_vm_RawMemory_storeByte__Ljava_lang_Object_2II(uint32_t base, uint32_t offset, uint32_t value);
void Java_com_mivo_vm_RawMemory_copy__Ljava_lang_Object_2ILjava_lang_Object_2II(uint32_t src, uint32_t src_offset,
                                                                              uint32_t dst, uint32_t dst_offset,
                                                                              uint32_t n);
void Java_com_mivo_vm_RawMemory_copyBackward__Ljava_lang_Object_2ILjava_lang_Object_2II(
    uint32_t src, uint32_t src_offset, uint32_t dst, uint32_t dst_offset, uint32_t n);

// com.mivo.vm.VmStartupParams
uint32_t Java_com_mivo_vm_VmStartupParams_word__I(uint32_t offset);
uint32_t Java_com_mivo_vm_VmStartupParams_hostBlock__();
uint32_t Java_com_mivo_vm_VmStartupParams_stringParam__();
uint32_t Java_com_mivo_vm_VmStartupParams_classParam__();
uint32_t Java_com_mivo_vm_VmStartupParams_propertyTable__();

// com.mivo.zip.ZipArchive
uint32_t Java_com_mivo_zip_ZipArchive_open__Ljava_lang_String_2(uint32_t path);
uint32_t Java_com_mivo_zip_ZipArchive_entrySize__ILjava_lang_String_2(uint32_t handle, uint32_t name);
void Java_com_mivo_zip_ZipArchive_readEntry__ILjava_lang_String_2_3B(uint32_t handle, uint32_t name, uint32_t data);
void Java_com_mivo_zip_ZipArchive_release__I(uint32_t handle);
uint32_t Java_com_mivo_zip_ZipArchive_crc32___3BII(uint32_t array, uint32_t off, uint32_t len);

// com.mivo.io.InflatingInputStream and DeflatingOutputStream (zlib_natives.cpp)
uint32_t Java_com_mivo_io_InflatingInputStream_newInflater__();
uint32_t Java_com_mivo_io_InflatingInputStream_inflate__I_3BII_3BII(uint32_t self, uint32_t stream, uint32_t in,
                                                                   uint32_t in_off, uint32_t in_len, uint32_t out,
                                                                   uint32_t out_off, uint32_t out_len);
void Java_com_mivo_io_InflatingInputStream_endInflater__I(uint32_t stream);
uint32_t Java_com_mivo_io_DeflatingOutputStream_newDeflater__();
uint32_t Java_com_mivo_io_DeflatingOutputStream_deflate__I_3BII_3BI(uint32_t self, uint32_t stream, uint32_t in,
                                                                  uint32_t off, uint32_t len, uint32_t out,
                                                                  uint32_t flush_mode);
void Java_com_mivo_io_DeflatingOutputStream_endDeflater__I(uint32_t stream);

// The running suite: resource names and the launcher's bridge class.
uint32_t Java_com_mivo_compiler_SuiteClassLoader_entryName__Ljava_lang_String_2(uint32_t name);
uint32_t Java_com_mivo_ams_Main_launchClass__Ljava_lang_String_2(uint32_t main_class);

// The image's first byte: defined by the run-time image linked into the executable. Weak here,
// so that an executable without an image (and the tests) links; it is then null.
extern uint8_t mivo_image_start[] __attribute__((weak));
}

namespace mivo::classlib {

// Longest host property key: the host's key buffer holds 127 bytes of modified UTF-8 and a 0,
// and every unit takes at least one byte.
constexpr int32_t kMaxHostPropertyKeyUnits = 127;

}  // namespace mivo::classlib
