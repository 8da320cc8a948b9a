/*
 * Writes a failed query and the engine's exception to the kernel log or a report's log, and picks
 * a short text for such an exception.
 */
#include "data/ZKernelQueryError.h"

#include <cwchar>
#include <vector>

#include "data/ZQueryBinds.h"
#include "host/kernel/zkKernel.h"
#include "interfaces/I_ZReportEx.h"

namespace hkr {
namespace zsql {

void LogKernelQueryError(String const& query, xException const& error) {
  gReportsMode = 1;
  LogReportMessage(String("For query"), query, true);
  LogReportMessage(String("Kernel error"), error.get_ErrorString(), true);
}

void LogKernelQueryErrorToReport(I_ZReportEx* report, String const& query, smart_ptr<BindList> const& binds,
                                 xException const& error) {
  if (!report) return;
  LogQueryInfo(report, LT::LString(query.toWString()), binds);
  std::vector<wchar_t> head(4096);
  // Only the code goes through the format, giving "Kernel error: 0x95514. " for 0x95514. The
  // exception's text is appended afterwards, so its length is not bound by the buffer and a
  // percent sign in it stays plain text.
  std::swprintf(head.data(), head.size(), L"Kernel error: 0x%x. ", error.get_ErrorCode());
  std::wstring text(head.data());
  text += error.get_ErrorString().toWString();
  report->Log(LT::eLogFlag_Error, text);
}

String KernelErrorText(xException const& error) {
  String const& first = error.get_ErrorText(0);
  return first.isEmpty() ? error.get_ErrorString() : first;
}

}  // namespace zsql
}  // namespace hkr
