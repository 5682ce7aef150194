// The device file system: one host directory stands for the phone's root. Device paths may use
// '\' or '/' as separators and resolve under that directory.
#pragma once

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

// Creates the directories of a host path up to (not including) its last component.
bool MakeParentDirs(const std::string& host_path);

}  // namespace mivo::platform
