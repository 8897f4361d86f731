// The master importers UM, KS, CH, BR, BN, HN, HS and HY against a fresh JV
// database: reference records per type, the stage rule, re-sent records,
// short and foreign records.
#include "jv_data_row_import.h"
#include "jv_test_support.h"
#include "row_importer_master.h"
#include "test_support.h"
#include "dbaccess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>

namespace {

// ---------------------------------------------------------------------------
// Records

void putCreated(std::string& r) { put(r, 3, "20230915"); }

// A number right-aligned with zeros; for fields wider than putNum serves.
void putDigits(std::string& r, int offset, int width, long long value)
{
    // The value's decimal digits are padded on the left with zeros to `width`; for example width
    // 36 and value 1 give 35 zeros then "1", the form the 36-digit count columns expect back. The
    // padding count is computed in size_t, so `value` must have no more digits than `width`.
    const std::string digits = std::to_string(value);
    put(r, offset, std::string(static_cast<size_t>(width) - digits.size(), '0') + digits);
}

// Builds a full 1609-byte UM record, the length the layout test expects, around `code` at offset
// 11 and the stage byte. It fills each field whose column HorseRecordFillsItsColumns checks.
// `name` goes into the horse-name field, so typeCases can vary it per key.
std::string umRecord(const std::string& code, char stage = '1', const std::string& name = "イクイノックス")
{
    std::string r = blankRecord("UM", 1609, stage);
    putCreated(r);
    put(r, 11, code);
    put(r, 21, "0");
    put(r, 22, "20210618");
    // An all-zero date here is what the horse test expects to come back as a NULL masshou_date.
    put(r, 30, "00000000");
    put(r, 38, "20190312");
    putKanji(r, 46, 36, name);
    putKanji(r, 82, 36, "ｲｸｲﾉｯｸｽ");
    put(r, 118, "Equinox");
    put(r, 178, "1");
    put(r, 198, "00");
    put(r, 200, "1");
    put(r, 201, "1");
    put(r, 202, "03");
    const char* ancestors[14] = {"キタサンブラック",   "シャトーブランシュ",   "ブラックタイド",
                                 "シュガーハート",     "キングヘイロー",       "ブランシェリー",
                                 "サンデーサイレンス", "ウインドインハーヘア", "ジャッジアンジェルーチ",
                                 "オーピーシュガー",   "ダンシングブレーヴ",   "グッバイヘイロー",
                                 "マルゼンスキー",     "ライトフライト"};
    // Fourteen ancestor slots of 46 bytes each: a 10-digit breeding code and then a 36-byte name.
    // Code k is 1120000000+k, so each column shows its own slot. For example, slot 13 sits at
    // 204+46*13=802 and is expected in mmm_hanshoku_code as 1120000013.
    for (int k = 0; k < 14; ++k) {
        putNum(r, 204 + 46 * k, 10, 1120000000LL + k);
        putKanji(r, 214 + 46 * k, 36, ancestors[k]);
    }
    put(r, 848, "1");
    put(r, 849, "01160");
    putKanji(r, 854, 8, "木村");
    putKanji(r, 862, 20, "");
    put(r, 882, "00373126");
    putKanji(r, 890, 72, "ノーザンファーム");
    putKanji(r, 962, 20, "安平町");
    put(r, 982, "123456");
    putKanji(r, 988, 64, "シルクレーシング");
    // Six 9-digit money fields at 1052+9k, each holding 100000000+k. The test reads slot 0 as
    // honshoukin, slot 1 as jump_honshoukin, slot 2 as fukashoukin and slot 5 as
    // jump_shuutokushoukin.
    for (int k = 0; k < 6; ++k) putNum(r, 1052 + 9 * k, 9, 100000000 + k);
    // The 27 fields of 18 bytes run from 1106 up to 1592, where kyakusitsu_count starts. For
    // example, slot 7 at 1232 holds 1007 and the next one, 1008, is expected as jump_chakukaisuu.
    for (int k = 0; k < 27; ++k) putNum(r, 1106 + 18 * k, 18, 1000 + k);  // each count tells its place
    put(r, 1592, "001002003004");
    // The three digits "010" are expected to come back as shussou_count 10, a number without its
    // leading zero.
    put(r, 1604, "010");
    return r;
}

// A 36-digit count or a money field holding its own offset, so that a
// column shows where it was read from.
void putOffsets(std::string& r, int start, int end)
{
    // Each 1052-byte year block holds a 4-digit year, four 10-digit money fields and then
    // (1052-44)/36 = 28 counts of 36 digits. The loop assumes end-start is a whole number of
    // blocks; the KS and CH calls each give 3156 bytes, three blocks.
    for (int b = start; b < end;) {
        // The year is 2000 plus the block index. For KS, blocks start at 1015, 2067 and 3119,
        // giving 2000, 2001 and 2002, which the test reads as honnen_year, zennen_year and
        // ruikei_year.
        putNum(r, b, 4, 2000 + (b - start) / 1052);
        // Money fields sit at b+4, b+14, b+24 and b+34. For KS block 0 that is 1019, 1029, 1039
        // and 1049, expected as honshoukin, jump_honshoukin, fukashoukin and jump_fukashoukin.
        putNum(r, b + 4, 10, b + 4);
        putNum(r, b + 14, 10, b + 14);
        putNum(r, b + 24, 10, b + 24);
        putNum(r, b + 34, 10, b + 34);
        // The counts start at b+44, so KS block 0's first count at 1059 is expected as
        // honnen_chakukaisuu padded to 36 digits.
        for (int o = b + 44; o < b + 1052; o += 36) putDigits(r, o, 36, o);
        b += 1052;
    }
}

// A graded win: race key (16), names, grade, starters, horse.
void putGradeWin(std::string& r, int e, const std::string& key, const std::string& name)
{
    // A group spans 163 bytes, from e up to the 36-byte horse name at e+127, which is why ksRecord
    // places its second win at 526+163.
    put(r, e, key);
    putKanji(r, e + 16, 60, name);
    putKanji(r, e + 76, 20, name);
    putKanji(r, e + 96, 12, "天皇賞");
    putKanji(r, e + 108, 6, "天秋");
    put(r, e + 114, "A");
    put(r, e + 115, "11");
    put(r, e + 117, "2019105432");
    putKanji(r, e + 127, 36, "イクイノックス");
}

// Builds a 4173-byte KS record: identity fields, a first flat ride and a first win with the jump
// groups left blank, two graded wins, and three year blocks of self-describing counts.
std::string ksRecord(const std::string& code, char stage = '1', const std::string& name = "ルメール")
{
    std::string r = blankRecord("KS", 4173, stage);
    putCreated(r);
    put(r, 11, code);
    put(r, 16, "0");
    put(r, 17, "20150301");
    put(r, 25, "00000000");
    put(r, 33, "19790520");
    putKanji(r, 41, 34, name);
    putKanji(r, 109, 30, "ﾙﾒｰﾙ");
    putKanji(r, 139, 8, "ルメール");
    put(r, 147, "Christophe Lemaire");
    put(r, 227, "1");
    put(r, 228, "1");
    put(r, 229, "0");
    put(r, 230, "1");
    putKanji(r, 231, 20, "");
    put(r, 251, "00000");
    putKanji(r, 256, 8, "");
    // First flat ride; the jump groups stay blank (never rode over fences).
    put(r, 264, "2015030106010203");
    put(r, 280, "16");
    put(r, 282, "2011104321");
    putKanji(r, 292, 36, "ハナノウマ");
    put(r, 328, "03");
    put(r, 330, "0");
    // The first win's key gives first_win_racecode 201503070605 in the same way.
    put(r, 398, "2015030706020305");
    put(r, 414, "14");
    put(r, 416, "2011104999");
    putKanji(r, 426, 36, "カチウマ");
    putGradeWin(r, 526, "2023102905040911", "天皇賞（秋）");
    putGradeWin(r, 526 + 163, "2023112605050812", "ジャパンカップ");
    // Three 1052-byte year blocks from 1015 to 4171; this leaves the last two of the record's 4173
    // bytes outside them.
    putOffsets(r, 1015, 4171);
    return r;
}

// Builds a 3862-byte CH record with one graded win at 215 and three year blocks from 704 to 3860.
std::string chRecord(const std::string& code, char stage = '1', const std::string& name = "木村哲也")
{
    std::string r = blankRecord("CH", 3862, stage);
    putCreated(r);
    put(r, 11, code);
    put(r, 16, "0");
    put(r, 17, "20110301");
    put(r, 25, "00000000");
    put(r, 33, "19720921");
    putKanji(r, 41, 34, name);
    putKanji(r, 75, 30, "ｷﾑﾗﾃﾂﾔ");
    putKanji(r, 105, 8, "木村");
    put(r, 113, "Kimura Tetsuya");
    put(r, 193, "1");
    put(r, 194, "1");
    putKanji(r, 195, 20, "");
    putGradeWin(r, 215, "2023102905040911", "天皇賞（秋）");
    // Block 0 starts at 704, so honnen_honshoukin is expected as 708 and honnen_chakukaisuu as
    // 748. Block 1 starts at 1756, giving zennen_honshoukin 1760.
    putOffsets(r, 704, 3860);
    return r;
}

// Builds a 545-byte BR record. The two 36-digit counts hold 1 and 2 so that the current-year and
// cumulative columns can be told apart.
std::string brRecord(const std::string& code, char stage = '1', const std::string& name = "ノーザンファーム")
{
    std::string r = blankRecord("BR", 545, stage);
    putCreated(r);
    put(r, 11, code);
    putKanji(r, 19, 72, "（有）" + name);
    putKanji(r, 91, 72, name);
    putKanji(r, 163, 72, "ﾉｰｻﾞﾝﾌｧｰﾑ");
    put(r, 235, "Northern Farm");
    putKanji(r, 403, 20, "安平町");
    put(r, 423, "2023");
    putNum(r, 427, 10, 123456789);
    putNum(r, 437, 10, 2345678);
    putDigits(r, 447, 36, 1);
    // A year of zeros is expected back as ruikei_year 0, a number rather than NULL.
    put(r, 483, "0000");
    putNum(r, 487, 10, 9876543210LL);  // beyond 32 bits
    putNum(r, 497, 10, 3456789);
    putDigits(r, 507, 36, 2);
    return r;
}

// Builds a 477-byte BN record in the same pattern as brRecord, with 3 and 4 in its counts.
std::string bnRecord(const std::string& code, char stage = '1', const std::string& name = "シルクレーシング")
{
    std::string r = blankRecord("BN", 477, stage);
    putCreated(r);
    put(r, 11, code);
    putKanji(r, 17, 64, "（有）" + name);
    putKanji(r, 81, 64, name);
    putKanji(r, 145, 50, "ｼﾙｸﾚｰｼﾝｸﾞ");
    put(r, 195, "Silk Racing");
    putKanji(r, 295, 60, "黄，黒縦縞，袖青一本輪");
    put(r, 355, "2023");
    putNum(r, 359, 10, 23456789);
    putNum(r, 369, 10, 345678);
    putDigits(r, 379, 36, 3);
    put(r, 415, "0000");
    // One past the largest 32-bit signed value, expected back unchanged as ruikei_honshoukin.
    putNum(r, 419, 10, 2147483648LL);
    putNum(r, 429, 10, 4567890);
    putDigits(r, 439, 36, 4);
    return r;
}

// Builds a 251-byte HN record; the two parent codes at 229 and 239 differ so that f_ and
// m_hanshoku_code can each be checked.
std::string hnRecord(const std::string& code, char stage = '1', const std::string& name = "キタサンブラック")
{
    std::string r = blankRecord("HN", 251, stage);
    putCreated(r);
    put(r, 11, code);
    put(r, 29, "2012104511");
    putKanji(r, 40, 36, name);
    putKanji(r, 76, 40, "ｷﾀｻﾝﾌﾞﾗｯｸ");
    put(r, 116, "Kitasan Black");
    put(r, 196, "2012");
    put(r, 200, "1");
    put(r, 201, "1");
    put(r, 202, "03");
    put(r, 204, "0");
    put(r, 205, "0000");
    putKanji(r, 209, 20, "日高町");
    put(r, 229, "1120001234");
    put(r, 239, "1120005678");
    return r;
}

// Builds a 200-byte HS record. Horse, market and first day are parameters because together they
// form the row's key, and the zero-day test also needs a chosen last day.
std::string hsRecord(const std::string& horse, const std::string& market = "100001",
                     const std::string& firstDay = "20200713", char stage = '1',
                     const std::string& lastDay = "20200714")
{
    std::string r = blankRecord("HS", 200, stage);
    putCreated(r);
    put(r, 11, horse);
    put(r, 21, "1120000001");
    put(r, 31, "1120000002");
    put(r, 41, "2019");
    put(r, 45, market);
    putKanji(r, 51, 40, "日本競走馬協会");
    putKanji(r, 91, 80, "セレクトセール");
    put(r, 171, firstDay);
    put(r, 179, lastDay);
    put(r, 187, "1");
    // A price beyond 32 bits, expected back as kakaku 3100000000.
    putNum(r, 188, 10, 3100000000LL);
    return r;
}

std::string hyRecord(const std::string& horse, char stage = '1', const std::string& meaning = "昼夜平分時")
{
    std::string r = blankRecord("HY", 123, stage);
    putCreated(r);
    put(r, 11, horse);
    putKanji(r, 21, 36, "イクイノックス");
    putKanji(r, 57, 64, meaning);
    return r;
}

// One case per record type.
struct TypeCase {
    // One entry per master type. It ties the importer's own field tables and lengths to the table,
    // key column and name column that the generic tests query.
    const char* type;
    const char* table;
    const char* keyColumn;
    std::span<const JVField> fields, keyFields;
    // minLength comes from the importer class and is checked against the layout; recordLength is
    // the length the record builder produces. The two are equal for every type listed.
    size_t minLength;
    size_t recordLength;
    // A record of key `n` (0, 1, ...) at `stage`, with `name` in its name column.
    std::function<std::string(int n, char stage, const std::string& name)> record;
    const char* nameColumn;
};

// `width`-1 ones followed by n; for example, code(5, 2) is "11112". This gives keys of the right
// width only for n from 0 to 9, and the tests use 1 to 3.
std::string code(int width, int n) { return std::string(static_cast<size_t>(width) - 1, '1') + std::to_string(n); }

const std::vector<TypeCase>& typeCases()
{
    // Built once on first use and shared by every test that loops over the types.
    static const std::vector<TypeCase> cases = {
        {"UM", "uma", "umacode", RowImporterUM::fields, RowImporterUM::keyFields, RowImporterUM::minLength, 1609,
         [](int n, char s, const std::string& nm) { return umRecord(code(10, n), s, nm); }, "umaname"},
        {"KS", "jockey", "jockey_code", RowImporterKS::fields, RowImporterKS::keyFields, RowImporterKS::minLength, 4173,
         [](int n, char s, const std::string& nm) { return ksRecord(code(5, n), s, nm); }, "name"},
        {"CH", "trainer", "trainer_code", RowImporterCH::fields, RowImporterCH::keyFields, RowImporterCH::minLength,
         3862, [](int n, char s, const std::string& nm) { return chRecord(code(5, n), s, nm); }, "name"},
        {"BR", "breeder", "breeder_code", RowImporterBR::fields, RowImporterBR::keyFields, RowImporterBR::minLength,
         545, [](int n, char s, const std::string& nm) { return brRecord(code(8, n), s, nm); }, "name_short"},
        {"BN", "owner", "owner_code", RowImporterBN::fields, RowImporterBN::keyFields, RowImporterBN::minLength, 477,
         [](int n, char s, const std::string& nm) { return bnRecord(code(6, n), s, nm); }, "name_short"},
        {"HN", "hanshokuba", "hanshoku_code", RowImporterHN::fields, RowImporterHN::keyFields, RowImporterHN::minLength,
         251, [](int n, char s, const std::string& nm) { return hnRecord(code(10, n), s, nm); }, "name"},
        // Same horse, another market: the key is horse, market and first day.
        {"HS", "sijou_torihiki", "sijou_code", RowImporterHS::fields, RowImporterHS::keyFields,
         RowImporterHS::minLength, 200,
         [](int n, char s, const std::string& nm) {
             // The horse and first day stay fixed and only the market code varies with n, so
             // distinct n still give distinct keys.
             std::string r = hsRecord("2019105432", code(6, n), "20200713", s);
             putKanji(r, 91, 80, nm);
             return r;
         },
         "sijou_name"},
        {"HY", "yurai", "umacode", RowImporterHY::fields, RowImporterHY::keyFields, RowImporterHY::minLength, 123,
         [](int n, char s, const std::string& nm) { return hyRecord(code(10, n), s, nm); }, "yurai"},
    };
    return cases;
}

}  // namespace

