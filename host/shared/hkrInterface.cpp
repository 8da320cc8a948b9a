/*
 * Finds an interface by walking an object's table from the top; the first matching id wins, and
 * its reference is added before the pointer is returned.
 */
#include "host/shared/hkrInterface.h"

namespace hkr {

I_Unknown::~I_Unknown() = default;

void* InterfaceTableQueryInterface(void const* self, INTERFACE_ITEM const* table, unsigned int id) {
  if (!self || !table || id == 0) return nullptr;
  for (; table->id != 0 || table->offset != 0; ++table) {
    if (table->id != id) continue;
    char* p = const_cast<char*>(static_cast<char const*>(self)) + table->offset;
    reinterpret_cast<I_Unknown*>(p)->AddRef();
    return p;
  }
  return nullptr;
}

}  // namespace hkr
