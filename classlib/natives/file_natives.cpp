// The natives of com.mivo.io.NativeFile: thin bridges from Java Strings and arrays to the host's
// file layer (host/file_layer.h), which checks every path and keeps the device's file semantics.
// Failures of the file system are codes for the Java side; only a null argument or a range
// outside an array is left pending as a Java exception.
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/native_prototypes.h"
#include "host/file_layer.h"
#include "runtime/native/native_interface.h"

using mivo::native::ArrayView;
using mivo::native::LocalRefs;
using mivo::native::Ref;
using mivo::native::StringView;

namespace {

// A path argument as UTF-16 units; false with NullPointerException pending for null.
bool PathOf(Ref string, std::u16string* out) {
  if (string == 0) return mivo::native::Fail("java/lang/NullPointerException"), false;
  LocalRefs scope;
  *out = StringView(scope.Keep(string)).Utf16();
  return true;
}

const uint16_t* Units(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.data()); }
int32_t Length(const std::u16string& s) { return static_cast<int32_t>(s.size()); }

// The range b[off .. off + len - 1] is inside b; otherwise the failure is pending.
bool RangeFits(Ref array, int32_t off, int32_t len) {
  if (array == 0) return mivo::native::Fail("java/lang/NullPointerException"), false;
  LocalRefs scope;
  int32_t length = ArrayView<int8_t>(scope.Keep(array)).length();
  if (off < 0 || len < 0 || off > length - len) {
    return mivo::native::Fail("java/lang/ArrayIndexOutOfBoundsException"), false;
  }
  return true;
}

// Applies a one-path operation of the layer; -1 with the failure pending for a null path.
template <typename Op>
int32_t WithPath(Ref path, Op op) {
  std::u16string p;
  if (!PathOf(path, &p)) return -1;
  return op(Units(p), Length(p));
}

}  // namespace

