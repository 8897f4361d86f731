// The takeover of the predecessor's data without a display: the reader and
// its line rule, the steps over small files, the whole installation with its
// joined report and the rows it leaves, and the copies.
#include "app_clock.h"
#include "cp932_encode.h"
#include "db_setup.h"
#include "dbaccess.h"
#include "folders.h"
#include "idx_files.h"
#include "idx_text.h"
#include "jv_test_support.h"
#include "migration_model.h"
#include "migration_reader_model.h"
#include "predecessor_fixture.h"
#include "sample_index_files.h"
#include "sync_log.h"
#include "world.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using predecessor::crlf;
using predecessor::kInvalidBytes;

namespace {

const char* const kUserTables[] = {"check_uma_master", "check_race_master", "check_uma",   "check_race",
                                   "uma_memo",         "jockey_memo",       "trainer_memo", "race_memo",
                                   "race_uma_memo",    "yosou_sirusi_master", "yosou_sirusi", "slow_check_mod"};

// A long row as its start and its length in characters, so that a failure
// stays readable.
std::string shortened(const std::string& row)
{
    if (row.size() <= 120) return row;
    size_t characters = 0;
    for (unsigned char c : row) characters += (c & 0xC0) != 0x80;
    size_t cut = 60;
    while ((static_cast<unsigned char>(row[cut]) & 0xC0) == 0x80) ++cut;
    return row.substr(0, cut) + "... (" + std::to_string(characters) + " characters)";
}

// Every row of the user tables the takeover writes, one text per row.
std::vector<std::string> userRows()
{
    static const std::pair<const char*, const char*> selects[] = {
        {"check_uma_master", "SELECT id || '|' || name || '|' || color FROM check_uma_master ORDER BY id"},
        {"check_race_master", "SELECT id || '|' || name || '|' || color FROM check_race_master ORDER BY id"},
        {"check_uma", "SELECT umacode || '|' || id FROM check_uma ORDER BY umacode"},
        {"check_race", "SELECT racecode || '|' || id FROM check_race ORDER BY racecode"},
        {"uma_memo", "SELECT umacode || '|' || memo FROM uma_memo ORDER BY umacode"},
        {"jockey_memo", "SELECT jockey_code || '|' || memo FROM jockey_memo ORDER BY jockey_code"},
        {"trainer_memo", "SELECT trainer_code || '|' || memo FROM trainer_memo ORDER BY trainer_code"},
        {"race_memo", "SELECT racecode || '|' || memo FROM race_memo ORDER BY racecode"},
        {"race_uma_memo", "SELECT racecode || '|' || umacode || '|' || coalesce(seiseki_memo, '-') || '|' || "
                          "coalesce(yosou_memo, '-') FROM race_uma_memo ORDER BY racecode, umacode"},
        {"yosou_sirusi_master", "SELECT id || '|' || weight || '|' || sirusi FROM yosou_sirusi_master ORDER BY id"},
        {"yosou_sirusi", "SELECT racecode || '|' || umacode || '|' || id FROM yosou_sirusi ORDER BY racecode, umacode"},
        {"slow_check_mod", "SELECT racecode || '|' || siba || '|' || dirt FROM slow_check_mod ORDER BY racecode"},
    };
    std::vector<std::string> rows;
    for (const auto& [table, sql] : selects)
        for (const IBPP::Row& row : sqlExecute<DbId::User>(sql)) rows.push_back(shortened(std::string(table) + ": " + ibppGet<std::string>(row, 1)));
    return rows;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// One step over one file: what it reports and returns.
struct StepCase {
    const char* name;
    bool (*step)(const std::string&, std::string&);
    const char* file;
    std::string bytes;
    const char* report;
    bool result;
};

class MigrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetTestDatabases();
        freshJVDatabase();
        ASSERT_TRUE(openOrCreateUserDb());
        for (const char* table : kUserTables) sqlSubmit(std::string("DELETE FROM ") + table);
        folder = makeTempDir("kvro2005");
    }
    void write(const std::string& relative, const std::string& bytes) { predecessor::writeFile(folder, relative, bytes); }
    std::string folder;
};

}  // namespace

// ------------------------------------------------------------ reader