// ---------------------------------------------------------------------------

class MasterImporterTest : public ImporterTest {
protected:
    // Returns nullptr for a type without a master importer, which importAll turns into a failed
    // assertion naming the type.
    std::unique_ptr<JVRowImporter> make(std::string_view type)
    {
        if (type == "UM") return std::make_unique<RowImporterUM>(db, tr);
        if (type == "KS") return std::make_unique<RowImporterKS>(db, tr);
        if (type == "CH") return std::make_unique<RowImporterCH>(db, tr);
        if (type == "BR") return std::make_unique<RowImporterBR>(db, tr);
        if (type == "BN") return std::make_unique<RowImporterBN>(db, tr);
        if (type == "HN") return std::make_unique<RowImporterHN>(db, tr);
        if (type == "HS") return std::make_unique<RowImporterHS>(db, tr);
        if (type == "HY") return std::make_unique<RowImporterHY>(db, tr);
        return nullptr;
    }
    // Imports each record through a new importer of its type and commits.
    void importAll(const std::vector<std::string>& records)
    {
        for (const std::string& r : records) {
            // The record type is its first two bytes, as the builders write it through
            // blankRecord.
            auto imp = make(r.substr(0, 2));
            ASSERT_TRUE(imp) << r.substr(0, 2);
            imp->import(r);
        }
        // Commits the fixture's transaction. Tests that import again afterwards must restart it,
        // as the type loops do with Started().
        tr->Commit();
    }
    // Compares the named columns of the only row of `from`.
    void expectRow(const std::string& from, const std::vector<std::pair<std::string, std::string>>& expected)
    {
        std::string columns;
        // The columns are joined with commas in the order of `expected`, so result column i pairs
        // with expected[i].
        for (const auto& [c, v] : expected) columns += (columns.empty() ? "" : ",") + c;
        const auto rows = jvQuery("SELECT " + columns + " FROM " + from);
        // Exactly one row is required; a stage-0 record or a replacement that left a second row
        // would fail here before the values are compared.
        ASSERT_EQ(rows.size(), 1u) << from;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(rows[0][i], expected[i].second) << from << ": " << expected[i].first;
    }
};