extern "C" {

int32_t Java_com_mivo_io_NativeFile_openHandle__Ljava_lang_String_2I(Ref path, int32_t mode) {
  int32_t handle = 0;
  int32_t r = WithPath(path, [&](const uint16_t* p, int32_t n) { return OPL_file_openHandle(p, n, mode, &handle); });
  return r == 0 && handle > 0 ? handle : -1;
}

int32_t Java_com_mivo_io_NativeFile_readHandle__I_3BII(int32_t handle, Ref b, int32_t off, int32_t len) {
  if (!RangeFits(b, off, len)) return -1;
  std::vector<uint8_t> buffer(static_cast<size_t>(len));
  int32_t r = OPL_file_readHandle(handle, buffer.data(), len);
  if (r > 0) {
    LocalRefs scope;
    ArrayView<int8_t>(scope.Keep(b)).CopyIn(off, r, reinterpret_cast<const int8_t*>(buffer.data()));
  }
  return r;
}

int32_t Java_com_mivo_io_NativeFile_writeHandle__I_3BII(int32_t handle, Ref b, int32_t off, int32_t len) {
  if (!RangeFits(b, off, len)) return -1;
  std::vector<uint8_t> buffer(static_cast<size_t>(len));
  LocalRefs scope;
  ArrayView<int8_t>(scope.Keep(b)).CopyOut(off, len, reinterpret_cast<int8_t*>(buffer.data()));
  return OPL_file_writeHandle(handle, buffer.data(), len);
}

int32_t Java_com_mivo_io_NativeFile_seekHandle__II(int32_t handle, int32_t position) {
  return OPL_file_seekHandle(handle, position);
}

int32_t Java_com_mivo_io_NativeFile_truncateHandle__II(int32_t handle, int32_t length) {
  return OPL_file_truncateHandle(handle, length);
}

int32_t Java_com_mivo_io_NativeFile_flushHandle__I(int32_t handle) { return OPL_file_flushHandle(handle); }

int32_t Java_com_mivo_io_NativeFile_closeHandle__I(int32_t handle) { return OPL_file_closeHandle(handle); }

int32_t Java_com_mivo_io_NativeFile_typeOf__Ljava_lang_String_2(Ref path) {
  return WithPath(path, OPL_file_typeOf);
}

int32_t Java_com_mivo_io_NativeFile_sizeOfPath__Ljava_lang_String_2(Ref path) {
  return WithPath(path, OPL_file_sizeOfPath);
}

int32_t Java_com_mivo_io_NativeFile_deletePath__Ljava_lang_String_2(Ref path) {
  return WithPath(path, OPL_file_deletePath);
}

int32_t Java_com_mivo_io_NativeFile_renamePath__Ljava_lang_String_2Ljava_lang_String_2(Ref from, Ref to) {
  std::u16string f;
  std::u16string t;
  if (!PathOf(from, &f) || !PathOf(to, &t)) return -1;
  return OPL_file_renamePath(Units(f), Length(f), Units(t), Length(t));
}

int32_t Java_com_mivo_io_NativeFile_mkdirPath__Ljava_lang_String_2(Ref path) {
  return WithPath(path, OPL_file_mkdirPath);
}

int32_t Java_com_mivo_io_NativeFile_totalSizeOf__Ljava_lang_String_2(Ref path) {
  return WithPath(path, OPL_file_totalSizeOf);
}

int32_t Java_com_mivo_io_NativeFile_availableSizeOf__Ljava_lang_String_2(Ref path) {
  return WithPath(path, OPL_file_availableSizeOf);
}

int32_t Java_com_mivo_io_NativeFile_usedSizeOf__Ljava_lang_String_2(Ref path) {
  return WithPath(path, OPL_file_usedSizeOf);
}

int32_t Java_com_mivo_io_NativeFile_openDir___3I(Ref state) {
  LocalRefs scope;
  ArrayView<int32_t> view(scope.Keep(state));
  int32_t s[2] = {0, -1};
  if (!view.CopyOut(0, 2, s)) return -1;
  int32_t r = OPL_file_openDirState(s);
  view.CopyIn(0, 2, s);
  return r;
}

int32_t Java_com_mivo_io_NativeFile_readDir__Ljava_lang_String_2_3I_3C(Ref dir, Ref state, Ref buffer) {
  std::u16string d;
  if (!PathOf(dir, &d)) return -1;
  LocalRefs scope;
  ArrayView<int32_t> states(scope.Keep(state));
  ArrayView<uint16_t> chars(scope.Keep(buffer));
  int32_t s[2];
  int32_t room = chars.length();
  if (!states.CopyOut(0, 2, s) || room < 0) return -1;
  std::vector<uint16_t> entry(static_cast<size_t>(room) + 1);
  int32_t r = OPL_file_readDirEntry(Units(d), Length(d), s, entry.data(), room);
  states.CopyIn(0, 2, s);
  if (r > 0) chars.CopyIn(0, r, entry.data());
  return r;
}

int32_t Java_com_mivo_io_NativeFile_closeDir___3I(Ref state) {
  LocalRefs scope;
  ArrayView<int32_t> view(scope.Keep(state));
  int32_t s[2];
  if (!view.CopyOut(0, 2, s)) return -1;
  int32_t r = OPL_file_closeDirState(s);
  view.CopyIn(0, 2, s);
  return r;
}

int32_t Java_com_mivo_io_NativeFile_isValidNameChars__Ljava_lang_String_2I(Ref name, int32_t mode) {
  return WithPath(name, [&](const uint16_t* p, int32_t n) { return OPL_file_isValidNameChars(p, n, mode); });
}

int32_t Java_com_mivo_io_NativeFile_changeAttributes__Ljava_lang_String_2II(Ref path, int32_t mask, int32_t value) {
  int32_t attributes = 0;
  int32_t r = WithPath(path, [&](const uint16_t* p, int32_t n) {
    return OPL_file_changeAttributes(p, n, mask, value, &attributes);
  });
  return r == 0 ? attributes : -1;
}

uint64_t Java_com_mivo_io_NativeFile_lastModifiedOf__Ljava_lang_String_2(Ref path) {
  std::u16string p;
  if (!PathOf(path, &p)) return static_cast<uint64_t>(int64_t{-1});
  return static_cast<uint64_t>(OPL_file_lastModifiedOf(Units(p), Length(p)));
}

}  // extern "C"
