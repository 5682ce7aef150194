// The native of com.mivo.i18n.I18N: the text fetch (classlib/natives/texts).
#include <cstdint>

#include "classlib/native_prototypes.h"
#include "classlib/natives/texts/texts.h"
#include "runtime/native/native_interface.h"

using mivo::native::Ref;

extern "C" {

Ref Java_com_mivo_i18n_I18N_loadText__II(Ref /*self*/, int32_t category, int32_t id) {
  mivo::native::LocalRefs scope;
  // The texts hold no NUL and no character outside the BMP: their UTF-8 is modified UTF-8.
  return mivo::native::NewString(scope, OPL_i18n_fetch(category, id)).get();
}

}  // extern "C"
