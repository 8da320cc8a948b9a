/*
 * Checks the value conversion helpers against fixed tables. Small builders make text, date, time,
 * date-and-time and null values; Format hands them to FormatValue and turns the result into an
 * optional UTF-8 text, so a refusal to format compares like any other outcome. The remaining tests
 * map field type codes and format indexes and turn values into scene properties.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "data/ZValueConvert.h"
#include "host/shared/hkrDateTime.h"
#include "host/shared/hkrValueDate.h"

using hkr::smart_ptr;
using hkr::String;

namespace {

smart_ptr<hkr::I_Value> Text(char const* text) { return hkr::CreateValueString(String(text)); }

// Writes the packed date straight into the value's own storage. The cast must fit the value class:
// date and time hold 32 bits, DateTime below 64.
smart_ptr<hkr::I_Value> Date(int y, int m, int d) {
  smart_ptr<hkr::I_Value> v(new hkr::Value_date());
  *static_cast<uint32_t*>(v->get_RawData()) = hkr::PackDate(y, m, d);
  return v;
}

smart_ptr<hkr::I_Value> Time(int h, int mi, int s) {
  smart_ptr<hkr::I_Value> v(new hkr::Value_time());
  *static_cast<uint32_t*>(v->get_RawData()) = hkr::PackTime(h, mi, s);
  return v;
}

smart_ptr<hkr::I_Value> DateTime(int y, int m, int d, int h, int mi, int s) {
  smart_ptr<hkr::I_Value> v(new hkr::Value_datetime());
  *static_cast<uint64_t*>(v->get_RawData()) = hkr::PackDateTime(hkr::PackDate(y, m, d), hkr::PackTime(h, mi, s));
  return v;
}

// Sets the flag on the value it is given and hands the same pointer back, so a builder call can be
// wrapped inside a table row.
smart_ptr<hkr::I_Value> Null(smart_ptr<hkr::I_Value> v) {
  v->put_IsNull(true);
  return v;
}

// Takes ownership of the string FormatValue returns; a null pointer means the value was not
// formatted and becomes nullopt, distinct from an empty text.
std::optional<std::string> Format(unsigned type, smart_ptr<hkr::I_Value> value, char const* pattern, int format) {
  std::unique_ptr<String> s(
      hkr::zsql::FormatValue(LT::ELFieldType(type), value, String(pattern), hkr::EFormat(format)));
  if (!s) return std::nullopt;
  return s->toUTF8();
}

// Type and format together choose the path: type 8 with 1445000000 is a plain number under format
// 0, but under format 14 it is read as seconds since 1970 in UTC and gives 2015-10-16 12:53:20.
TEST(FormatValue, ByFieldTypeAndFormat) {
  struct {
    unsigned type;
    smart_ptr<hkr::I_Value> value;
    char const* pattern;
    int format;
    std::optional<std::string> text;
  } const cases[] = {
      // Integers: a number, or a Unix time under a date or time format.
      {8, hkr::CreateValueLLong(1234567), "", 0, "1234567"},
      {8, hkr::CreateValueLLong(1234567), "#,##0", 1, "1,234,567"},
      {10, hkr::CreateValueLLong(int64_t(1) << 40), "", 0, "1099511627776"},
      {10, hkr::CreateValueLLong(0), "", 14, "1970-01-01 00:00:00"},
      {8, hkr::CreateValueLLong(1445000000), "", 14, "2015-10-16 12:53:20"},
      {8, hkr::CreateValueLLong(1445000000), "YYYY-MM-dd", 10, "2015-10-16"},
      {8, Text("42"), "", 0, "42"},
      // Floating point.
      {13, hkr::CreateValueDouble(2.5), "", 0, "2.5"},
      {13, hkr::CreateValueDouble(2.5), "0.00", 2, "2.50"},
      // Dates and times: the packed forms, or a connector's text.
      {16, Date(2015, 10, 16), "", 0, "2015-10-16"},
      {16, Date(2015, 10, 16), "d MMMM YYYY", 11, "16 October 2015"},
      {16, Text("2015-10-16"), "", 0, "2015-10-16"},
      {17, Time(12, 30, 5), "", 0, "12:30:05"},
      {18, DateTime(2015, 10, 16, 12, 30, 0), "", 0, "2015-10-16 12:30:00"},
      {18, Text("2015-10-16 12:30:00"), "YYYY-MM-dd", 10, "2015-10-16"},
      // Other types only under number and date formats.
      {19, Text("3.14159"), "0.00", 2, "3.14"},
      {24, Text("2015-10-16 12:30:00"), "YYYY-MM-dd", 10, "2015-10-16"},
      {24, Text("2015-10-16"), "", 14, "2015-10-16"},
      {19, Text("12:30"), "HH:mm:ss", 13, "12:30:00"},
      {19, Text("abc"), "", 10, std::nullopt},
      {19, Text("20-xx"), "", 10, std::nullopt},
      {19, Text("3"), "", 0, std::nullopt},
      {19, Text("3"), "", 7, std::nullopt},
      {19, Text("3"), "", 15, std::nullopt},
      {2, Text("1"), "", 0, std::nullopt},
      // Nothing to format.
      {8, smart_ptr<hkr::I_Value>(), "", 0, std::nullopt},
      {8, Null(hkr::CreateValueLLong(5)), "", 0, std::nullopt},
      {19, Null(Text("x")), "", 2, std::nullopt},
  };
  for (auto const& c : cases) {
    // The value itself has no printable form, so the trace names the row by its type, format and
    // pattern.
    SCOPED_TRACE(testing::Message() << "type " << c.type << " format " << c.format << " pattern " << c.pattern);
    EXPECT_EQ(Format(c.type, c.value, c.pattern, c.format), c.text);
  }
}

TEST(ValueConvert, FieldTypesAndFormatIndexes) {
  struct {
    unsigned kernel;
    unsigned field;
  } const types[] = {{0, 0},   {1, 0},   {2, 2},   {8, 8},   {14, 14}, {15, 0},  {16, 16},
                     {24, 24}, {30, 30}, {31, 0},  {34, 0},  {35, 0},  {0xFFFFFFFF, 0}};
  // Codes without a field type become 0, both inside the range (1, 15) and past its end (31 and
  // up, even the largest unsigned value).
  for (auto const& t : types) EXPECT_EQ(hkr::zsql::ConvertZelkorFieldType(t.kernel), t.field) << t.kernel;

  // The position is the index and the entry the format. The mapping is not one to one: indexes 9
  // and 11 both give 11, and 1 and 2 swap places.
  int const formats[15] = {0, 2, 1, 3, 4, 8, 7, 9, 6, 11, 10, 11, 12, 13, 14};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(hkr::zsql::GetFormatByIndex(i), formats[i]) << i;
  // Both neighbours of the valid range and both ends of int must give 0. The smallest int is
  // written as a subtraction because 2147483648 does not fit an int literal.
  for (int i : {-1, 15, -2147483647 - 1, 2147483647}) EXPECT_EQ(hkr::zsql::GetFormatByIndex(i), 0) << i;
}

// A missing value gives an empty property, a boolean becomes the integer 1, and numeric text such
// as "4.25" becomes a double, not a string.
TEST(ValueConvert, ValueToProperty) {
  EXPECT_EQ(hkr::zsql::ConvertValueToProperty(smart_ptr<hkr::I_Value>()).get_Kind(), LT::LSceneProperty::eEmpty);

  LT::LSceneProperty p = hkr::zsql::ConvertValueToProperty(hkr::CreateValueLong(-7));
  EXPECT_EQ(p.get_Kind(), LT::LSceneProperty::eInt);
  EXPECT_EQ(p.ToInt(), -7);
  p = hkr::zsql::ConvertValueToProperty(hkr::CreateValueBoolean(true));
  EXPECT_EQ(p.get_Kind(), LT::LSceneProperty::eInt);
  EXPECT_EQ(p.ToInt(), 1);
  p = hkr::zsql::ConvertValueToProperty(hkr::CreateValueDouble(2.5));
  EXPECT_EQ(p.get_Kind(), LT::LSceneProperty::eDouble);
  EXPECT_EQ(p.ToDouble(), 2.5);
  p = hkr::zsql::ConvertValueToProperty(Text("4.25"));
  EXPECT_EQ(p.get_Kind(), LT::LSceneProperty::eDouble);
  EXPECT_EQ(p.ToDouble(), 4.25);
}

}  // namespace
