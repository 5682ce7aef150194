// Test helper shared by the compiler's listing tests. Listings of generated words through the cross toolchain's objdump, compared with checked-in
// golden files (MIVO_UPDATE_GOLDEN=1 rewrites them; review the difference before committing).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mivo::compiler::testing {

// Feeds the words to objdump as a raw file in host byte order and returns the instruction lines. A
// setup failure comes back as text, so a comparison with a golden file shows it.
inline std::string Disassemble(const std::vector<uint32_t>& words, uint32_t address) {
  char path[] = "/tmp/mivo-listing-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return "mkstemp failed";
  if (write(fd, words.data(), words.size() * 4) != static_cast<ssize_t>(words.size() * 4)) return "write failed";
  close(fd);
  char vma[16];
  std::snprintf(vma, sizeof vma, "0x%08x", address);
  std::string command = std::string(MIVO_ARM_OBJDUMP) + " -D -b binary -marm --adjust-vma=" + vma + " " + path;
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char line[512];
  // Lines up to the <.data>: label are skipped: they name the temporary file, which differs on
  // each run.
  bool body = false;
  while (pipe && fgets(line, sizeof line, pipe)) {
    std::string s(line);
    if (s.find("<.data>:") != std::string::npos) {
      body = true;
      continue;
    }
    if (!body || s == "\n") continue;
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t first = s.find_first_not_of(' ');
    // A line of blanks is empty by now and first is npos; substr(npos) would throw, so it starts
    // at 0.
    out += s.substr(first == std::string::npos ? 0 : first) + "\n";
  }
  if (pipe) pclose(pipe);
  unlink(path);
  return out;
}

inline void ExpectGolden(const std::string& name, const std::string& listing) {
  std::string path = std::string(MIVO_GOLDEN_DIR) + "/" + name + ".txt";
  // Being set is enough, even to 0; nothing is compared then.
  if (std::getenv("MIVO_UPDATE_GOLDEN")) {
    std::ofstream(path) << listing;
    return;
  }
  std::ifstream in(path);
  std::stringstream golden;
  // A golden file that can't be opened leaves this empty, so a non-empty listing fails.
  golden << in.rdbuf();
  EXPECT_EQ(listing, golden.str()) << "listing " << name;
}

}  // namespace mivo::compiler::testing