TEST_F(MasterImporterTest, ScriptsAndRecordLengthsFitTheLayouts)
{
    // Parameter counts of the insert scripts; lengths of the layouts with
    // 10-byte breeding numbers, CR LF included.
    const std::map<std::string, std::pair<size_t, size_t>> layout = {
        {"UM", {87, 1609}}, {"KS", {164, 4173}}, {"CH", {140, 3862}}, {"BR", {16, 545}},
        {"BN", {16, 477}},  {"HN", {16, 251}},   {"HS", {13, 200}},   {"HY", {5, 123}},
    };
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.fields.size(), layout.at(c.type).first);
        EXPECT_EQ(c.minLength, layout.at(c.type).second);
        // The insert script must bind one parameter per field and the delete script one per key
        // field; a mismatch would bind fields to the wrong columns.
        EXPECT_EQ(IBPP::StatementFactory(db, tr, jvImportInsertScript(c.type))->Parameters(),
                  static_cast<int>(c.fields.size()));
        EXPECT_EQ(IBPP::StatementFactory(db, tr, jvImportDeleteScript(c.type))->Parameters(),
                  static_cast<int>(c.keyFields.size()));
        // The importer instance must report the same minimum length as its class constant.
        EXPECT_EQ(make(c.type)->minRecordLength(), c.minLength);
    }
}

