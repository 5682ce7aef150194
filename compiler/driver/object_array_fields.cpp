#include "compiler/driver/object_array_fields.h"

#include <algorithm>
#include <vector>

#include "compiler/translator/opcode_kinds.h"
#include "loader/bytecode/bytecode_decoder.h"

namespace mivo::compiler {

namespace {

// The pcs a method's branches, switches and handlers land on.
std::vector<uint32_t> Landings(const loader::MethodInfo& method, const std::vector<loader::BytecodeInstruction>& code) {
  std::vector<uint32_t> at;
  for (const loader::BytecodeInstruction& in : code) {
    if (in.branch != 0) at.push_back(static_cast<uint32_t>(static_cast<int32_t>(in.pc) + in.branch));
    if (in.opcode == kOp_tableswitch || in.opcode == kOp_lookupswitch) {
      at.push_back(static_cast<uint32_t>(static_cast<int32_t>(in.pc) + in.table.default_offset()));
      for (uint32_t i = 0; i < in.table.count(); ++i) {
        at.push_back(static_cast<uint32_t>(static_cast<int32_t>(in.pc) + in.table.offset(i)));
      }
    }
  }
  for (const loader::ExceptionHandler& h : method.handlers) at.push_back(h.handler_pc);
  return at;
}

}  // namespace

void ObjectArrayFields::ScanImage(loader::ClassTable& classes) {
  scanned_count_ = classes.image_count();
  for (size_t c = 0; c < scanned_count_; ++c) {
    const loader::RuntimeClass* cls = classes.image_at(c);
    if (cls != nullptr && cls->body != nullptr) ScanClass(*cls);
  }
  scanned_ = true;
}

void ObjectArrayFields::ScanClass(const loader::RuntimeClass& cls) {
  const loader::ConstantPool& pool = cls.body->pool;
  std::vector<loader::BytecodeInstruction> code;
  for (const loader::MethodInfo& method : cls.body->methods) {
    if (method.code.empty()) continue;
    code.clear();
    loader::BytecodeDecoder decoder(method.code);
    bool decoded = true;
    while (!decoder.done()) {
      loader::BytecodeInstruction in;
      if (decoder.Next(&in) != loader::DecodeError::kNone) {
        decoded = false;
        break;
      }
      code.push_back(in);
    }
    if (!decoded) {
      // Code that does not decode fails verification; its field references count all the same.
      for (uint32_t i = 1; i < pool.count(); ++i) {
        if (pool.tag(i) == loader::kConstantFieldref) loose_.insert(pool.word(pool.word(i) & 0xFFFF));
      }
      continue;
    }
    std::vector<uint32_t> landings;
    bool landings_known = false;
    for (size_t k = 0; k < code.size(); ++k) {
      if (code[k].opcode != kOp_putfield) continue;
      const uint16_t ref = code[k].index;
      if (pool.tag(ref) != loader::kConstantFieldref) continue;  // the verifier refuses it
      const uint32_t key = pool.word(pool.word(ref) & 0xFFFF);
      bool made_here = false;
      if (k > 0 && code[k - 1].opcode == kOp_anewarray && pool.tag(code[k - 1].index) == loader::kConstantClass &&
          pool.ClassName(code[k - 1].index) == "java.lang.Object") {
        if (!landings_known) {
          landings = Landings(method, code);
          landings_known = true;
        }
        made_here = std::find(landings.begin(), landings.end(), code[k].pc) == landings.end();
      }
      if (!made_here) loose_.insert(key);
    }
  }
}

bool ObjectArrayFields::OnlyNewObjectArrays(loader::ClassTable& classes, uint16_t name, int16_t type) const {
  if (!scanned_) return false;
  // An image class defined since the scan may hold stores it did not read.
  for (size_t c = scanned_count_; c < classes.image_count(); ++c) {
    const loader::RuntimeClass* cls = classes.image_at(c);
    if (cls != nullptr && !cls->is_array() && cls->method_count() != 0) return false;
  }
  return loose_.count(uint32_t(name) << 16 | uint16_t(type)) == 0;
}

}  // namespace mivo::compiler
