// The main of the test executables that hold the tests of a whole folder (mivo_test in
// cmake/mivo.cmake): each ctest entry runs the shared executable with --mivo_file=PATH for each
// of its source files, and only the tests defined in those files run. Without the option (or with an explicit
// --gtest_filter, as a death test's child process has) every test the filter selects runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kFileOption[] = "--mivo_file=";

// A test's file is the path its compiler was given: absolute, as the build names sources, or
// relative to the build folder when the compiler cache rewrites it ("../../graphics/x_test.cpp").
// The list holds absolute paths; a relative one matches the same trailing path.
bool SamePath(std::string test_file, const std::string& listed) {
  while (test_file.compare(0, 3, "../") == 0 || test_file.compare(0, 2, "./") == 0) {
    test_file.erase(0, test_file[1] == '/' ? 2 : 3);
  }
  if (test_file.size() > listed.size()) return false;
  const size_t start = listed.size() - test_file.size();
  return listed.compare(start, test_file.size(), test_file) == 0 &&
         (start == 0 || listed[start - 1] == '/' || test_file[0] == '/');
}

// The gtest filter naming every test defined in one of the files (empty when none is).
std::string FilterOfFiles(const std::vector<std::string>& files) {
  std::string filter;
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const testing::TestInfo& test = *suite.GetTestInfo(j);
      for (const std::string& file : files) {
        if (test.file() != nullptr && SamePath(test.file(), file)) {
          if (!filter.empty()) filter += ':';
          filter += std::string(test.test_suite_name()) + "." + test.name();
          break;
        }
      }
    }
  }
  return filter;
}

}  // namespace

int main(int argc, char** argv) {
  // The options leave argv before gtest sees it: tests read their own arguments from GetArgvs(),
  // and a death test's child is started with the arguments gtest saw.
  std::vector<std::string> files;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kFileOption, sizeof(kFileOption) - 1) == 0) {
      files.push_back(argv[i] + sizeof(kFileOption) - 1);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;

  testing::InitGoogleTest(&argc, argv);
  if (!files.empty() && testing::GTEST_FLAG(filter) == "*") {
    const std::string filter = FilterOfFiles(files);
    // A file list that names no test would pass by running nothing.
    if (filter.empty()) {
      fprintf(stderr, "%s: no test is defined in the files of --mivo_file\n", argv[0]);
      return 1;
    }
    testing::GTEST_FLAG(filter) = filter;
  }
  return RUN_ALL_TESTS();
}
