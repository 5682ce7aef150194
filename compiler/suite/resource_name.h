// The names the suite class loader answers getResourceAsStream for: a resource name normalised
// the way JAR entry names are written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mivo::compiler::suite {

// Backslashes become slashes, repeated slashes one, "." parts go and ".." removes the part
// before it; a leading slash is dropped (names are relative to the JAR's root). No name when
// ".." climbs above the root or nothing is left.
std::optional<std::string> NormaliseResourceName(std::string_view name);

// The entry name a resource request maps to, or none: no name, a name that cannot be
// normalised, and class files (code is never handed out as a resource) give none.
std::optional<std::string> ResourceEntryName(const char* name);

}  // namespace mivo::compiler::suite