TEST_F(MasterImporterTest, HorseRecordFillsItsColumns)
{
    // The record's created date from putCreated comes back as jravan_sakuseibi 2023-09-15 in each
    // table.
    importAll({umRecord("2019105432")});
    expectRow("uma", {
                         {"umacode", "2019105432"},
                         {"data_kubun", "1"},
                         {"masshou_flag", "0"},
                         {"touroku_date", "2021-06-18"},
                         {"masshou_date", "<null>"},  // still registered
                         {"birthday", "2019-03-12"},
                         {"umaname", "イクイノックス"},
                         {"umaname_kana", "ｲｸｲﾉｯｸｽ"},
                         {"umaname_eng", "Equinox"},
                         {"zaikyuu_flag", "1"},
                         {"kigou", "00"},
                         {"sex", "1"},
                         {"hinshu", "1"},
                         {"keiro", "03"},
                         {"f_hanshoku_code", "1120000000"},
                         {"m_hanshoku_code", "1120000001"},
                         {"ff_hanshoku_code", "1120000002"},
                         {"mf_hanshoku_code", "1120000004"},
                         {"mm_hanshoku_code", "1120000005"},
                         {"fff_hanshoku_code", "1120000006"},
                         {"mmm_hanshoku_code", "1120000013"},
                         {"f_hanshoku_name", "キタサンブラック"},
                         {"m_hanshoku_name", "シャトーブランシュ"},
                         {"mf_hanshoku_name", "キングヘイロー"},
                         {"mm_hanshoku_name", "ブランシェリー"},
                         {"fff_hanshoku_name", "サンデーサイレンス"},
                         {"mmm_hanshoku_name", "ライトフライト"},
                         {"touzai", "1"},
                         {"trainer_code", "01160"},
                         {"trainer_name", "木村"},
                         {"shoutai_area", ""},
                         {"breeder_code", "00373126"},
                         {"breeder_name", "ノーザンファーム"},
                         {"sanchi", "安平町"},
                         {"owner_code", "123456"},
                         {"owner_name", "シルクレーシング"},
                         {"honshoukin", "100000000"},
                         {"jump_honshoukin", "100000001"},
                         {"fukashoukin", "100000002"},
                         {"jump_shuutokushoukin", "100000005"},
                         {"total_chakukaisuu", "000000000000001000"},
                         {"jra_chakukaisuu", "000000000000001001"},
                         {"jump_chakukaisuu", "000000000000001008"},
                         {"siba_ryou_chakukaisuu", "000000000000001009"},
                         {"jump_furyou_chakukaisuu", "000000000000001020"},
                         {"siba_under1600_chakukaisuu", "000000000000001021"},
                         {"dirt_over2201_chakukaisuu", "000000000000001026"},
                         {"kyakusitsu_count", "001002003004"},
                         {"shussou_count", "10"},
                         {"jravan_sakuseibi", "2023-09-15"},
                     });
}

