#pragma once

// The report factory's own roads, for the project and its tests.
#include "LT/LString.h"
#include "interfaces/I_DataSource.h"
#include "interfaces/I_ZProjectEx.h"
#include "interfaces/I_ZReportEx.h"

namespace LT {
class LContainer;
}  // namespace LT

namespace hkr {
namespace zsql {

// The project's report road for a connection string: opens the cursor (see
// OpenConnectionCursor) and builds the top report on the project, that
// cursor and the layout, given as text or as the tree the project already
// read. serverMode is the project's server-mode flag. The result holds the
// caller's only reference.
smart_ptr<I_ZReportEx> MakeReport(I_ZProjectEx* project, bool serverMode, String const& connection,
                                  String const& query, smart_ptr<BindList> const& binds,
                                  LT::LString const& layout);
smart_ptr<I_ZReportEx> MakeReport(I_ZProjectEx* project, bool serverMode, String const& connection,
                                  String const& query, smart_ptr<BindList> const& binds, LT::LContainer& layout);

}  // namespace zsql
}  // namespace hkr
