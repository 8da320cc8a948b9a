/*
 * Makes the plotting script of a chart when an instance is placed on the page and draws it later
 * from the instance's stored value. Placement goes through UpdateValue, which lets zsChartData
 * query the report's current source, stores the script text and takes over the temporary data
 * files it names. Rendering works from the stored text alone, so those files must outlive it; the
 * destructor deletes them.
 */
#include "charts/ZControl_Chart.h"

#include <cstdio>
#include <memory>

#include "charts/ChartUtf8.h"
#include "charts/zsChartData.h"
#include "controls/ZControlFactory.h"
#include "controls/ZControlTypes.h"
#include "host/shared/hkrDataSource.h"

namespace {

ZControlRegistration<ZControl_Chart> const gRegisterChart(eZControl_Chart);

}  // namespace

ZControl_Chart::ZControl_Chart(I_ZControlReport& report, PropertyMap& properties) : ZControl(report, properties) {}

ZControl_Chart::~ZControl_Chart() {
  for (std::wstring const& name : mTempFiles) {
    std::remove(zschart::Utf8(name).c_str());
  }
}

unsigned long ZControl_Chart::get_Type() const { return eZControl_Chart; }

void ZControl_Chart::OnPlaceOnPage(ZControlInstance& instance) const {
  ZControl::OnPlaceOnPage(instance);
  UpdateValue(instance);
}

void ZControl_Chart::UpdateValue(ZControlInstance& instance) const {
  // A value already set is kept, so a repeated call neither queries again nor makes more files.
  if (instance.mValue) return;
  hkr::smart_ptr<hkr::zsql::I_DataSource> source;
  if (hkr::zsql::I_DataSourceCursor* cursor = get_Report().get_DataCursorPtr()) source = cursor->get_DataSource();
  zsChartData const builder(&get_Report(), *this, source);
  instance.mValue = LT::LStoredText(builder.get_Data());
  std::vector<std::wstring> const files = builder.DetachTempFiles();
  // The lock guards only the shared list; the query and the file writing above run outside it.
  std::lock_guard<std::mutex> const lock(mFilesMutex);
  mTempFiles.insert(mTempFiles.end(), files.begin(), files.end());
}

std::vector<std::wstring> ZControl_Chart::get_TempFiles() const {
  std::lock_guard<std::mutex> const lock(mFilesMutex);
  return mTempFiles;
}

LT::LString const& ZControl_Chart::RenderingOnDC(LT::I_LDC& dc, LT::LPoint const& at,
                                                 ZControlInstance const& instance) const {
  return DrawSelf(*this, instance.mValue ? std::wstring(*instance.mValue) : std::wstring(), dc, at, &instance);
}

void ZControl_Chart::OnScriptError(std::wstring const& message) const {
  get_Report().Log(LT::eLogFlag_Error, L"Chart script stopped: " + message);
}
