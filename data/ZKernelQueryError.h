#pragma once

// How the sources on the host's own engines report a query the engine
// rejected: always into the kernel's message log, and into the parent
// report's log when there is one.
#include "interfaces/I_DataSource.h"
#include "host/shared/hkrException.h"

namespace hkr {
namespace zsql {

class I_ZReportEx;

// Switches the kernel's report mode on and writes "For query" with the
// query and "Kernel error" with the exception's text.
void LogKernelQueryError(String const& query, xException const& error);

// The query information, then "Kernel error: 0x<code>. " and the
// exception's text, as errors of the report's log.
void LogKernelQueryErrorToReport(I_ZReportEx* report, String const& query, smart_ptr<BindList> const& binds,
                                 xException const& error);

// A text for an error: the exception's first text, or its composed message
// when that is empty.
String KernelErrorText(xException const& error);

}  // namespace zsql
}  // namespace hkr
