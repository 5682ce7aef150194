#include "image/link_table.h"

#include <cstdio>
#include <cstdlib>

#include "image/image_format.h"

namespace mivo::image {
namespace {

// Fixed names first, then the arithmetic routines in ArithRoutine order, then the direct
// natives' routines.
constexpr const char* kNamedRoutines[] = {
    "VmRuntime_throwNullPointer", "VmRuntime_throwArrayIndex", "VmRuntime_throwError",
    "VmRuntime_throwNoClassDef", "ThreadScheduler_yield", "VmRuntime_checkStack",
    "VmRuntime_checkStackLarge", "VmRuntime_monitorEnter", "VmRuntime_monitorExit",
    "VmRuntime_initializeClass", "VmRuntime_athrow", "VmRuntime_allocObject",
    "VmRuntime_allocArray", "VmRuntime_checkCast", "VmRuntime_instanceOf",
    "VmRuntime_storeArrayElement", "VmRuntime_lookupInterface", "VmRuntime_multiANewArray",
};
constexpr int kNamedCount = sizeof(kNamedRoutines) / sizeof(kNamedRoutines[0]);

constexpr const char* kArithRoutines[] = {
    "IntMath_div", "IntMath_rem",
    "LongMath_add", "LongMath_sub", "LongMath_mul", "LongMath_div", "LongMath_rem", "LongMath_and",
    "LongMath_or", "LongMath_xor", "LongMath_neg", "LongMath_shl", "LongMath_shr", "LongMath_ushr",
    "LongMath_cmp",
    "SoftFloat_fadd", "SoftFloat_fsub", "SoftFloat_fmul", "SoftFloat_fdiv", "SoftFloat_frem",
    "SoftFloat_fneg", "SoftFloat_dadd", "SoftFloat_dsub", "SoftFloat_dmul", "SoftFloat_ddiv",
    "SoftFloat_drem", "SoftFloat_dneg",
    "SoftFloat_i2f", "SoftFloat_l2f", "SoftFloat_i2d", "SoftFloat_l2d", "SoftFloat_f2d",
    "SoftFloat_d2f", "SoftFloat_f2i", "SoftFloat_f2l", "SoftFloat_d2i", "SoftFloat_d2l",
    "SoftFloat_fcmpl", "SoftFloat_fcmpg", "SoftFloat_dcmpl", "SoftFloat_dcmpg",
};
static_assert(sizeof(kArithRoutines) / sizeof(kArithRoutines[0]) == compiler::kArithRoutineCount);

constexpr DirectNative kDirectNatives[] = {
    {"com/mivo/vm/VmRuntime", "callAddress", "(ILjava/lang/Object;)V", "VmRuntime_callAddress"},
};

}  // namespace

const std::vector<std::string>& LinkTableRoutines() {
  static const std::vector<std::string> routines = [] {
    std::vector<std::string> all(std::begin(kNamedRoutines), std::end(kNamedRoutines));
    all.insert(all.end(), std::begin(kArithRoutines), std::end(kArithRoutines));
    for (const DirectNative& d : kDirectNatives) all.push_back(d.symbol);
    return all;
  }();
  return routines;
}

int LinkTableIndex(std::string_view symbol) {
  const std::vector<std::string>& all = LinkTableRoutines();
  for (size_t k = 0; k < all.size(); ++k) {
    if (all[k] == symbol) return int(k);
  }
  return -1;
}

compiler::TranslatorRoutines RoutinesAt(uint32_t link_table, uint32_t reschedule_word) {
  auto at = [&](const char* symbol) {
    int index = LinkTableIndex(symbol);
    if (index < 0) {  // a routine the translator uses but the table lacks: this list is wrong
      std::fprintf(stderr, "link table: %s is not in it\n", symbol);
      std::abort();
    }
    return link_table + kLinkEntrySize * uint32_t(index);
  };
  compiler::TranslatorRoutines r;
  r.emitter.throw_null_pointer = at("VmRuntime_throwNullPointer");
  r.emitter.throw_array_index = at("VmRuntime_throwArrayIndex");
  r.emitter.throw_error = at("VmRuntime_throwError");
  r.emitter.throw_no_class_def = at("VmRuntime_throwNoClassDef");
  r.emitter.yield = at("ThreadScheduler_yield");
  r.emitter.reschedule_word = reschedule_word;
  r.check_stack = at("VmRuntime_checkStack");
  r.check_stack_large = at("VmRuntime_checkStackLarge");
  r.monitor_enter = at("VmRuntime_monitorEnter");
  r.monitor_exit = at("VmRuntime_monitorExit");
  r.initialize_class = at("VmRuntime_initializeClass");
  r.athrow = at("VmRuntime_athrow");
  r.alloc_object = at("VmRuntime_allocObject");
  r.alloc_array = at("VmRuntime_allocArray");
  r.check_cast = at("VmRuntime_checkCast");
  r.instance_of = at("VmRuntime_instanceOf");
  r.store_array_element = at("VmRuntime_storeArrayElement");
  r.lookup_interface = at("VmRuntime_lookupInterface");
  r.multi_new_array = at("VmRuntime_multiANewArray");
  for (int k = 0; k < compiler::kArithRoutineCount; ++k) r.arith[k] = at(kArithRoutines[k]);
  return r;
}

const DirectNative* FindDirectNative(std::string_view internal_class, std::string_view method,
                                     std::string_view descriptor) {
  for (const DirectNative& d : kDirectNatives) {
    if (internal_class == d.class_name && method == d.method_name && descriptor == d.descriptor) return &d;
  }
  return nullptr;
}

}  // namespace mivo::image
