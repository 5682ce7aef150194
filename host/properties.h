// The host's system properties.
//
// The property list is filled by the launcher thread before the VM thread exists and by the VM
// thread afterwards, and read by any thread without a lock: nodes are only ever added at the
// head, each with one atomic pointer store, and never removed, so a later value shadows an
// earlier one and a reader always sees a complete list.
//
// System.getProperty looks in this order: the host's list (registry values, "-D" options, values
// set at start), the host's 24 built-in defaults, the run-time image's property table, then the
// device-property hook while one is installed. A host value therefore always wins.
#pragma once

#include <cstdint>
#include <string>

namespace mivo::host {

constexpr int32_t kMaxPropertyKeyBytes = 128;  // the key buffer, NUL included

// Copies both strings into a new node at the head. Answers the stored value, or null when memory
// is short.
const char* SetProperty(const char* name, const char* value);
// Exact comparison: the list from the newest node, then the built-in defaults in table order.
const char* GetProperty(const char* name);
// Whether value is the very text GetProperty answers for name when nothing set it (the built-in
// default itself, not an equal value given by the registry or an option).
bool IsBuiltInDefault(const char* name, const char* value);
// The lookup of a Java key given as UTF-16: null when its modified UTF-8 form does not fit the
// key buffer, else GetProperty.
const char* GetSystemProperty(const uint16_t* key, int32_t length);

// The later stages of System.getProperty, installed when the image and the device hook exist.
using PropertySource = const char* (*)(const char* key);
void SetImagePropertySource(PropertySource source);
void SetDevicePropertySource(PropertySource source);  // null removes the hook
// The whole chain, in the order above. Null when no stage knows the key.
const char* LookupSystemProperty(const char* key);

// Storage directories, kept as host copies while the VM thread runs.
struct StoragePaths {
  std::string root, base, local_install, pending_install;
};
// Fixes "File.rootdir", "File.basedir", "Ams.local-install-dir" and "Ams.pending-install-dir", and
// publishes the folders the class library must know by path: the trusted certificates'
// ("com.mivo.certfolder", "com.mivo.certstorefolder") and every folder file connections never
// reach but the base directory and the registry (platform::kSystemFoldersProperty).
void InitStorageProperties();
void FreeStorageProperties();
const StoragePaths& Storage();
// "File.basedir".
const char* GetBaseDir();
// Null or empty -> "/"; a path that ends in '/' or '\' unchanged; otherwise with '/' added.
std::string EnsureTrailingSlash(const char* path);

// Tests only: forget every property set so far (no reader may run concurrently).
void ResetPropertiesForTest();

}  // namespace mivo::host

extern "C" {
const char* OPL_os_setProperty(const char* name, const char* value);
const char* OPL_os_getProperty(const char* name);
const char* OPL_os_getBaseDir();
}
