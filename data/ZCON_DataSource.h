#pragma once

// What every connector's data source has in common: reference counting,
// the parent report it logs to, the database name, its SQL dialect (bind
// names, quote character, whether report expressions may run in its SQL)
// and the logging of a query that failed. A connector derives from this,
// names its dialect to the constructor and writes its own SqlSelect.
#include <string>

#include "LT/LString.h"
#include "interfaces/I_DataSource.h"
#include "host/shared/hkrException.h"
#include "host/shared/hkrRefCounted.h"

namespace hkr {
namespace zsql {

class ZCON_DataSource : public RefCounted32<I_DataSource> {
 public:
  // How a connector's SQL names binds and quotes names, and whether the
  // report's expressions may be evaluated in it.
  struct Dialect {
    wchar_t const* bindPrefix;
    wchar_t quoteChar;
    bool expressionEngineZelkor;
  };

  ZCON_DataSource(ZCON_DataSource const&) = delete;
  ZCON_DataSource& operator=(ZCON_DataSource const&) = delete;

  void* QueryInterface(unsigned int id) const override;

  // The name set by the connector, or else the one it reads on first ask.
  LT::LString const& get_DatabaseName() const override;
  wchar_t get_QuoteChar() const override;
  bool get_ExpressionEngineZelkor() const override;
  // The dialect's prefix and index + 1.
  LT::LString GetBindName(unsigned long index) const override;
  I_ZReportEx* GetParentReport() const override;
  void SetParentReport(I_ZReportEx* report) override;

 protected:
  explicit ZCON_DataSource(Dialect const& dialect);
  ~ZCON_DataSource() override;

  void SetDatabaseName(LT::LString const& name) { mDatabaseName = name; }
  // Asked while the name is still empty; a connector whose name comes from
  // its open database answers here.
  virtual LT::LString ReadDatabaseName() const;

  // A query the connector itself found failing: logged with its binds to
  // the parent report (null result), or without one thrown as
  // xReportError 0x95514 with the message.
  smart_ptr<I_DataSourceCursor> FailQuery(String const& query, smart_ptr<BindList> const& binds,
                                          std::string const& message);
  // Called from the catch of an engine's exception: written to the kernel's
  // message log, then logged to the parent report (null result) or, without
  // one, the exception being handled is thrown on.
  smart_ptr<I_DataSourceCursor> FailKernelQuery(String const& query, smart_ptr<BindList> const& binds,
                                                xException const& error);
  // Called from a catch of anything else: "Unknown error" to the parent
  // report, if any; null result.
  smart_ptr<I_DataSourceCursor> FailUnknown();

 private:
  I_ZReportEx* mParentReport = nullptr;
  mutable LT::LString mDatabaseName;
  Dialect mDialect;
};

}  // namespace zsql
}  // namespace hkr
