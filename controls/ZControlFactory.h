#pragma once

// Makes the control object of a layout item from its type. Each control kind
// registers its class for its type code, normally at static initialisation
// from its own source file through ZControlRegistration, so adding a kind
// touches nothing here. A kind whose class is not registered is made as a
// ZControl_Base keeping its code, so any layout loads.
//
// Registering is lock-free and may happen before this file's own static
// initialisation; creating may run on several threads at once.
#include <type_traits>

#include "LT/LString.h"
#include "controls/ZControl.h"

class ZControlFactory {
 public:
  using Constructor = ZControl* (*)(I_ZControlReport& report, ZControl::PropertyMap& properties);

  // Sets (or replaces) the class of a type code 8001 to 8031 but 8016; a
  // null constructor clears it. False, and nothing changed, for any other
  // code.
  static bool Register(unsigned long code, Constructor make);
  // The registered constructor of a code, or null.
  static Constructor Find(unsigned long code);

  // The code of a layout type name: exact first, then lower-cased; 8000
  // when neither is in the table.
  static unsigned long ResolveTypeName(LT::LString const& typeName);

  // The control for a type name, owned by the caller, which takes the map
  // over. A name with no kind (unknown, "button", "form", "panel", in any
  // letter case) gives null after the error entry "Unknown control type: "
  // and the name as given, and leaves the map untouched. "report" and
  // "reportlabel" both give a control of code 8024.
  static ZControl* Create(LT::LString const& typeName, I_ZControlReport& report, ZControl::PropertyMap& properties);
  // The same by code, without the log entry.
  static ZControl* Create(unsigned long code, I_ZControlReport& report, ZControl::PropertyMap& properties);
};

// A static object of this type registers T for a code:
//   static ZControlRegistration<ZControl_Label> gRegisterLabel(eZControl_Label);
// T is constructed from (R&, map&). A kind that needs more of its report
// than I_ZControlReport names a richer R (the report object); for a report
// that is not an R, such as a stand-in, it is made as ZControl_Base.
//
// A test program that links the static library pulls a kind's object file
// (and so its registration) in only when it names something defined there.
template <class T, class R = I_ZControlReport>
class ZControlRegistration {
 public:
  explicit ZControlRegistration(unsigned long code) { ZControlFactory::Register(code, &Make); }

 private:
  static ZControl* Make(I_ZControlReport& report, ZControl::PropertyMap& properties) {
    if constexpr (std::is_same_v<R, I_ZControlReport>) {
      return new T(report, properties);
    } else {
      R* owner = dynamic_cast<R*>(&report);
      return owner ? new T(*owner, properties) : nullptr;
    }
  }
};
