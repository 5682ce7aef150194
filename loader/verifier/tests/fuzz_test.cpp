// Seeded mutation fuzz: corpus methods with bytes of their code, stack maps, limits and handler
// tables changed must verify or fail cleanly: no crash, hang or sanitizer report.
// MIVO_STRESS=1 runs the long form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "loader/verifier/tests/class_world.h"
#include "records/switches.h"

namespace mivo::loader {
namespace {

void Mutate(std::mt19937& rng, MethodInfo* m) {
  auto pick = [&](size_t n) { return size_t(rng() % n); };
  switch (rng() % 8) {
    case 0:
    case 1:
    case 2:  // code bytes: the most common fault
      for (int i = 1 + int(rng() % 4); i > 0; i--) m->code[pick(m->code.size())] = uint8_t(rng());
      break;
    case 3:  // a multi-byte operand to an extreme
      if (m->code.size() >= 4) {
        size_t at = pick(m->code.size() - 3);
        uint32_t v = rng() % 2 ? 0x7FFFFFFF : 0x80000000;
        for (int k = 0; k < 4; k++) m->code[at + k] = uint8_t(v >> (24 - 8 * k));
      }
      break;
    case 4:  // the stack map directory and lists, positions included
      if (!m->stack_map.empty()) m->stack_map[pick(m->stack_map.size())] = uint16_t(rng());
      break;
    case 5:
      m->max_stack = uint16_t(rng() % 6);
      m->max_locals = uint16_t(rng() % 6);
      break;
    case 6:  // the code cut short
      m->code.resize(1 + pick(m->code.size()));
      break;
    case 7:
      if (!m->handlers.empty()) {
        ExceptionHandler& h = m->handlers[pick(m->handlers.size())];
        uint16_t* field[] = {&h.start_pc, &h.end_pc, &h.handler_pc, &h.catch_type};
        *field[rng() % 4] = uint16_t(rng() % (m->code.size() + 8));
      }
      break;
  }
}

TEST(VerifierFuzz, MutatedCorpusMethodsFailCleanly) {
  testing::ClassWorld world({LOADER_CORPUS_DIR, FIXTURE_DIR, API_STUBS_DIR});
  // Compiled classes, and fixtures with what ecj rarely emits (constructor frames, `new` items).
  const char* names[] = {"corpus.Switches", "corpus.Errors", "corpus.Init", "corpus.Arrays",
                         "corpus.Locks", "corpus.Wide", "corpus.Constants", "corpus.Outer",
                         "fx.SuperInitInTryRange_ok", "fx.UninitializedAtNonNew_ok",
                         "fx.BackwardBranchWithNew_ok", "fx.InheritedFieldBeforeSuper_ok"};
  std::vector<ParsedClass> originals;
  for (const char* name : names) {
    ParsedClass* c = world.Parsed(name);
    ASSERT_NE(c, nullptr) << name;
    originals.push_back(*c);
  }
  const bool stress = SwitchOn("MIVO_STRESS");
  const int rounds = stress ? 200000 : 4000;
  std::mt19937 rng(20261212);
  int failed = 0;
  for (int round = 0; round < rounds; round++) {
    ParsedClass c = originals[rng() % originals.size()];
    std::vector<MethodInfo*> with_code;
    for (MethodInfo& m : c.methods) {
      if (m.has_code) with_code.push_back(&m);
    }
    if (with_code.empty()) continue;
    for (int i = 1 + int(rng() % 3); i > 0; i--) Mutate(rng, with_code[rng() % with_code.size()]);
    Status s = world.VerifyParsed(&c);
    if (!s.ok()) {
      failed++;
      const std::string& msg = s.message();
      EXPECT_TRUE(msg.rfind("verify error ", 0) == 0 || msg.rfind("class format error in ", 0) == 0 ||
                  msg.find(" not found") != std::string::npos)
          << msg;
    }
  }
  EXPECT_GT(failed, rounds / 4);  // most mutations are caught
}

}  // namespace
}  // namespace mivo::loader
