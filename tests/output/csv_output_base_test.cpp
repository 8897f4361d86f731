// The cell writer: quoted cells that cannot end early, bare cells exactly as
// given, code page 932 and CR LF written as bytes.
#include "csv_output_base.h"
#include "csv_reader.h"
#include "text_convert.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Makes the inherited constructor available and brings PutTrailingComma into the public section,
// so the cases can call it on a Cells object.
class Cells : public CSVOutputBase {
public:
    using CSVOutputBase::CSVOutputBase;
    using CSVOutputBase::PutTrailingComma;
};

}  // namespace

TEST(CSVOutputBaseTest, CellsAndRowsAreWrittenAsBytes)
{
    // Each case has a name shown by SCOPED_TRACE, a function that writes cells to a fresh writer,
    // and the exact bytes that writer must leave in the stream.
    const struct {
        const char* name;
        std::function<void(Cells&)> put;
        std::string bytes;
    } cases[] = {
        {"quoted text in code page 932", [](Cells& c) { c.PutQuoted(u8("馬")); }, "\"\x94\x6E\""},
        {"a quote inside is doubled", [](Cells& c) { c.PutQuoted(u8("a\"b")); }, "\"a\"\"b\""},
        {"line breaks become spaces", [](Cells& c) { c.PutQuoted(u8("a\r\nb\nc")); }, "\"a  b c\""},
        {"an empty quoted cell", [](Cells& c) { c.PutQuoted({}); }, "\"\""},
        {"a formula stays exactly", [](Cells& c) { c.PutRaw(u8("=\"3- 5\"")); }, "=\"3- 5\""},
        {"a character without a code page 932 form", [](Cells& c) { c.PutQuoted(u8("A\U0001F40EB")); }, "\"A?B\""},
        {"numbers", [](Cells& c) { c.PutInt(-12); c.PutInt(3000000000LL); }, "-12,3000000000"},
        {"cells separated, rows ended by CR LF",
         [](Cells& c) {
             // Trace: 1 gives "1", the empty bare cell adds ",", "x" adds ",\"x\"", and EndRow
             // adds CR LF; then 55 and the trailing comma give "55,". So a separator comes before
             // every cell but the first of a row.
             c.PutInt(1);
             c.PutRaw({});
             c.PutQuoted(u8("x"));
             c.EndRow();
             c.PutRaw(u8("55"));
             c.PutTrailingComma();
             c.EndRow();
         },
         "1,,\"x\"\r\n55,\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        // A new stream and writer for each case, so one case's bytes and row state never reach the
        // next.
        Cells cells(&out);
        c.put(cells);
        EXPECT_EQ(out.str(), c.bytes);
    }
}

TEST(CSVOutputBaseTest, WeightCarriedIsWholeKilogramsOrOneDecimal)
{
    // 575 gives "57.5" and 550 gives "55": the value is read as tenths, and a zero tenth is
    // dropped.
    EXPECT_EQ(formatFutanCell(575), "57.5");
    EXPECT_EQ(formatFutanCell(550), "55");
    EXPECT_EQ(formatFutanCell(0), "0");
}

TEST(CSVOutputBaseTest, TheReaderGivesBackEveryCellOfQuotedTextsWithQuotesAndBreaks)
{
    // Round trip through readCsv: the doubled quote reads back as one, CR LF inside a quoted cell
    // comes back as two spaces, and the raw formula stays bare with its quotes.
    std::ostringstream out;
    Cells cells(&out);
    cells.PutQuoted(u8("Quo\"te"));
    cells.PutQuoted(u8("line\r\nbreak"));
    cells.PutRaw(u8("=\"3-12\""));
    cells.EndRow();
    cells.PutQuoted(u8("\"\""));
    cells.EndRow();
    const auto rows = readCsv(out.str());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (CsvRow{{"Quo\"te", true}, {"line  break", true}, {"=\"3-12\"", false}}));
    EXPECT_EQ(rows[1], (CsvRow{{"\"\"", true}}));
}
