// Data files: the data-source options (index, every, using, thru and the
// rest), the lines df_readline delivers from small files written here, and
// every message of the opening and reading code.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "DataFileSupport.h"
#include "plot/data/datafile_state.h"
#include "plot/language/error.h"
#include "plot/language/eval.h"
#include "plot/language/load_file.h"
#include "plot/language/parse.h"
#include "plot/language/set.h"
#include "plot/language/set_styles.h"

namespace {

using zptest::Outcome;
using zptest::Read;
using zptest::ReadOptions;

// Adds nothing of its own. The tests use two things from the base: Write, which returns the path
// of the file it makes, and mDir, the folder for paths built by hand.
class DataFile : public zrtest::FolderTest {};

// One option string and the text Outcome must give for it. Delivered lines are joined by "|" and
// values by blanks. "-" stands for a line whose first column is bad, "undef" for an undefined
// result, "blank1" and "blank2" for the first and second blank line in a row, and "error: "
// precedes a message.
struct Case {
  char const* options;
  char const* expected;
};

// Each case reads the file anew with the same settings. EXPECT_EQ lets the remaining cases run
// after a mismatch, and the options are printed to tell which one failed.
void ExpectCases(std::string const& file, std::vector<Case> const& cases, ReadOptions const& how = {}) {
  for (Case const& c : cases) EXPECT_EQ(Outcome(Read(file, c.options, how)), c.expected) << c.options;
}

// An empty position i, counted from 0, falls back to column i: ":2" starts with column 0, the
// point number, and "1::3" repeats column 1. A plain column that is absent drops the line, so
// "1:4" delivers nothing, while the same column inside an expression, "($4)", keeps the line and
// makes it undefined.
TEST_F(DataFile, UsingForms) {
  std::string const f = Write("three.dat", "1 2 3\n4 5 6\n");
  ExpectCases(f, {
                     {"", "1 2 3|4 5 6"},
                     {"using 1:2", "1 2|4 5"},
                     {"u 3:1", "3 1|6 4"},
                     {"using :2", "0 2|1 5"},
                     {"using 1::3", "1 1 3|4 4 6"},
                     {"using ($1*10):(column(3)+$2)", "10 5|40 11"},
                     {"using 0:-1:-2", "0 0 0|1 0 0"},
                     {"using 1:4", ""},
                     {"using 1:($4)", "undef|undef"},
                     {"using 1:(1/0)", "undef|undef"},
                 });
  // Without a using list the good leading columns are the values.
  std::string const g = Write("mixed.dat", "1 2 x 4\nx 1\n1.5abc 2\n");
  // The "x" in the first line ends its values at two although a good 4 follows. "1.5abc" counts as
  // 1.5 because the number at its start is enough.
  EXPECT_EQ(Outcome(Read(g, "")), "1 2|-|1.5 2");
  // The caller's maximum cuts the values.
  EXPECT_EQ(Outcome(Read(f, "", ReadOptions().Max(2))), "1 2|4 5");
}

// The leading blank lines deliver nothing. Later, one blank line gives blank1, a second gives
// blank2 and starts the next index, and a third adds nothing, so the indexes hold 1 2 3, then 4 5,
// then 6. A block skipped in the middle of a selection still delivers its blanks: "index 0::2" has
// two blank1|blank2 pairs between 3 and 6.
TEST_F(DataFile, BlocksAndIndex) {
  std::string const f = Write("blocks.dat", "\n\n1\n2\n\n3\n\n\n4\n5\n\n\n\n6\n");
  ExpectCases(f, {
                     {"", "1|2|blank1|3|blank1|blank2|4|5|blank1|blank2|6"},
                     {"index 1", "4|5|blank1"},
                     {"index 0::2", "1|2|blank1|3|blank1|blank2|blank1|blank2|6"},
                     {"index 1:2", "4|5|blank1|blank2|6"},
                     {"index -2", "blank1|blank1"},
                     {"index 2:1", "error: Upper index should be bigger than lower index"},
                     {"index 0:1:0", "error: Index step must be positive"},
                     {"using -2:1", "0 1|0 2|blank1|0 3|blank1|blank2|1 4|1 5|blank1|blank2|2 6"},
                 });
  // A text index is matched against the "#" line ahead of a data set, so 'beta' picks 2 and 3.
  // Reading stops at the end of that set, before 4.
  std::string const named = Write("named.dat", "# alpha\n1\n\n\n# beta\n2\n3\n\n\n# gamma\n4\n");
  EXPECT_EQ(Outcome(Read(named, "index 'beta'")), "2|3|blank1");
  // A name that matches nothing gives an empty reading and no error.
  EXPECT_EQ(Outcome(Read(named, "index 'delta'")), "");
}

// The six fields are point step, block step, first point, first block, last point and last block,
// where a block ends at a single blank line. Points and blocks count from 0 and the step starts at
// the first one chosen: "2::1::5" takes points 1, 3 and 5 of each block. A block left out before
// the chosen one still delivers its blank line, as "every :::1" shows.
TEST_F(DataFile, Every) {
  std::string const f = Write("scans.dat", "0\n1\n2\n3\n4\n5\n\n10\n11\n12\n13\n14\n15\n");
  ExpectCases(f, {
                     {"every ::1", "1|2|3|4|5|blank1|11|12|13|14|15"},
                     {"every 2::1::5", "1|3|5|blank1|11|13|15"},
                     {"every :2", "0|1|2|3|4|5|blank1"},
                     {"every :::1", "blank1|10|11|12|13|14|15"},
                     {"every 3:1:0:0:4:0", "0|3|blank1"},
                     {"using (column(-1)):1 every 5", "0 0|0 5|blank1|1 10|1 15"},
                     {"every 0", "error: Expected positive integer"},
                     {"every :0", "error: Expected positive integer"},
                     {"every ::-1", "error: Expected non-negative integer"},
                     {"every :::-1", "error: Expected non-negative integer"},
                     {"every ::3::1", "error: Last point must not be before first point"},
                     {"every :::2::1", "error: Last line must not be before first line"},
                     {"every 2 every 3", "error: duplicated or contradicting arguments in datafile options"},
                 });
  // Colons without any number are refused. The check is for the failure alone, not for its
  // message.
  EXPECT_FALSE(Read(f, "every :::::").ok);
}

// Goes below using and df_readline: df_tokenise splits one line by the current settings, and the
// state of each column it leaves in df_column is spelled out.
TEST_F(DataFile, FieldsOfALine) {
  // The text in fields has one part per column, joined by "|": the number in %g form, or missing,
  // str or bad.
  struct Split {
    // These commands run before the line is split, since the separator, the missing marker and the
    // Fortran exponents all change the result.
    std::vector<std::string> setup;
    char const* line;
    char const* fields;
  };
  // An empty field between commas keeps its place as a bad column, but a comma at the end of the
  // line adds none. Quotes around a number do not stop it from being one. The missing marker must
  // be the whole field, so "?x" is merely bad. With the fortran setting D and Q act as exponent
  // letters: 1.5D3 is 1500 and 2q-1 is 0.2, while without it reading stops at the D and gives 1.5.
  std::vector<Split> const cases = {
      {{"set datafile separator ','"}, "1,,3", "1|bad|3"},
      {{"set datafile separator ','"}, "1,2,", "1|2"},
      {{"set datafile separator ','"}, "\"3.5\", x", "3.5|bad"},
      {{"set datafile separator ','"}, "\"\",2", "str|2"},
      {{"set datafile separator \"\\t\""}, "1\t\t3", "1|3|3"},
      {{}, "\"a b\" 2", "str|2"},
      {{}, "1.5abc 2", "1.5|2"},
      {{}, "nan 1 inf", "bad|1|inf"},
      {{"set datafile missing '?'"}, "1 ? 3", "1|missing|3"},
      {{"set datafile missing '?'"}, "1 ?x 3", "1|bad|3"},
      {{"set datafile missing '?'", "set datafile separator ','"}, "1,?,3", "1|bad|3"},
      {{"set datafile fortran"}, "1.5D3 2q-1 7d", "1500|0.2|7"},
      {{}, "1.5D3", "1.5"},
  };
  for (Split const& c : cases) {
    std::string fields;
    // A new session with a fresh state for each case keeps one case's separator or missing marker
    // from changing the next.
    zplot::engine_session session;
    session.fresh_state();
    ASSERT_TRUE(session.run_lines(c.setup).ok) << c.line;
    session.run([&] {
      // A copy, because df_tokenise wants a writable buffer and c.line is a constant.
      std::string line = c.line;
      // The return value is the number of columns, and thus the bound for reading df_column.
      int const n = zplot::df_tokenise(line.data());
      for (int i = 0; i < n; ++i) {
        zplot::df_column_entry const& e = zplot::df_column[i];
        char number[32];
        // Formatted for each column before its state is looked at; the text is used for good
        // columns and dropped for the others.
        std::snprintf(number, sizeof number, "%g", e.datum);
        fields += i ? "|" : "";
        fields += e.good == zplot::COLUMN_GOOD      ? number
                  : e.good == zplot::COLUMN_MISSING ? "missing"
                  : e.good == zplot::COLUMN_STRING  ? "str"
                                                    : "bad";
      }
      zplot::df_close();
    });
    EXPECT_EQ(fields, c.fields) << c.line;
  }
  // A quoted field keeps its blanks; escapes are resolved.
  zplot::engine_session session;
  session.fresh_state();
  session.run([] {
    // The result is a heap copy that the caller must free.
    char* const text = zplot::df_parse_string_field("\"a b\" 2");
    EXPECT_STREQ(text, "a b");
    std::free(text);
    // The source holds a backslash and a t, which become one tab. Without quotes the field ends at
    // the blank, so " z" is left out.
    char* const plain = zplot::df_parse_string_field("x\\ty z");
    EXPECT_STREQ(plain, "x\ty");
    std::free(plain);
    // A null field gives null back, so there is nothing to free.
    EXPECT_EQ(zplot::df_parse_string_field(nullptr), nullptr);
  });
}

TEST_F(DataFile, MissingCommentsAndLongLines) {
  // An indented "#" still makes the line a comment. With "using 1:2" the "!" line is dropped as
  // bad data, so the first two readings below look alike; the reading without using tells data
  // from comment.
  std::string const f = Write("missing.dat", "# head\n  #indented\n1 ?\n! bang\n2 3\n");
  EXPECT_EQ(Outcome(Read(f, "using 1:2", zptest::Setup({"set datafile missing '?'"}))), "missing|2 3");
  EXPECT_EQ(Outcome(Read(f, "using 1:2", zptest::Setup({"set datafile missing '?'", "set datafile commentschars '#!'"}))),
            "missing|2 3");
  // The "!" line is data (a bad first column) unless it is a comment.
  EXPECT_EQ(Outcome(Read(f, "", zptest::Setup({"set datafile missing '?'"}))), "missing|-|2 3");

  // A line longer than the buffer is read whole; a last line without newline counts.
  std::string const padded = std::string(5000, ' ') + "5 6\n7 8";
  // The numbers stand behind 5000 blanks, so a reader that took the line in pieces would deliver
  // something other than "5 6" first.
  EXPECT_EQ(Outcome(Read(Write("long.dat", padded), "using 1:2")), "5 6|7 8");
  // Carriage returns are blanks.
  EXPECT_EQ(Outcome(Read(Write("crlf.dat", "1 2\r\n\r\n3 4\r\n"), "using 1:2")), "1 2|blank1|3 4");
}

// With autotitle columnhead a header line is delivered as "title" and its text becomes the key
// title. If the title column is absent the line is delivered as "notitle".
TEST_F(DataFile, HeadersAndKeyTitles) {
  ReadOptions const head = zptest::Setup({"set key autotitle columnhead"});
  std::string const f = Write("header.dat", "x \"Sales 2024\"\n1 2\n3 4\n");
  zptest::Reading const r = Read(f, "using 0:2", head);
  // The header does not count as a point: column 0 is still 0 on the first data line.
  EXPECT_EQ(Outcome(r), "title|0 2|1 4");
  EXPECT_EQ(r.key_title, "Sales 2024");
  // The header is the first line that passes the selection.
  zptest::Reading const skipped = Read(f, "using 1:2 every ::1", head);
  // "every ::1" passes over the real header as point 0. The line "1 2" is then the first one
  // accepted and is used up as the header, which leaves 3 4 as data and "2" as the title.
  EXPECT_EQ(Outcome(skipped), "title|3 4");
  EXPECT_EQ(skipped.key_title, "2");
  // A line without the title column leaves the header state on.
  zptest::Reading const absent = Read(Write("short.dat", "a\nb c\n1 2\n"), "using 1:2", head);
  // "a" has no column 2, so the next line is tried and "b c" supplies the title "c".
  EXPECT_EQ(Outcome(absent), "notitle|title|1 2");
  EXPECT_EQ(absent.key_title, "c");
  // A title column of 0 never matches.
  EXPECT_EQ(Outcome(Read(Write("numbers.dat", "1 2\n3 4\n"), "using 1:(sin($0))", head)), "notitle|notitle");
  // One specification: its own column; no using: column 2.
  EXPECT_EQ(Read(f, "using 2", head).key_title, "Sales 2024");
  EXPECT_EQ(Read(f, "", head).key_title, "Sales 2024");
  // Column-stacked histograms name the column along x instead.
  zplot::engine_session session;
  session.fresh_state();
  std::string tics, title;
  session.run([&] {
    zplot::curve_points* const plot = zplot::cp_alloc(0);
    plot->plot_style = zplot::HISTOGRAMS;
    // The sequence number becomes the tic position, which gives "2:Q3" below, and the plot itself
    // gets no title.
    plot->histogram_sequence = 2;
    zplot::histogram_opts.type = 2;
    zplot::df_key_title = zplot::gp_strdup("Q3");
    zplot::df_set_key_title(plot);
    // The tics and the title are copied to strings that outlive the run, before cp_free releases
    // the plot.
    tics = zptest::MarksText(zplot::axis_array[zplot::FIRST_X_AXIS].ticdef_.user);
    title = plot->title ? plot->title : "(none)";
    zplot::cp_free(plot);
  });
  EXPECT_EQ(tics, "2:Q3");
  EXPECT_EQ(title, "(none)");
  // A title the user gave stays.
  EXPECT_EQ(Read(f, "using 1:2", ReadOptions(head).UserTitle()).key_title, "mine");
}

// Calls the title option's parser directly for its three forms: a column in parentheses, a bare
// number, and no number at all.
TEST_F(DataFile, KeyTitleColumnheadOption) {
  zplot::engine_session session;
  session.fresh_state();
  std::vector<int> columns;
  session.run([&] {
    for (char const* text : {"col(3)", "columnhead 4", "columnhead"}) {
      zptest::ScanLine(std::string("using 1:5 ") + text);
      // Tokens 0 to 3 are "using", "1", ":" and "5", so 4 is the first word of the title option.
      zplot::c_token = 4;
      // Nothing has parsed the using list here, so its result is set by hand. A bare "columnhead"
      // takes the column of the last specification, which is 5.
      zplot::df_no_use_specs = 2;
      zplot::use_spec[1].column = 5;
      columns.push_back(zplot::df_set_key_title_columnhead(zplot::DATA));
    }
  });
  EXPECT_EQ(columns, (std::vector<int>{3, 4, 5}));
}

TEST_F(DataFile, ChartDataFileRoad) {
  // What the chart-script builder writes: a number, then quoted texts.
  std::string const f =
      Write("chart.dat", "3.5 \"North\" \"x\"\n4 \"South\" \"y\"\nabc \"East\" \"z\"\n7 \"West side\" \"w\"\n");
  // The label column is not counted among the data columns, so opening reports 1.
  zptest::Reading const r = Read(f, "using 1:xticlabels(2)");
  EXPECT_EQ(r.opened, 1);
  EXPECT_EQ(Outcome(r), "3.5|4|7");
  // The "abc" line is dropped but still uses up position 2, so "West side" stays at 3, in step
  // with its line in the file.
  EXPECT_EQ(r.x_tics, "0:North,1:South,3:West side");

  // The label may stand before the value in the file; the two are matched by line, not by column
  // order.
  zptest::Reading const swapped = Read(Write("labels.dat", "A 10\nB 20\n"), "using 2:xticlabels(1)");
  EXPECT_EQ(Outcome(swapped), "10|20");
  EXPECT_EQ(swapped.x_tics, "0:A,1:B");
  // Positions: with two columns the x value; a column written after the
  // label still counts as a column.
  EXPECT_EQ(Read(f, "using 1:1:xticlabels(2)").x_tics, "3.5:North,4:South,7:West side");
  EXPECT_EQ(Outcome(Read(f, "using 1:xticlabels(2):1")), "3.5 3.5|4 4|7 7");
  EXPECT_EQ(Read(f, "using 1:xticlabels(2):1").x_tics, "3.5:North,4:South,7:West side");
  // Labels for the y axis must not turn up among the x tics.
  EXPECT_EQ(Read(f, "using 1:ytic(2)").x_tics, "");
  // Expressions: a string labels, anything else is reported.
  EXPECT_EQ(Read(f, "using 1:xticlabels(strcol(2).'!')").x_tics, "0:North!,1:South!,3:West side!");
  // $1 is a number, not a string, so the reading warns and sets no tic.
  zptest::Reading const number = Read(f, "using 1:xticlabels($1)");
  EXPECT_EQ(number.x_tics, "");
  EXPECT_NE(number.diagnostics.find("Tic label does not evaluate as string!\n"), std::string::npos);
  // Read through a format string there is no text: no tics.
  zptest::Reading const formatted = Read(Write("two.dat", "1 2\n3 4\n"), "using 1:xticlabels(2) '%lf %lf'");
  EXPECT_EQ(Outcome(formatted), "1|3");
  EXPECT_EQ(formatted.x_tics, "");
  // Per-point key entries join the plot's label list.
  EXPECT_EQ(Read(f, "using 1:key(2)").key_entries, 3);
  EXPECT_EQ(Outcome(Read(f, "using 1:xticlabels(0)")), "error: ticlabels must come from a real column");
  // Only a column set behind the parser's back can be below -2.
  zptest::Reading const internal = Read(f, "using 1", ReadOptions().After([] { zplot::use_spec[0].column = -3; }));
  EXPECT_EQ(internal.error, "internal error: column <= 0 in datafile");
}

// A format replaces the splitting into fields. It is checked first because each conversion has to
// store a double.
TEST_F(DataFile, ScanfFormats) {
  std::string const f = Write("csv.dat", "1.5,2.5\n3,4\n");
  EXPECT_EQ(Outcome(Read(f, "using 1:2 '%lf,%lf'")), "1.5 2.5|3 4");
  // Only assigned conversions fill columns, from the first on.
  EXPECT_EQ(Outcome(Read(f, "using 1 '%*lf,%lf'")), "2.5|4");
  // Widths, "%%" and "%le" are all accepted. On "1.5,2.5" the literal percent sign does not match
  // the comma, so matching ends after one value.
  EXPECT_EQ(Outcome(Read(f, "using '%5lf%% %le'")), "1.5|3");
  char const message[] = "error: Please use between 1 and 7 conversions, of type double (%lf)";
  // In turn: an integer, a string, a lone "%", an unfinished "%l", no conversion at all, eight
  // conversions, a long double and a positional argument.
  for (char const* bad : {"'%d'", "'%s'", "'%lf %'", "'%lf %l'", "'x'", "'%lf%lf%lf%lf%lf%lf%lf%lf'", "'%Lf'", "'%1$lf'"})
    EXPECT_EQ(Outcome(Read(f, std::string("using 1:2 ") + bad)), message) << bad;
}

// "+" makes sample points along x and "++" a grid over x and y, with no file behind them.
TEST_F(DataFile, PseudoFiles) {
  ReadOptions five = zptest::Setup({"set samples 5"});
  // Five samples over [-10:10] lie 5 apart, and $1 is the sample itself.
  EXPECT_EQ(Outcome(Read("+", "using 1:($1**2)", five)), "-10 100|-5 25|0 0|5 25|10 100");
  // An autoscaled x range that nothing has set yet is [-10:10].
  five.Before([] {
    zplot::axis_array[zplot::FIRST_X_AXIS].min = zplot::HUGE_COORD;
    zplot::axis_array[zplot::FIRST_X_AXIS].max = -zplot::HUGE_COORD;
  });
  EXPECT_EQ(Outcome(Read("+", "", five)), "-10|-5|0|5|10");
  ReadOptions const grid = zptest::Setup({"set samples 3", "set isosamples 2"});
  // x runs fastest, the rows go from the highest y down to the lowest, and a blank line separates
  // them.
  EXPECT_EQ(Outcome(Read("++", "", grid)), "-10 10|0 10|10 10|blank1|-10 -10|0 -10|10 -10");
  // On a log axis the samples are evenly spaced in the logarithm, which puts the middle of 1 to
  // 100 at 10. The range is set by hand because the default one reaches below 0.
  ReadOptions const logx = zptest::Setup({"set samples 3", "set logscale x"}).Before([] {
    zplot::axis_array[zplot::FIRST_X_AXIS].min = 1;
    zplot::axis_array[zplot::FIRST_X_AXIS].max = 100;
  });
  EXPECT_EQ(Outcome(Read("+", "", logx)), "1|10|100");
  // A longer name that merely starts with "+" delivers no samples.
  EXPECT_EQ(Outcome(Read("+foo", "")), "");
  EXPECT_EQ(Outcome(Read("+", "", zptest::Setup({"set parametric"}))),
            "error: Pseudodata not yet implemented for polar or parametric graphs");
  ReadOptions const coarse = ReadOptions().Before([] { zplot::iso_samples_2 = 1; });
  EXPECT_EQ(Outcome(Read("++", "", coarse)), "error: samples or iso_samples < 2. Must be at least 2.");
  // An unset y range is an error for a grid, whereas "+" above replaced its unset x range by
  // [-10:10].
  ReadOptions const empty = ReadOptions().Before([] {
    zplot::axis_array[zplot::FIRST_Y_AXIS].min = zplot::HUGE_COORD;
    zplot::axis_array[zplot::FIRST_Y_AXIS].max = -zplot::HUGE_COORD;
  });
  EXPECT_EQ(Outcome(Read("++", "", empty)), "error: y range is invalid");
  ReadOptions const no_x = ReadOptions().Before([] { zplot::axis_array[zplot::FIRST_X_AXIS].min = zplot::HUGE_COORD; });
  EXPECT_EQ(Outcome(Read("++", "", no_x)), "error: x range is invalid");
  // The range keeps its lower end of -10, which has no logarithm.
  ReadOptions const negative = zptest::Setup({"set logscale x"});
  EXPECT_EQ(Outcome(Read("+", "", negative)), "error: x range must be greater than 0 for log scale");
}

TEST_F(DataFile, ColumnFunctions) {
  // Column 4 is text in the first data line and a number in the second, so the same expression
  // meets a bad and a good value.
  std::string const f = Write("cols.dat", "1 \"ab\" 2024-01-02 x\n\n2 cd 2024-01-03 7\n");
  // The first sum packs two answers into one number: 1 means column 1 alone is valid, and 11 means
  // column 4 is too. column(-1) steps up at the blank line, while column(0) goes on counting
  // across it.
  EXPECT_EQ(Outcome(Read(f, "using (valid(1)+10*valid(4)):(strlen(strcol(2))):(column(-1)):(column(0))")),
            "1 2 0 0|blank1|11 2 1 1");
  EXPECT_EQ(Outcome(Read(f, "using (valid(-4)):(column(-2))")), "0 0|blank1|1 0");
  EXPECT_EQ(Outcome(Read(f, "using 1:(stringcolumn(9))")), "undef|blank1|undef");
  EXPECT_EQ(Outcome(Read(f, "using 1:(column(4))")), "undef|blank1|2 7");
  EXPECT_EQ(Outcome(Read(f, "using ($0):($4)")), "undef|blank1|1 7");
  // timecolumn reads by the time format of the position's axis.
  zptest::Evaluated const day = zptest::Evaluate("strptime('%Y-%m-%d', '2024-01-02')");
  ASSERT_TRUE(day.ok);
  char expected[64];
  // The expected seconds come from strptime, so no start of time is assumed here. The second date
  // is one day, 86400 seconds, later.
  std::snprintf(expected, sizeof expected, "%.10g|blank1|%.10g", day.value.v.cmplx_val.real,
                day.value.v.cmplx_val.real + 86400);
  EXPECT_EQ(Outcome(Read(f, "using (timecolumn(3))", zptest::Setup({"set timefmt '%Y-%m-%d'"}))), expected);
  // Outside a using expression.
  for (char const* name : {"column", "stringcolumn", "timecolumn"}) {
    zptest::Evaluated const e = zptest::Evaluate(std::string(name) + "(1)");
    EXPECT_FALSE(e.ok);
    EXPECT_NE(e.diagnostics.find(std::string(name) + "() called from invalid context"), std::string::npos) << name;
  }
  // Outside a using list valid() answers 0 and "$3" is undefined, neither of them an error, unlike
  // the three functions above.
  EXPECT_EQ(zptest::Describe(zptest::Evaluate("valid(1)")), "INT 0");
  zptest::Evaluated const dollar = zptest::Evaluate("$3");
  EXPECT_TRUE(dollar.ok && dollar.undefined);
}

// Drives df_open and df_readline by hand, because the axis of a position and the wish for a string
// are set by the caller between the two.
TEST_F(DataFile, StringResultsAndTimeAxes) {
  std::string const f = Write("times.dat", "2024-01-02 5 x\n? 6 y\n");
  zplot::engine_session session;
  session.fresh_state();
  session.run_lines({"set timefmt '%Y-%m-%d'", "set datafile missing '?'"});
  std::vector<std::string> seen;
  session.run([&] {
    zptest::ScanLine("using 1:2:(strcol(3).'!')");
    zplot::df_open(f.c_str(), 7, nullptr);
    // Position 0 now belongs to the x axis, and with is_time set its column is read by the time
    // format.
    zplot::df_axis[0] = zplot::FIRST_X_AXIS;
    zplot::axis_array[zplot::FIRST_X_AXIS].is_time = true;
    // Counts from 1: the third position may give a string. Its text is then found in df_tokens[2],
    // while the number slot holds 0.
    zplot::expect_string(3);
    double v[7] = {};
    for (int n; (n = zplot::df_readline(v, 7)) != zplot::DF_END;)
      seen.push_back(zptest::ResultText(n, v) + " " + (zplot::df_tokens[2] ? zplot::df_tokens[2] : "(null)"));
    zplot::df_close();
  });
  zptest::Evaluated const day = zptest::Evaluate("strptime('%Y-%m-%d', '2024-01-02')");
  char expected[64];
  // The stored string keeps its enclosing quotes.
  std::snprintf(expected, sizeof expected, "%.10g 5 0 \"x!\"", day.value.v.cmplx_val.real);
  // A missing value where a time is read drops the line.
  EXPECT_EQ(seen, (std::vector<std::string>{expected}));
}

// The first openings share one session and build on each other, so their order matters: the empty
// name works because the call before it named a file.
TEST_F(DataFile, OpeningAndOptions) {
  std::string const f = Write("one.dat", "1 2\n");
  // The previous name is reused; a fresh state forgets it.
  zplot::engine_session session;
  session.fresh_state();
  // The options are scanned first, since df_open reads them from the token list.
  auto const open = [&](char const* name, char const* options) {
    return session.run([&] {
      zptest::ScanLine(options);
      zplot::df_open(name, 7, nullptr);
      zplot::df_close();
    });
  };
  EXPECT_EQ(open("", "").error, "No previous filename");
  EXPECT_TRUE(open(f.c_str(), "using 1").ok);
  EXPECT_TRUE(open("", "using 1:2").ok);
  // The number of specifications is still readable after df_close.
  EXPECT_EQ(zplot::df_no_use_specs, 2);
  EXPECT_STREQ(zplot::df_filename, f.c_str());
  EXPECT_EQ(open(nullptr, "").error, "missing filename");
  // Shows that the remembered name belongs to the session state: the same empty name that worked
  // above fails again.
  session.fresh_state();
  EXPECT_EQ(zplot::df_filename, nullptr);
  EXPECT_EQ(open("", "").error, "No previous filename");

  // Tic labels use up places too: six columns and two labels exceed the limit of seven. using,
  // index and thru may be given once, while volatile and noautoscale may be repeated. Words that
  // are not data options, such as "with" or ";", end the list without an error.
  ExpectCases(f, {
                     {"using 1:2:3:4:5:6:7:8", "error: Too many columns in using specification"},
                     {"using 1:2:3:4:5:6:xtic(1):ytic(2)", "error: Too many columns in using specification"},
                     {"using -3", "error: Column must be >= -2"},
                     {"using 1 using 2", "error: duplicated or contradicting arguments in datafile options"},
                     {"index 0 index 0", "error: duplicated or contradicting arguments in datafile options"},
                     {"thru x thru x", "error: duplicated or contradicting arguments in datafile options"},
                     // Text read as a binary matrix: its first 4 bytes make no width.
                     {"binary", "error: Read grid of zero width"},
                     {"matrix", "0 1|1 2"},
                     {"volatile volatile noautoscale noauto using 2 with lines", "2"},
                     {"using 1:2; print 1", "1 2"},
                 });
  // The caller may set a lower limit than seven; here five columns exceed four.
  EXPECT_EQ(Outcome(Read(f, "using 1:2:3:4:5", ReadOptions().MaxUsing(4))), "error: Too many columns in using specification");

  // Where the options end, and what the simple ones set.
  zplot::curve_points* plot = nullptr;
  int stop = 0;
  session.run([&] {
    plot = zplot::cp_alloc(0);
    zptest::ScanLine("volatile noauto using 1 with lines");
    // Cleared first, so that the true value found later must come from the option.
    zplot::volatile_data = false;
    zplot::df_open(f.c_str(), 7, plot);
    // Tokens 0 to 3 are the data options, so parsing must stop on "with", token 4.
    stop = zplot::c_token;
    zplot::df_close();
    // A plot-less caller may name noautoscale too.
    zptest::ScanLine("noautoscale");
    zplot::df_open(f.c_str(), 7, nullptr);
    zplot::df_close();
  });
  EXPECT_EQ(stop, 4);
  EXPECT_TRUE(plot->noautoscale);
  EXPECT_TRUE(zplot::volatile_data);
  // The plot outlives the run that made it because its flags are checked in between.
  session.run([&] { zplot::cp_free(plot); });

  // thru compiles an expression of the first dummy name for the point storage.
  double thru = 0;
  session.run_lines({"set dummy t"});
  session.run([&] {
    zptest::ScanLine("thru t*2+1");
    zplot::df_open(f.c_str(), 7, nullptr);
    // A failed ASSERT leaves just this lambda. thru then stays 0 and the last check fails as well.
    ASSERT_NE(zplot::ydata_func.at, nullptr);
    // The dummy t is set to 3, so t*2+1 gives 7.
    zplot::Gcomplex(&zplot::ydata_func.dummy_values[0], 3, 0);
    zplot::gp_value r;
    zplot::evaluate_at(zplot::ydata_func.at, &r);
    thru = zplot::real(&r);
    zplot::df_close();
    // df_close drops the compiled expression, so it cannot act on the next file.
    EXPECT_EQ(zplot::ydata_func.at, nullptr);
  });
  EXPECT_EQ(thru, 7);
}

// A directory is an error that ends the run. Other sources that cannot be read give a warning and
// -1 from opening, and the run goes on.
TEST_F(DataFile, UnreadableSources) {
  std::string const dir = mDir + "/folder";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  zptest::Reading const folder = Read(dir, "");
  EXPECT_FALSE(folder.ok);
  EXPECT_NE(folder.diagnostics.find("\"" + dir + "\" is a directory\n"), std::string::npos) << folder.diagnostics;

  // "<echo hi" asks for a command's output, and the empty result shows that none was read. "-"
  // means inline data, which needs a load file to read from.
  for (std::string const& name : {mDir + "/absent.dat", std::string("<echo hi"), std::string("-")}) {
    zptest::Reading const r = Read(name, "using 1:2");
    EXPECT_TRUE(r.ok) << name;
    EXPECT_EQ(r.opened, -1) << name;
    EXPECT_EQ(r.lines, "") << name;
    EXPECT_NE(r.diagnostics.find("warning: Skipping unreadable file \"" + name + "\"\n"), std::string::npos)
        << r.diagnostics;
  }
}

TEST_F(DataFile, DataLineInErrors) {
  // A using expression that fails shows the data line, file and line number.
  std::string const f = Write("err.dat", "1 2\n3 " + std::string(100, '4') + "\n");
  // The first line has $1 = 1 and takes $2. The unknown function is reached on the second line, so
  // the error arises while reading, not while parsing the options.
  zptest::Reading const r = Read(f, "using 1:($1 > 2 ? nofunc($1) : $2)");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "undefined function: nofunc");
  zplot::engine_session session;
  session.fresh_state();
  zplot::run_result const shown = session.run([&] {
    zptest::ScanLine("using 1:2");
    zplot::df_open(f.c_str(), 7, nullptr);
    double v[7];
    zplot::df_readline(v, 7);
    zplot::df_readline(v, 7);
    zplot::int_warn(zplot::DATAFILE, "look");
    zplot::df_close();
  });
  // The long line is cut to 77 characters, "3 " and 75 fours, and with the dots the shown text is
  // 80 characters long.
  std::string const line = "3 " + std::string(75, '4') + "...\n" + f + ":2:";
  EXPECT_NE(shown.diagnostics.find(line), std::string::npos) << shown.diagnostics;
}

