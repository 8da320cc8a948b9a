// What the print roads check and prepare while a layout loads: that cairo
// accepts every font the controls ask for, and the XMP metadata that PDF
// output carries.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "LT/LCairoText.h"
#include "controls/ZControl.h"
#include "LT/zsControlProperties.h"
#include "data/ZQueryBinds.h"
#include "host/shared/hkrException.h"
#include "report/ZReport.h"
#include "report/ZReportData.h"

namespace {

// A font as the check tells fonts apart: its name and its style bits.
struct FontBase {
  static constexpr unsigned char kBold = 1;
  static constexpr unsigned char kItalic = 2;

  std::wstring mName;
  unsigned char mFlags = 0;

  // Upright before bold, then upright before italic, then by name, a name
  // that is the start of the other first.
  bool operator<(FontBase const& other) const {
    if ((mFlags & kBold) != (other.mFlags & kBold)) return !(mFlags & kBold);
    if ((mFlags & kItalic) != (other.mFlags & kItalic)) return !(mFlags & kItalic);
    return mName < other.mName;
  }
};

std::string Utf8(LT::LString const& text) {
  std::vector<char> bytes;
  text.toUtf8(bytes);
  return std::string(bytes.data(), bytes.empty() ? 0 : bytes.size() - 1);
}

bool CairoAcceptsFont(FontBase const& key) {
  return LT::CairoAcceptsFont(Utf8(LT::LString(key.mName)), (key.mFlags & FontBase::kBold) != 0,
                              (key.mFlags & FontBase::kItalic) != 0);
}

}  // namespace

void ZReport::CheckFonts() {
  if (!mData) return;
  std::set<FontBase> checked;
  for (ZControl const* control : mData->mControls) {
    if (!control) continue;
    LT::LFont const& font = control->get_FontActual(nullptr);
    if (font.get_Family().empty()) continue;
    FontBase key;
    key.mName = font.get_Family();
    key.mFlags = static_cast<unsigned char>((font.IsBold() ? FontBase::kBold : 0) |
                                            (font.IsItalic() ? FontBase::kItalic : 0));
    if (!checked.insert(key).second) continue;
    if (!CairoAcceptsFont(key)) Log(LT::eLogFlag_Error, L"Unable to find font: " + key.mName);
  }
}

void ZReport::GenerateMetaData() {
  ZControl* report = get_ReportControl();
  if (!mCursor || !report || !report->get_PropertyValue(gProp_XMP_Name).ToBool()) return;
  mMetaData["query"] = Utf8(mQueryText);

  LT::LString query = mQueryText + L" FOR XML AUTO";
  if (report->get_PropertyValue(gProp_XMP_CDATA_Name).ToBool()) query += L" USE CDATA";
  try {
    hkr::smart_ptr<hkr::zsql::I_DataSource> source = mCursor->get_DataSource();
    if (!source) return;
    hkr::smart_ptr<hkr::zsql::I_DataSourceCursor> result =
        source->SqlSelect(hkr::String(query), hkr::zsql::kClientSide, hkr::zsql::kReadOnly, hkr::zsql::kRandom,
                          hkr::smart_ptr<hkr::zsql::BindList>());
    if (!result || result->get_ColumnCount() < 1) return;
    result->FirstRecord();
    hkr::smart_ptr<hkr::I_Value> value = result->get_ColumnValue(0);
    if (value && !value->get_IsNull()) mMetaData["data"] = value->get_String(-1).toUTF8();
  } catch (hkr::xException const&) {
    hkr::zsql::LogQueryInfo(this, query, hkr::smart_ptr<hkr::zsql::BindList>());
    Log(LT::eLogFlag_Error, L"Cannot execute internal query to generate metadata!");
  } catch (...) {
    // Metadata is an extra: a source failing in its own way never stops loading.
  }
}
