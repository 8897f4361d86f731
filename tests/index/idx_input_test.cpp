/*
 * Tests the import of track-index files (BB*.bab) and standard-time inputs (KT*.zip, KM*.kjn) into
 * the DAT-folder tables. Each fixture test installs the fixture DAT files, loads them, and records
 * the bytes of five table files so later checks can tell whether an import rewrote them. A test
 * writes input files, queues a Yes answer in testMessages (an empty queue answers No), and runs
 * the import command. It then checks the notices shown, the tables in memory, the rewritten table
 * files, and which inputs moved to the backup folder. Parser tests call the readers directly on
 * text built in place.
 */
#include "idx_input.h"
#include "index_test_util.h"
#include "text_convert.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using idxtest::listing;
using idxtest::writeText;

namespace {

// Full paths inside the DAT folder and its backup folder, so tests can name files by bare name.
std::string dat(const std::string& name) { return (fs::path(getDatFolder()) / name).string(); }
std::string backup(const std::string& name) { return (fs::path(getDatBackupFolder()) / name).string(); }

// A BB*.bab line: yymmdd + course, turf, dirt, flag, twelve races.
std::string babLine(const char* key8, int siba, int dirt)
{
    // Turf and dirt are each printed right-aligned in four characters, followed by a '0' flag. For
    // example, babLine("19061505", -7, 2) gives "19061505  -7   20" followed by twelve " 999" and
    // CR LF. This is the same text the import later writes with the century prefixed, as checked
    // in TrackIndexFilesCreatedLaterWin.
    std::string l = key8;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%4d%4d0", siba, dirt);
    l += buf;
    for (int i = 0; i < 12; ++i) l += " 999";
    return l + "\r\n";
}

// Returns (seconds, nanoseconds) so two stamps compare lexicographically. Creation time is used
// when statx reports it, and modification time otherwise.
std::pair<int64_t, uint32_t> stamp(const std::string& path)
{
    struct statx st {};
    ::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &st);
    if (st.stx_mask & STATX_BTIME) return {st.stx_btime.tv_sec, st.stx_btime.tv_nsec};
    return {st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec};
}

// Writes `path` so that it counts as created after `older`.
void writeNewer(const std::string& path, const std::string& text, const std::string& older)
{
    // The file is removed before each write so it is created anew and gets a fresh creation time.
    // The loop repeats until the clock has moved past `older`, because a coarse timestamp can
    // equal the earlier file's.
    do {
        fs::remove(path);
        writeText(path, text);
    } while (stamp(path) <= stamp(older));
}

// Keeps a snapshot of the five table files taken right after the fixture load, so a test can check
// that a refused or failed import left them byte for byte as they were.
class IdxInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        idxtest::installFixtureDat();
        ASSERT_TRUE(loadSpeedIdxFiles());
        for (const char* f : {"QelKijun.dat", "QelBaba.dat", "QelClass.dat", "QelKyori.dat", "QelPace.dat"})
            before_[f] = readFile(dat(f));
    }
    void TearDown() override { idxtest::clearDat(); }
    // Only meaningful for the five snapshotted names; for any other name operator[] inserts an
    // empty string and the comparison is made against that.
    bool unchanged(const char* f) { return readFile(dat(f)) == before_[f]; }
    std::map<std::string, std::string> before_;
};

// ---------------------------------------------------------------- track-index inputs

