// Field access for natives: field ids found by name over the field entries of image classes, and
// the checking services that stop the VM when a native reads or writes a field with the wrong
// type.
//
// A field id is what compiled code uses too: an instance field's byte offset in the object, a
// static field's slot address. Only classes of the image carry field entries (classes made at
// run time are searched through to their image superclasses).
#pragma once

#include <cstdint>

namespace mivo::loader {
class SymbolTable;
}

namespace mivo::native {

// The image's field-name table; set at VM start (null: no field is found by name).
extern const loader::SymbolTable* g_field_names;

constexpr int32_t kReferenceTypeCode = 2;  // the checking services' code for a reference value
constexpr uint32_t kGetStaticFieldId = 8;  // GetFieldId flags: a static field of this class only

// The type code of a field descriptor: 4-11 for a primitive, the class index of the named class
// for 'L' and '['; 0 for an empty or malformed descriptor and for a class that is not found.
int32_t DescriptorTypeCode(const uint8_t* descriptor);

// The id of the field `name` with `descriptor`: with kGetStaticFieldId a static field declared by
// `cls`, otherwise an instance field of `cls` or of a superclass; 0 when there is none. Constant
// fields hold their value, not a slot, and have no id.
uint32_t GetFieldId(uint32_t cls, const uint8_t* name, const uint8_t* descriptor, uint32_t flags);

// The id of the first int instance field that `cls` itself declares (field entries keep the
// declaration order); 0 when it declares none. For natives of classes that keep a handle there:
// the fields of hidden classes have no names to be found by.
uint32_t FirstDeclaredIntFieldId(uint32_t cls);

// Whether `field_id` is an int instance field of `cls` or of a superclass.
bool IsIntInstanceField(uint32_t cls, uint32_t field_id);

// Checks an access to the field `field_id` of `object` (0: a static field) with a value of
// `type_code` (kReferenceTypeCode with `value` for references); answers the field's address.
uint32_t VerifyField(uint32_t object, uint32_t field_id, int32_t type_code, uint32_t value);
void VerifyFieldSetObj(uint32_t object, uint32_t field_id, int32_t type_code, uint32_t value);

}  // namespace mivo::native
