// The launcher's bridge into a suite's main class.
//
// Compiled suite classes have no method table the launcher could search for a static main, but
// Class.forName, newInstance and a virtual call through an image interface reach any suite
// class. So the launcher compiles one generated class with the suite, in the main class's
// package (a main class need not be public):
//
//   public final class mivo$Launch extends java.util.Vector implements java.lang.Runnable {
//     public mivo$Launch() { super(); }
//     public void run() { String[] a = new String[size()]; copyInto(a); MAIN.main(a); }
//   }
//
// The launcher adds the program's arguments with addElement and calls run(). The class file is
// version 45.3 like ecj's output for the device; its code has no branches, so it needs no stack
// maps. Portable: no dependency besides the standard library, so the VM's natives can link it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mivo::compiler::suite {

// The bridge's simple name; its class sits in the main class's package.
inline constexpr std::string_view kLaunchClassSimpleName = "mivo$Launch";

// The bridge's dotted name for a dotted main class name ("p.q.Main" gives "p.q.mivo$Launch").
// None when main_class cannot name a class of a suite: empty, a '/', '[' or ';' in it, an empty
// package part, or the bridge's own name.
std::optional<std::string> LaunchClassName(std::string_view main_class);

// The bridge's class file for that main class; none for the names LaunchClassName refuses.
std::optional<std::vector<uint8_t>> LaunchClassBytes(std::string_view main_class);

}  // namespace mivo::compiler::suite