TEST_F(IdxInputTest, TrackIndexFilesCreatedLaterWin)
{
    // The same key 19061505 appears in both files; bb_a.BAB is written second with a later stamp,
    // so its values are expected to replace BB_z's.
    writeText(dat("BB_z.bab"), babLine("19061505", -3, 1));
    writeNewer(dat("bb_a.BAB"), babLine("19061505", -7, 2) + babLine("19061605", 5, 6), dat("BB_z.bab"));
    writeText(dat("BB x.bab"), babLine("19061705", 1, 1));  // not a track-index file name
    // The lower-case name with an upper-case extension is still found, and the later-created file
    // comes second.
    EXPECT_EQ(enumerateBabaIdxInputFiles(), (std::vector<std::string>{"BB_z.bab", "bb_a.BAB"}));

    // One queued Yes answers the confirmation prompt; the count in that prompt is 2, since "BB
    // x.bab" is not counted.
    testMessages().answers.push_back(true);
    ReadBabaIdxInputFiles();
    ASSERT_EQ(testMessages().notices.size(), 2u);
    EXPECT_EQ(testMessages().notices[0], u8("2個の馬場指数ファイルが見つかりました。読み込みを実行しますか？"));
    EXPECT_EQ(testMessages().notices[1], u8("馬場指数ファイルの読み込みを完了しました。"));

    // -7 comes from bb_a.BAB, not -3 from BB_z.bab; the second argument picks turf (true) or dirt
    // (false).
    EXPECT_EQ(getBabaIdx("201906150511", true), -7);
    EXPECT_EQ(getBabaIdx("201906160511", false), 6);
    const std::string file = readFile(dat("QelBaba.dat"));
    // The 0616 record is the first line of the rewritten QelBaba.dat, ahead of the 0615 one
    // checked below.
    EXPECT_EQ(file.substr(0, 69), "2019061605   5   60 999 999 999 999 999 999 999 999 999 999 999 999\r\n");
    EXPECT_NE(file.find("2019061505  -7   20"), std::string::npos);
    // Both read inputs moved to the backup folder; the non-matching name stays in the DAT folder.
    EXPECT_EQ(listing(getDatBackupFolder()), (std::set<std::string>{"BB_z.bab", "bb_a.BAB"}));
    EXPECT_TRUE(fs::exists(dat("BB x.bab")));
}

TEST_F(IdxInputTest, TrackIndexAnswerNoChangesNothing)
{
    writeText(dat("BB1906.bab"), babLine("19061505", -3, 1));
    ReadBabaIdxInputFiles();  // no answer queued: No
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_TRUE(unchanged("QelBaba.dat"));
    EXPECT_TRUE(fs::exists(dat("BB1906.bab")));
    // -9999 is what the lookup gives for a key that was not loaded.
    EXPECT_EQ(getBabaIdx("201906150511", true), -9999);
}

TEST_F(IdxInputTest, TrackIndexFailuresStayAndAreNamed)
{
    writeText(dat("BB_good.bab"), babLine("19061505", -3, 1));
    writeText(dat("BB_bad.bab"), "not a track index\r\n");
    testMessages().answers.push_back(true);
    ReadBabaIdxInputFiles();
    const wxString msg = testMessages().notices.back();
    EXPECT_TRUE(msg.StartsWith(u8("馬場指数ファイルの読み込みを完了しました。")));
    EXPECT_TRUE(msg.Contains(u8("DATフォルダに残しています")));
    EXPECT_TRUE(msg.Contains(u8("BB_bad.bab: 馬場指数ファイルの読み込みに失敗しました。")));
    // The completion notice names only files that failed.
    EXPECT_FALSE(msg.Contains("BB_good"));
    EXPECT_TRUE(fs::exists(dat("BB_bad.bab")));
    EXPECT_TRUE(fs::exists(backup("BB_good.bab")));
    // The readable file was still applied despite its neighbour failing.
    EXPECT_EQ(getBabaIdx("201906150511", true), -3);

    // Nothing readable: nothing written, nothing moved.
    testMessages().clear();
    const std::string written = readFile(dat("QelBaba.dat"));
    testMessages().answers.push_back(true);
    ReadBabaIdxInputFiles();
    EXPECT_TRUE(testMessages().notices.back().StartsWith(u8("馬場指数ファイルの読み込みに失敗しました。")));
    EXPECT_EQ(readFile(dat("QelBaba.dat")), written);
}

TEST_F(IdxInputTest, TrackIndexWriteFailureKeepsInputsAndTables)
{
    writeText(dat("BB1906.bab"), babLine("19061505", -3, 1));
    fs::remove(dat("QelBaba.dat"));
    // A directory in place of the table file makes writing it fail.
    fs::create_directory(dat("QelBaba.dat"));
    testMessages().answers.push_back(true);
    ReadBabaIdxInputFiles();
    EXPECT_EQ(testMessages().notices.back(), u8("馬場指数ファイルの書き出しに失敗しました。"));
    EXPECT_TRUE(fs::exists(dat("BB1906.bab")));
    // After a failed write the in-memory table keeps its old content and the input stays for a
    // later try.
    EXPECT_EQ(getBabaIdx("201906150511", true), -9999);
    fs::remove(dat("QelBaba.dat"));
}