TEST_F(MasterImporterTest, JockeyRecordFillsItsColumns)
{
    importAll({ksRecord("01102")});
    // Year blocks: each count and money column holds the offset it came from.
    expectRow("jockey", {
                            {"jockey_code", "01102"},
                            {"data_kubun", "1"},
                            {"masshou_flag", "0"},
                            {"menkyo_date", "2015-03-01"},
                            {"masshou_date", "<null>"},
                            {"birthday", "1979-05-20"},
                            {"name", "ルメール"},
                            {"name_kana", "ﾙﾒｰﾙ"},
                            {"name_ryaku", "ルメール"},
                            {"name_eng", "Christophe Lemaire"},
                            {"kijou_sikaku", "1"},
                            {"minarai", "0"},
                            {"shozoku_trainer_code", "00000"},
                            {"first_ride_racecode", "201503010603"},
                            {"first_ride_shussou_tousuu", "16"},
                            {"first_ride_umacode", "2011104321"},
                            {"first_ride_umaname", "ハナノウマ"},
                            {"first_ride_kakutei", "3"},
                            {"first_ride_ijou", "0"},
                            // blank groups: no race, 0 and empty texts
                            {"first_ride_jump_racecode", "<null>"},
                            {"first_ride_jump_shussou_tousuu", "0"},
                            {"first_ride_jump_umaname", ""},
                            {"first_ride_jump_kakutei", "0"},
                            {"first_win_racecode", "201503070605"},
                            {"first_win_umaname", "カチウマ"},
                            {"first_win_jump_racecode", "<null>"},
                            // race code from year, month-day, course and race number
                            {"grade_win1_racecode", "202310290511"},
                            {"grade_win1_rn_hondai", "天皇賞（秋）"},
                            {"grade_win1_rn_10", "天皇賞（秋）"},
                            {"grade_win1_rn_6", "天皇賞"},
                            {"grade_win1_rn_3", "天秋"},
                            {"grade_win1_grade", "A"},
                            {"grade_win1_shussou_tousuu", "11"},
                            {"grade_win1_umacode", "2019105432"},
                            {"grade_win1_umaname", "イクイノックス"},
                            {"grade_win2_racecode", "202311260512"},
                            {"grade_win2_rn_hondai", "ジャパンカップ"},
                            {"grade_win3_racecode", "<null>"},
                            {"honnen_year", "2000"},
                            {"honnen_honshoukin", "1019"},
                            {"honnen_fukashoukin", "1039"},
                            {"honnen_jump_honshoukin", "1029"},
                            {"honnen_jump_fukashoukin", "1049"},
                            {"honnen_chakukaisuu", "000000000000000000000000000000001059"},
                            {"honnen_jump_chakukaisuu", "000000000000000000000000000000001095"},
                            {"honnen_sapporo", "000000000000000000000000000000001131"},
                            {"honnen_jump_sapporo", "000000000000000000000000000000001167"},
                            {"honnen_kokura", "000000000000000000000000000000001779"},
                            {"honnen_jump_kokura", "000000000000000000000000000000001815"},
                            {"honnen_siba_under1600", "000000000000000000000000000000001851"},
                            {"honnen_dirt_over2201", "000000000000000000000000000000002031"},
                            {"zennen_year", "2001"},
                            {"zennen_honshoukin", "2071"},
                            {"zennen_jump_kokura", "000000000000000000000000000000002867"},
                            {"ruikei_year", "2002"},
                            {"ruikei_jump_fukashoukin", "3153"},
                            {"ruikei_nakayama", "000000000000000000000000000000003595"},
                            {"ruikei_dirt_over2201", "000000000000000000000000000000004135"},
                            {"jravan_sakuseibi", "2023-09-15"},
                        });
}

