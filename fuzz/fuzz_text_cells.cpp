// Server cell texts: the zone offset cut from date and time texts, then the
// cell value made from the text for every field type code, as the text
// answering connectors do, and the compact cell kept for it, which must read
// the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/ZCON_DataSource_Cursor.h"
#include "data/ZCON_DataSource_PostgreCursor.h"
#include "data/ZTextCells.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  static hkr::zsql::ZTextCells const cells;
  // The drivers hand a zero-terminated text with its length.
  std::string const text(reinterpret_cast<char const*>(data), size);
  std::vector<char> const local = hkr::zsql::RemoveTimezone(text.c_str());
  if (!local.empty() && (local.back() != '\0' || local.size() > text.size())) __builtin_trap();
  for (bool cut : {false, true}) {
    char const* cell = text.c_str();
    std::size_t length = text.size();
    if (cut) {
      if (local.empty()) break;
      cell = local.data();
      length = local.size() - 1;
    }
    for (std::uint32_t type = 0; type <= 45; ++type) {
      hkr::smart_ptr<hkr::I_Value> const value = cells.Make(type, cell, length);
      if (!value) __builtin_trap();
      auto const sameAsValue = [&value](hkr::smart_ptr<hkr::I_Value> const& kept) {
        if (kept->get_Type() != value->get_Type() || kept->get_IsNull() != value->get_IsNull() ||
            kept->get_String(-1) != value->get_String(-1) || kept->get_LLong() != value->get_LLong())
          __builtin_trap();
      };
      hkr::zsql::ZColumnCache cache;
      cells.Append(cache, type, cell, length);
      sameAsValue(cache.Value(0));
      // The same cell in a run of a column, between a NULL and itself.
      hkr::zsql::ZColumnCache run;
      char const* const texts[] = {cell, nullptr, cell};
      std::size_t const lengths[] = {length, 0, length};
      cells.AppendColumn(run, type, texts, lengths, 3);
      if (run.CellCount() != 3 || !run.Value(1)->get_IsNull()) __builtin_trap();
      sameAsValue(run.Value(0));
      sameAsValue(run.Value(2));
    }
  }
  (void)cells.Null()->get_IsNull();
  return 0;
}
