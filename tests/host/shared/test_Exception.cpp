/*
 * Checks how an error code and its texts become one readable message, and which handlers catch the
 * exception types. The code selects a sentence and the texts fill its gaps; a code without a
 * sentence falls back to its hexadecimal number followed by the texts. The texts can be read back
 * by index, independent of whether the sentence used them.
 */
#include <gtest/gtest.h>

#include "host/shared/hkrException.h"

using hkr::String;

TEST(HostException, MessagesOfTheCodesWithTheirTexts) {
  struct Case {
    unsigned int code;
    char const* t1;
    char const* t2;
    char const* expect;
  };
  // Sentences shrink when a text is absent: 0x95501 with "Sales" and "Shop" names report and
  // project, while with "Sales" alone the project part disappears. 0x95506 likewise reads well
  // with or without a path.
  Case const cases[] = {
      {0x95000, nullptr, nullptr, "The report needs a data cursor."},
      {0x95501, "Sales", "Shop", "There is no report named \"Sales\" in project \"Shop\"."},
      {0x95501, "Sales", nullptr, "There is no report named \"Sales\"."},
      {0x95506, nullptr, nullptr, "The report layout file was not found."},
      {0x95506, "/tmp/a b.xml", nullptr, "The report layout file \"/tmp/a b.xml\" was not found."},
      {0x95508, "ftp", nullptr, "Unknown connection string scheme \"ftp\"."},
      {0x95511, "7", "Shop", "There is no report number 7 in project \"Shop\"."},
      {0x95514, "unable to open database file", nullptr, "Data source error: unable to open database file"},
      {0x59502, "/x/y.zdb", nullptr, "The file \"/x/y.zdb\" does not exist."},
      {0x59505, "Shop", nullptr, "\"Shop\" is not open or not known."},
      {0x82522, nullptr, nullptr, "The server session refused the project."},
      {0xA000, "get_IsReadOnly() for not-inited project", nullptr,
       "The operation is not available: get_IsReadOnly() for not-inited project."},
      {0x8250D, "Unknown error", nullptr, "Cannot connect to the database server: Unknown error."},
      // Codes without a message keep their texts.
      {0x1234AB, "first", "second", "Error 0x1234AB: first, second"},
      {0x42, nullptr, nullptr, "Error 0x42"},
  };
  for (Case const& c : cases) {
    // A null entry becomes an empty String, which the message treats as an absent text.
    hkr::xException e(c.code, c.t1 ? String(c.t1) : String(), c.t2 ? String(c.t2) : String());
    EXPECT_EQ(e.get_ErrorString().toUTF8(), c.expect) << std::hex << c.code;
    EXPECT_EQ(e.get_ErrorCode(), c.code);
  }
}

TEST(HostException, TextsArriveInEveryForm) {
  // The null texts in the middle keep their places, so the last one is found at index 3. An index
  // past the end gives an empty text and no failure.
  hkr::xException fromUnits(0x95501, u"R\u00E9sum\u00E9", nullptr, nullptr, u"4th");
  EXPECT_EQ(fromUnits.get_ErrorString().toUTF8(), "There is no report named \"R\xC3\xA9sum\xC3\xA9\".");
  EXPECT_EQ(fromUnits.get_ErrorText(3).toUTF8(), "4th");
  EXPECT_TRUE(fromUnits.get_ErrorText(1).isEmpty());
  EXPECT_TRUE(fromUnits.get_ErrorText(9).isEmpty());
  // A literal percent sign and a text that itself looks like a placeholder.
  hkr::xException odd(0x95514, String("100%1 done"));
  // The inserted text must not be searched for placeholders again, or its %1 would be replaced by
  // the text itself.
  EXPECT_EQ(odd.get_ErrorString().toUTF8(), "Data source error: 100%1 done");
}

TEST(HostException, SubclassesAreCaughtAsTheBaseAndKeepTheirType) {
  try {
    throw hkr::xReportError(0x95509, String("Connection failed"));
  } catch (hkr::xException const& e) {
    // Catching by reference keeps the thrown type; a handler taking the exception by value would
    // slice it, and this cast would give null.
    EXPECT_NE(dynamic_cast<hkr::xReportError const*>(&e), nullptr);
    EXPECT_EQ(e.get_ErrorString().toUTF8(), "The SSH tunnel was not established: Connection failed.");
  }
  try {
    throw hkr::xOSFileError(0x59505, String("Shop"));
  } catch (hkr::xReportError const&) {
    // Handlers are tried in order, so this one would win if file errors were derived from report
    // errors.
    ADD_FAILURE() << "a file error is no report error";
  } catch (hkr::xOSFileError const& e) {
    EXPECT_EQ(e.get_ErrorCode(), 0x59505u);
  }
  EXPECT_THROW(throw hkr::xConnectionError(0x82522), hkr::xException);
  EXPECT_THROW(throw hkr::xFeatureError(0xA000, String("x")), hkr::xFeatureError);
}
