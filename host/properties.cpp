#include "host/properties.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/text.h"
#include "platform/device_root.h"

namespace mivo::host {
namespace {

// One allocation per node: the link, then "name NUL value NUL".
struct PropertyNode {
  PropertyNode* next;
  char text[1];
};

std::atomic<PropertyNode*> g_list{nullptr};
std::atomic<PropertySource> g_image_source{nullptr};
std::atomic<PropertySource> g_device_source{nullptr};
StoragePaths g_storage;

// The folders of trusted certificates under the root folder ("File.rootdir"), each published
// as a system property with its full path: com.mivo.security.pki.CertificateSources reads ".cer"
// files under the first ("certs/DEVICE/"...) and the device's certificate stores under the
// second ("certstores/Root/"...), and file connections never reach either.
struct TrustStoreFolder {
  const char* property;
  const char* name;
};
constexpr TrustStoreFolder kTrustStoreFolders[] = {
    {"com.mivo.certfolder", "certs/"},
    {"com.mivo.certstorefolder", "certstores/"},
};

struct DefaultProperty {
  const char* name;
  const char* value;
};

constexpr DefaultProperty kDefaults[] = {
    {"file.separator", "\\"},
    {"vm.buildID", "20080610.2.1"},
    {"File.basedir", "/Windows/appdb/"},
    {"File.rootdir", "/Windows/"},
    {"File.localroots", "/"},
    {"com.mivo.imagebufferlimit", "4M"},
    {"fileconn.dir.photos.name", "MyPictures"},
    {"fileconn.dir.videos.name", "MyVideos"},
    {"fileconn.dir.graphics.name", "Pictograms"},
    {"fileconn.dir.music.name", "Music"},
    {"fileconn.dir.memorycard.name", "MemoryCard"},
    {"fileconn.dir.recordings.name", "MyMemos"},
    {"fileconn.dir.messaging.name", "Messaging"},
    {"fileconn.dir.private.name", "Root"},
    {"fileconn.dir.tones.name", "Tones"},
    {"fileconn.dir.photos", "file:///MyPictures/"},
    {"fileconn.dir.videos", "file:///MyVideos/"},
    {"fileconn.dir.graphics", "file:///Pictograms/"},
    {"fileconn.dir.music", "file:///Music/"},
    {"fileconn.dir.memorycard", "file:///MemoryCard/"},
    {"fileconn.dir.recordings", "file:///MyMemos/"},
    {"fileconn.dir.messaging", "file:///Messaging/"},
    {"fileconn.dir.private", "file:///Root/"},
    {"fileconn.dir.tones", "file:///Tones/"},
};
static_assert(sizeof kDefaults / sizeof kDefaults[0] == 24);

// A property that is missing, or whose stored path should be used with a trailing slash.
std::string DirectoryProperty(const char* name, const std::string& fallback) {
  const char* value = GetProperty(name);
  if (value != nullptr) return EnsureTrailingSlash(value);
  SetProperty(name, fallback.c_str());
  return fallback;
}

}  // namespace

const char* SetProperty(const char* name, const char* value) {
  size_t name_len = std::strlen(name);
  size_t value_len = std::strlen(value);
  auto* node = static_cast<PropertyNode*>(std::malloc(sizeof(PropertyNode) + name_len + value_len + 1));
  if (node == nullptr) return nullptr;
  std::memcpy(node->text, name, name_len + 1);
  char* stored = node->text + name_len + 1;
  std::memcpy(stored, value, value_len + 1);
  node->next = g_list.load(std::memory_order_relaxed);
  // Writers are one thread at a time (launcher, then the VM thread); readers only need the
  // release store to see a complete node.
  g_list.store(node, std::memory_order_release);
  return stored;
}

const char* GetProperty(const char* name) {
  for (PropertyNode* n = g_list.load(std::memory_order_acquire); n != nullptr; n = n->next) {
    if (std::strcmp(n->text, name) == 0) return n->text + std::strlen(n->text) + 1;
  }
  for (const DefaultProperty& d : kDefaults) {
    if (std::strcmp(d.name, name) == 0) return d.value;
  }
  return nullptr;
}

bool IsBuiltInDefault(const char* name, const char* value) {
  for (const DefaultProperty& d : kDefaults) {
    if (std::strcmp(d.name, name) == 0) return value == d.value;
  }
  return false;
}

const char* GetSystemProperty(const uint16_t* key, int32_t length) {
  char buffer[kMaxPropertyKeyBytes];
  if (Utf16ToUtf8(key, length, buffer, sizeof buffer) < 0) return nullptr;
  return GetProperty(buffer);
}

void SetImagePropertySource(PropertySource source) { g_image_source.store(source); }
void SetDevicePropertySource(PropertySource source) { g_device_source.store(source); }

const char* LookupSystemProperty(const char* key) {
  if (std::strlen(key) >= size_t(kMaxPropertyKeyBytes)) return nullptr;
  if (const char* v = GetProperty(key)) return v;
  if (PropertySource image = g_image_source.load()) {
    if (const char* v = image(key)) return v;
  }
  if (PropertySource device = g_device_source.load()) return device(key);
  return nullptr;
}

std::string EnsureTrailingSlash(const char* path) {
  if (path == nullptr || *path == '\0') return "/";
  std::string s = path;
  if (s.back() != '/' && s.back() != '\\') s += '/';
  return s;
}

void InitStorageProperties() {
  const char* root_value = GetProperty("File.rootdir");
  std::string root = root_value != nullptr && std::strcmp(root_value, "/") == 0 ? "/Windows" : (root_value ? root_value : "");
  root = EnsureTrailingSlash(root.c_str());
  SetProperty("File.rootdir", root.c_str());

  const char* base_value = GetProperty("File.basedir");
  std::string base;
  if (base_value != nullptr && std::strcmp(base_value, "/Installed/") == 0) {
    base = root + "appdb/";
    SetProperty("File.basedir", base.c_str());
  } else {
    base = EnsureTrailingSlash(base_value);
  }
  g_storage.root = root;
  g_storage.base = base;
  // The system's own folders of the device root, which file connections never reach (with the
  // base directory and the registry): com.mivo.io.NativeFile.checkName reads them here. Among
  // them the trusted certificates under the root folder: a root certificate a MIDlet could write
  // there would sign its next suite into a trusted domain and vouch for any https server.
  std::string closed = platform::SystemFoldersValue();
  for (const TrustStoreFolder& trust : kTrustStoreFolders) {
    std::string folder = root + trust.name;
    SetProperty(trust.property, folder.c_str());
    closed += ";" + folder;
  }
  SetProperty(platform::kSystemFoldersProperty, closed.c_str());
  g_storage.local_install = DirectoryProperty("Ams.local-install-dir", root + "LocalInstall/");
  g_storage.pending_install = DirectoryProperty("Ams.pending-install-dir", root + "PendingInstall/");
}

void FreeStorageProperties() { g_storage = StoragePaths{}; }

const StoragePaths& Storage() { return g_storage; }

const char* GetBaseDir() { return GetProperty("File.basedir"); }

void ResetPropertiesForTest() {
  PropertyNode* n = g_list.exchange(nullptr);
  while (n != nullptr) {
    PropertyNode* next = n->next;
    std::free(n);
    n = next;
  }
  g_image_source.store(nullptr);
  g_device_source.store(nullptr);
  g_storage = StoragePaths{};
}

}  // namespace mivo::host

extern "C" {
const char* OPL_os_setProperty(const char* name, const char* value) { return mivo::host::SetProperty(name, value); }
const char* OPL_os_getProperty(const char* name) { return mivo::host::GetProperty(name); }
const char* OPL_os_getBaseDir() { return mivo::host::GetBaseDir(); }
}
