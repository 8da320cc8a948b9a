/*
 * Makes control objects from a type name or code through a table of constructors, one slot per
 * code. Creating by name resolves the code, hands over to creating by code, and logs the name when
 * nothing comes back. Creating by code asks the table first and falls back to a plain control.
 */
#include "controls/ZControlFactory.h"

#include <atomic>

#include "controls/ZControl_Base.h"
#include "controls/ZControlTypes.h"

namespace {

// Indexed by code - 8000. Constant-initialised, so registrations made by
// other files' static initialisers are never lost to initialisation order.
std::atomic<ZControlFactory::Constructor> gConstructors[32];

// Guards each index into the table: 8001 to 8031 give slots 1 to 31, and slots 0 and 16 stay
// unused.
bool IsRegistrable(unsigned long code) {
  return code > eZControl_Unknown && code <= eZControl_Summary && code != 8016;
}

}  // namespace

bool ZControlFactory::Register(unsigned long code, Constructor make) {
  if (!IsRegistrable(code)) return false;
  gConstructors[code - eZControl_Unknown].store(make, std::memory_order_release);
  return true;
}

ZControlFactory::Constructor ZControlFactory::Find(unsigned long code) {
  if (!IsRegistrable(code)) return nullptr;
  return gConstructors[code - eZControl_Unknown].load(std::memory_order_acquire);
}

unsigned long ZControlFactory::ResolveTypeName(LT::LString const& typeName) {
  unsigned long code = GetControlTypeByTypeName(typeName);
  // "Label" misses as written, then "label" gives 8017.
  if (code == eZControl_Unknown) code = GetControlTypeByTypeName(typeName.toLower());
  return code;
}

ZControl* ZControlFactory::Create(LT::LString const& typeName, I_ZControlReport& report,
                                  ZControl::PropertyMap& properties) {
  ZControl* control = Create(ResolveTypeName(typeName), report, properties);
  if (!control) report.Log(LT::eLogFlag_Error, L"Unknown control type: " + typeName);
  return control;
}

ZControl* ZControlFactory::Create(unsigned long code, I_ZControlReport& report, ZControl::PropertyMap& properties) {
  if (!IsRegistrable(code)) return nullptr;
  if (Constructor make = Find(code)) {
    // A constructor may decline with null, as ZControlRegistration does for a report of another
    // class. It must then leave the map untouched, because the plain control below takes it over.
    if (ZControl* control = make(report, properties)) return control;
  }
  switch (code) {
    case eZControl_Button:
    case eZControl_Form:
    case eZControl_Panel:
      return nullptr;
    case eZControl_ReportLabel:
      code = eZControl_Report;
      break;
    default:
      break;
  }
  return new ZControl_Base(report, properties, code);
}
