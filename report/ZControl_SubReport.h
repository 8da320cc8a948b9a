#pragma once

// The sub-report control (type 8030): a child report built from the layout
// in its own properties, printed once per master record inside the
// master's band. The child's query is the control's packed query wrapped in
// a filter on master/detail field pairs; the master's values reach it as
// bound parameters, never as text.
#include <string>
#include <vector>

#include "LT/LString.h"
#include "controls/I_ZPlacementParts.h"
#include "controls/ZControl.h"
#include "host/shared/hkrSmartPtr.h"
#include "host/shared/hkrString.h"
#include "host/shared/hkrValue.h"

class ZReport;

class ZControl_SubReport final : public ZControl, public I_ZSubReportPart {
 public:
  // Reports nest at most this many levels below the top report: each level
  // builds its child while loading and generates inside its parent, on the
  // stack.
  static constexpr int kMaxNesting = 16;

  ZControl_SubReport(ZReport& report, PropertyMap& properties);
  ~ZControl_SubReport() override;

  unsigned long get_Type() const override;
  void OnInit() override;

  // Builds the child and the parameter lists; later calls do nothing.
  void CreateReportInstance();
  // The master column whose value feeds the parameter; an index past the
  // list is ignored.
  void SetParamField(unsigned long index, std::wstring const& field);
  // Puts bind names in place of the parameters' references, then the
  // defaults of the parameter document, and keeps the result.
  void UpdateQueryParameters(LT::LString& query, LT::LString const& parameters);
  // Runs the child for the master's record at the current place.
  void PasteForRecord(unsigned long record) const override;

  ZReport* get_ChildReport() const { return mChild.get(); }
  hkr::String const& get_QueryText() const { return mQueryText; }
  std::vector<std::wstring> const& get_ParamNames() const { return mParamNames; }
  std::vector<std::wstring> const& get_MasterExpressions() const { return mMasterExpressions; }
  std::vector<hkr::String> const& get_ParamFields() const { return mParamFields; }

 private:
  hkr::smart_ptr<hkr::I_Value> MasterValue(std::size_t k, unsigned long record) const;

  ZReport& mOwner;
  hkr::smart_ptr<ZReport> mChild;
  bool mBuilt = false;
  hkr::String mQueryText;
  mutable std::vector<int> mFieldIndices;
  std::vector<hkr::String> mParamFields;
  std::vector<std::wstring> mParamNames;
  std::vector<std::wstring> mMasterExpressions;
  // A master cursor that fails is logged once, not once per record.
  mutable bool mValueFailureLogged = false;
};
