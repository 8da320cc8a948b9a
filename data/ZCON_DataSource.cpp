/*
 * Holds the state shared by connectors' data sources and decides how a failed query is reported.
 * With a parent report set, failures are logged there and a null cursor is returned, so callers
 * must check for null. Without one, the two query failures throw instead.
 */
#include "data/ZCON_DataSource.h"

#include "data/ZDataErrors.h"
#include "data/ZKernelQueryError.h"
#include "data/ZQueryBinds.h"
#include "interfaces/I_ZReportEx.h"

namespace hkr {
namespace zsql {

ZCON_DataSource::ZCON_DataSource(Dialect const& dialect) : mDialect(dialect) {}

ZCON_DataSource::~ZCON_DataSource() = default;

void* ZCON_DataSource::QueryInterface(unsigned int id) const { return QuerySingleInterface(kIID_DataSource, id); }

LT::LString const& ZCON_DataSource::get_DatabaseName() const {
  // An empty answer is not remembered as final: the name is read again at each call until it is
  // non-empty.
  if (mDatabaseName.empty()) mDatabaseName = ReadDatabaseName();
  return mDatabaseName;
}

LT::LString ZCON_DataSource::ReadDatabaseName() const { return LT::LString(); }

wchar_t ZCON_DataSource::get_QuoteChar() const { return mDialect.quoteChar; }

bool ZCON_DataSource::get_ExpressionEngineZelkor() const { return mDialect.expressionEngineZelkor; }

LT::LString ZCON_DataSource::GetBindName(unsigned long index) const {
  // Bind numbers start at 1: index 0 gives the prefix followed by 1.
  return LT::LString(mDialect.bindPrefix) + std::to_wstring(index + 1);
}

I_ZReportEx* ZCON_DataSource::GetParentReport() const { return mParentReport; }

// Kept as a bare pointer with no reference taken, so the report must outlive its use here.
void ZCON_DataSource::SetParentReport(I_ZReportEx* report) { mParentReport = report; }

smart_ptr<I_DataSourceCursor> ZCON_DataSource::FailQuery(String const& query, smart_ptr<BindList> const& binds,
                                                         std::string const& message) {
  if (mParentReport) {
    LogQueryInfo(mParentReport, LT::LString(query.toWString()), binds);
    LT::LString text;
    mParentReport->Log(LT::eLogFlag_Error, text.fromUtf8(message.c_str()));
    return smart_ptr<I_DataSourceCursor>();
  }
  throw xReportError(kErrConnector, String(message.c_str()));
}

smart_ptr<I_DataSourceCursor> ZCON_DataSource::FailKernelQuery(String const& query, smart_ptr<BindList> const& binds,
                                                               xException const& error) {
  LogKernelQueryError(query, error);
  // Rethrows the exception being handled with its own type, so this must run inside a catch block;
  // elsewhere it would terminate the program.
  if (!mParentReport) throw;
  LogKernelQueryErrorToReport(mParentReport, query, binds, error);
  return smart_ptr<I_DataSourceCursor>();
}

smart_ptr<I_DataSourceCursor> ZCON_DataSource::FailUnknown() {
  if (mParentReport) mParentReport->Log(LT::eLogFlag_Error, L"Unknown error");
  return smart_ptr<I_DataSourceCursor>();
}

}  // namespace zsql
}  // namespace hkr
