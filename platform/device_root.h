// The device file system: one host directory stands for the phone's root. Device paths may use
// '\' or '/' as separators and resolve under that directory.
#pragma once

#include <cstdint>
#include <string>

namespace mivo::platform {

// The host directory of the device root: MIVO_DEVICE_ROOT when set, else $HOME/.mivo/device
// (./.mivo/device without HOME). Tests may set it explicitly.
const std::string& DeviceRoot();
void SetDeviceRoot(const std::string& host_dir);

// "\Windows\appdb\x" and "Windows/appdb/x" both become <root>/Windows/appdb/x.
std::string ResolveDevicePath(const std::string& device_path);

// What a device path names: 0 nothing (or unreadable), 1 a plain file, 2 a directory.
enum FileType : int { kNoFile = 0, kPlainFile = 1, kDirectory = 2 };
FileType DeviceFileType(const std::string& device_path);

// Makes the device root when it is missing, its own folder the user's alone (mode 700, whatever
// the umask): it holds the user's record stores, messages, contacts and files, and home folders
// are often open to every local user. A root that exists keeps the mode its owner gave it, but
// for write by others: whoever may write into the root, or into a folder directly in it, may
// make names there before the VM does (a suite's stored code it then runs, a record store, a
// link), so such a folder of this user's loses its group and other write bits, and one of
// another user's, or a shared one (the sticky bit: several users' folder by design), is refused.
// False, with the reason in *error, when the root cannot be made or is refused.
bool MakeDeviceRoot(std::string* error);

// The folders of the device root that hold the system's own data rather than the user's files:
// the SMS spool, the temporary files (a staged install, spooled sound), the single-instance
// channel and the PIM store. The application manager's folders (File.basedir) and the registry
// are the others file connections never reach; kSystemFoldersProperty names these four to them
// (and the trusted certificates' folders, host/properties.cpp).
constexpr char kSmsSpoolFolder[] = "sms";
constexpr char kTempFolder[] = "Temp";
constexpr char kInstanceFolder[] = ".instance";
constexpr char kPimFolder[] = "Windows/pim";
constexpr const char* kSystemFolders[] = {kSmsSpoolFolder, kTempFolder, kInstanceFolder, kPimFolder};
// The system property that names them to the class library, as "/sms/;/Temp/;...".
constexpr char kSystemFoldersProperty[] = "com.mivo.systemfolders";
std::string SystemFoldersValue();

// Creates the directories of a host path up to (not including) its last component.
bool MakeParentDirs(const std::string& host_path);

// Modes of what the VM creates for the user (whatever the umask): the phone's storage is one
// user's. A device root its owner opened to others, or a umask of 0, must not let another local
// user read a record store, or swap a suite's stored code or a folder on the way to it.
constexpr unsigned kPrivateFileMode = 0600;
constexpr unsigned kPrivateFolderMode = 0700;

}  // namespace mivo::platform

namespace mivo::platform {

// Longest device path the file layer takes, in UTF-16 units (a buffer of 259 with its NUL).
constexpr size_t kMaxDevicePathChars = 258;

// A device path from the file layer, checked: at most kMaxDevicePathChars units, no NUL, no
// ':' (there are no drives), no ".." component, no unpaired surrogate. '/' and '\' both
// separate. Answers the host path under the device root (modified UTF-8 is not used: the host
// path is plain UTF-8), or false: such a path never reaches the host file system.
bool DevicePathToHost(const std::u16string& device_path, std::string* host_path);

// Free-space accounting of the device volume. Without a limit, the host file system's figures
// for the device root; with one (tests, MIVO_DEVICE_VOLUME_BYTES), a volume of that many bytes
// of which the files under the device root use their sizes.
void SetDeviceVolumeLimit(int64_t bytes);  // 0: no limit
int64_t DeviceVolumeTotalBytes();          // -1 on failure
int64_t DeviceVolumeAvailableBytes();

}  // namespace mivo::platform
