// The native file layer: Windows file semantics over the device root for the NativeFile natives.
// Paths arrive as UTF-16 with '/' or '\' separators; a path that is too long, holds a NUL or a
// ':' or climbs out with ".." is refused (-1) before the host file system sees it. Symbolic
// links below the device root are never followed: a path through one is refused, and listings
// leave them out, so no device path reaches a host file outside the device root.
//
// Hidden files: a name starting with '.' is hidden (it cannot be shown but by a rename); any
// other file or directory is hidden while it carries the extended attribute "user.mivo.hidden"
// that the hidden attribute sets (a host file system without extended attributes refuses it).
//
// Results are small codes: 0 success, -1 failure, -3 end of file (read). Rename never replaces
// an existing target. A write or seek that would grow a file beyond the free space of the device
// volume fails without touching the file. Read-only files (the attribute, kept in the host's
// write permission) refuse writers and deletion whatever the host user may do.
//
// Handles are small integers of a table owned by this layer (0 is none); all calls run on the VM
// thread. Handles and listings belong to the VM life that opened them: EndFileLife closes what a
// life left open, so the next one finds the whole table free.
#pragma once

#include <cstdint>

namespace mivo::host {
// The end of a VM life: every file handle and listing still open is closed, and the roots'
// references the life took are dropped.
void EndFileLife();
// Handles open now (tests).
int32_t OpenFileHandles();
}  // namespace mivo::host

extern "C" {
// Modes: bit 0 read, bit 1 write (an existing file is opened, a missing one created).
int32_t OPL_file_openHandle(const uint16_t* path, int32_t length, int32_t mode, int32_t* handle);
int32_t OPL_file_readHandle(int32_t handle, uint8_t* buffer, int32_t n);  // bytes; -3 at end; -1
int32_t OPL_file_writeHandle(int32_t handle, const uint8_t* buffer, int32_t n);  // bytes (> 0), or -1
int32_t OPL_file_seekHandle(int32_t handle, int32_t position);
int32_t OPL_file_truncateHandle(int32_t handle, int32_t length);
int32_t OPL_file_flushHandle(int32_t handle);
int32_t OPL_file_closeHandle(int32_t handle);

// 1 file, 2 directory, -1 missing or refused.
int32_t OPL_file_typeOf(const uint16_t* path, int32_t length);
int32_t OPL_file_sizeOfPath(const uint16_t* path, int32_t length);
int32_t OPL_file_deletePath(const uint16_t* path, int32_t length);
int32_t OPL_file_renamePath(const uint16_t* from, int32_t from_length, const uint16_t* to, int32_t to_length);
int32_t OPL_file_mkdirPath(const uint16_t* path, int32_t length);
// Bytes of the device volume: all, free and in use, each 2147483647 when larger; -1 on failure.
// The bytes in use come from the volume's own figures, not from the other two after their cut.
int32_t OPL_file_totalSizeOf(const uint16_t* path, int32_t length);
int32_t OPL_file_availableSizeOf(const uint16_t* path, int32_t length);
int32_t OPL_file_usedSizeOf(const uint16_t* path, int32_t length);

// Listing: state[0] 1 once open, state[1] the search (-1 before the first entry). Entries come
// in name order; each is the given path up to its last '/' plus the name, with '/' after a
// directory; "." and ".." are skipped, as are entries longer than room. Answers its length, 0
// when none is left, -1 on failure.
int32_t OPL_file_openDirState(int32_t state[2]);
int32_t OPL_file_readDirEntry(const uint16_t* path, int32_t length, int32_t state[2], uint16_t* buffer, int32_t room);
int32_t OPL_file_closeDirState(int32_t state[2]);

// 0 valid, -1 not: 1-259 units, no NUL or '\', '*' only in mode 3, ':' only second.
int32_t OPL_file_isValidNameChars(const uint16_t* name, int32_t length, int32_t mode);

// Attributes (Windows bits).
constexpr int32_t kFileAttributeReadOnly = 0x1;
constexpr int32_t kFileAttributeHidden = 0x2;
constexpr int32_t kFileAttributeDirectory = 0x10;
int32_t OPL_file_changeAttributes(const uint16_t* path, int32_t length, int32_t mask, int32_t value,
                                  int32_t* attributes);
// Milliseconds since 1970 of the last write; -1 on failure.
int64_t OPL_file_lastModifiedOf(const uint16_t* path, int32_t length);
}
