// Records whose key fields are not a key: every importer refuses them before
// anything is written.
#include "jv_data_row_import.h"
#include "jv_test_support.h"
#include "dbaccess.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::map<std::string, int> rowsPerTable()
{
    std::map<std::string, int> rows;
    for (const auto& t : jvQuery("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG=0 "
                                 "AND RDB$VIEW_BLR IS NULL"))
        rows[t[0]] = jvCount(t[0]);
    return rows;
}

class MalformedKeyTest : public ImporterTest {};

TEST_F(MalformedKeyTest, EveryImporterRefusesAMalformedKeyAndWritesNothing)
{
    const struct Case {
        const char* type;
        char stage;
        int offset;
        std::string bytes;
        bool refused;
    } cases[] = {
        // The runner with no race and no horse, and the race ending in 0x7F with race number 0.
        {"SE", '7', 11, "----------------", true},
        {"SE", '7', 30, "---------1", true},
        {"RA", '7', 25, std::string("0\x7F", 2), true},
        {"RA", '7', 25, "00", true},
        {"RA", '0', 25, "00", true},  // a withdrawal too
        {"RA", '7', 11, "20x1", true},
        {"RA", '7', 15, "10 3", true},
        {"RA", '7', 19, "a5", true},
        {"RA", '7', 19, " 5", true},
        {"RA", '7', 21, " 4", true},
        {"RA", '7', 23, "0-", true},
        {"RA", '7', 19, "A0", false},  // courses outside the JRA
        {"RA", '7', 19, "K1", false},
        {"RA", '7', 25, "12", false},
        // Payouts, schedules, special entries, WIN5.
        {"HR", '1', 25, "  ", true},
        {"YS", '7', 19, "  ", true},
        {"YS", '7', 21, "x1", true},
        {"YS", '0', 15, "1 03", true},
        {"TK", '2', 11, "    ", true},
        {"WF", '7', 17, "0-", true},
        // Horse and people codes.
        {"UM", '1', 11, "000000000A", true},
        {"UM", '0', 20, " ", true},
        {"KS", '1', 11, " 0123", true},
        {"CH", '1', 15, "-", true},
        {"BR", '1', 11, "0000000x", true},
        {"BN", '1', 11, "      ", true},
        {"HN", '1', 11, "11200012-4", true},
        {"HS", '1', 11, "----------", true},
        {"HY", '1', 20, "*", true},
        // Odds and votes.
        {"O1", '1', 25, "00", true},
        {"O3", '4', 11, "????", true},
        {"O6", '4', 19, "\x81\x40", true},
        {"H1", '4', 21, "--", true},
        {"H6", '4', 25, std::string("1\0", 2), true},
        // Training, records, weights and notices.
        {"HC", '1', 24, "20191O5555", true},
        {"RC", '1', 26, "00", true},
        {"RC", '1', 12, "    ", true},
        {"WH", '1', 21, "\n4", true},
        {"WE", '1', 19, "__", true},
        {"WE", '1', 11, "2O21", true},
        {"AV", '1', 25, "0 ", true},
        {"JC", '1', 23, "  ", true},
        {"TC", '1', 15, "\x7F\x7F\x7F\x7F", true},
        {"CC", '1', 11, "----------------", true},
        // Digits that name no calendar day.
        {"RA", '7', 15, "1340", true},
        {"SE", '7', 15, "1340", true},
        {"RA", '7', 11, "20230229", true},
        {"RA", '7', 11, "20240229", false},
        {"O1", '1', 15, "0931", true},
        {"YS", '7', 15, "0431", true},
        {"WF", '7', 15, "0230", true},
        {"WE", '1', 15, "1301", true},
        {"HC", '1', 16, "1131", true},
        {"HS", '1', 175, "0230", true},
        {"HS", '1', 171, "00000000", false},  // no date
        // Times in keys, and key codes that are no ASCII.
        {"HC", '1', 20, "9900", true},
        {"HC", '1', 22, "60", true},
        {"WE", '1', 29, "99", true},  // the announcement picks the races the notice changes
        {"WE", '1', 25, "0230", true},
        {"WE", '1', 25, "10032359", false},
        {"HC", '1', 11, "\x82", true},
        {"RC", '1', 93, "\xFE\xFE", true},
        {"RC", '1', 28, "\x81\x40", true},
        {"HS", '1', 45, "\xFE", true},
    };
    // Sound records go through a transaction that is dropped; the refused
    // ones through one that is committed.
    IBPP::Transaction scratch = IBPP::TransactionFactory(db);
    scratch->Start();
    const auto before = rowsPerTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.offset));
        std::string r = keyedRecord(c.type, c.stage);
        EXPECT_NO_THROW(createRowImporter(r, db, scratch)->import(r));
        r.replace(static_cast<size_t>(c.offset), c.bytes.size(), c.bytes);
        auto imp = createRowImporter(r, db, c.refused ? tr : scratch);
        if (!c.refused) {
            EXPECT_NO_THROW(imp->import(r));
            continue;
        }
        try {
            imp->import(r);
            ADD_FAILURE() << "imported";
        } catch (const JVRecordError& e) {
            EXPECT_NE(std::string(e.what()).find("キーが不正"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.type), std::string::npos) << e.what();
        }
    }
    scratch->Rollback();
    tr->Commit();
    EXPECT_EQ(rowsPerTable(), before);
}

}  // namespace