TEST_F(IdxInputTest, NoTrackIndexFile)
{
    // The table file is there; the command looks for input files beside it and names them.
    writeText(dat("QelBaba.dat"), "");
    ReadBabaIdxInputFiles();
    ASSERT_EQ(testMessages().notices.size(), 1u);
    // The notice lists the full DAT-folder path of the pattern that was searched.
    EXPECT_EQ(testMessages().notices[0],
              u8("馬場指数ファイルが見つかりませんでした\n\n探したファイル:\n" + dat("BB*.bab")));
    fs::remove(dat("QelBaba.dat"));
}

TEST(IdxInputParsers, TrackIndexKeysGetTheirCentury)
{
    // Two-digit years 80 to 99 map to 19xx and 00 to 79 map to 20xx; the pairs 80 and 79 mark the
    // boundary.
    const std::pair<const char*, const char*> cases[] = {
        {"99010105", "1999010105"}, {"23010105", "2023010105"}, {"80010105", "1980010105"}, {"79010105", "2079010105"}};
    for (const auto& [key, full] : cases) {
        BabaIdxTable t;
        ASSERT_TRUE(parseBabaIdxInputFile(babLine(key, 1, 2), t)) << key;
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].key, full);
    }
    BabaIdxTable t;
    // Empty text fails, and so does a line whose key is one character short.
    EXPECT_FALSE(parseBabaIdxInputFile("", t));
    EXPECT_FALSE(parseBabaIdxInputFile(babLine("2301010", 1, 2), t));
}

TEST(IdxInputParsers, StandardTimeInputLines)
{
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        size_t records;  // stored at course 05
    };
    // Lines must end in CR LF. A blank line stops the read with failure but keeps records read
    // before it. Missing CR LF on the last line is accepted. A bad month, a record before its date
    // or course line, surface 2, or trailing blanks each fail.
    const Case cases[] = {
        {"CR LF", "#190601000\r\n@05\r\n01600013600350\r\n11600013700370\r\n", true, 2},
        {"LF only: the course line is not one", "#190601000\n@05\n01600013600350\n", false, 0},
        {"blank line in the middle", "#190601000\r\n@05\r\n01600013600350\r\n\r\n11600013700370\r\n", false, 1},
        {"no line end at the end", "#190601000\r\n@05\r\n01600013600350", true, 1},
        {"invalid date", "#191301000\r\n@05\r\n01600013600350\r\n", false, 0},
        {"entry before the date", "@05\r\n01600013600350\r\n", false, 0},
        {"entry before the course", "#190601000\r\n01600013600350\r\n", false, 0},
        {"surface 2", "#190601000\r\n@05\r\n21600013600350\r\n", false, 0},
        {"trailing blanks", "#190601000\r\n@05\r\n01600013600350                                    \r\n", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KijunTimeTable t;
        EXPECT_EQ(readKTInputFile(c.text, t), c.ok);
        size_t n = 0;
        // Counts records over all periods of course 05; operator[] yields an empty list when the
        // course was never read, giving 0.
        for (const KijunTimePeriod& p : t["05"]) n += p.records.size();
        EXPECT_EQ(n, c.records);
    }
    KijunTimeTable t;
    // Two date lines under one course make two periods; the 79 date is read as 2079.
    ASSERT_TRUE(readKTInputFile("#790601000\r\n@06\r\n01600013600350\r\n#800101000\r\n01600013500350\r\n", t));
    ASSERT_EQ(t["06"].size(), 2u);
    // Periods are held in ascending start order, so the 1980 period comes first even though it was
    // read second.
    EXPECT_EQ(t["06"][0].start, IBPP::Date(1980, 1, 1));
    EXPECT_EQ(t["06"][1].start, IBPP::Date(2079, 6, 1));
    EXPECT_EQ(t["06"][1].records[0].time, 960);
}

// ---------------------------------------------------------------- standard-time inputs

