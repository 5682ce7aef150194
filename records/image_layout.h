// The start-up block (VmStartupParams) and the ImageRoot of the run-time image: the words the
// image builder writes and the VM reads at start-up, declared once for both.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/object.h"

namespace mivo {

// Byte offsets of the words of VmStartupParams (the 124 bytes at image header + 16). Words 24,
// 28, 40, 76 and 100 are this image builder's choice; the others have their fixed meaning.
enum StartupParam : uint32_t {
  kParamStaticStart = 0,
  kParamStaticEnd = 4,
  kParamImageStart = 8,
  kParamStartupClass = 24,         // the class object of com.mivo.vm.VmStartup, 0 when absent
  kParamEntryAddress = 28,         // code of the entry class's main(String[]), 0 when none
  kParamStringTable = 32,
  kParamClassTable = 36,
  kParamSymbolAreas = 40,          // three words: the method-name, field-name and signature areas
  kParamIdentity = 44,
  kParamStackBudget = 60,
  kParamStackMax = 64,
  kParamOptions = 68,
  kParamReferenceStatics = 72,     // the static area's start again: the reference statics come first
  kParamReferenceStaticsEnd = 76,  // end of the reference statics
  kParamRomLockCount = 92,
  kParamPrimitiveClasses = 100,    // eight words: the primitive class objects by type code 4-11
  kParamStackExtra = 96,
  kParamPropertyTable = 104,
  kParamThreadTableLength = 108,
  kParamTickMicros = 112,          // from here on also the heap's free-list sentinel record
  kParamImageRoot = 116,
  kParamFreeListNext = 120,
};
constexpr uint32_t kParamsOffset = 16;  // in the image header
constexpr uint32_t kParamsBytes = 124;

// The heap's free-list sentinel, a FreeBlock, overlays the start-up words from kParamTickMicros:
// its next word is kParamFreeListNext and its size word lies in the image header behind them.
constexpr uint32_t kParamFreeListSentinel = kParamTickMicros;
static_assert(kParamFreeListNext == kParamFreeListSentinel + offsetof(FreeBlock, next));
constexpr uint32_t kFreeListSizeOffset = kParamsOffset + kParamFreeListSentinel + offsetof(FreeBlock, size);

// The start-up object (com.mivo.vm.VmStartup): start-up stores the argument String[] here.
constexpr uint32_t kVmStartupArgsOffset = kObjectFieldsOffset;

// The ImageRoot: number of code regions, their CodeMaps, the image start, and the table of the
// class library's leaves that compilations outside the image inline (compiler/driver/
// library_leaves.h; 0: none).
struct ImageRoot {
  uint32_t region_count;
  uint32_t code_maps[2];
  uint32_t image_start;
  uint32_t leaf_table;
};
static_assert(offsetof(ImageRoot, code_maps) == 4);
static_assert(offsetof(ImageRoot, image_start) == 12);
static_assert(offsetof(ImageRoot, leaf_table) == 16);
static_assert(sizeof(ImageRoot) == 20);

}  // namespace mivo