// Data named "-" comes from the load file being run. Everything up to the "e" line must be used
// up, even what the index leaves out, or it would be taken for commands.
TEST_F(DataFile, InlineDataFromTheLoadFile) {
  std::string const f = Write("inline.gp", "1 2\n 3 4\n\n\n5 6\n e\nprint 'after'\n");
  zplot::engine_session session;
  session.fresh_state();
  std::string lines, rest;
  zplot::run_result const run = session.run([&] {
    FILE* const file = std::fopen(f.c_str(), "r");
    // Makes this stream the current load file, the place where "-" looks for its lines.
    zplot::lf_push(file);
    zplot::inline_num = 0;
    zptest::ScanLine("using 1:2 index 0");
    EXPECT_EQ(zplot::df_open("-", 7, nullptr), 2);
    EXPECT_TRUE(zplot::plotted_data_from_stdin);
    double v[7];
    // Index 0 ends at the double blank line, so "5 6" is not delivered.
    for (int n; (n = zplot::df_readline(v, 7)) != zplot::DF_END;) lines += zptest::ResultText(n, v) + "|";
    zplot::df_close();
    char buffer[64] = "";
    // The stream stays open, after the end line.
    EXPECT_NE(std::fgets(buffer, sizeof buffer, file), nullptr);
    rest = buffer;
    // Four lines of data and blanks, the unselected "5 6" and the " e" line make 6, so skipped
    // lines are counted too.
    EXPECT_EQ(zplot::inline_num, 6);
    zplot::lf_pop();
  });
  EXPECT_TRUE(run.ok) << run.diagnostics;
  EXPECT_EQ(lines, "1 2|3 4|blank1|");
  EXPECT_EQ(rest, "print 'after'\n");
}

}  // namespace
