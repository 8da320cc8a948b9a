// Connection strings a hostile host might hand over: empty values, huge key
// lists and empty file paths.
#include <gtest/gtest.h>

#include <string>

#include "data/ZConnectionString.h"
#include "host/shared/hkrException.h"

using hkr::String;

// An empty value must not swallow the pair after it: in "host=h port= password=s3cret" port reads
// as empty and password still as s3cret. Each case looks up a single key, so a text is listed
// twice where both sides of the gap matter.
TEST(ConnectionHostile, EmptyValuesLeaveTheNextPairItsOwn) {
  struct {
    char const* text;
    char const* key;
    char const* value;
  } const cases[] = {
      {"host=h port= password=s3cret", "port", ""},
      {"host=h port= password=s3cret", "password", "s3cret"},
      {"host=h port=   password=s3cret", "port", ""},
      {"host=h port=\tpassword=s3cret", "password", "s3cret"},
      {"a=,b=2", "a", ""},
      {"a=,b=2", "b", "2"},
      {"a=;b=2", "b", "2"},
      // Values that are no pair keep their text.
      {"a= 1 b=2", "a", "1"},
      {"password=abc= user=u", "password", "abc="},
  };
  for (auto const& c : cases) {
    auto const params = hkr::zsql::ParseURL(String(c.text));
    EXPECT_EQ(hkr::zsql::ParamValue(params, hkr::String(c.key).toWString()).toUTF8(), c.value)
        << c.text << " / " << c.key;
  }
}

TEST(ConnectionHostile, PortErrorHoldsNoOtherKeysText) {
  // Each text leaves port empty just before the password pair. A parser that took that pair as the
  // port's value would carry the password into the error raised for the bad port.
  for (char const* text : {"zserver://host=h port= password=s3cret", "zserver://host=h port=, password=s3cret",
                           "zsqlite_server://host=h port= pass=s3cret dbname=d"}) {
    try {
      hkr::zsql::CreateDataSourceForConnection(String(text), false);
      ADD_FAILURE() << "no error for " << text;
    } catch (hkr::xException const& e) {
      EXPECT_EQ(e.get_ErrorCode(), 0x95514u) << text;
      EXPECT_EQ(e.get_ErrorString().toUTF8().find("s3cret"), std::string::npos) << e.get_ErrorString().toUTF8();
      EXPECT_EQ(e.get_ErrorText(0).toUTF8().find("password"), std::string::npos) << e.get_ErrorText(0).toUTF8();
    }
  }
}

// A megabyte of pairs: every pair is read (the speed is measured in bench/).
TEST(ConnectionHostile, MegabyteOfPairsParses) {
  std::string text;
  // The loop ends on size, not on a count: pairs grow from 5 bytes ("k0=v ") to 10, which makes
  // about 116,000 of them. The bound of 90000 below therefore fails if parsing stops early.
  for (int i = 0; text.size() < (1u << 20); ++i) text += "k" + std::to_string(i) + "=v ";
  auto const params = hkr::zsql::ParseURL(String(text.c_str()));
  EXPECT_GT(params.size(), 90000u);
  EXPECT_EQ(hkr::zsql::ParamValue(params, L"k0").toUTF8(), "v");
}

TEST(ConnectionHostile, SqliteWithoutPathIsRefused) {
  try {
    // Nothing follows the scheme, so the path is empty.
    hkr::zsql::CreateDataSourceForConnection(String("sqlite://"), false);
    ADD_FAILURE() << "an empty path opened a database";
  } catch (hkr::xReportError const& e) {
    EXPECT_EQ(e.get_ErrorCode(), 0x95514u);
  }
}