TEST_F(MasterImporterTest, TrainerRecordFillsItsColumns)
{
    // Same checks as the jockey test but with CH's shorter layout, whose year blocks start at 704.
    importAll({chRecord("01160")});
    expectRow("trainer", {
                             {"trainer_code", "01160"},
                             {"masshou_flag", "0"},
                             {"menkyo_date", "2011-03-01"},
                             {"masshou_date", "<null>"},
                             {"birthday", "1972-09-21"},
                             {"name", "木村哲也"},
                             {"name_kana", "ｷﾑﾗﾃﾂﾔ"},
                             {"name_ryaku", "木村"},
                             {"name_eng", "Kimura Tetsuya"},
                             {"sex", "1"},
                             {"touzai", "1"},
                             {"grade_win1_racecode", "202310290511"},
                             {"grade_win1_umaname", "イクイノックス"},
                             {"grade_win2_racecode", "<null>"},
                             {"honnen_year", "2000"},
                             {"honnen_honshoukin", "708"},
                             {"honnen_chakukaisuu", "000000000000000000000000000000000748"},
                             {"zennen_honshoukin", "1760"},
                             {"zennen_sapporo", "000000000000000000000000000000001872"},
                             {"ruikei_jump_fukashoukin", "2842"},
                             {"ruikei_jump_hakodate", "000000000000000000000000000000003032"},
                             {"ruikei_dirt_over2201", "000000000000000000000000000000003824"},
                             {"jravan_sakuseibi", "2023-09-15"},
                         });
}

TEST_F(MasterImporterTest, EveryCountColumnOfJockeyAndTrainerHasAFieldOfItsOwn)
{
    importAll({ksRecord("01102"), chRecord("01160")});
    for (const char* table : {"jockey", "trainer"}) {
        std::string columns;
        for (const char* y : {"honnen", "zennen", "ruikei"}) {
            // Builds 28 columns per year, 18 counts plus 10 jump counts per course, giving 84 in
            // all.
            for (const char* c :
                 {"chakukaisuu", "jump_chakukaisuu", "sapporo", "hakodate", "fukushima", "niigata", "tokyo", "nakayama",
                  "chukyo", "kyoto", "hanshin", "kokura", "siba_under1600", "siba_1601_2200", "siba_over2201",
                  "dirt_under1600", "dirt_1601_2200", "dirt_over2201"})
                columns += std::string(columns.empty() ? "" : ",") + y + "_" + c;
            for (const char* c : {"sapporo", "hakodate", "fukushima", "niigata", "tokyo", "nakayama", "chukyo", "kyoto",
                                  "hanshin", "kokura"})
                columns += std::string(",") + y + "_jump_" + c;
        }
        const auto rows = jvQuery("SELECT " + columns + " FROM " + table);
        ASSERT_EQ(rows.size(), 1u);
        // Every count field holds its own offset, so 84 distinct values prove that no two columns
        // read the same field.
        const std::set<std::string> distinct(rows[0].begin(), rows[0].end());
        EXPECT_EQ(distinct.size(), 84u) << table;
    }
}

