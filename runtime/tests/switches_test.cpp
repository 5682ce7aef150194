// The developer switches (MIVO_STRESS, MIVO_GC_STRESS) read one way everywhere: "0" and "" are
// off like an unset variable, so MIVO_STRESS=0 never runs the long loops.
#include <gtest/gtest.h>

#include <cstdlib>

#include "records/switches.h"

namespace mivo {
namespace {

TEST(SwitchesTest, OnlyAValueNotStartingWithZeroTurnsASwitchOn) {
  const char* kName = "MIVO_TEST_SWITCH";
  unsetenv(kName);
  EXPECT_FALSE(SwitchOn(kName)) << "unset";
  struct Case {
    const char* value;
    bool on;
  } cases[] = {{"", false}, {"0", false}, {"00", false}, {"1", true}, {"yes", true}, {"2", true}};
  for (const Case& c : cases) {
    setenv(kName, c.value, 1);
    EXPECT_EQ(SwitchOn(kName), c.on) << "\"" << c.value << "\"";
  }
  unsetenv(kName);
}

}  // namespace
}  // namespace mivo
