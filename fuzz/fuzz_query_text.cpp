// Query texts: the tail trimming and the bind placeholders, in both literal
// styles.
#include <cstddef>
#include <cstdint>

#include "data/ZQueryBinds.h"
#include "data/ZQueryTrim.h"
#include "fuzz/FuzzText.h"
#include "host/shared/hkrValue.h"

namespace {

// Fills the list with one value per awkward shape: a text that itself holds quotes, a backslash
// and a $1, a negative number, a value flagged null, an empty pointer, a huge double and a
// boolean.
hkr::smart_ptr<hkr::zsql::BindList> Binds() {
  hkr::smart_ptr<hkr::zsql::BindList> binds(new hkr::zsql::BindList);
  binds->AddItem(hkr::CreateValueString(hkr::String("it's $1 \\ \"x\"")));
  binds->AddItem(hkr::CreateValueLong(-5));
  // A number flagged null, so the list covers a null value object as well as the missing object
  // added after it.
  hkr::smart_ptr<hkr::I_Value> null = hkr::CreateValueLLong(7);
  null->put_IsNull(true);
  binds->AddItem(null);
  binds->AddItem(hkr::smart_ptr<hkr::I_Value>());
  binds->AddItem(hkr::CreateValueDouble(1.5e300));
  binds->AddItem(hkr::CreateValueBoolean(true));
  return binds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  static hkr::smart_ptr<hkr::zsql::BindList> const binds = Binds();
  LT::LString const query(zrfuzz::WideText(data, size));
  LT::LString const trimmed = hkr::zsql::TrimQueryRight(query);
  for (auto style : {hkr::zsql::eLiteral_Backslash, hkr::zsql::eLiteral_Standard}) {
    // Each style starts from its own copy, or the second would work on text whose placeholders the
    // first had already handled.
    LT::LString bound = trimmed;
    hkr::zsql::ApplyBinds(bound, binds, style);
  }
  return 0;
}