TEST_F(MasterImporterTest, PeopleAndSaleRecordsFillTheirColumns)
{
    importAll({brRecord("00373126"), bnRecord("123456"), hnRecord("1120000000"), hsRecord("2019105432"),
               hyRecord("2019105432")});
    expectRow("breeder", {
                             {"breeder_code", "00373126"},
                             {"data_kubun", "1"},
                             {"name", "（有）ノーザンファーム"},
                             {"name_short", "ノーザンファーム"},
                             {"name_kana", "ﾉｰｻﾞﾝﾌｧｰﾑ"},
                             {"name_eng", "Northern Farm"},
                             {"location", "安平町"},
                             {"honnen_year", "2023"},
                             {"honnen_honshoukin", "123456789"},
                             {"honnen_fukashoukin", "2345678"},
                             {"honnen_chakukaisuu", "000000000000000000000000000000000001"},
                             {"ruikei_year", "0"},
                             {"ruikei_honshoukin", "9876543210"},  // kept beyond 32 bits
                             {"ruikei_fukashoukin", "3456789"},
                             {"ruikei_chakukaisuu", "000000000000000000000000000000000002"},
                             {"jravan_sakuseibi", "2023-09-15"},
                         });
    expectRow("owner", {
                           {"owner_code", "123456"},
                           {"name", "（有）シルクレーシング"},
                           {"name_short", "シルクレーシング"},
                           {"name_kana", "ｼﾙｸﾚｰｼﾝｸﾞ"},
                           {"name_eng", "Silk Racing"},
                           {"fukuiro", "黄，黒縦縞，袖青一本輪"},
                           {"honnen_year", "2023"},
                           {"honnen_honshoukin", "23456789"},
                           {"honnen_fukashoukin", "345678"},
                           {"honnen_chakukaisuu", "000000000000000000000000000000000003"},
                           {"ruikei_honshoukin", "2147483648"},
                           {"ruikei_fukashoukin", "4567890"},
                           {"ruikei_chakukaisuu", "000000000000000000000000000000000004"},
                           {"jravan_sakuseibi", "2023-09-15"},
                       });
    expectRow("hanshokuba", {
                                {"hanshoku_code", "1120000000"},
                                {"umacode", "2012104511"},
                                {"name", "キタサンブラック"},
                                {"name_kana", "ｷﾀｻﾝﾌﾞﾗｯｸ"},
                                {"name_eng", "Kitasan Black"},
                                {"birth_year", "2012"},
                                {"sex", "1"},
                                {"hinshu", "1"},
                                {"keiro", "03"},
                                {"mochikomi_kubun", "0"},
                                {"yunyuu_year", "0"},
                                {"sanchi", "日高町"},
                                {"f_hanshoku_code", "1120001234"},
                                {"m_hanshoku_code", "1120005678"},
                                {"jravan_sakuseibi", "2023-09-15"},
                            });
    expectRow("sijou_torihiki", {
                                    {"umacode", "2019105432"},
                                    {"f_hanshoku_code", "1120000001"},
                                    {"m_hanshoku_code", "1120000002"},
                                    {"birth_year", "2019"},
                                    {"sijou_code", "100001"},
                                    {"shusaisha_name", "日本競走馬協会"},
                                    {"sijou_name", "セレクトセール"},
                                    {"kaisai_start", "2020-07-13"},
                                    {"kaisai_end", "2020-07-14"},
                                    {"barei", "1"},
                                    {"kakaku", "3100000000"},
                                    {"jravan_sakuseibi", "2023-09-15"},
                                });
    expectRow("yurai", {
                           {"umacode", "2019105432"},
                           {"umaname", "イクイノックス"},
                           {"yurai", "昼夜平分時"},
                           {"jravan_sakuseibi", "2023-09-15"},
                       });
}

TEST_F(MasterImporterTest, MarketDaysOfZerosBindDayZeroForTheKeyAndNullForTheEnd)
{
    // With a first day and last day of zeros, the key's first day binds as day zero, 1899-12-31,
    // while the end date binds as NULL.
    importAll({hsRecord("2019105432", "100001", "00000000", '1', "00000000")});
    expectRow("sijou_torihiki", {{"kaisai_start", "1899-12-31"}, {"kaisai_end", "<null>"}});
    tr->Start();
    // A stage-0 record with the same zero days must bind the same day-zero key for the delete, so
    // the row is removed and the count becomes 0.
    importAll({hsRecord("2019105432", "100001", "00000000", '0', "00000000")});
    EXPECT_EQ(jvCount("sijou_torihiki"), 0);
}

TEST_F(MasterImporterTest, StageZeroDeletesOnlyTheRecordsRow)
{
    // For each type: keys 1 and 2 at stage 1, then key 1 at stage 0; only the row of key 2, named
    // イ, may remain.
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE(c.type);
        // The previous type's importAll committed the transaction, so each iteration after the
        // first restarts it.
        if (!tr->Started()) tr->Start();
        importAll({c.record(1, '1', "ア"), c.record(2, '1', "イ"), c.record(1, '0', "ア")});
        const auto rows = jvQuery(std::string("SELECT ") + c.nameColumn + " FROM " + c.table);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], "イ");
    }
}

