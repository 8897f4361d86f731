// Fields outside a record's key that hold what their kind cannot store: the
// record is kept, text with U+FFFD where a byte is not code page 932, a
// number, date or time that is none left empty, and the importer names each
// such field. Before, such a byte reached the engine and the import of the
// whole file failed on it.
#include "jv_data_row_import.h"
#include "jv_test_support.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

const std::string kFFFD = "\xEF\xBF\xBD";

// `bytes` filled with spaces to `width`.
std::string padded(std::string bytes, size_t width)
{
    bytes.resize(width, ' ');
    return bytes;
}

RaceKey raceKey()
{
    RaceKey k;
    k.year = 2021;
    k.monthDay = 1003;
    return k;
}

class FieldFaultTest : public ImporterTest {};

TEST_F(FieldFaultTest, EachKindOfFieldIsStoredAsItsEmptyFormAndNamed)
{
    const RaceKey k = raceKey();
    std::string hr = keyedRecord("HR", '1');
    put(hr, 27, "02");  // two horses: two refund flags
    put(hr, 102, "01000000150" "01");  // the first win payout: horse 01, 150 yen, first favourite
    struct Case {
        const char* name;
        std::string record;  // a sound record
        int offset;
        std::string bytes;  // written at offset
        const char* query;  // one value of the stored record
        std::string stored;
        int faultWidth;  // 0: no fault
    };
    const Case cases[] = {
        // Text: what code page 932 has no character for becomes U+FFFD.
        {"passing order", raRecord(k), 1055, padded("1,2,(3,4)\xFE", 70), "SELECT tsuukajun2 FROM race",
         "1,2,(3,4)" + kFFFD, 70},
        {"race name", raRecord(k), 32, padded("A\x85\x40" "B", 60), "SELECT rn_hondai FROM race", "A" + kFFFD + "@B", 60},
        {"weekday code", raRecord(k), 27, "\xFF", "SELECT youbi FROM race", kFFFD, 1},
        {"trainer name cut in a character", seRecord(k, 1), 90, "ABCDEF\x88\x88", "SELECT trainer_name FROM raceuma",
         "ABCDEF" + kFFFD + kFFFD, 8},
        {"refund flags", hr, 58, "\xFE" "0", "SELECT henkan_umaban FROM haraimodosiinfo", kFFFD + "0", 2},
        {"payout combination", hr, 102, "0\xFE", "SELECT umaban FROM haraimodosi", "0" + kFFFD, 2},
        {"rail position in code page 932 is text", raRecord(k), 709, toSjis("Ａ"), "SELECT karisaku FROM race", "Ａ", 0},
        // Times: no time of day, or no day of the calendar, is empty.
        {"start time hour 99", raRecord(k), 873, "9935", "SELECT hassou_zikoku FROM race", "<null>", 4},
        {"earlier start time 24:00", raRecord(k), 877, "2400", "SELECT bc_hassou_zikoku FROM race", "<null>", 4},
        {"start time", raRecord(k), 873, "1540", "SELECT hassou_zikoku FROM race", "2021-10-03 15:40", 0},
        {"odds announced at hour 99", keyedRecord("O3", '4'), 27, "01079935", "SELECT issued_time FROM odds", "<null>",
         8},
        {"odds announced on 30 February", keyedRecord("O1", '4'), 27, "02300930", "SELECT issued_time FROM odds",
         "<null>", 8},
        {"odds announced", keyedRecord("O1", '4'), 27, "10030930", "SELECT issued_time FROM odds", "2021-10-03 09:30", 0},
        // Dates: what is no day of the calendar is empty; zeros stay no date.
        {"creation date 13/40", raRecord(k), 3, "20231340", "SELECT sakusei_bi FROM race", "<null>", 8},
        {"creation date of zeros", raRecord(k), 3, "00000000", "SELECT sakusei_bi FROM race", "1899-12-31", 0},
        {"registration date with a letter", keyedRecord("UM", '1'), 22, "2023x101", "SELECT touroku_date FROM uma",
         "<null>", 8},
        // Numbers: bytes that no number has leave it empty; the signs of a
        // value that is not there are read as before.
        {"distance", raRecord(k), 697, "16\xFE" "0", "SELECT kyori FROM race", "<null>", 4},
        {"jump mile time", raRecord(k), 965, "1x34", "SELECT mile_time FROM race", "<null>", 4},
        {"win odds of a cancelled sale", seRecord(k, 1), 359, "----", "SELECT tanshou_odds FROM raceuma", "0", 0},
        // A race key that is not the key of the record.
        {"first ride", keyedRecord("KS", '1'), 264, "20211003\xFE" "5040911", "SELECT first_ride_racecode FROM jockey",
         "<null>", 16},
        {"first ride", keyedRecord("KS", '1'), 264, "2021100305040911", "SELECT first_ride_racecode FROM jockey",
         "202110030511", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        std::string r = c.record;
        put(r, c.offset, c.bytes);
        auto imp = createRowImporter(r, db, tr);
        ASSERT_TRUE(imp);
        ASSERT_NO_THROW(imp->import(r));
        if (c.faultWidth) {
            const std::vector<JVFieldFault> faults = imp->fieldFaults();
            ASSERT_EQ(faults.size(), 1u);
            EXPECT_EQ(faults[0].offset, c.offset);
            EXPECT_EQ(faults[0].width, c.faultWidth);
            const std::string text = jvFieldFaultText(imp->recordType(), r.data(), faults[0]);
            EXPECT_TRUE(text.starts_with(imp->recordType() + " " + std::to_string(c.offset) + "バイト目")) << text;
        } else {
            EXPECT_TRUE(imp->fieldFaults().empty());
        }
        tr->Commit();
        EXPECT_EQ(jvQuery(c.query), (Rows{{c.stored}}));
    }
}

TEST_F(FieldFaultTest, TheReportSaysWhereTheByteIsAndWhatWasStored)
{
    std::string ra = raRecord(raceKey());
    put(ra, 1055, padded("1,2,(3,4)\xFE", 70));
    put(ra, 873, "9935");
    auto imp = createRowImporter(ra, db, tr);
    imp->import(ra);
    ASSERT_EQ(imp->fieldFaults().size(), 2u);
    EXPECT_EQ(jvFieldFaultText("RA", ra.data(), imp->fieldFaults()[0]),
              "RA 873バイト目(4バイト) \"9935\": ありえない時刻のため空にしました");
    EXPECT_EQ(jvFieldFaultText("RA", ra.data(), imp->fieldFaults()[1]),
              "RA 1055バイト目(70バイト): 1064バイト目の \\xFE はコードページ932の文字でないため置換文字にしました");
}

// A withdrawal binds its key only: its other fields are neither checked nor
// named. A record that binds its fields is checked anew each time.
TEST_F(FieldFaultTest, OnlyTheFieldsARecordBindsAreNamed)
{
    std::string ra = raRecord(raceKey(), '0');
    put(ra, 873, "9935");
    auto imp = createRowImporter(ra, db, tr);
    imp->import(ra);
    EXPECT_TRUE(imp->fieldFaults().empty());
    ra[2] = '7';
    imp->import(ra);
    EXPECT_EQ(imp->fieldFaults().size(), 1u);
    imp->import(raRecord(raceKey()));
    EXPECT_TRUE(imp->fieldFaults().empty());
}

// The master records are held and bound later: they are checked as they come.
TEST_F(FieldFaultTest, AHeldMasterRecordIsCheckedAsItComes)
{
    std::string um = keyedRecord("UM", '1');
    put(um, 46, padded("\xFD", 36));
    auto imp = createRowImporter(um, db, tr);
    imp->holdRows();
    imp->import(um);
    ASSERT_EQ(imp->fieldFaults().size(), 1u);
    EXPECT_EQ(imp->fieldFaults()[0].offset, 46);
    imp->writeHeldRows();
    tr->Commit();
    EXPECT_EQ(jvQuery("SELECT umaname FROM uma"), (Rows{{kFFFD}}));
}

}  // namespace
