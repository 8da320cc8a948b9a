/*
 * Checks the value objects, each holding one typed item behind the I_Value interface. Texts go in
 * through put_String and come out through get_String, and the numeric getters, null state, copies
 * and raw storage are compared along the way. Tables carry a Maker that builds a new object for
 * each row, so no state passes between rows. Dates and times are stored in the packed form of the
 * date functions, so expectations can be written with PackDate and PackTime. Two tests near the
 * end study the printed text alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "host/shared/hkrDateTime.h"
#include "host/shared/hkrValue.h"
#include "host/shared/hkrValueDate.h"

using hkr::smart_ptr;
using hkr::String;

namespace {

using Maker = std::function<smart_ptr<hkr::I_Value>()>;

// The default limit of -1 asks for the whole text.
std::string Text(hkr::I_Value const& v, long limit = -1) { return v.get_String(limit).toUTF8(); }

}  // namespace

TEST(HostValue, EveryKindAnswersItsNumbersAndReadings) {
  struct Case {
    char const* name;
    Maker make;
    char const* text;  // set through put_String
    unsigned category, type;
    unsigned long bytes;
    std::int32_t asLong;
    std::int64_t asLLong;
    double asDouble;
    bool asBool;
  };
  // Numbers that do not fit the requested type stop at its limit: 4000000000 read as a 32-bit
  // integer gives 2147483647. Fractions are cut toward zero, so -2.5 reads as -2. The byte counts
  // follow the storage: the text "42" takes 4 bytes as two UTF-16 units, and the binary row takes
  // 4 because the accented letter is kept as two UTF-8 bytes.
  Case const cases[] = {
      {"boolean", [] { return hkr::CreateValueBoolean(); }, "1", 1, 2, 1, 1, 1, 1.0, true},
      {"byte", [] { return hkr::CreateValueByte(); }, "200", 2, 3, 1, 200, 200, 200.0, true},
      {"short", [] { return hkr::CreateValueShort(); }, "-1234", 2, 4, 2, -1234, -1234, -1234.0, true},
      {"long", [] { return hkr::CreateValueLong(); }, "2000000000", 2, 8, 4, 2000000000, 2000000000, 2e9, true},
      {"llong", [] { return hkr::CreateValueLLong(); }, "-9000000000000", 2, 10, 8,
       std::numeric_limits<std::int32_t>::min(), -9000000000000LL, -9e12, true},
      {"ulong", [] { return hkr::CreateValueULong(); }, "4000000000", 2, 9, 4,
       std::numeric_limits<std::int32_t>::max(), 4000000000LL, 4e9, true},
      {"double", [] { return hkr::CreateValueDouble(); }, "-2.5", 3, 13, 8, -2, -2, -2.5, true},
      {"float", [] { return hkr::CreateValueFloat(); }, "0.1", 3, 12, 4, 0, 0, static_cast<double>(0.1f), true},
      {"text", [] { return hkr::CreateValueString(); }, "42", 4, 19, 4, 42, 42, 42.0, true},
      {"date", [] { return smart_ptr<hkr::I_Value>(new hkr::Value_date()); }, "2015-10-16", 5, 16, 4,
       static_cast<std::int32_t>(hkr::PackDate(2015, 10, 16)), hkr::PackDate(2015, 10, 16),
       static_cast<double>(hkr::PackDate(2015, 10, 16)), true},
      {"time", [] { return smart_ptr<hkr::I_Value>(new hkr::Value_time()); }, "12:30:05", 6, 17, 4,
       static_cast<std::int32_t>(hkr::PackTime(12, 30, 5)), hkr::PackTime(12, 30, 5),
       static_cast<double>(hkr::PackTime(12, 30, 5)), true},
      {"binary", [] { return hkr::CreateValueBinary(); }, "ab\xC3\xA9", 8, 22, 4, 0, 0, 0.0, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    smart_ptr<hkr::I_Value> v = c.make();
    // A new value holds zero; for a date that is no date.
    EXPECT_EQ(v->get_IsNull(), c.category == hkr::kCategoryDate);
    v->put_String(String(c.text));
    EXPECT_EQ(v->get_Category(), c.category);
    EXPECT_EQ(v->get_Type(), c.type);
    EXPECT_FALSE(v->get_IsNull());
    EXPECT_EQ(v->get_ByteLength(), c.bytes);
    EXPECT_EQ(v->get_Long(), c.asLong);
    EXPECT_EQ(v->get_LLong(), c.asLLong);
    EXPECT_DOUBLE_EQ(v->get_Double(), c.asDouble);
    EXPECT_EQ(v->get_Boolean(), c.asBool);
    EXPECT_EQ(Text(*v), c.text) << "text round trip";

    // Copied before the original is set to null, so the checks below can tell whether the two
    // share content.
    smart_ptr<hkr::I_Value> copy = v->Clone(true);
    EXPECT_EQ(Text(*copy), c.text);
    EXPECT_EQ(copy->get_Type(), c.type);
    // A null value reads as nothing in every form checked here: no bytes, an empty text and the
    // number 0.
    v->put_IsNull(true);
    EXPECT_TRUE(v->get_IsNull());
    EXPECT_EQ(v->get_ByteLength(), 0u);
    EXPECT_EQ(Text(*v), "");
    EXPECT_EQ(v->get_LLong(), 0);
    EXPECT_EQ(Text(*copy), c.text) << "the copy keeps its content";
    // Clone(false) leaves the content behind, so the new object reads 0 although its source still
    // holds the text.
    EXPECT_EQ(copy->Clone(false)->get_LLong(), 0);
  }
}

TEST(HostValue, NumberTextsParseAndPrintBack) {
  struct Case {
    Maker make;
    char const* in;
    char const* out;
  };
  // Text that is no number gives 0 in a long, while too large a number stops at the type's limit:
  // 70000 in a short becomes 32767 and -5 in a byte becomes 0. Doubles print with 15 significant
  // digits, so 0.30000000000000004 comes out as 0.3. Milliseconds appear just when they are not
  // zero, and then with three digits: .25 prints as .250. The default date order puts the year
  // first, so 15/10/16 is 2015-10-16.
  Case const cases[] = {
      {[] { return hkr::CreateValueLong(); }, " 17 ", "17"},
      {[] { return hkr::CreateValueLong(); }, "3.7", "3"},
      {[] { return hkr::CreateValueLong(); }, "1e3", "1000"},
      {[] { return hkr::CreateValueLong(); }, "99999999999", "2147483647"},
      {[] { return hkr::CreateValueLong(); }, "abc", "0"},
      {[] { return hkr::CreateValueShort(); }, "70000", "32767"},
      {[] { return hkr::CreateValueByte(); }, "-5", "0"},
      {[] { return hkr::CreateValueLLong(); }, "-9223372036854775808", "-9223372036854775808"},
      {[] { return hkr::CreateValueDouble(); }, "0.30000000000000004", "0.3"},
      {[] { return hkr::CreateValueDouble(); }, "1234567.125", "1234567.125"},
      {[] { return hkr::CreateValueDouble(); }, "1e20", "1e+20"},
      {[] { return hkr::CreateValueDouble(); }, "-0.000001", "-1e-06"},
      {[] { return hkr::CreateValueBoolean(); }, "yes", "1"},
      {[] { return hkr::CreateValueBoolean(); }, "off", "0"},
      {[] { return hkr::CreateValueBoolean(); }, "f", "0"},
      {[] { return smart_ptr<hkr::I_Value>(new hkr::Value_datetime()); }, "2015-10-16T12:30:00",
       "2015-10-16 12:30:00"},
      {[] { return smart_ptr<hkr::I_Value>(new hkr::Value_datetime()); }, "2000-02-29 23:59:59.25",
       "2000-02-29 23:59:59.250"},
      {[] { return smart_ptr<hkr::I_Value>(new hkr::Value_time()); }, "7:05 PM", "19:05:00"},
      {[] { return smart_ptr<hkr::I_Value>(new hkr::Value_date()); }, "15/10/16", "2015-10-16"},
  };
  for (Case const& c : cases) {
    smart_ptr<hkr::I_Value> v = c.make();
    v->put_String(String(c.in));
    EXPECT_EQ(Text(*v), c.out) << c.in;
  }
}

TEST(HostValue, EmptyAndBadTextsMakeNumbersAndDatesNull) {
  struct Case {
    Maker make;
    char const* valid;
  };
  Case const cases[] = {
      {[] { return hkr::CreateValueLong(); }, "7"},
      {[] { return hkr::CreateValueDouble(); }, "7.5"},
      {[] { return smart_ptr<hkr::I_Value>(new hkr::Value_date()); }, "2015-10-16"},
      {[] { return smart_ptr<hkr::I_Value>(new hkr::Value_datetime()); }, "2015-10-16 01:02:03"},
  };
  for (Case const& c : cases) {
    smart_ptr<hkr::I_Value> v = c.make();
    v->put_String(String(c.valid));
    EXPECT_FALSE(v->get_IsNull()) << c.valid;
    // Blanks count as an empty text. The valid texts before and after show that null is both
    // entered from a filled state and left again.
    v->put_String(String("  "));
    EXPECT_TRUE(v->get_IsNull()) << c.valid;
    v->put_String(String(c.valid));
    EXPECT_FALSE(v->get_IsNull()) << c.valid;
  }
  smart_ptr<hkr::I_Value> d(new hkr::Value_date());
  // February 2015 has 28 days, so the parser refuses this text and the date is null.
  d->put_String(String("2015-02-30"));
  EXPECT_TRUE(d->get_IsNull());
  // A text value keeps an empty text as a text.
  smart_ptr<hkr::I_Value> s = hkr::CreateValueString(String("x"));
  s->put_String(String());
  EXPECT_FALSE(s->get_IsNull());
}

TEST(HostValue, DateStorageIsThePackedForm) {
  std::uint64_t now = hkr::GetCurrentDateTime();
  smart_ptr<hkr::I_Value> dt(new hkr::Value_datetime(nullptr));
  // The size must be confirmed first, because the copy below writes 8 bytes straight into the
  // value's storage, past its setters.
  ASSERT_EQ(dt->get_RawSize(), 8u);
  std::memcpy(dt->get_RawData(), &now, 8);
  EXPECT_EQ(static_cast<std::uint64_t>(dt->get_LLong()), now);

  smart_ptr<hkr::I_Value> t(new hkr::Value_time());
  ASSERT_EQ(t->get_RawSize(), 4u);
  // In the packed form the low 32 bits hold the time and the high 32 bits the date, so the cast
  // keeps just the time.
  std::uint32_t low = static_cast<std::uint32_t>(now);
  std::memcpy(t->get_RawData(), &low, 4);
  hkr::DateTimeParts parts = hkr::UnpackTime(low);
  char expect[16];
  std::snprintf(expect, sizeof expect, "%02d:%02d:%02d", parts.hour, parts.minute, parts.second);
  // The printed time may go on with milliseconds, so only the eight characters of hh:mm:ss are
  // compared.
  EXPECT_EQ(Text(*t).substr(0, 8), expect);

  smart_ptr<hkr::I_Value> d(new hkr::Value_date());
  std::uint32_t day = hkr::GetCurrentDate();
  std::memcpy(d->get_RawData(), &day, 4);
  EXPECT_EQ(static_cast<std::uint32_t>(d->get_Long()), day);
  EXPECT_EQ(day, static_cast<std::uint32_t>(now >> 32));
}

TEST(HostValue, TextLimitAndBinaryBytes) {
  smart_ptr<hkr::I_Value> s = hkr::CreateValueString(String(u"ab\U0001F600c"));
  // Limits count UTF-16 units. The text has five: a, b, two for the emoji, and c, which also makes
  // its 10 bytes. A limit of 3 would cut between the two halves of the emoji, so the result backs
  // off to "ab".
  EXPECT_EQ(s->get_String(2).toUTF8(), "ab");
  EXPECT_EQ(s->get_String(3).toUTF8(), "ab") << "a surrogate pair is never split";
  EXPECT_EQ(s->get_String(4).toUTF8(), "ab\xF0\x9F\x98\x80");
  EXPECT_EQ(s->get_ByteLength(), 10u);

  // The leading zero byte shows that the length comes from the count and not from a terminator.
  unsigned char const bytes[] = {0, 1, 2, 0xFF};
  smart_ptr<hkr::I_Value> b = hkr::CreateValueBinary(bytes, sizeof bytes);
  EXPECT_EQ(b->get_ByteLength(), 4u);
  auto bin = hkr::QueryInterfacePtr<hkr::I_ValueBinary>(b, hkr::kIID_ValueBinary);
  ASSERT_TRUE(bin);
  unsigned char out[8] = {};
  // CopyBytes returns how many bytes it wrote, the smaller of the room offered and the content: 3
  // of 4 at first, then 4 into a buffer of 8.
  EXPECT_EQ(bin->CopyBytes(out, 3), 3u);
  EXPECT_EQ(std::memcmp(out, bytes, 3), 0);
  EXPECT_EQ(bin->CopyBytes(out, sizeof out), 4u);
  EXPECT_EQ(std::memcmp(out, bytes, 4), 0);
  auto asValue = hkr::QueryInterfacePtr<hkr::I_Value>(b, hkr::kIID_Value);
  EXPECT_EQ(asValue.get(), b.get());
  // A text value does not offer the binary interface, so the query gives an empty pointer.
  EXPECT_FALSE(hkr::QueryInterfacePtr<hkr::I_ValueBinary>(s, hkr::kIID_ValueBinary));
}

TEST(HostValue, RealTextsAreWhatPrintfWrites) {
  // %.15g (%.7g for single precision) is the C library's own rounding, an
  // independent reading of every digit; decimal-looking values, random bit
  // patterns, the edges of the written-out range and subnormals.
  auto printf15 = [](double v, int digits) {
    char buf[64];
    // A float reaches this as a double. That widening is exact, so seven digits of the double are
    // seven digits of the float.
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return std::string(buf);
  };
  // With 15 digits, %g writes plain decimals from 1e-4 up to below 1e15 and an exponent outside
  // that range, so both borders appear with a close neighbour. 5e-324 is the smallest subnormal
  // double and 1.7976931348623157e308 the largest finite one.
  std::vector<double> values = {0.1 + 0.2, 1e-4, 9.99999999999999e-5, 1e15, 999999999999999.0, 1e14 + 0.5,
                                123456789012345.6, 0.000123456789012345, 5e-324, 2.2250738585072014e-308,
                                -74000.37, 1e22, 1.7976931348623157e308, 0.37 * 3, 100, 1e-5};
  // A fixed seed gives the same sequence on every run, so a failure can be repeated. It must not
  // be 0, since the shifts and XORs below would then return 0 forever.
  std::uint64_t seed = 0x9E3779B97F4A7C15u;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  for (int i = 0; i < 20000; ++i) {
    // A whole number between -1000000000 and 1000000000 is divided by a power of ten from 10^0 to
    // 10^11; 1234567 over 10^3, for instance, gives 1234.567.
    values.push_back(static_cast<double>(static_cast<std::int64_t>(next() % 2000000001) - 1000000000) /
                     std::pow(10.0, static_cast<int>(next() % 12)));
    std::uint64_t bits = next();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // Random bits can also form infinities and NaNs, which have no digits to compare.
    if (std::isfinite(d)) values.push_back(d);
  }
  for (double v : values) {
    // ASSERT ends the test at the first mismatch instead of reporting thousands. The message
    // prints 17 digits, enough to identify the exact double.
    ASSERT_EQ(Text(*hkr::CreateValueDouble(v)), printf15(v, 15)) << printf15(v, 17);
    float const f = static_cast<float>(v);
    // Many doubles lie outside the float range and turn into infinity or zero, so those are left
    // out of the single-precision check.
    if (std::isfinite(f) && f != 0) {
      ASSERT_EQ(Text(*hkr::CreateValueFloat(f)), printf15(f, 7)) << printf15(v, 17);
    }
  }
}

TEST(HostValue, DateTextsOfEveryPackedField) {
  // Fields as wide as the packing allows: a year of seven digits, a month
  // and hours past their range, milliseconds past 999 (their first three
  // digits).
  struct {
    // Holds a date, a time or both joined, depending on the row; category says which and selects
    // the class to create. A millisecond field of 1023 prints as .102, its first three digits.
    std::uint64_t packed;
    unsigned category;
    char const* text;
  } const cases[] = {
      {hkr::PackDate(2015, 10, 16), hkr::kCategoryDate, "2015-10-16"},
      {hkr::PackDate(7, 1, 2), hkr::kCategoryDate, "0007-01-02"},
      {hkr::PackDate(1234567, 15, 31), hkr::kCategoryDate, "1234567-15-31"},
      {hkr::PackTime(9, 5, 7), hkr::kCategoryTime, "09:05:07"},
      {hkr::PackTime(31, 63, 63, 1023), hkr::kCategoryTime, "31:63:63.102"},
      {hkr::PackTime(0, 0, 0, 5), hkr::kCategoryTime, "00:00:00.005"},
      {hkr::PackDateTime(hkr::PackDate(1999, 12, 31), hkr::PackTime(23, 59, 59, 999)), hkr::kCategoryDateTime,
       "1999-12-31 23:59:59.999"},
      {hkr::PackDateTime(hkr::PackDate(2000, 2, 29), 0), hkr::kCategoryDateTime, "2000-02-29 00:00:00"},
  };
  for (auto const& c : cases) {
    smart_ptr<hkr::I_Value> v;
    // One of these three conditions matches per row. A new kind of row needs its own line here, or
    // v stays empty when it is used below.
    if (c.category == hkr::kCategoryDate) v = new hkr::Value_date();
    if (c.category == hkr::kCategoryTime) v = new hkr::Value_time();
    if (c.category == hkr::kCategoryDateTime) v = new hkr::Value_datetime();
    // put_LLong takes the packed number as it is, so month 15 or minute 63 reaches the printing
    // code, which a date or time text could not achieve.
    v->put_LLong(static_cast<std::int64_t>(c.packed));
    EXPECT_EQ(Text(*v), c.text);
    // The limit must give the same start as the full text even when it falls inside a field:
    // 1234567-15-31 is cut to 1234.
    EXPECT_EQ(Text(*v, 4), std::string(c.text).substr(0, 4));
  }
}
