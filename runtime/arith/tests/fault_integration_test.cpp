// A division by zero in a compiled frame reaches the exception core as an ArithmeticException
// thrown at the division's call site, through the default fault entry.
#include <gtest/gtest.h>

#include "runtime/exceptions/throw.h"
#include "records/object.h"
#include "runtime/threads/tests/test_vm.h"

extern "C" {
void mivo_test_divide_body(uint32_t a, uint32_t b, uint32_t);
extern const char mivo_test_divide_call_site[];
int32_t mivo_test_quotient;
}

namespace mivo::arith {
namespace {

TEST(ArithFault, DivisionByZeroThrowsArithmeticExceptionAtTheCallSite) {
  testvm::Start();
  mivo_test_quotient = 0;
  EXPECT_EQ(testvm::CatchThrow(mivo_test_divide_body, static_cast<uint32_t>(-7), 2), 0u);
  EXPECT_EQ(mivo_test_quotient, -3);

  const uint32_t thrown = testvm::CatchThrow(mivo_test_divide_body, 7, 0);
  ASSERT_NE(thrown, 0u);
  const auto* header = reinterpret_cast<const ObjectHeader*>(static_cast<uintptr_t>(thrown));
  EXPECT_EQ(header->type_record, exceptions::FaultTypeRecord(1));
  EXPECT_EQ(exceptions::StackTraceEntry(thrown, 0),
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(mivo_test_divide_call_site)));
}

}  // namespace
}  // namespace mivo::arith