const char* const kKm1 = "#200105000\r\n@05\r\n01600014600355\r\n";  // 05: a 2020 period, 1:46.0
// Course 08 is absent from the fixture tables, so it is added as a new course.
const char* const kKm2 = "#200105000\r\n@08\r\n11800023000380\r\n";  // 08: a new course, 2:30.0

// The archive holds a KM file, a BB file, a class file with an upper-case name, a distance file
// inside a folder, an entry whose path climbs out of the folder, and an unrelated text file.
void writeArchive()
{
    // Twelve rows of seven values: a first row of 111s and eleven rows 1 to 7, checked at [0][0]
    // and [11][6].
    std::string classFile = " 111 111 111 111 111 111 111\r\n";
    for (int i = 0; i < 11; ++i) classFile += "   1   2   3   4   5   6   7\r\n";
    writeZip(dat("KT2001.zip"), {
                                    {"KM20-1.kjn", "#200105000\r\n@05\r\n01400011500340\r\n"},
                                    {"BB2001.bab", babLine("20010505", -6, -1)},
                                    {"QELCLASS.DAT", classFile},
                                    {"sub/qelkyori.dat", "160099\r\n"},
                                    {"../QelPace.dat", "1600 50 50\r\n"},
                                    {"readme.txt", "hello"},
                                });
}

TEST_F(IdxInputTest, StandardTimeAnswerNoChangesNothing)
{
    writeArchive();
    writeText(dat("KM20-1.kjn"), kKm1);
    writeText(dat("km20-2.KJN"), kKm2);
    importKijunTimeInputFiles();
    ASSERT_EQ(testMessages().notices.size(), 1u);
    // Counts show the archive and both KM files, the upper-case .KJN included; no BB count appears
    // because no loose .bab file exists.
    EXPECT_EQ(testMessages().notices[0],
              u8("基準タイムファイル(Zip) 1個、基準タイムファイル 2個の読み込みを実行します。よろしいですか？"));
    for (const char* f : {"QelKijun.dat", "QelBaba.dat", "QelClass.dat", "QelKyori.dat", "QelPace.dat"})
        EXPECT_TRUE(unchanged(f)) << f;
    // 40 is the fixture's class value, still in memory because the import was refused.
    EXPECT_EQ((*currentIdxTables().classIdx)[0][0], 40);
    EXPECT_EQ(currentIdxTables().kijun->count("08"), 0u);
    EXPECT_EQ(listing(getDatBackupFolder()), std::set<std::string>{});
}

TEST_F(IdxInputTest, StandardTimeYesMergesWritesAndMoves)
{
    writeArchive();
    writeText(dat("KM20-1.kjn"), kKm1);
    writeText(dat("km20-2.KJN"), kKm2);
    // A loose BB file is picked up by the standard-time command too, and is counted in its prompt.
    writeText(dat("BB2002.bab"), babLine("20010605", 4, 4));
    testMessages().answers.push_back(true);
    importKijunTimeInputFiles();
    ASSERT_EQ(testMessages().notices.size(), 2u);
    EXPECT_EQ(testMessages().notices[0], u8("基準タイムファイル(Zip) 1個、基準タイムファイル 2個、馬場指数ファイル "
                                           "1個の読み込みを実行します。よろしいですか？"));
    EXPECT_EQ(testMessages().notices[1], u8("基準タイムファイルの読み込みが完了しました"));

    // Tables in memory.
    EXPECT_EQ(getKijunTime("202006010501", true, 1600, false).time, 1060);  // the new 2020 period
    EXPECT_EQ(getKijunTime("202006010501", true, 1400, false).time, 750);   // from the archive
    EXPECT_EQ(getKijunTime("201906010501", true, 1600, false).time, 960);   // the 2019 period stays
    EXPECT_EQ(getKijunTime("202006010801", false, 1800, false).time, 1500); // a course without a 1900 period
    // -6 comes from the BB file inside the archive; 4 comes from the loose BB2002.bab.
    EXPECT_EQ(getBabaIdx("202001050511", true), -6);
    EXPECT_EQ(getBabaIdx("202001060511", true), 4);
    EXPECT_EQ((*currentIdxTables().classIdx)[0][0], 111);
    EXPECT_EQ((*currentIdxTables().classIdx)[11][6], 7);

    // Files: canonical names only, what the writers write, nothing else.
    EXPECT_EQ(listing(getDatFolder()),
              (std::set<std::string>{"BACKUP", "QelBaba.dat", "QelClass.dat", "QelKijun.dat", "QelKyori.dat",
                                     "QelLevel.dat", "QelPace.dat", "QelSlow.dat"}));
    // Written tables equal what the formatters produce from the merged tables in memory.
    EXPECT_EQ(readFile(dat("QelClass.dat")), formatQelClassData(*currentIdxTables().classIdx));
    EXPECT_EQ(readFile(dat("QelKijun.dat")), formatQelKijunData(*currentIdxTables().kijun));
    // The new course 08 is written to QelKijun.dat.
    EXPECT_NE(readFile(dat("QelKijun.dat")).find("@080000000020200105\r\n"), std::string::npos);
    EXPECT_TRUE(unchanged("QelKyori.dat"));  // entries with folders are not used
    // The entry whose path leaves the folder is not used either.
    EXPECT_TRUE(unchanged("QelPace.dat"));
    // The archive moves whole, beside the three loose inputs it was imported with.
    EXPECT_EQ(listing(getDatBackupFolder()),
              (std::set<std::string>{"KT2001.zip", "KM20-1.kjn", "km20-2.KJN", "BB2002.bab"}));

    // Read back as at the next start.
    resetIdxTables();
    ASSERT_TRUE(loadSpeedIdxFiles());
    EXPECT_EQ(getKijunTime("202006010801", false, 1800, false).time, 1500);
    EXPECT_EQ(getKijunTime("201906010801", false, 1800, false).time, 1500);  // its only period
}