TEST(MigrationReader, LinesAreSplitAtLfBeforeDecoding)
{
    using migration::Line;
    struct Case {
        const char* name;
        std::string bytes;
        size_t buffer;
        std::vector<Line::State> states;
        std::vector<std::wstring> texts;  // of the Text lines
    };
    const std::vector<Case> cases = {
        {"CR stays, LF goes", crlf({"ab", "c"}), 50, {Line::Text, Line::Text}, {L"ab\r", L"c\r"}},
        {"last line without CR", crlf({"ab"}) + "cd", 50, {Line::Text, Line::Text}, {L"ab\r", L"cd"}},
        {"empty lines are no lines, a lone CR is one", "\n\r\n\nx\n", 50, {Line::Text, Line::Text}, {L"\r", L"x"}},
        // "ソ" is 0x83 0x5C: its trail byte is a backslash, never an LF.
        {"code page 932 text", crlf({"ソ表"}), 50, {Line::Text}, {L"ソ表\r"}},
        // The other lines of a file not in code page 932 would be garbled.
        {"a bad byte makes no line of its file text", crlf({"a"}) + "b" + kInvalidBytes + "\r\n" + crlf({"c"}), 50,
         {Line::Undecodable, Line::Undecodable, Line::Undecodable}, {}},
        {"UTF-8 that code page 932 would read", "x\xE3\x83\xA1\xE3\x83\xA2\r\n", 50, {Line::Undecodable}, {}},
        {"a line over the buffer, reading goes on after it", crlf({repeat("長", 49), repeat("短", 48), "x"}), 50,
         {Line::TooLong, Line::Text, Line::Text}, {std::wstring(48, L'短') + L"\r", L"x\r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Line> lines = migration::splitLines(c.bytes, c.buffer);
        std::vector<Line::State> states;
        std::vector<std::wstring> texts;
        for (const Line& line : lines) {
            states.push_back(line.state);
            if (line.state == Line::Text) texts.push_back(line.text);
        }
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(MigrationReader, FilesNotInCodePage932AreNamedThreeAtMost)
{
    EXPECT_EQ(migration::notCp932Note({}), "");
    EXPECT_EQ(migration::notCp932Note({"A.DAT", "B.DAT"}), "(A.DAT、B.DAT はShift_JISで書かれていません)");
    EXPECT_EQ(migration::notCp932Note({"A.DAT", "B.DAT", "C.DAT", "D.DAT", "E.DAT"}),
              "(A.DAT、B.DAT、C.DATほか2個 はShift_JISで書かれていません)");
}

TEST_F(MigrationTest, TheReaderTellsWhyAFileGaveNoText)
{
    std::string bytes, report;
    EXPECT_FALSE(migration::readWholeFile(fs::path(folder) / "NONE.DAT", bytes, report));
    EXPECT_EQ(report, "ファイルが見つかりません。\n");
    fs::create_directories(fs::path(folder) / "DIR.DAT");
    EXPECT_FALSE(migration::readWholeFile(fs::path(folder) / "DIR.DAT", bytes, report));
    EXPECT_EQ(report, "ファイルを開くことができません。\n");
    write("EMPTY.DAT", "");
    report.clear();
    EXPECT_TRUE(migration::readWholeFile(fs::path(folder) / "EMPTY.DAT", bytes, report));
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(report, "");
}

// ------------------------------------------------------------ steps

TEST_F(MigrationTest, LineStepsCountAndSummarise)
{
    write("KVRO.ini", crlf({"[Title]", "CheckUma0=零", "CheckUma3=三"}));
    write("chkrace.ini", crlf({"[CHECKRACE]", "MARK[0]=一"}));
    using Case = StepCase;
    std::vector<std::string> tenLines;
    for (int i = 0; i < 10; ++i) tenLines.push_back("1111" + std::to_string(i) + "メモ");
    std::string tenWithTwoBad = crlf({});
    for (int i = 0; i < 10; ++i) tenWithTwoBad += crlf({i < 2 ? "x" : tenLines[i]});
    const std::vector<Case> cases = {
        {"empty file", migrateUmaMemo, "MEMO/M_UMA.DAT", "", "対象となるデータがありませんでした。\n", true},
        {"a bad byte fails every record of its file, named", migrateUmaMemo, "MEMO/M_UMA.DAT",
         crlf({"1234567890あ"}) + "1234567891" + kInvalidBytes + "\r\n",
         "2件中 0件の移行に成功、2件の移行に失敗しました。(M_UMA.DAT はShift_JISで書かれていません)\n", false},
        {"ten records of which two fail", migrateJockeyMemo, "MEMO/M_KISI.DAT", tenWithTwoBad,
         "10件中 8件の移行に成功、2件の移行に失敗しました。\n", false},
        {"a file ending with CR LF has no extra record", migrateTrainerMemo, "MEMO/M_CHOK.DAT", crlf({"12345"}),
         "1件を正常に移行しました!\n", true},
        {"missing file", migrateSeisekiMemo, "MEMO/M_UMARACE.DAT", "", "ファイルが見つかりません。\n", false},
        {"lines of unnamed lists neither count nor fail", migrateCheckUma, "MEMO/M_CHECKUMA.DAT",
         crlf({"12345678907", "12345678902"}), "対象となるデータがありませんでした。\n", true},
        {"9 and 13 digits fail, list 0 and 3 go", migrateCheckUma, "MEMO/M_CHECKUMA.DAT",
         crlf({"123456789", "1234567890123", "1234567890", "12345678913"}),
         "4件中 2件の移行に成功、2件の移行に失敗しました。\n", false},
        {"an over-long list line is one failed record", migrateCheckRace, "MEMO/M_CHK_RACE.DAT",
         crlf({std::string(60, '1'), "2024050505010211"}), "2件中 1件の移行に成功、1件の移行に失敗しました。\n", false},
        {"negative, left out, overflowing and missing values", migrateSlowPaceCheck, "MEMO/SLOWCHANGE.DAT",
         crlf({"2024050505010211,-5,7", "2024050505010212,4,", "2024050505010201,2147483648,0",
               "2024050505010202,-2147483648,2147483647", "2024050505010203,1", "2024050505010204,,1"}),
         "6件中 3件の移行に成功、3件の移行に失敗しました。\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(fs::path(folder) / c.file, ec);
        if (std::string(c.report) != "ファイルが見つかりません。\n") write(c.file, c.bytes);
        std::string report = "earlier";
        EXPECT_EQ(c.step(folder, report), c.result);
        EXPECT_EQ(report, c.report);
    }
    // What the slow-pace lines stored, and no line of the others.
    EXPECT_EQ(userRows(), (std::vector<std::string>{
                              "check_uma: 1234567890|10", "check_uma: 1234567891|3",
                              "check_race: 202405050511|1",
                              "jockey_memo: 11112|メモ", "jockey_memo: 11113|メモ", "jockey_memo: 11114|メモ",
                              "jockey_memo: 11115|メモ", "jockey_memo: 11116|メモ", "jockey_memo: 11117|メモ",
                              "jockey_memo: 11118|メモ", "jockey_memo: 11119|メモ",
                              "trainer_memo: 12345|",
                              "slow_check_mod: 202405050502|-2147483648|2147483647",
                              "slow_check_mod: 202405050511|-5|7", "slow_check_mod: 202405050512|4|0",
                          }));
}

// A list name holding a byte that is not code page 932 (the settings file was
// edited by hand): the list and its horses and races are taken over, the
// byte read as Windows reads it, and the report tells of the name.
TEST_F(MigrationTest, AListNameWithABadByteIsTakenOverWithItsHorses)
{
    const std::string bad = "\xFD";
    write("KVRO.ini", crlf({"[Title]", "CheckUma0=本命"}) + toCp932(std::string("CheckUma3=注")) + bad +
                          toCp932(std::string("目")) + "\r\n");
    write("chkrace.ini", crlf({"[CHECKRACE]"}) + toCp932(std::string("MARK[0]=重")) + bad + "\r\n");
    write("MEMO/M_CHECKUMA.DAT", crlf({"20191000013", "2019100002"}));
    write("MEMO/M_CHK_RACE.DAT", crlf({"2024050505010211"}));
    std::string report;
    EXPECT_TRUE(migrateCheckUmaMaster(folder, report));
    EXPECT_EQ(report, "2件のチェック馬設定を移行しました。(1件の名前の読めない文字を「・」にしました)\n");
    EXPECT_TRUE(migrateCheckRaceMaster(folder, report));
    EXPECT_EQ(report, "1件のチェックレース設定を移行しました。(1件の名前の読めない文字を「・」にしました)\n");
    EXPECT_TRUE(migrateCheckUma(folder, report));
    EXPECT_EQ(report, "2件を正常に移行しました!\n");
    EXPECT_TRUE(migrateCheckRace(folder, report));
    EXPECT_EQ(report, "1件を正常に移行しました!\n");
    EXPECT_EQ(userRows(), (std::vector<std::string>{
                              "check_uma_master: 3|注・目|12583104", "check_uma_master: 10|本命|12583104",
                              "check_race_master: 1|重・|12583104", "check_uma: 2019100001|3",
                              "check_uma: 2019100002|10", "check_race: 202405050511|1"}));
}

// Memo files written in UTF-8 (an editor's choice): every line fails, the
// file is named, and nothing garbled is stored, also where code page 932
// would read the bytes as other characters. The same memos in code page
// 932 are taken over.
TEST_F(MigrationTest, AFileNotInCodePage932FailsWholeAndIsNamed)
{
    const StepCase cases[] = {
        {"UTF-8 that code page 932 reads as other text", migrateUmaMemo, "MEMO/M_UMA.DAT", "2019100009メモ\r\n",
         "1件中 0件の移行に成功、1件の移行に失敗しました。(M_UMA.DAT はShift_JISで書かれていません)\n", false},
        {"UTF-8 of two lines", migrateJockeyMemo, "MEMO/M_KISI.DAT", "11111期待の一頭\r\n11112メモ\r\n",
         "2件中 0件の移行に成功、2件の移行に失敗しました。(M_KISI.DAT はShift_JISで書かれていません)\n", false},
        {"UTF-8 runner memos", migrateSeisekiMemo, "MEMO/M_UMARACE.DAT", "20240505050102112019100001成績メモ\r\n",
         "1件中 0件の移行に成功、1件の移行に失敗しました。(M_UMARACE.DAT はShift_JISで書かれていません)\n", false},
        {"a UTF-8 race memo", migrateRaceMemo, "MEMO/MR_2024050505010211.DAT", "レースメモ\r\n",
         "1件中 0件の移行に成功、1件の移行に失敗しました。(MR_2024050505010211.DAT はShift_JISで書かれていません)\n",
         false},
        {"UTF-8 marks", migrateYosouSirusi, "DAT/M_SIRUSI.DAT", "◎\r\n○\r\n",
         "0個の印設定(2個は移行に失敗)、ファイルが見つかりません。(M_SIRUSI.DAT はShift_JISで書かれていません)\n", false},
        {"the same memo in code page 932", migrateUmaMemo, "MEMO/M_UMA.DAT", crlf({"2019100001メモ"}),
         "1件を正常に移行しました!\n", true},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.file, c.bytes);
        std::string report;
        EXPECT_EQ(c.step(folder, report), c.result);
        EXPECT_EQ(report, c.report);
    }
    EXPECT_EQ(userRows(), std::vector<std::string>{"uma_memo: 2019100001|メモ"});
}

TEST_F(MigrationTest, TheWholeInstallationGivesTheJoinedReportAndItsRowsAndASecondRunChangesNothing)
{
    predecessor::writeInstallation(folder);
    predecessor::addRunnersAndAnOldMark();
    std::string report;
    EXPECT_FALSE(migrateUserData(folder, report));
    EXPECT_EQ(linesOf(report), linesOf(predecessor::kJoinedReport));
    const std::vector<std::string> expected = {
        "check_uma_master: 3|注目|255",
        shortened("check_uma_master: 5|" + repeat("あ", 349) + "|65280"),
        "check_uma_master: 10|本命馬|12583104",
        "check_race_master: 1|重賞|16711680",
        "check_race_master: 20|狙い|12583104",
        "check_uma: 2019100001|5",
        "check_uma: 2019100002|3",
        "check_race: 202405050511|1",
        "check_race: 202405050512|20",
        "uma_memo: 2019100001|期待の一頭",
        "uma_memo: 2019100002|",
        shortened("uma_memo: 2019100004|" + repeat("メ", 1200)),
        "trainer_memo: 11111|一番",
        "trainer_memo: 22222|3先頭の数字",
        "race_memo: 202405050511|後のメモ\r\n",
        "race_uma_memo: 202405050511|2019100001|成績メモ|予想メモ",
        "yosou_sirusi_master: 1|1000|◎",
        "yosou_sirusi_master: 2|2000|○",
        "yosou_sirusi_master: 4|4000|▲",
        "yosou_sirusi_master: 6|6000|△",
        "yosou_sirusi: 202405050511|2019100001|1",
        "yosou_sirusi: 202405050511|2019100002|2",
        "yosou_sirusi: 202405050511|2019100004|4",
        "slow_check_mod: 202405050511|3|-5",
        "slow_check_mod: 202405050512|-2|0",
    };
    EXPECT_EQ(userRows(), expected);

    std::string again;
    EXPECT_FALSE(migrateUserData(folder, again));
    EXPECT_EQ(again, report);
    EXPECT_EQ(userRows(), expected);
}

TEST_F(MigrationTest, MarksTakeTheEarlierLineOfAFirstCharacterAndAFailedMasterRowFailsTheStep)
{
    predecessor::addRunnersAndAnOldMark();
    // Line 2 shares its first character with line 1; line 3 is too long for
    // its column and is not written.
    write("DAT/M_SIRUSI.DAT", crlf({"◎本命", "◎二番手", repeat("＊", 30)}));
    write("DAT/M_YOSOU.DAT", crlf({"2024050505010211＊◎◎◎◎◎◎"}) + toCp932(std::string("2024050505010212◎")));
    std::string report;
    EXPECT_FALSE(migrateYosouSirusi(folder, report));
    EXPECT_EQ(report, "2個の印設定(1個は移行に失敗)、2レース中 1レースの印移行に成功、1レースの印移行に失敗しました。\n");
    EXPECT_EQ(userRows(), (std::vector<std::string>{
                              "yosou_sirusi_master: 1|1000|◎本命", "yosou_sirusi_master: 2|2000|◎二番手",
                              // Horse 1's character names no mark: nothing is written for it.
                              "yosou_sirusi: 202405050511|2019100002|1", "yosou_sirusi: 202405050511|2019100003|1",
                              "yosou_sirusi: 202405050511|2019100004|1"}));
    fs::remove(fs::path(folder) / "DAT/M_YOSOU.DAT");
    EXPECT_FALSE(migrateYosouSirusi(folder, report));
    EXPECT_EQ(report, "2個の印設定(1個は移行に失敗)、ファイルが見つかりません。\n");
}

TEST_F(MigrationTest, RaceMemoFilesThatCannotBeReadFailAndNamesOutsideThePatternAreNotCounted)
{
    std::string report;
    EXPECT_TRUE(migrateRaceMemo(folder, report));
    EXPECT_EQ(report, "対象となるメモがありませんでした。\n");
    write("memo/MR_20240505050102A1.DAT", "x");
    write("memo/mr_202405050501021.dat", "x");
    EXPECT_TRUE(migrateRaceMemo(folder, report));
    EXPECT_EQ(report, "対象となるデータがありませんでした。\n");
    write("memo/mr_2024050505010211.dat", "");
    write("memo/MR_2024050505010212.DAT", crlf({repeat("字", 1500)}));
    write("memo/MR_2024050505010201.DAT", "x" + kInvalidBytes);
    EXPECT_FALSE(migrateRaceMemo(folder, report));
    EXPECT_EQ(report, "3件中 2件の移行に成功、1件の移行に失敗しました。(MR_2024050505010201.DAT はShift_JISで書かれていません)\n");
    EXPECT_EQ(userRows(), (std::vector<std::string>{"race_memo: 202405050511|",
                                                   shortened("race_memo: 202405050512|" + repeat("字", 1200))}));
}

// ------------------------------------------------------------ copies

namespace {

const char* const kIndexFiles[] = {"QelKijun.dat", "QelBaba.dat",  "QelSlow.dat", "QelKyori.dat",
                                   "QelLevel.dat", "QelPace.dat", "QelClass.dat"};
const char* const kTakenAll =
    "スピード指数の移行が正常に完了しました。\n指数再読み込みのため、ソフトを終了します。";
const char* const kAllSeven =
    "\n\n置き換えたファイル:\n"
    "　基準タイムファイル、馬場指数ファイル、スローペース指数ファイル、\n"
    "　距離指数ファイル、レベル指数ファイル、ペース指数ファイル、\n"
    "　クラス指数ファイル";
// The seven labels as a report lists them, three a line.
const char* const kAllSevenLabels =
    "　基準タイムファイル、馬場指数ファイル、スローペース指数ファイル、\n"
    "　距離指数ファイル、レベル指数ファイル、ペース指数ファイル、\n"
    "　クラス指数ファイル\n";
const char* const kNotKept = "置き換える前のファイルを保存できないため、移行しなかったファイル:\n";
const char* const kKeptText = "\n\n置き換える前のファイルの保存先(元に戻すときはDATフォルダへコピーしてください):\n";
// The predecessor's standard times, distance indices and pace standards hold
// fewer entries than the program's own (the index tests' files).
const char* const kHoldsLess =
    "\n\n置き換えたもの(下のフォルダに同じ名前で保存)にある内容が欠けたファイル:\n"
    "　基準タイムファイル: 3場・1200〜1800mの基準タイム5件(最新の期間は2019年6月1日から)\n"
    "　　置き換えたもの: 2場・1200〜2000mの基準タイム7件(最新の期間は2019年6月1日から)\n"
    "　距離指数ファイル: 1200〜2400mの距離指数4件\n"
    "　　置き換えたもの: 1200〜2400mの距離指数5件\n"
    "　ペース指数ファイル: 1600〜2000mのペース指数2件\n"
    "　　置き換えたもの: 1400〜2000mのペース指数3件";

// The takeover of the index files into a DAT folder that holds the
// program's own files (the test fixture's), at a fixed moment.
class SpeedIdxTakeoverTest : public MigrationTest {
protected:
    void SetUp() override
    {
        MigrationTest::SetUp();
        freshFolders();
        for (const char* name : kIndexFiles) own[name] = readFile(datFile(name));
        appclock::set(wxDateTime(16, wxDateTime::Dec, 2026, 10, 15, 0));
    }
    void TearDown() override { appclock::reset(); }
    // The predecessor's installation whole, and the program's own index files.
    void freshFolders()
    {
        predecessor::writeInstallation(folder);
        fs::remove_all(getDatFolder());
        installIndexFiles(getProgramFolder());
    }
    static std::string datFile(const std::string& name) { return (fs::path(getDatFolder()) / name).string(); }
    static std::string keptFolder() { return (fs::path(getDatFolder()) / "移行前_20261216_101500").string(); }
    static std::vector<std::string> names(const std::string& folder)
    {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // The predecessor's file `name` as `bytes`; "" removes it.
    void putIndexFile(const std::string& name, const std::string& bytes)
    {
        if (bytes.empty())
            fs::remove(fs::path(folder) / "Dat" / name);
        else
            predecessor::writeFile(folder, "Dat/" + name, bytes);
    }
    std::map<std::string, std::string> own;
};

std::string half(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }

std::string babaLine(const std::string& key, const std::string& fields = "  -5   30")
{
    return key + fields + " 999 999 999 999 999 999 999 999 999 999 999 999\r\n";
}

}  // namespace

// Every file read whole: all seven replace the program's, whose files are
// kept in a dated folder under DAT for the user to put back; no temporary
// file stays. The files that hold fewer entries than the ones they replaced
// are named with what each holds.
TEST_F(SpeedIdxTakeoverTest, SevenWholeFilesReplaceTheProgramsWhichAreKept)
{
    const SpeedIdxTakeover takeover = migrateSpeedIdxFiles(folder);
    EXPECT_TRUE(takeover.complete());
    EXPECT_EQ(takeover.report, "");
    EXPECT_EQ(takeover.taken.size(), 7u);
    EXPECT_EQ(takeover.replaced, takeover.taken);
    EXPECT_EQ(takeover.identical, std::vector<std::string>{});
    EXPECT_EQ(takeover.keptFolder, keptFolder());
    EXPECT_EQ(takeover.message(), "スピード指数の移行が完了しました。\n指数再読み込みのため、ソフトを終了します。" +
                                      std::string(kAllSeven) + kHoldsLess + kKeptText + keptFolder());
    for (const char* name : kIndexFiles) {
        EXPECT_EQ(readFile(datFile(name)), predecessor::indexFileText(name)) << name;
        EXPECT_EQ(readFile((fs::path(keptFolder()) / name).string()), own[name]) << name;
    }
    std::vector<std::string> expected = {"BACKUP", "移行前_20261216_101500"};
    expected.insert(expected.end(), std::begin(kIndexFiles), std::end(kIndexFiles));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(getDatFolder()), expected);

    // Again: every file is the same as the program's own; nothing is
    // replaced or kept, and no instance needs to end.
    const SpeedIdxTakeover again = migrateSpeedIdxFiles(folder);
    EXPECT_TRUE(again.complete());
    EXPECT_EQ(again.taken.size(), 7u);
    EXPECT_EQ(again.identical, again.taken);
    EXPECT_FALSE(again.changed());
    EXPECT_EQ(again.message(), "スピード指数の移行が正常に完了しました。\nどのファイルも今のものと同じ内容のため、置き換えていません。");
    EXPECT_EQ(names(getDatFolder()), expected);

    // Into a DAT folder without files of its own: nothing to keep or to hold less than.
    fs::remove_all(getDatFolder());
    const SpeedIdxTakeover fresh = migrateSpeedIdxFiles(folder);
    EXPECT_EQ(fresh.message(), kTakenAll + std::string(kAllSeven));
    EXPECT_EQ(fresh.keptFolder, "");
}

// The files replaced and those already the same as the program's own stand
// in two lists.
TEST_F(SpeedIdxTakeoverTest, TheFilesReplacedAndThoseAlreadyTheSameAreListedApart)
{
    for (const char* name : {"QelSlow.dat", "QelLevel.dat", "QelClass.dat", "QelBaba.dat"})
        putIndexFile(name, own[name]);
    const SpeedIdxTakeover takeover = migrateSpeedIdxFiles(folder);
    EXPECT_EQ(takeover.replaced, (std::vector<std::string>{"基準タイムファイル", "距離指数ファイル", "ペース指数ファイル"}));
    EXPECT_EQ(takeover.identical, (std::vector<std::string>{"馬場指数ファイル", "スローペース指数ファイル",
                                                            "レベル指数ファイル", "クラス指数ファイル"}));
    EXPECT_EQ(takeover.message(),
              "スピード指数の移行が完了しました。\n指数再読み込みのため、ソフトを終了します。\n\n"
              "置き換えたファイル:\n　基準タイムファイル、距離指数ファイル、ペース指数ファイル\n"
              "今のものと同じ内容のため、置き換えなかったファイル:\n"
              "　馬場指数ファイル、スローペース指数ファイル、レベル指数ファイル、\n　クラス指数ファイル" +
                  std::string(kHoldsLess) + kKeptText + keptFolder());
    EXPECT_EQ(names(keptFolder()), (std::vector<std::string>{"QelKijun.dat", "QelKyori.dat", "QelPace.dat"}));
}

// A file that reads and ends at a line end is taken whatever its length: a
// track-index history that starts later than the program's own, one that
// ends earlier, a distance table shorter than the program's, standard times
// of more entries whose newest period starts earlier, standard times
// without the program's last course. What it lacks is said: what the file
// it replaced holds beyond its end, or else both files' entries; lines its
// reader passes over are named with what they held; a value of -100 that
// the four-character field holds without its blank reads.
TEST_F(SpeedIdxTakeoverTest, AFileThatReadsIsTakenWhateverItsLengthAndWhatItLacksIsSaid)
{
    const std::string laterBaba = babaLine("2019061505") + babaLine("2019060905") + babaLine("2019060805");
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        const char* notes;
    };
    const Case cases[] = {
        {"a later history", "QelBaba.dat", laterBaba, ""},
        {"an earlier end", "QelBaba.dat", babaLine("2019060705") + babaLine("2019060105") + babaLine("2019053105"),
         "置き換えたもの(下のフォルダに同じ名前で保存)にある内容が欠けたファイル:\n"
         "　馬場指数ファイル: 2019年5月31日〜2019年6月7日の馬場指数3件\n"
         "　　置き換えたものにある2019年6月7日より後の馬場指数がありません\n"},
        {"-100 without its blank", "QelBaba.dat", babaLine("2019061505", "-100-1001") + laterBaba.substr(69), ""},
        {"a shorter distance table", "QelKyori.dat", "120011\r\n140011\r\n160012\r\n",
         "置き換えたもの(下のフォルダに同じ名前で保存)にある内容が欠けたファイル:\n"
         "　距離指数ファイル: 1200〜1600mの距離指数3件\n"
         "　　置き換えたものにある1600mより長い距離の距離指数がありません\n"},
        // More entries than the program's file (ten against seven), but the newest period starts earlier.
        {"more entries, an earlier period", "QelKijun.dat",
         "@0520190501\r\n"
         "0100001000035012000355\r\n0120001100034011100345\r\n0140001220034012300345\r\n"
         "0160001340034513500350\r\n1160001370037013720372\r\n",
         "置き換えたもの(下のフォルダに同じ名前で保存)にある内容が欠けたファイル:\n"
         "　基準タイムファイル: 1場・1000〜1600mの基準タイム10件(最新の期間は2019年5月1日から)\n"
         "　　置き換えたものにある2019年5月1日より後に始まる期間がありません\n"},
        {"without the last course", "QelKijun.dat",
         "@0520190601\r\n0140001220034000000000\r\n0160001340034513600350\r\n",
         "置き換えたもの(下のフォルダに同じ名前で保存)にある内容が欠けたファイル:\n"
         "　基準タイムファイル: 1場・1400〜1600mの基準タイム3件(最新の期間は2019年6月1日から)\n"
         "　　置き換えたもの: 2場・1200〜2000mの基準タイム7件(最新の期間は2019年6月1日から)\n"},
        {"lines passed over", "QelPace.dat",
         "1400 -3 -1\r\n1600 -4 -2\r\n1800-100 -2\r\n2000 -5999\r\n2200 -6 -4 extra\r\n",
         "読み込めない次の行を除いて移行したファイル:\n"
         "　ペース指数ファイル 3行目: 1800-100 -2 ほか 1 行\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshFolders();
        for (const char* name : kIndexFiles) putIndexFile(name, own[name]);
        putIndexFile(c.file, c.bytes);
        const SpeedIdxTakeover takeover = migrateSpeedIdxFiles(folder);
        EXPECT_TRUE(takeover.complete()) << takeover.report;
        EXPECT_EQ(takeover.notes, c.notes);
        EXPECT_EQ(readFile(datFile(c.file)), c.bytes);
        EXPECT_EQ(readFile((fs::path(keptFolder()) / c.file).string()), own[c.file]);
        EXPECT_EQ(takeover.message().rfind(std::string("スピード指数の移行が") + (*c.notes ? "完了" : "正常に完了"), 0), 0u)
            << takeover.message();
    }
    BabaIdxTable baba;
    parseQelBabaData(babaLine("2019061505", "-100-1001"), baba);
    ASSERT_EQ(baba.size(), 1u);
    EXPECT_EQ(baba[0].siba, -100);
    EXPECT_EQ(baba[0].dirt, -100);
}

// The sample worlds of two days, the predecessor's four weeks after the
// program's: its track-index history starts and ends later, its standard
// times hold fewer entries; both are taken, the five files alike are left,
// and the standard times are said to hold less. The damaged set of the
// same day: the standard times cut inside a line and the class file of
// garbage keep the program's own; the half track-index file ends at a line
// end and is taken, with what it holds less.
TEST_F(SpeedIdxTakeoverTest, SampleWorldsOfTwoDaysAndADamagedSet)
{
    const auto sample = [](const char* day, const std::string& dat) {
        fs::remove_all(dat);
        const jvgen::World world(jvgen::WorldOptions::sample(jvgen::dayNumber(day)));
        ASSERT_TRUE(jvgen::writeSampleIndexFiles(world, dat).ok());
    };
    const std::string predDat = (fs::path(folder) / "Dat").string();
    sample("20261213", getDatFolder());
    sample("20270110", predDat);
    const SpeedIdxTakeover later = migrateSpeedIdxFiles(folder);
    EXPECT_EQ(later.message(),
              "スピード指数の移行が完了しました。\n指数再読み込みのため、ソフトを終了します。\n\n"
              "置き換えたファイル:\n"
              "　基準タイムファイル、馬場指数ファイル\n"
              "今のものと同じ内容のため、置き換えなかったファイル:\n"
              "　スローペース指数ファイル、距離指数ファイル、レベル指数ファイル、\n"
              "　ペース指数ファイル、クラス指数ファイル\n\n"
              "置き換えたもの(下のフォルダに同じ名前で保存)にある内容が欠けたファイル:\n"
              "　基準タイムファイル: 6場・1000〜2400mの基準タイム158件(最新の期間は2026年8月22日から)\n"
              "　　置き換えたもの: 6場・1000〜2400mの基準タイム164件(最新の期間は2026年7月25日から)" +
                  std::string(kKeptText) + keptFolder());
    for (const char* name : kIndexFiles)
        EXPECT_EQ(readFile(datFile(name)), readFile((fs::path(predDat) / name).string())) << name;

    sample("20261213", getDatFolder());
    sample("20261213", predDat);
    std::map<std::string, std::string> before;
    for (const char* name : kIndexFiles) before[name] = readFile(datFile(name));
    const std::string halfBaba = half(before["QelBaba.dat"]);
    predecessor::writeFile(folder, "Dat/QelKijun.dat", half(before["QelKijun.dat"]));
    predecessor::writeFile(folder, "Dat/QelBaba.dat", halfBaba);
    predecessor::writeFile(folder, "Dat/QelClass.dat", std::string("\377\376 garbage \000\001", 13));
    const SpeedIdxTakeover damaged = migrateSpeedIdxFiles(folder);
    EXPECT_EQ(damaged.message(),
              "スピード指数移行時に以下のエラーが発生しました。\n\n"
              "基準タイムファイル(QelKijun.dat)は移行しませんでした: 45行目の途中で切れています。\n"
              "クラス指数ファイル(QelClass.dat)は移行しませんでした: 1行目に指数ファイルでは使われない文字があります。\n\n"
              "置き換えたファイル:\n"
              "　馬場指数ファイル\n"
              "今のものと同じ内容のため、置き換えなかったファイル:\n"
              "　スローペース指数ファイル、距離指数ファイル、レベル指数ファイル、\n"
              "　ペース指数ファイル\n"
              "ほかのファイルは今のものをそのまま使います。\n"
              "指数再読み込みのため、ソフトを終了します。\n\n"
              "置き換えたもの(下のフォルダに同じ名前で保存)にある内容が欠けたファイル:\n"
              "　馬場指数ファイル: 2026年10月3日〜2026年12月6日の馬場指数40件\n"
              "　　置き換えたもの: 2026年7月25日〜2026年12月6日の馬場指数80件" +
                  std::string(kKeptText) + keptFolder());
    for (const char* name : kIndexFiles)
        EXPECT_EQ(readFile(datFile(name)), std::string(name) == "QelBaba.dat" ? halfBaba : before[name]) << name;
    EXPECT_EQ(readFile((fs::path(keptFolder()) / "QelBaba.dat").string()), before["QelBaba.dat"]);
}

// The predecessor's sample world four weeks before the program's: its
// standard times and track indices end earlier, and what they lack, the
// newer periods and days, is said.
TEST_F(SpeedIdxTakeoverTest, AnEarlierSampleWorldLacksTheNewerPeriodsAndDays)
{
    const std::string predDat = (fs::path(folder) / "Dat").string();
    for (const auto& [day, dat] : {std::pair{"20261213", getDatFolder()}, std::pair{"20261115", predDat}}) {
        fs::remove_all(dat);
        const jvgen::World world(jvgen::WorldOptions::sample(jvgen::dayNumber(day)));
        ASSERT_TRUE(jvgen::writeSampleIndexFiles(world, dat).ok());
    }
    const SpeedIdxTakeover older = migrateSpeedIdxFiles(folder);
    EXPECT_TRUE(older.complete()) << older.report;
    EXPECT_EQ(older.notes, "置き換えたもの(下のフォルダに同じ名前で保存)にある内容が欠けたファイル:\n"
                           "　基準タイムファイル: 6場・1000〜2400mの基準タイム158件(最新の期間は2026年6月27日から)\n"
                           "　　置き換えたものにある2026年6月27日より後に始まる期間がありません\n"
                           "　馬場指数ファイル: 2026年6月27日〜2026年11月8日の馬場指数80件\n"
                           "　　置き換えたものにある2026年11月8日より後の馬場指数がありません\n");
}

// The standard times of the sample world with 512 bytes zeroed in place
// over the ends of some twenty lines: refused, naming the line where the
// block starts, though their reader takes NULs as zero digits. The same file
// whole with NUL padding after its last line: taken, as the other files are.
TEST_F(SpeedIdxTakeoverTest, StandardTimesZeroedInABlockAreRefusedAndTheirPaddingIsRead)
{
    const std::string predDat = (fs::path(folder) / "Dat").string();
    for (const std::string& dat : {getDatFolder(), predDat}) {
        fs::remove_all(dat);
        const jvgen::World world(jvgen::WorldOptions::sample(jvgen::dayNumber("20261213")));
        ASSERT_TRUE(jvgen::writeSampleIndexFiles(world, dat).ok());
    }
    const std::string kijun = readFile(datFile("QelKijun.dat"));
    ASSERT_GT(kijun.size(), 1536u);
    predecessor::writeFile(folder, "Dat/QelKijun.dat", std::string(kijun).replace(1024, 512, 512, '\0'));
    const SpeedIdxTakeover block = migrateSpeedIdxFiles(folder);
    EXPECT_EQ(block.message(),
              "スピード指数移行時に以下のエラーが発生しました。\n\n"
              "基準タイムファイル(QelKijun.dat)は移行しませんでした: "
              "45行目からNULバイトで埋まった部分があり、その後ろにも続きがあります。\n\n"
              "今のものと同じ内容のため、置き換えなかったファイル:\n"
              "　馬場指数ファイル、スローペース指数ファイル、距離指数ファイル、\n"
              "　レベル指数ファイル、ペース指数ファイル、クラス指数ファイル\n"
              "ほかのファイルは今のものをそのまま使います。");
    EXPECT_EQ(readFile(datFile("QelKijun.dat")), kijun);

    const std::string padded = kijun + std::string(700, '\0');
    predecessor::writeFile(folder, "Dat/QelKijun.dat", padded);
    const SpeedIdxTakeover padding = migrateSpeedIdxFiles(folder);
    EXPECT_TRUE(padding.complete()) << padding.report;
    EXPECT_EQ(padding.replaced, std::vector<std::string>{"基準タイムファイル"});
    EXPECT_EQ(padding.notes, "");
    EXPECT_EQ(readFile(datFile("QelKijun.dat")), padded);
}

// A takeover killed in its work leaves temporary copies in DAT and in the
// folder that keeps the files it replaced. The next start and the next
// takeover clear them, and a kept folder that held nothing else; a copy of
// a process that still runs stays, and so does what a kept folder keeps.
TEST_F(SpeedIdxTakeoverTest, WhatAKilledTakeoverLeftGoesAtTheNextStartAndTakeover)
{
    const int gone = startProcess({"/bin/true"});
    ASSERT_EQ(waitProcess(gone), 0);
    const std::string dead = ".part." + std::to_string(gone), alive = ".part." + std::to_string(getppid());
    const fs::path dat = getDatFolder();
    const fs::path onlyLeft = dat / "移行前_20261201_090000", keeping = dat / "移行前_20261201_090000_2";
    const fs::path leftovers[] = {dat / ("QelKijun.dat.1-123456" + dead), dat / ("QelBaba.dat.0-5" + dead),
                                  onlyLeft / ("QelKijun.dat.1-99" + dead), keeping / ("QelPace.dat.2-7" + dead)};
    const fs::path staying[] = {dat / ("QelClass.dat.0-1" + alive), keeping / "QelKijun.dat"};
    const std::pair<const char*, std::function<void()>> runs[] = {
        {"start", [] { clearTakeoverLeftovers(); }},
        {"takeover", [&] { migrateSpeedIdxFiles(folder); }},
    };
    for (const auto& [name, run] : runs) {
        SCOPED_TRACE(name);
        freshFolders();
        fs::create_directory(onlyLeft);
        fs::create_directory(keeping);
        for (const fs::path& p : leftovers) predecessor::writeFile(p.parent_path().string(), p.filename().string(), "half");
        for (const fs::path& p : staying) predecessor::writeFile(p.parent_path().string(), p.filename().string(), "kept");
        run();
        for (const fs::path& p : leftovers) EXPECT_FALSE(fs::exists(p)) << p;
        for (const fs::path& p : staying) EXPECT_EQ(readFile(p.string()), "kept") << p;
        EXPECT_FALSE(fs::exists(onlyLeft));
    }
}

// A file that shows damage (cut inside a line, bytes no writer writes,
// rows missing) or is missing keeps the program's own, which stays byte
// for byte, and is named with the reason; the others are taken. A half
// file that ends at a line end reads, and is taken with what it holds
// less. With nothing taken nothing changes, and no instance needs to end.
TEST_F(SpeedIdxTakeoverTest, AFileThatShowsDamageKeepsTheProgramsOwnAndIsNamed)
{
    const std::string garbage("\377\376 garbage \000\001", 13);
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;  // predecessor files replaced ("" removes one)
        const char* report;
        std::vector<std::string> taken;
        std::string message;
    };
    const std::string kept = keptFolder();
    const Case cases[] = {
        {"cut and garbage",
         {{"QelKijun.dat", half(predecessor::indexFileText("QelKijun.dat"))},
          {"QELBABA.DAT", half(predecessor::indexFileText("QelBaba.dat"))},
          {"QelClass.DAT", garbage}},
         "基準タイムファイル(QelKijun.dat)は移行しませんでした: 3行目の途中で切れています。\n"
         "クラス指数ファイル(QelClass.dat)は移行しませんでした: 1行目に指数ファイルでは使われない文字があります。\n",
         {"馬場指数ファイル", "スローペース指数ファイル", "距離指数ファイル", "レベル指数ファイル", "ペース指数ファイル"},
         "スピード指数移行時に以下のエラーが発生しました。\n\n"
         "基準タイムファイル(QelKijun.dat)は移行しませんでした: 3行目の途中で切れています。\n"
         "クラス指数ファイル(QelClass.dat)は移行しませんでした: 1行目に指数ファイルでは使われない文字があります。\n\n"
         "置き換えたファイル:\n"
         "　馬場指数ファイル、スローペース指数ファイル、距離指数ファイル、\n"
         "　レベル指数ファイル、ペース指数ファイル\n"
         "ほかのファイルは今のものをそのまま使います。\n"
         "指数再読み込みのため、ソフトを終了します。\n\n"
         "置き換えたもの(下のフォルダに同じ名前で保存)にある内容が欠けたファイル:\n"
         "　馬場指数ファイル: 2019年6月8日〜2019年6月9日の馬場指数2件\n"
         "　　置き換えたもの: 2019年5月31日〜2019年6月8日の馬場指数3件\n"
         "　距離指数ファイル: 1200〜2400mの距離指数4件\n"
         "　　置き換えたもの: 1200〜2400mの距離指数5件\n"
         "　ペース指数ファイル: 1600〜2000mのペース指数2件\n"
         "　　置き換えたもの: 1400〜2000mのペース指数3件\n\n"
         "置き換える前のファイルの保存先(元に戻すときはDATフォルダへコピーしてください):\n" + kept},
        {"missing",
         {{"QelKyori.dat", ""}, {"QelClass.DAT", ""}},
         "距離指数ファイルが見つかりませんでした。\nクラス指数ファイルが見つかりませんでした。\n",
         {"基準タイムファイル", "馬場指数ファイル", "スローペース指数ファイル", "レベル指数ファイル", "ペース指数ファイル"},
         ""},
        {"none whole",
         {{"QelKijun.dat", garbage}, {"QELBABA.DAT", ""}, {"qelslow.dat", garbage}, {"QelKyori.dat", "14001\r\n"},
          {"QelLevel.dat", "  1   2\r\n"}, {"QelPace.dat", garbage}, {"QelClass.DAT", garbage}},
         "基準タイムファイル(QelKijun.dat)は移行しませんでした: 1行目に指数ファイルでは使われない文字があります。\n"
         "馬場指数ファイルが見つかりませんでした。\n"
         "スローペース指数ファイル(QelSlow.dat)は移行しませんでした: 1行目に指数ファイルでは使われない文字があります。\n"
         "距離指数ファイル(QelKyori.dat)は移行しませんでした: 読み込める行がありません。\n"
         "レベル指数ファイル(QelLevel.dat)は移行しませんでした: 1行目を読み込めません。\n"
         "ペース指数ファイル(QelPace.dat)は移行しませんでした: 1行目に指数ファイルでは使われない文字があります。\n"
         "クラス指数ファイル(QelClass.dat)は移行しませんでした: 1行目に指数ファイルでは使われない文字があります。\n",
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshFolders();
        for (const auto& [file, bytes] : c.files) putIndexFile(file, bytes);
        const SpeedIdxTakeover takeover = migrateSpeedIdxFiles(folder);
        EXPECT_FALSE(takeover.complete());
        EXPECT_EQ(takeover.report, c.report);
        EXPECT_EQ(takeover.taken, c.taken);
        EXPECT_EQ(takeover.replaced, c.taken);
        std::vector<std::string> replaced;
        for (const char* name : kIndexFiles) {
            std::string taken = predecessor::indexFileText(name);
            for (const auto& [file, bytes] : c.files)
                if (idxtext::asciiLower(file) == idxtext::asciiLower(name)) taken = bytes;
            const std::string now = readFile(datFile(name));
            if (now != own[name]) replaced.push_back(name);
            EXPECT_EQ(now, now == own[name] ? own[name] : taken) << name;
        }
        EXPECT_EQ(replaced.size(), c.taken.size());
        if (c.taken.empty()) {
            EXPECT_EQ(takeover.message(), "スピード指数移行時に以下のエラーが発生しました。\n\n" + std::string(c.report) +
                                              "\nどのファイルも置き換えていません。今の指数ファイルをそのまま使います。");
            EXPECT_EQ(takeover.keptFolder, "");
            EXPECT_FALSE(fs::exists(keptFolder()));
        } else {
            std::sort(replaced.begin(), replaced.end());
            EXPECT_EQ(names(keptFolder()), replaced);
        }
        if (!c.message.empty()) {
            EXPECT_EQ(takeover.message(), c.message);
        }
    }
}

// The program's file cannot be kept (the dated folder's name is taken by a
// file): it is not replaced, and the reason says why, naming DAT, in which
// the folder could not be made.
TEST_F(SpeedIdxTakeoverTest, AFileThatCannotBeKeptIsNotReplaced)
{
    predecessor::writeFile(getDatFolder(), "移行前_20261216_101500", "in the way");
    const SpeedIdxTakeover takeover = migrateSpeedIdxFiles(folder);
    EXPECT_FALSE(takeover.changed());
    EXPECT_EQ(takeover.report, std::string(kNotKept) + kAllSevenLabels +
                                   "次のフォルダに 移行前_20261216_101500 と同じ名前のファイルがあります:\n　" +
                                   getDatFolder() + "\n");
    for (const char* name : kIndexFiles) EXPECT_EQ(readFile(datFile(name)), own[name]) << name;
}

// A kept folder that cannot be made (DAT immutable): no file is replaced,
// and the reason names DAT, the folder in which it could not be made, on a
// line of its own after the files it concerns.
TEST_F(SpeedIdxTakeoverTest, AKeptFolderThatCannotBeMadeNamesDat)
{
    const Immutable dat(getDatFolder());
    if (!dat.set()) GTEST_SKIP() << "the immutable attribute cannot be set here";
    const SpeedIdxTakeover takeover = migrateSpeedIdxFiles(folder);
    EXPECT_FALSE(takeover.changed());
    EXPECT_EQ(takeover.report, std::string(kNotKept) + kAllSevenLabels + "次のフォルダに書き込む権限がありません:\n　" +
                                   getDatFolder() + "\n");
    EXPECT_EQ(takeover.keptFolder, "");
    for (const char* name : kIndexFiles) EXPECT_EQ(readFile(datFile(name)), own[name]) << name;
}

// A file whose replacing fails (the program's own is immutable) loses its
// kept copy again; a folder left without copies goes and is not named,
// though another file, which had none of its own to keep, was replaced.
TEST_F(SpeedIdxTakeoverTest, AKeptFolderLeftWithoutCopiesIsRemovedAndNotNamed)
{
    for (const char* name : kIndexFiles)
        if (std::string(name) != "QelKijun.dat" && std::string(name) != "QelBaba.dat") putIndexFile(name, own[name]);
    fs::remove(datFile("QelBaba.dat"));
    const Immutable kijun(datFile("QelKijun.dat"));
    if (!kijun.set()) GTEST_SKIP() << "the immutable attribute cannot be set here";
    const SpeedIdxTakeover takeover = migrateSpeedIdxFiles(folder);
    EXPECT_EQ(takeover.replaced, std::vector<std::string>{"馬場指数ファイル"});
    EXPECT_EQ(takeover.report, "コピーに失敗したファイル:\n　基準タイムファイル\n次のフォルダに書き込む権限がありません:\n　" +
                                   getDatFolder() + "\n");
    EXPECT_EQ(takeover.keptFolder, "");
    EXPECT_FALSE(fs::exists(keptFolder()));
    EXPECT_EQ(takeover.message().find("保存先"), std::string::npos) << takeover.message();
    EXPECT_EQ(readFile(datFile("QelKijun.dat")), own["QelKijun.dat"]);
    EXPECT_EQ(readFile(datFile("QelBaba.dat")), predecessor::indexFileText("QelBaba.dat"));
}

// An index file of the predecessor that is no file (a named pipe) is
// refused unopened, with what it is; the others are taken.
TEST_F(SpeedIdxTakeoverTest, AnIndexFileThatIsNoFileIsRefusedWithWhatItIs)
{
    const std::string pipe = (fs::path(folder) / "Dat" / "QelBaba.dat").string();
    fs::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    SpeedIdxTakeover takeover;
    EXPECT_TRUE(endsWithoutWaitingOn(pipe, [&] { takeover = migrateSpeedIdxFiles(folder); }));
    EXPECT_EQ(takeover.report,
              "馬場指数ファイル(QelBaba.dat)は移行しませんでした: ファイルを読み込めません(ファイルではなく名前付きパイプです)。\n");
    EXPECT_EQ(takeover.replaced.size(), 6u);
    EXPECT_EQ(readFile(datFile("QelBaba.dat")), own["QelBaba.dat"]);
}

// The copies of the program's files reach the disk before the files they
// keep are replaced: the kept folder's name in DAT is synced once it is
// made, each copy is synced and then, linked to its name, the kept folder;
// only then is the file in DAT renamed over, and DAT synced.
TEST_F(SpeedIdxTakeoverTest, TheKeptCopiesReachTheDiskBeforeTheFilesTheyKeepAreReplaced)
{
    using synclog::Event;
    std::vector<Event> events;
    {
        const synclog::Recording log;
        ASSERT_TRUE(migrateSpeedIdxFiles(folder).changed());
        events = log.events();
    }
    const std::string dat = fs::canonical(getDatFolder()).string(), kept = fs::canonical(keptFolder()).string();
    const auto at = [&](const Event& e, size_t from = 0) {
        const auto it = std::find(events.begin() + static_cast<std::ptrdiff_t>(from), events.end(), e);
        return static_cast<size_t>(it - events.begin());
    };
    const auto syncedBetween = [&](const std::string& path, size_t from, size_t to) {
        return at({Event::Sync, path}, from) < to;
    };
    const size_t made = at({Event::MakeFolder, kept});
    ASSERT_LT(made, events.size());
    for (const char* name : kIndexFiles) {
        SCOPED_TRACE(name);
        const std::string copy = kept + "/" + name;
        const size_t linked = at({Event::Link, copy}), replaced = at({Event::Rename, dat + "/" + name});
        ASSERT_LT(replaced, events.size());
        ASSERT_LT(linked, replaced);
        const bool copySynced = std::any_of(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(linked),
                                            [&](const Event& e) {
                                                return e.kind == Event::Sync && e.path.rfind(copy + ".", 0) == 0;
                                            });
        EXPECT_TRUE(copySynced);
        EXPECT_TRUE(syncedBetween(kept, linked, replaced));
        EXPECT_TRUE(syncedBetween(dat, made, replaced));
        EXPECT_TRUE(syncedBetween(dat, replaced, events.size()));
    }
}

// On a full disk: a file that cannot be written is named with the folder
// whose file system is full, the program's own stays, and no folder of
// kept copies stays behind when nothing was replaced. Archives that cannot
// be copied are named the same way.
TEST_F(SpeedIdxTakeoverTest, AFullDiskIsNamedAndLeavesNothingBehind)
{
    SmallFileSystem small("1m");
    if (!small.mounted()) GTEST_SKIP() << small.skipReason();
    // The DAT and VXDATA folders on the small file system, as links that go
    // again before it does.
    const fs::path datLink = getDatFolder(), vxdataLink = fs::path(getProgramFolder()) / "VXDATA";
    struct Links {
        std::vector<fs::path> paths;
        ~Links()
        {
            std::error_code ec;
            for (const fs::path& p : paths) fs::remove(p, ec);
        }
    } links{{datLink, vxdataLink}};
    const fs::path smallDat = fs::path(small.path()) / "DAT";
    fs::create_directories(smallDat);
    fs::remove_all(datLink);
    fs::create_directory_symlink(smallDat, datLink);
    installIndexFiles(getProgramFolder());
    const std::string full = "次のフォルダのファイルシステムに空きがありません:\n　" + getDatFolder() + "\n";

    // With the program's own files: one page left holds a kept copy, and then
    // no file; each kept copy goes again with its file not replaced.
    ASSERT_TRUE(small.fillLeaving(4096));
    const SpeedIdxTakeover kept = migrateSpeedIdxFiles(folder);
    EXPECT_FALSE(kept.changed());
    EXPECT_EQ(kept.report, "コピーに失敗したファイル:\n" + std::string(kAllSevenLabels) + full);
    EXPECT_EQ(kept.keptFolder, "");
    EXPECT_FALSE(fs::exists(keptFolder()));
    for (const char* name : kIndexFiles) EXPECT_EQ(readFile(datFile(name)), own[name]) << name;
    small.unfill();

    // No room for the kept copies.
    small.fill();
    const SpeedIdxTakeover noCopy = migrateSpeedIdxFiles(folder);
    EXPECT_FALSE(noCopy.changed());
    EXPECT_EQ(noCopy.report, std::string(kNotKept) + kAllSevenLabels +
                                 "次のフォルダのファイルシステムに空きがありません:\n　" + keptFolder() + "\n");
    EXPECT_FALSE(fs::exists(keptFolder()));
    small.unfill();

    // Archives.
    const fs::path vxdata = fs::path(small.path()) / "VXDATA";
    fs::create_directories(vxdata);
    fs::remove_all(vxdataLink);
    fs::create_directory_symlink(vxdata, vxdataLink);
    small.fill();
    std::string archives;
    EXPECT_FALSE(migrateVuxArchives(folder, archives));
    EXPECT_EQ(archives, "VUXコメントファイルをケルヴォ2005のバックアップから移行できませんでした。\n\n"
                        "コピーできなかったファイル(1個):\nVX3_LB123456.LZH (フォルダ " + getVxdataFolder() +
                        " のファイルシステムに空きがありません)");
    small.unfill();
}

// Archives that are no files are refused unopened, never waited on: a
// named pipe (whose open would wait for a writer), a link to a device, a
// folder, a link to nothing. Each is named with the reason in words, and
// the archive beside them is still copied and offered for the import.
TEST_F(MigrationTest, ArchivesThatAreNoFilesAreRefusedWithoutWaitingAndNamed)
{
    predecessor::writeInstallation(folder);
    const fs::path backup = fs::path(folder) / "VxData/Backup";
    const std::string pipe = (backup / "VX3_LB123457.LZH").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink("/dev/null", backup / "vx3_lb123458.lzh");
    fs::create_directory(backup / "vx3_lb123459.lzh");
    fs::create_symlink(backup / "gone", backup / "vx3_lb123460.lzh");
    std::string report;
    bool offered = false;
    EXPECT_TRUE(endsWithoutWaitingOn(pipe, [&] { offered = migrateVuxArchives(folder, report); }));
    EXPECT_TRUE(offered);
    EXPECT_EQ(report, "1個のVUXコメントファイルをケルヴォ2005のバックアップから移行しました。\n"
                      "コピーできなかったファイル(4個):\n"
                      "VX3_LB123457.LZH (読み込めません: ファイルではなく名前付きパイプです)\n"
                      "vx3_lb123458.lzh (読み込めません: ファイルではなくデバイスです)\n"
                      "vx3_lb123459.lzh (読み込めません: ファイルではなくフォルダです)\n"
                      "vx3_lb123460.lzh (読み込めません: ファイルがありません)\n\n"
                      "続けてデータの読み込みを行います。");
    const fs::path vxdata = getVxdataFolder();
    EXPECT_EQ(readFile((vxdata / "vx3_lb123456.lzh").string()), "archive lb");
    for (const char* name : {"vx3_lb123457.lzh", "vx3_lb123458.lzh", "vx3_lb123459.lzh", "vx3_lb123460.lzh"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(vxdata / name))) << name;
}

TEST_F(MigrationTest, OnlyArchivesOfTheVx3FormAreCopiedInAnyCase)
{
    predecessor::writeInstallation(folder);
    const fs::path vxdata = getVxdataFolder();
    std::string report;
    EXPECT_TRUE(migrateVuxArchives(folder, report));
    EXPECT_EQ(report, "1個のVUXコメントファイルをケルヴォ2005のバックアップから移行しました。\n続けてデータの読み込みを行います。");
    EXPECT_EQ(readFile((vxdata / "vx3_lb123456.lzh").string()), "archive lb");
    EXPECT_FALSE(fs::exists(vxdata / "vx3_xb123456.lzh"));

    fs::remove(fs::path(folder) / "VxData/Backup/VX3_LB123456.LZH");
    EXPECT_FALSE(migrateVuxArchives(folder, report));
    const std::string none =
        "移行の対象となるファイルが見つかりませんでした。\n"
        "移行できるVUXコメントデータは、ケルヴォ2005フォルダの中の VXDATA\\BACKUP にある「vx3形式」のファイルのみです。";
    EXPECT_EQ(report, none);
    fs::remove_all(fs::path(folder) / "VxData");
    EXPECT_FALSE(migrateVuxArchives(folder, report));
    EXPECT_EQ(report, none);
}

// An archive is copied whatever its size (this one larger than any file
// the takeover reads whole); one that cannot be copied (a folder of its
// name stands in VXDATA) is named with the reason, and the others are
// still offered for the import.
TEST_F(MigrationTest, ArchivesOfAnySizeAreCopiedAndOneThatCannotBeIsNamed)
{
    predecessor::writeInstallation(folder);
    const std::string big = std::string(31 * 1024 * 1024, 'a') + "end";
    predecessor::writeFile(folder, "VxData/Backup/vx3_mb123457.lzh", big);
    const fs::path vxdata = getVxdataFolder();
    fs::remove_all(vxdata / "vx3_lb123456.lzh");
    fs::create_directories(vxdata / "vx3_lb123456.lzh" / "in the way");
    std::string report;
    EXPECT_TRUE(migrateVuxArchives(folder, report));
    EXPECT_EQ(report, "1個のVUXコメントファイルをケルヴォ2005のバックアップから移行しました。\n"
                      "コピーできなかったファイル(1個):\n"
                      "VX3_LB123456.LZH (フォルダ " + vxdata.string() + " に同じ名前のフォルダがあります)\n\n"
                      "続けてデータの読み込みを行います。");
    EXPECT_TRUE(readFile((vxdata / "vx3_mb123457.lzh").string()) == big);
    fs::remove_all(vxdata / "vx3_lb123456.lzh");
    fs::remove(vxdata / "vx3_mb123457.lzh");
}