TEST_F(MasterImporterTest, ALaterRecordReplacesTheRowAndStampsIt)
{
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE(c.type);
        if (!tr->Started()) tr->Start();
        // The stage-2 record for the same key must replace the row rather than add one, carry
        // data_kubun 2 and the new name, and set update_timestamp.
        importAll({c.record(1, '1', "ア"), c.record(1, '2', "イ")});
        expectRow(c.table, {{"data_kubun", "2"}, {c.nameColumn, "イ"}});
        EXPECT_EQ(jvCount(c.table, "update_timestamp IS NULL"), 0);
    }
}

// Each malformed record must throw before anything is written; the commit and the zero row counts
// at the end prove that nothing was inserted.
TEST_F(MasterImporterTest, ShortAndForeignRecordsAreRejectedBeforeAnythingIsWritten)
{
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE(c.type);
        const std::string whole = c.record(1, '1', "ア");
        ASSERT_EQ(whole.size(), c.recordLength);
        auto imp = make(c.type);
        // One byte shorter than minLength must be refused.
        EXPECT_THROW(imp->import(std::string_view(whole).substr(0, c.minLength - 1)), JVRecordError);
        std::string foreign = whole;
        // A record of the right length but with another type code must also be refused, as must an
        // empty record.
        foreign.replace(0, 2, "RA");
        EXPECT_THROW(imp->import(foreign), JVRecordError);
        EXPECT_THROW(imp->import(""), JVRecordError);
    }
    tr->Commit();
    for (const TypeCase& c : typeCases()) EXPECT_EQ(jvCount(c.table), 0) << c.type;
}

// Held rows through the calls of a set-up: a file kept in the group, a file
// written early for a reader and then rolled back to its savepoint, a file
// that withdraws and puts again, the commit, and a second group.
TEST_F(MasterImporterTest, HeldRowsFollowTheFilesAndSavepointsOfTheirGroup)
{
    // Each importer holds rows instead of writing them. keepFileRows, dropFileRows and
    // writeHeldRows are called at the points where the savepoints and commits fall.
    for (const TypeCase& c : typeCases()) {
        SCOPED_TRACE(c.type);
        if (!tr->Started()) tr->Start();
        auto imp = make(c.type);
        imp->holdRows();
        // The names by key as the transaction sees them.
        auto stored = [&] {
            std::string names;
            IBPP::Statement st = IBPP::StatementFactory(
                db, tr, std::string("SELECT ") + c.keyColumn + "," + c.nameColumn + " FROM " + c.table + " ORDER BY 1");
            st->Execute();
            while (st->Fetch()) {
                std::string key, name;
                st->Get(1, key);
                st->Get(2, name);
                // Each row is reduced to the last digit of its key plus its name; for example,
                // rows 1エ and 3ウ read as "1エ3ウ".
                names += key.substr(key.size() - 1) + name;
            }
            return names;
        };
        // Executes raw SQL on the fixture's transaction, used here for SAVEPOINT and ROLLBACK TO
        // SAVEPOINT.
        auto savepoint = [&](const char* sql) { IBPP::StatementFactory(db, tr)->Execute(sql); };

        for (const auto& [n, name] : std::vector<std::pair<int, const char*>>{{1, "ア"}, {2, "イ"}, {3, "ウ"}})
            imp->import(c.record(n, '1', name));
        imp->keepFileRows();
        // Three rows have been imported and kept, yet the table is still empty because the rows
        // are held.
        EXPECT_EQ(stored(), "");  // held

        savepoint("SAVEPOINT kt_file");
        imp->import(c.record(1, '2', "エ"));
        imp->import(c.record(2, '0', "イ"));
        imp->writeHeldRows();  // as before a record that reads the table
        // The write puts out the first file's held rows merged with this file's changes: key 1
        // replaced by エ, key 2 deleted, key 3 unchanged.
        EXPECT_EQ(stored(), "1エ3ウ");
        imp->import(c.record(3, '2', "オ"));
        savepoint("ROLLBACK TO SAVEPOINT kt_file");
        // The rollback removes what writeHeldRows wrote, and dropFileRows discards this file's
        // changes. The later result 1カ2イ3ウ shows that the first file's kept rows are still held
        // and written afterwards.
        imp->dropFileRows();
        EXPECT_EQ(stored(), "");

        savepoint("SAVEPOINT kt_file");
        // Withdrawing key 1 and then putting it again within the file must leave only the later
        // row, カ.
        imp->import(c.record(1, '0', "ア"));
        imp->import(c.record(1, '2', "カ"));
        imp->keepFileRows();
        imp->writeHeldRows();
        // Called again after the write, before the commit, just as the group ends its file.
        imp->keepFileRows();
        tr->Commit();
        tr->Start();
        // After the commit: the first file's イ and ウ and the second file's カ.
        EXPECT_EQ(stored(), "1カ2イ3ウ");

        // A second group replaces key 2 and deletes key 3, so only 1カ and 2キ remain after its
        // commit.
        imp->import(c.record(2, '2', "キ"));
        imp->import(c.record(3, '0', "ウ"));
        imp->keepFileRows();
        imp->writeHeldRows();
        imp->keepFileRows();
        tr->Commit();
        tr->Start();
        EXPECT_EQ(stored(), "1カ2キ");
        // Leaves the transaction ended, so the next type's iteration starts it again.
        tr->Commit();
    }
}
