/*
 * Turns an error code and its texts into a readable message. An exception only stores the code and
 * texts; the message is built at each get_ErrorString call, by finding the code's template and
 * filling it in. A code without a template gets a plain hexadecimal message instead, so an
 * unlisted code still yields some text.
 */
#include "host/shared/hkrException.h"

#include <cstdio>

namespace hkr {
namespace {

// Message templates: %1 to %4 stand for the texts; a part in braces is
// written only when every text it names is present, so one code reads well
// with and without its texts.
struct Message {
  unsigned int code;
  char const* text;
};

Message const kMessages[] = {
    {0x59502, "The file{ \"%1\"} does not exist."},
    {0x59503, "The file{ \"%1\"} cannot be written."},
    {0x59505, "{\"%1\" }is not open or not known."},
    {0x82504, "The database name is empty."},
    {0x8250D, "Cannot connect to the database server{: %1}."},
    {0x82522, "The server session refused the project{ \"%1\"}."},
    {0xA000, "The operation is not available{: %1}."},
    {0x95000, "The report needs a data cursor."},
    {0x95501, "There is no report named \"%1\"{ in project \"%2\"}."},
    {0x95502, "The page number{ %1} is not a page of the report."},
    {0x95503, "The preview zoom{ %1} is outside 1 to 400."},
    {0x95504, "The preview width{ %1} is outside 1 to 32768."},
    {0x95505, "The preview height{ %1} is outside 1 to 32768."},
    {0x95506, "The report layout file{ \"%1\"} was not found."},
    {0x95508, "Unknown connection string scheme \"%1\"."},
    {0x95509, "The SSH tunnel was not established{: %1}{ (%2)}."},
    {0x95510, "The project's report list could not be read{: %1}."},
    {0x95511, "There is no report number %1{ in project \"%2\"}."},
    {0x95512, "The report's layout is empty."},
    {0x95513, "The report's query document gives no query."},
    {0x95514, "Data source error{: %1}"},
    {0x95515, "The layout \"%1\" holds no report."},
    {0x95516, "The page range{ %1 to %2} is empty: its last page comes before its first."},
    {kErrImageConversion, "The image could not be converted{: %1}."},
    {kErrInvalidArgument, "Invalid argument{: %1}."},
    {kErrOutOfMemory, "Out of memory{: %1}."},
    {kErrInternal, "Internal error{: %1}."},
};

char const* FindMessage(unsigned int code) {
  // The search runs from the top, so if a code were listed twice, its first template would win.
  for (Message const& m : kMessages)
    if (m.code == code) return m.text;
  return nullptr;
}

// Writes the template with the texts put in. A brace part is left out when
// one of its texts is absent; outside braces an absent text is empty.
String Compose(char const* tmpl, String const texts[4]) {
  String out;
  String part;
  bool inPart = false, partComplete = true;
  auto put = [&](String const& s) {
    if (inPart)
      part += s;
    else
      out += s;
  };
  // The template is read in one pass and inserted texts are not read again, so braces or percent
  // signs inside a text are copied as they are. For 0x95501 with "Sales" and no project, the part
  // naming the project is dropped, leaving: There is no report named "Sales".
  for (char const* p = tmpl; *p; ++p) {
    if (*p == '{') {
      inPart = true;
      // Each part starts complete, so an absent text before the brace does not count against it.
      partComplete = true;
      part.clear();
    } else if (*p == '}') {
      // The part is held back until its closing brace because an absent text may follow words
      // already collected.
      if (partComplete) out += part;
      inPart = false;
    } else if (*p == '%' && p[1] >= '1' && p[1] <= '4') {
      String const& text = texts[p[1] - '1'];
      if (text.isEmpty()) partComplete = false;
      put(text);
      ++p;
    } else if (*p == '%' && p[1] == '%') {
      put(String("%"));
      ++p;
    } else {
      // Templates are ASCII.
      put(String(p, 1));
    }
  }
  return out;
}

}  // namespace

xException::xException(unsigned int code, char16_t const* t1, char16_t const* t2, char16_t const* t3,
                       char16_t const* t4)
    : mCode(code), mTexts{String(t1), String(t2), String(t3), String(t4)} {}

xException::xException(unsigned int code, String const& t1, String const& t2, String const& t3,
                       String const& t4)
    : mCode(code), mTexts{t1, t2, t3, t4} {}

xException::~xException() = default;

String const& xException::get_ErrorText(unsigned int index) const {
  return index < 4 ? mTexts[index] : String::Empty();
}

String xException::get_ErrorString() const {
  if (char const* tmpl = FindMessage(mCode)) return Compose(tmpl, mTexts);
  char head[32];
  std::snprintf(head, sizeof head, "Error 0x%X", mCode);
  String out(head);
  char const* sep = ": ";
  // Absent texts are skipped, and the colon goes before the first one present: code 0x123 with
  // "a", nothing and "b" gives Error 0x123: a, b.
  for (String const& t : mTexts) {
    if (t.isEmpty()) continue;
    out += String(sep);
    out += t;
    sep = ", ";
  }
  return out;
}

// Each destructor is its class's first virtual function defined outside the header, so the virtual
// table and type information are emitted here rather than in every file that includes it.
xReportError::~xReportError() = default;
void xReportError::DummyCall() const {}
xOSFileError::~xOSFileError() = default;
void xOSFileError::DummyCall() const {}
xConnectionError::~xConnectionError() = default;
void xConnectionError::DummyCall() const {}
xFeatureError::~xFeatureError() = default;
void xFeatureError::DummyCall() const {}

}  // namespace hkr