TEST_F(IdxInputTest, StandardTimeFailuresStay)
{
    writeText(dat("KM20-1.kjn"), kKm1);
    writeText(dat("KM20-3.kjn"), "#200105000\n@05\n01600014600355\n");  // LF only
    writeZip(dat("KT_empty.zip"), {{"readme.txt", "nothing for us"}});
    writeText(dat("KT_broken.zip"), "PK but not really");
    // A single archive entry of 30000001 bytes, to trigger the size check.
    writeZip(dat("KT_big.zip"), {{"KM20-9.kjn", std::string(30000001, '0')}});
    testMessages().answers.push_back(true);
    importKijunTimeInputFiles();
    const wxString msg = testMessages().notices.back();
    EXPECT_TRUE(msg.StartsWith(u8("基準タイムファイルの読み込みが完了しました")));
    EXPECT_TRUE(msg.Contains(u8("KM20-3.kjn: 基準タイムファイルの読み込みに失敗しました。")));
    EXPECT_TRUE(msg.Contains("KT_empty.zip: "));
    EXPECT_TRUE(msg.Contains("KT_broken.zip: "));
    EXPECT_TRUE(msg.Contains(u8("KT_big.zip: KM20-9.kjn が大きすぎます")));
    // Each failed input stays in the DAT folder.
    for (const char* f : {"KM20-3.kjn", "KT_empty.zip", "KT_broken.zip", "KT_big.zip"}) EXPECT_TRUE(fs::exists(dat(f))) << f;
    // Only the one readable KM file moved to backup.
    EXPECT_EQ(listing(getDatBackupFolder()), std::set<std::string>{"KM20-1.kjn"});
    // The readable file's 2020 period is applied although other inputs failed.
    EXPECT_EQ(getKijunTime("202006010501", true, 1600, false).time, 1060);
}

TEST_F(IdxInputTest, StandardTimeNeedsAnArchiveOrKmFile)
{
    writeText(dat("BB2002.bab"), babLine("20010605", 4, 4));
    // Without an archive or a KM file the command stops after the not-found notice; the BB file is
    // neither counted nor read.
    importKijunTimeInputFiles();
    ASSERT_EQ(testMessages().notices.size(), 1u);
    EXPECT_EQ(testMessages().notices[0], u8("基準タイムファイルが見つかりませんでした。\n\n探したファイル:\n" +
                                            dat("KT*.zip") + "\n" + dat("KM*.kjn")));
    EXPECT_TRUE(fs::exists(dat("BB2002.bab")));
}

}  // namespace
