#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "classlib/native_prototypes.h"
#include "classlib/natives/natives.h"
#include "host/console.h"
#include "host/properties.h"
#include "runtime/native/mutf8.h"
#include "runtime/threads/tests/test_vm.h"

// A stand-in run-time image: only its start-up block is read.
alignas(4) uint8_t mivo_image_start[256];

namespace mivo::testvm {
namespace {

using namespace mivo::threads;

uint32_t Str(const char* s) { return native::NewStringUtf8(reinterpret_cast<const uint8_t*>(s), -1, false); }

std::string Text(uint32_t s) {
  std::string out;
  for (int32_t i = 0; i < At<StringObject>(s)->count; ++i) out += static_cast<char>(native::StringChar(s, i));
  return out;
}

void SetParam(uint32_t offset, uint32_t value) { std::memcpy(mivo_image_start + 16 + offset, &value, 4); }

class NativesTest : public ::testing::Test {
 protected:
  void SetUp() override { testvm::Start(); }
};

TEST_F(NativesTest, StartupBlockWordsComeFromImageStartPlus16AndOthersAreZero) {
  std::memset(mivo_image_start, 0, sizeof mivo_image_start);
  SetParam(0, 0x11111111);
  SetParam(28, 0x01000444);
  SetParam(36, 0x01000888);
  SetParam(120, 0x7777);
  mivo_image_start[16 + 124] = 0xFF;  // the header word after the block is not a block word
  EXPECT_EQ(Java_com_mivo_vm_VmStartupParams_word__I(0), 0x11111111u);
  EXPECT_EQ(Java_com_mivo_vm_VmStartupParams_word__I(28), 0x01000444u);
  EXPECT_EQ(Java_com_mivo_vm_VmStartupParams_word__I(120), 0x7777u);
  EXPECT_EQ(Java_com_mivo_vm_VmStartupParams_classParam__(), 0x01000888u);
  for (uint32_t outside : {124u, 2u, 0xFFFFFFFCu}) EXPECT_EQ(Java_com_mivo_vm_VmStartupParams_word__I(outside), 0u);
  EXPECT_EQ(Java_com_mivo_vm_VmStartupParams_hostBlock__(), Addr(mivo_image_start) + 16);
}

TEST_F(NativesTest, HostPropertiesAnswerNewStringsAndNullForUnknownOrOverlongKeys) {
  host::ResetPropertiesForTest();
  host::SetProperty("mivo.test.key", "value 1");
  uint32_t value = Java_java_lang_System_getHostProperty__Ljava_lang_String_2(Str("mivo.test.key"));
  ASSERT_NE(value, 0u);
  EXPECT_EQ(Text(value), "value 1");
  EXPECT_EQ(Java_java_lang_System_getHostProperty__Ljava_lang_String_2(Str("mivo.test.other")), 0u);
  // 127 units still fit the host's key buffer; 128 do not and are refused before any copy.
  std::string longest(127, 'k');
  host::SetProperty(longest.c_str(), "long");
  EXPECT_EQ(Text(Java_java_lang_System_getHostProperty__Ljava_lang_String_2(Str(longest.c_str()))), "long");
  EXPECT_EQ(Java_java_lang_System_getHostProperty__Ljava_lang_String_2(Str((longest + "k").c_str())), 0u);
  host::ResetPropertiesForTest();
}

TEST_F(NativesTest, AllocInstanceMakesAnObjectOfTheClass) {
  uint32_t monitor_class = ClassOf(g_types.monitor);
  At<ClassObject>(monitor_class)->type_record = g_types.monitor;  // the test VM's classes leave it 0
  uint32_t o = Java_java_lang_Class_allocInstance__Ljava_lang_Class_2(monitor_class);
  ASSERT_NE(o, 0u);
  EXPECT_EQ(ClassOf(*At<uint32_t>(o)), monitor_class);
}

std::vector<std::string> g_lines;

TEST_F(NativesTest, ConsoleUnitsBecomeLinesOfTheDebugLog) {
  g_lines.clear();
  host::ResetConsoleForTest();
  host::SetDebugLogSink([](const std::string& line) { g_lines.push_back(line); });
  for (char c : std::string("hi\n")) Java_com_mivo_io_ConsoleOutputStream_consoleWrite__I(static_cast<uint8_t>(c));
  host::SetDebugLogSink(nullptr);
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0], "[JAVA]hi");
}

}  // namespace
}  // namespace mivo::testvm
