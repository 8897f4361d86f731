#include "idx_files.h"
#include "index_test_util.h"
#include "sample_index_files.h"
#include "sample_world.h"
#include "speed_idx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <unistd.h>

namespace fs = std::filesystem;
using idxtest::installFixtureDat;
using idxtest::listing;
using idxtest::writeText;

namespace {

const char* const kFiles[] = {"QelKijun.dat", "QelBaba.dat",  "QelClass.dat", "QelLevel.dat",
                              "QelSlow.dat",  "QelKyori.dat", "QelPace.dat"};

std::string dat(const std::string& name) { return (fs::path(getDatFolder()) / name).string(); }


class IdxFilesTest : public ::testing::Test {
protected:
    void SetUp() override { installFixtureDat(); }
    void TearDown() override
    {
        idxtest::clearDat();
        testMessages().clear();
    }
};

TEST_F(IdxFilesTest, FixtureLoadsAndLooksUp)
{
    ASSERT_TRUE(loadSpeedIdxFiles());
    EXPECT_TRUE(testMessages().notices.empty());

    EXPECT_EQ(getKijunTime("201905310505", true, 1600, false).time, 940);  // the 1900 period
    EXPECT_EQ(getKijunTime("201906010501", true, 1600, false).time, 960);  // the 2019 period
    EXPECT_EQ(getKijunTime("201906010501", true, 2000, false).time, 1200); // only the outer course
    EXPECT_EQ(getKijunTime("201905310501", true, 2000, true).time, -9999); // "00000000" in 1900
    EXPECT_EQ(getKijunTime("198001010901", true, 1200, false).time, 710);  // one period
    EXPECT_EQ(getKijunTime("201906010501", false, 1600, false).last3f, 372);

    EXPECT_EQ(getBabaIdx("201906080511", true), -5);
    EXPECT_EQ(getBabaIdx("201906010501", true), -9999);  // provisional day
    EXPECT_EQ(getBabaIdx("201906010503", false), 2);
    EXPECT_EQ(getBabaIdx("201905310505", true), -8);
    EXPECT_EQ(getBabaIdx("201905310506", false), 4);

    const IdxTables t = currentIdxTables();
    EXPECT_EQ((*t.classIdx)[0][1], 50);
    EXPECT_EQ((*t.classIdx)[11][0], -13);
    EXPECT_EQ((*t.level)[7][3], 82);
    EXPECT_EQ((*t.slowPace)[1][6], 999);
    EXPECT_EQ(t.kyori->at(1600), 12);
    EXPECT_EQ(t.kyori->at(2400), 100);  // 10.0 reads back whole
    EXPECT_EQ(t.stdPace->at(1600).siba, -4);
    EXPECT_EQ(t.stdPace->at(2000).dirt, 999);
}

TEST_F(IdxFilesTest, WritersReproduceTheFilesAndLeaveNoTemporaryFile)
{
    std::map<std::string, std::string> original;
    for (const char* f : kFiles) original[f] = readFile(dat(f));
    ASSERT_TRUE(loadSpeedIdxFiles());
    for (const char* f : kFiles) fs::remove(dat(f));

    EXPECT_TRUE(writeQelKijunFile());
    EXPECT_TRUE(writeQelBabaFile());
    EXPECT_TRUE(writeQelClassFile());
    EXPECT_TRUE(writeQelLevelFile());
    EXPECT_TRUE(writeQelSlowFile());
    EXPECT_TRUE(writeQelKyoriFile());
    EXPECT_TRUE(writeQelPaceFile());
    for (const char* f : kFiles) EXPECT_EQ(readFile(dat(f)), original[f]) << f;

    std::set<std::string> expected(std::begin(kFiles), std::end(kFiles));
    expected.insert("BACKUP");
    EXPECT_EQ(listing(getDatFolder()), expected);

    // Two saves within one second both succeed.
    EXPECT_TRUE(writeQelClassFile());
    EXPECT_TRUE(writeQelClassFile());
    EXPECT_EQ(listing(getDatFolder()), expected);
}

// What writers killed before their commit left beside the files goes; the
// temporary file of a writer that still runs stays, and so do other names.
TEST_F(IdxFilesTest, TemporaryFilesOfGoneWritersAreRemoved)
{
    IdxFileBatch writing;
    ASSERT_TRUE(writing.stage(dat("QelKijun.dat"), "@05\r\n"));
    std::set<std::string> files(std::begin(kFiles), std::end(kFiles));
    files.insert("BACKUP");
    std::set<std::string> temps = listing(getDatFolder());
    for (const std::string& f : files) temps.erase(f);
    ASSERT_EQ(temps.size(), 1u);
    const std::string live = *temps.begin();
    const std::string mine = ".part." + std::to_string(getpid());
    ASSERT_EQ(live.rfind("QelKijun.dat.", 0), 0u) << live;
    ASSERT_EQ(live.substr(live.size() - mine.size()), mine) << live;

    const int gone = startProcess({"/bin/true"});
    ASSERT_EQ(waitProcess(gone), 0);
    const std::string dead = ".part." + std::to_string(gone);
    const std::string left[] = {live.substr(0, live.size() - mine.size()) + dead, "QelBaba.dat.0-7" + dead};
    const std::string others[] = {"QelKijun.dat.x-7" + dead, "QelKijun.dat.0" + dead, "QelKijun.dat.bak",
                                  "QelKijun.dat.0-7" + dead + ".txt", "Notes.dat.0-7" + dead};
    for (const std::string& name : left) writeText(dat(name), "half");
    for (const std::string& name : others) writeText(dat(name), "kept");
    fs::create_directory(dat("QelPace.dat.0-7" + dead));  // no file a writer makes

    EXPECT_EQ(removeLeftoverTempFiles(getDatFolder(), {"QelKijun.dat", "QelBaba.dat", "QelPace.dat"}), 2u);
    std::set<std::string> expected = files;
    expected.insert(live);
    expected.insert(std::begin(others), std::end(others));
    expected.insert("QelPace.dat.0-7" + dead);
    EXPECT_EQ(listing(getDatFolder()), expected);
}

// A batch replaces all of its files or none: a file that cannot be replaced
// (a folder in its place, a temporary file gone before the commit) leaves
// every file as it was, new ones included, and nothing beside them.
TEST_F(IdxFilesTest, ABatchThatCannotReplaceOneOfItsFilesReplacesNone)
{
    struct Case {
        const char* name;
        std::function<void()> spoil;  // after staging QelKijun, QelClass, QelPace and QelSlow
        const char* named;            // in the error
    };
    const Case cases[] = {
        {"a folder in the place of the second", [] {
             fs::remove(dat("QelClass.dat"));
             fs::create_directory(dat("QelClass.dat"));
             writeText(dat("QelClass.dat") + "/inside", "x");
         }, "QelClass.dat"},
        {"the third's temporary file gone: the first two were renamed", [] {
             for (const std::string& f : listing(getDatFolder()))
                 if (f.rfind("QelPace.dat.", 0) == 0) fs::remove(dat(f));
         }, "QelPace.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installFixtureDat();
        fs::remove(dat("QelSlow.dat"));  // a file the batch makes anew
        std::map<std::string, std::string> before;
        for (const char* f : kFiles)
            if (fs::is_regular_file(dat(f))) before[f] = readFile(dat(f));
        const std::set<std::string> names = listing(getDatFolder());
        IdxFileBatch batch;
        for (const char* f : {"QelKijun.dat", "QelClass.dat", "QelPace.dat", "QelSlow.dat"})
            ASSERT_TRUE(batch.stage(dat(f), std::string("new ") + f));
        c.spoil();
        const std::set<std::string> spoiled = listing(getDatFolder());
        EXPECT_FALSE(batch.commit());
        EXPECT_NE(batch.error().find(c.named), std::string::npos) << batch.error();
        for (const auto& [f, text] : before)
            if (fs::is_regular_file(dat(f))) EXPECT_EQ(readFile(dat(f)), text) << f;
        EXPECT_FALSE(fs::exists(dat("QelSlow.dat")));
        std::set<std::string> expected;
        for (const std::string& f : spoiled)
            if (names.count(f) || f == "QelClass.dat") expected.insert(f);
        EXPECT_EQ(listing(getDatFolder()), expected);
        idxtest::clearDat();
    }
}

TEST_F(IdxFilesTest, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    ASSERT_TRUE(loadSpeedIdxFiles());
    fs::remove(dat("QelClass.dat"));
    fs::create_directory(dat("QelClass.dat"));  // nothing can be renamed over a folder
    EXPECT_FALSE(writeQelClassFile());
    EXPECT_TRUE(fs::is_directory(dat("QelClass.dat")));
    std::set<std::string> expected(std::begin(kFiles), std::end(kFiles));
    expected.insert("BACKUP");
    EXPECT_EQ(listing(getDatFolder()), expected);
}

TEST_F(IdxFilesTest, MissingStandardTimesLeaveTheOthersLoadedAndNoSpeedIndex)
{
    fs::remove(dat("QelKijun.dat"));
    writeText(dat("QelLevel.dat"), "  70  76\r\n");  // damaged
    EXPECT_FALSE(loadSpeedIdxFiles());
    ASSERT_EQ(testMessages().notices.size(), 1u);
    const wxString msg = testMessages().notices[0];
    EXPECT_TRUE(msg.Contains(wxString::FromUTF8("基準タイムファイルのオープンに失敗しました。")));
    EXPECT_TRUE(msg.Contains(wxString::FromUTF8("(" + dat("QelKijun.dat") + ")")));
    EXPECT_TRUE(msg.Contains(wxString::FromUTF8("レベル指数ファイルの読み込みに失敗しました。")));
    EXPECT_TRUE(msg.Contains("QelLevel.dat"));
    EXPECT_EQ(testMessages().captions[0], "Message");

    const IdxTables t = currentIdxTables();
    EXPECT_TRUE(t.kijun->empty());
    EXPECT_EQ((*t.level)[0][0], 0);
    EXPECT_EQ(t.baba->size(), 3u);
    EXPECT_EQ((*t.classIdx)[0][1], 50);
    EXPECT_EQ((*t.slowPace)[0][0], -5);
    EXPECT_EQ(t.kyori->size(), 5u);
    EXPECT_EQ(t.stdPace->size(), 3u);

    SpeedIdxResult r;
    calcSpeedIdx(r, idxtest::run("201906080511", 1, 1600, 955, 345, 560), IdxContext{t, IdxSettings{}});
    EXPECT_EQ(formatIdxValue(r.speedIdx), "---");
    EXPECT_EQ(formatIdxValue(r.agariIdx), "---");
}

TEST(IdxFileParsers, StandardTimeLines)
{
    struct Case {
        const char* name;
        std::string text;
        bool throws;
        int periods;    // of course 05
        int records;    // in its last period
    };
    const Case cases[] = {
        {"NUL reads as zero", std::string("@05\r\n016000134\0\0", 16) + "345\r\n", false, 1, 1},
        {"LF only", "@0520190601\n0160001340034513500350\n", false, 2, 1},
        {"groups beyond the periods", "@05\r\n016000134003451350035013600360\r\n", false, 1, 1},
        {"entry before a header", "016000134003451350035\r\n@05\r\n", false, 0, 0},
        {"no 1900 period", "@050000000020190601\r\n01600013500350\r\n", false, 1, 1},
        {"short last group of five digits", "@05\r\n01600013400\r\n", false, 1, 1},
        {"invalid date", "@0520191301\r\n", true, 0, 0},
        {"date cut short", "@05201906\r\n", true, 0, 0},
        {"zero date after the first", "@052019060100000000\r\n", true, 0, 0},
        {"group below four digits", "@05\r\n016000134\r\n", true, 0, 0},
        {"line too long", "@05" + std::string(1100, '1') + "\r\n", true, 0, 0},
        {"other lines skipped", "# comment\r\n@05\r\n21600013400345\r\n01600013400345\r\n", false, 1, 1},
        // Padding ends the text, as in the other files: no line of zeros, however long.
        {"NUL padding after the last line", "@05\r\n01600013400345\r\n" + std::string(700, '\0'), false, 1, 1},
        {"long NUL padding", "@05\r\n01600013400345\r\n" + std::string(2000, '\0'), false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KijunTimeTable t;
        if (c.throws) {
            EXPECT_THROW(parseQelKijunData(c.text, t), IdxFileError);
            continue;
        }
        parseQelKijunData(c.text, t);
        ASSERT_EQ(static_cast<int>(t["05"].size()), c.periods);
        if (c.periods > 0) {
            EXPECT_EQ(static_cast<int>(t["05"].back().records.size()), c.records);
        }
    }

    KijunTimeTable t;
    parseQelKijunData(std::string("@05\r\n016000134\0\0", 16) + "345\r\n", t);
    EXPECT_EQ(t["05"][0].records[0].time, 940);
    EXPECT_EQ(t["05"][0].records[0].last3f, 345);
    KijunTimeTable s;
    parseQelKijunData("@05\r\n01600013400\r\n", s);
    EXPECT_EQ(s["05"][0].records[0].last3f, 0);  // a shorter last field
}

TEST(IdxFileParsers, OtherFiles)
{
    BabaIdxTable baba;
    parseQelBabaData(std::string("2019060805  -5   30 999 999 999 999 999 999 999 999 999 999 999 999\r\r\n") +
                         "2019060805  -5   3 999\r\n" +                        // short: skipped
                         "2019060705  -5   30 999 999 999 999 999 999 999 999 999 999 999 999" + std::string(40, ' ') +
                         "\r\n" +                                               // too long: skipped
                         std::string("2019060605   1   20 999 999 999 999 999 999 999 999 999 999 999 999\0tail", 72),
                     baba);
    ASSERT_EQ(baba.size(), 2u);
    EXPECT_EQ(baba[1].siba, -5);
    EXPECT_EQ(baba[1].dirt, 3);
    BabaIdxTable cut;
    parseQelBabaData(std::string("2019060605   1   20 999 999 999 999 \0 999 999 999 999 999 999 999 999", 68), cut);
    EXPECT_TRUE(cut.empty());  // the text ends at the NUL

    KyoriIdxTable kyori{{1000, 10}};
    parseQelKyoriData("120011\r\n14001\r\n1600100\r\n18001234\r\nabc\r\n", kyori);
    EXPECT_EQ(kyori, (KyoriIdxTable{{1000, 10}, {1200, 11}, {1600, 100}}));

    StdPaceTable pace;
    parseQelPaceData("1600 -4 -2\r\n1800 -4\r\n2000 -5999\n", pace);
    ASSERT_EQ(pace.size(), 2u);
    EXPECT_EQ(pace[2000].distance, 2000);
    EXPECT_EQ(pace[2000].dirt, 999);

    const std::string slow = "  -5  -4  -3  -2  -1   0 999\r\n  -6  -5  -4  -3  -2  -1 999\r\nextra\r\n";
    EXPECT_EQ(parseQelSlowData(slow)[1][0], -6);
    EXPECT_THROW(parseQelSlowData("  -5  -4  -3  -2  -1   0 999\r\n"), IdxFileError);
    EXPECT_THROW(parseQelSlowData(" 1000  -4  -3  -2  -1   0 999\r\n  -6  -5  -4  -3  -2  -1 999\r\n"), IdxFileError);
    EXPECT_THROW(parseQelLevelData(""), IdxFileError);
}

// "%4d" writes -100 to -999 and 1000 to 9999 without the blank before them;
// the readers take such a field with its value, and still skip a line whose
// fields do not fill it.
TEST(IdxFileParsers, FourCharacterValuesWithoutTheirBlankRead)
{
    const std::string tail(" 999 999 999 999 999 999 999 999 999 999 999");
    struct Case {
        std::string line;
        bool read;
        int32_t siba, dirt, race1;
    };
    const Case cases[] = {
        {"2019060805-100   30 999" + tail, true, -100, 3, 999},
        {"2019060805  -5-9991 999" + tail, true, -5, -999, 999},
        {"2019060805  -5   301000" + tail, true, -5, 3, 1000},
        {"2019060805 -5    30 999" + tail, true, -5, 3, 999},  // blanks read as the C library reads them
        {"2019060805- 10   30 999" + tail, false, 0, 0, 0},
        {"2019060805 -100  30 999" + tail, false, 0, 0, 0},  // one character too many
        {"2019060805x100   30 999" + tail, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        BabaIdxTable baba;
        parseQelBabaData(c.line + "\r\n", baba);
        ASSERT_EQ(baba.size(), c.read ? 1u : 0u) << c.line;
        if (!c.read) continue;
        EXPECT_EQ(baba[0].siba, c.siba) << c.line;
        EXPECT_EQ(baba[0].dirt, c.dirt) << c.line;
        EXPECT_EQ(baba[0].race[0], c.race1) << c.line;
    }
    const std::string slow = "-100  -4  -3  -2  -1   01000\r\n  -6  -5  -4  -3  -2  -1 999\r\n";
    EXPECT_EQ(parseQelSlowData(slow)[0], (std::array<int32_t, 7>{-100, -4, -3, -2, -1, 0, 1000}));
}

TEST(IdxFileWriters, ValuesAFieldCannotHoldAreWrittenAsNoValue)
{
    // A four-character field holds -999 to 9999, the widest without its blank.
    ClassIdxTable c{};
    c[0] = {1000, -100, -99, 999, 10000, -1000, -9999};
    const std::string text = formatQelClassData(c);
    EXPECT_EQ(text.substr(0, 30), "1000-100 -99 999 999 999 999\r\n");
    EXPECT_EQ(parseQelClassData(text)[0], (std::array<int32_t, 7>{1000, -100, -99, 999, 999, 999, 999}));

    BabaIdxTable b(1);
    b[0].key = "2019060805";
    b[0].siba = -1500;
    b[0].dirt = 3;
    b[0].race[0] = 12000;
    EXPECT_EQ(formatQelBabaData(b).substr(0, 27), "2019060805 999   31 999 999");
    b[0].siba = -150;
    b[0].race[0] = 1200;
    EXPECT_EQ(formatQelBabaData(b).substr(0, 27), "2019060805-150   301200 999");

    StdPaceTable p{{1600, {0, -4, 5000}}, {12000, {12000, 1, 1}}};
    EXPECT_EQ(formatQelPaceData(p), "1600 -4999\r\n");  // the distance comes from the key

    KyoriIdxTable k{{1600, 100}, {1800, 5}, {2000, -3}};
    const std::string kt = formatQelKyoriData(k);
    EXPECT_EQ(kt, "1600100\r\n180005\r\n200000\r\n");
    KyoriIdxTable back;
    parseQelKyoriData(kt, back);
    EXPECT_EQ(back.at(1600), 100);
}

TEST(IdxFileWriters, StandardTimesReadBackTheSame)
{
    // Course 05: 1900 and 2019 periods, a turf 1600 record only in the
    // second; course 06 starts in 2020 (no 1900 period); course 07 has only
    // records the format cannot hold.
    KijunTimeTable t;
    addKijunTimeEntry(t, IBPP::Date(1900, 1, 1), "05", "1", "1200", "0", "1120", "0370");
    addKijunTimeEntry(t, IBPP::Date(2019, 6, 1), "05", "0", "1600", "0", "1350", "0350");
    addKijunTimeEntry(t, IBPP::Date(2019, 6, 1), "05", "1", "1200", "0", "1125", "0372");
    addKijunTimeEntry(t, IBPP::Date(2020, 1, 5), "06", "0", "1800", "1", "1480", "0345");
    addKijunTimeEntry(t, IBPP::Date(2021, 3, 1), "06", "0", "1800", "1", "1490", "0346");
    addKijunTimeEntry(t, IBPP::Date(1900, 1, 1), "07", "2", "1200", "0", "1120", "0370");

    const std::string text = formatQelKijunData(t);
    EXPECT_EQ(text,
              "@0520190601\r\n"
              "0160000000000013500350\r\n"
              "1120001120037011250372\r\n"
              "@06000000002020010520210301\r\n"
              "0180011480034514900346\r\n");

    KijunTimeTable back;
    parseQelKijunData(text, back);
    ASSERT_EQ(back["06"].size(), 2u);
    EXPECT_EQ(back["06"][0].start, IBPP::Date(2020, 1, 5));
    EXPECT_EQ(back["06"][1].records[0].time, 1090);
    EXPECT_EQ(back.count("07"), 0u);
    EXPECT_EQ(formatQelKijunData(back), text);
    // A race of 2020 at course 06 still uses the 2020 period, as before.
    IdxTables a, b;
    a.kijun = std::make_shared<const KijunTimeTable>(t);
    b.kijun = std::make_shared<const KijunTimeTable>(back);
    for (const char* rc : {"201901010601", "202006010601", "202106010601"})
        EXPECT_EQ(getKijunTime(a, rc, true, 1800, true).time, getKijunTime(b, rc, true, 1800, true).time) << rc;
}

}  // namespace

namespace {

std::string fixtureText(const std::string& name) { return readFile(idxtest::fixturePath("DAT/" + name)); }

}  // namespace

// What the writers write, and the files beside the tests, read whole; so do
// blank lines, an empty track-index file and a NUL-padded tail after a whole
// last line.
TEST(IdxFileWhole, FilesAsTheWritersLeaveThemReadWhole)
{
    for (const char* name : kFiles) EXPECT_EQ(idxFileFault(name, fixtureText(name)), "") << name;

    const jvgen::World world(idxtest::smallSampleWorld());
    const IdxTables t = jvgen::sampleIdxTables(world);
    const std::pair<const char*, std::string> written[] = {
        {"QelKijun.dat", formatQelKijunData(*t.kijun)}, {"QelBaba.dat", formatQelBabaData(*t.baba)},
        {"QelClass.dat", formatQelClassData(*t.classIdx)}, {"QelLevel.dat", formatQelLevelData(*t.level)},
        {"QelSlow.dat", formatQelSlowData(*t.slowPace)}, {"QelKyori.dat", formatQelKyoriData(*t.kyori)},
        {"QelPace.dat", formatQelPaceData(*t.stdPace)},
    };
    for (const auto& [name, text] : written) {
        EXPECT_GT(text.size(), 0u) << name;
        EXPECT_EQ(idxFileFault(name, text), "") << name;
    }
    EXPECT_EQ(idxFileFault("QelBaba.dat", fixtureText("QelBaba.dat") + "\r\n"), "");
    EXPECT_EQ(idxFileFault("QelPace.dat", fixtureText("QelPace.dat") + std::string(4, '\0')), "");
    EXPECT_EQ(idxFileFault("QelBaba.dat", fixtureText("QelBaba.dat") + std::string(512, '\0')), "");
    const std::string kijun = fixtureText("QelKijun.dat");
    const IdxFileCheck padded = checkIdxFile("QelKijun.dat", kijun + std::string(700, '\0'));
    EXPECT_EQ(padded.fault, "");
    EXPECT_EQ(padded.skippedCount, 0u);
    EXPECT_EQ(padded.content.words, idxFileContent("QelKijun.dat", kijun).words);
    // QelKijun.dat reads NULs as "0" where they stand for the digits of a line.
    EXPECT_EQ(idxFileFault("QelKijun.dat", std::string("@05\r\n016000134\0\0", 16) + "345\r\n"), "");
}

// Every cut of a file inside a line is noticed, whichever file: the half
// track-index file that the start reads without a message among them.
TEST(IdxFileWhole, EveryCutInsideALineIsNoticed)
{
    for (const char* name : kFiles) {
        const std::string whole = fixtureText(name);
        for (size_t size = 1; size < whole.size(); ++size) {
            if (whole[size - 1] == '\n') continue;  // a cut after a line end reads as a shorter file
            EXPECT_NE(idxFileFault(name, whole.substr(0, size)), "") << name << " cut at " << size;
        }
    }
    BabaIdxTable half;
    const std::string baba = fixtureText("QelBaba.dat");
    EXPECT_NO_THROW(parseQelBabaData(baba.substr(0, baba.size() / 2), half));  // the start's reader takes it
    EXPECT_EQ(idxFileFault("QelBaba.dat", baba.substr(0, baba.size() / 2)), "2行目の途中で切れています");
}

// A file that shows damage is refused, and the fault says where: a byte no
// writer writes, NUL bytes that more than NULs follow, a last line without
// its line end, a line the reader refuses the file for, rows of a fixed
// table missing or extra, nothing that reads.
TEST(IdxFileWhole, TheFaultSaysWhere)
{
    const std::string garbage("\377\376 garbage \000\001", 13);
    const std::string baba = fixtureText("QelBaba.dat");
    const std::string kijun = fixtureText("QelKijun.dat");
    // `size` bytes from `at` overwritten with NULs, as a crash leaves a block.
    const auto zeroed = [](std::string text, size_t at, size_t size) { return text.replace(at, size, size, '\0'); };
    const std::string klass = fixtureText("QelClass.dat");
    struct Case {
        const char* name;
        std::string text;
        const char* fault;
    };
    const Case cases[] = {
        {"QelClass.dat", garbage, "1行目に指数ファイルでは使われない文字があります"},
        {"QelBaba.dat", garbage, "1行目に指数ファイルでは使われない文字があります"},
        {"QelKijun.dat", garbage, "1行目に指数ファイルでは使われない文字があります"},
        {"QelBaba.dat", baba + "2019050105   1   20 999 999 999 999 999 999 999 999 999 999\t999 999\r\n",
         "4行目に指数ファイルでは使われない文字があります"},
        {"QelClass.dat", klass.substr(0, 4 * 30), "12行のうち4行しかありません"},
        {"QelClass.dat", klass + "  40  50  60  70  80  90 100\r\n", "12行のはずが13行あります"},
        {"QelSlow.dat", fixtureText("QelSlow.dat") + "extra\r\n\r\n", "2行のはずが3行あります"},
        {"QelLevel.dat", "  70  76\r\n", "1行目を読み込めません"},
        // NULs with more after them: a block zeroed in the middle of the file, which the reader would end at.
        {"QelBaba.dat", std::string(baba).insert(70, "\0", 1), "2行目からNULバイトで埋まった部分があり、その後ろにも続きがあります"},
        {"QelBaba.dat", std::string(baba).insert(69, std::string(512, '\0')),
         "2行目からNULバイトで埋まった部分があり、その後ろにも続きがあります"},
        {"QelKyori.dat", "120011\r\n140011\r\n" + std::string(512, '\0') + "160012\r\n",
         "3行目からNULバイトで埋まった部分があり、その後ろにも続きがあります"},
        {"QelKyori.dat", "120011\r\n" + std::string(512, '\0') + "\r\n", "2行目からNULバイトで埋まった部分があり、その後ろにも続きがあります"},
        {"QelKijun.dat", "016000134003451350035\r\n@05\r\n", "読み込める行がありません"},
        {"QelKijun.dat", "@05\r\n016000134\r\n", "2行目を読み込めません"},
        {"QelKijun.dat", "@0520190631\r\n016000134003451350035\r\n", "1行目を読み込めません"},
        {"QelKijun.dat", "@05\r\n01600013400345", "2行目の途中で切れています"},
        {"QelPace.dat", "1600 -4 -2\r\n1800 -4", "2行目の途中で切れています"},
        {"QelKyori.dat", "12001\r\nabc\r\n", "読み込める行がありません"},
        {"QELBABA.DAT", "", "中身がありません"},
        {"QelPace.dat", std::string(4, '\0') + "1600 -4 -2\r\n", "1行目からNULバイトで埋まった部分があり、その後ろにも続きがあります"},
        {"QelPace.dat", std::string(4, '\0'), "中身がありません"},
        // QelKijun.dat reads NULs as "0": a zeroed block shows as the line it leaves unreadable, its line
        // ends gone, whether it starts in an entry, in a header, or takes a single line end.
        {"QelKijun.dat", zeroed(kijun, 20, 60), "2行目からNULバイトで埋まった部分があり、その後ろにも続きがあります"},
        {"QelKijun.dat", zeroed(kijun, 5, 40), "1行目からNULバイトで埋まった部分があり、その後ろにも続きがあります"},
        {"QelKijun.dat", zeroed(kijun, 35, 2), "2行目からNULバイトで埋まった部分があり、その後ろにも続きがあります"},
        {"QelKijun.dat", zeroed(kijun, 36, 1), "2行目からNULバイトで埋まった部分があり、その後ろにも続きがあります"},
        // NULs from inside a line to the end: a cut, padded.
        {"QelKijun.dat", kijun.substr(0, 30) + std::string(100, '\0'), "2行目の途中で切れています"},
        {"Qel.dat", baba, "指数ファイルの名前ではありません"},
    };
    for (const Case& c : cases) {
        const IdxFileCheck check = checkIdxFile(c.name, c.text);
        EXPECT_EQ(check.fault, c.fault) << c.name << ": " << c.text;
        EXPECT_EQ(check.skippedCount, 0u) << c.name << ": " << c.text;
    }
}

// Lines that the reader passes over, or takes only in part, in a file that
// otherwise reads: the file reads, and the lines are named with what they
// held, the first ten of them.
TEST(IdxFileWhole, LinesTheReaderSkipsAreNamed)
{
    const std::string baba = fixtureText("QelBaba.dat");
    std::string manyBad;
    for (int i = 0; i < 12; ++i) manyBad += "1600x\r\n";
    struct Case {
        const char* name;
        std::string text;
        std::vector<IdxFileLine> skipped;
        size_t count;
    };
    const Case cases[] = {
        {"QelBaba.dat", "garbage\r\n" + baba, {{1, "garbage"}}, 1},
        {"QelBaba.dat", baba + "\r\n2019050105   1   20 999\r\n", {{5, "2019050105   1   20 999"}}, 1},
        {"QelKijun.dat", "@05\r\n016000134003451350035013600360\r\n", {{2, "016000134003451350035013600360"}}, 1},
        {"QelKijun.dat", "016000134003451350035\r\n@05\r\n01600013400345\r\n",
         {{1, "016000134003451350035"}}, 1},
        {"QelKyori.dat", "120011\r\n14001\r\n16001234\r\n", {{2, "14001"}, {3, "16001234"}}, 2},
        {"QelPace.dat", "1600 -4 -2\r\n1800-100 -2\r\n", {{2, "1800-100 -2"}}, 1},
        {"QelKyori.dat", "120011\r\n" + manyBad,
         std::vector<IdxFileLine>(kIdxSkippedNamed, IdxFileLine{0, "1600x"}), 12},
    };
    for (const Case& c : cases) {
        const IdxFileCheck check = checkIdxFile(c.name, c.text);
        EXPECT_EQ(check.fault, "") << c.name << ": " << c.text;
        EXPECT_EQ(check.skippedCount, c.count) << c.name << ": " << c.text;
        ASSERT_EQ(check.skipped.size(), c.skipped.size()) << c.name << ": " << c.text;
        for (size_t i = 0; i < c.skipped.size(); ++i) {
            if (c.skipped[i].number != 0) {
                EXPECT_EQ(check.skipped[i].number, c.skipped[i].number) << c.name;
            }
            EXPECT_EQ(check.skipped[i].text, c.skipped[i].text) << c.name;
        }
    }
    EXPECT_EQ(checkIdxFile("QelKyori.dat", "120011\r\n" + manyBad).skipped.back().number, 11u);
}

// What a file holds, in words, and whether it holds less than another:
// fewer entries or an earlier end, whatever its start. A file of fixed rows
// never holds less.
TEST(IdxFileWhole, AFileHoldsLessWithFewerEntriesOrAnEarlierEnd)
{
    const auto babaLine = [](const char* key) {
        return std::string(key) + "  -5   30 999 999 999 999 999 999 999 999 999 999 999 999\r\n";
    };
    const std::string baba = babaLine("2019060805") + babaLine("2019060105") + babaLine("2019053105");
    const std::string kijun = fixtureText("QelKijun.dat");
    struct Case {
        const char* name;
        std::string text;
        std::string current;
        const char* words;
        bool less;
    };
    const Case cases[] = {
        {"QelBaba.dat", baba, baba, "2019年5月31日〜2019年6月8日の馬場指数3件", false},
        {"QelBaba.dat", babaLine("2019060905") + babaLine("2019060805") + babaLine("2019060105"), baba,
         "2019年6月1日〜2019年6月9日の馬場指数3件", false},
        {"QelBaba.dat", babaLine("2019060905") + babaLine("2019060805"), baba,
         "2019年6月8日〜2019年6月9日の馬場指数2件", true},
        {"QelBaba.dat",
         babaLine("2019060705") + babaLine("2019060105") + babaLine("2019053105") + babaLine("2019050105"), baba,
         "2019年5月1日〜2019年6月7日の馬場指数4件", true},
        {"QelBaba.dat", babaLine("2019060805"), "", "2019年6月8日の馬場指数1件", false},
        {"QelKyori.dat", "120011\r\n160012\r\n", fixtureText("QelKyori.dat"), "1200〜1600mの距離指数2件", true},
        {"QelKyori.dat", fixtureText("QelKyori.dat"), "120011\r\n", "1200〜2400mの距離指数5件", false},
        {"QelPace.dat", "1400 -3 -1\r\n1600 -4 -2\r\n2400 -5 -3\r\n", fixtureText("QelPace.dat"),
         "1400〜2400mのペース指数3件", false},
        {"QelKijun.dat", kijun, kijun, "2場・1200〜2000mの基準タイム7件(最新の期間は2019年6月1日から)", false},
        {"QelKijun.dat", "@09\r\n01200011100340\r\n", kijun, "1場・1200mの基準タイム1件", true},
        {"QelClass.dat", fixtureText("QelClass.dat"), fixtureText("QelClass.dat"), "", false},
    };
    for (const Case& c : cases) {
        const IdxFileContent content = idxFileContent(c.name, c.text);
        EXPECT_EQ(content.words, c.words) << c.name << ": " << c.text;
        EXPECT_EQ(content.holdsLessThan(idxFileContent(c.name, c.current)), c.less) << c.name << ": " << c.text;
    }
}

// A file that ends earlier than another lacks what that one holds beyond its
// end, whatever its number of entries: standard times of more entries whose
// newest period starts earlier lack the newer periods.
TEST(IdxFileWhole, AFileThatEndsEarlierSaysWhatLiesBeyondItsEnd)
{
    const auto babaLine = [](const char* key) {
        return std::string(key) + "  -5   30 999 999 999 999 999 999 999 999 999 999 999 999\r\n";
    };
    struct Case {
        const char* name;
        std::string text;
        std::string other;
        bool endsBefore;
        const char* beyondEnd;
    };
    const Case cases[] = {
        {"QelBaba.dat", babaLine("2019060705") + babaLine("2019060105"), babaLine("2019060805"), true,
         "2019年6月7日より後の馬場指数"},
        {"QelBaba.dat", babaLine("2019060805"), babaLine("2019060805") + babaLine("2019060105"), false,
         "2019年6月8日より後の馬場指数"},
        // Five entries from 1900 and 2019-06-01 against one from 2019-07-01.
        {"QelKijun.dat", fixtureText("QelKijun.dat"), "@0520190701\r\n0160000000000013400345\r\n", true,
         "2019年6月1日より後に始まる期間"},
        {"QelKijun.dat", "@09\r\n01200011100340\r\n01400012200340\r\n", fixtureText("QelKijun.dat"), true,
         "日付で区切られた期間"},
        {"QelKyori.dat", "120011\r\n140011\r\n150011\r\n160012\r\n", fixtureText("QelKyori.dat"), true,
         "1600mより長い距離の距離指数"},
        {"QelPace.dat", "1400 -3 -1\r\n2000 -5  0\r\n", "1200 -3 -1\r\n2000 -5  0\r\n", false,
         "2000mより長い距離のペース指数"},
        {"QelClass.dat", fixtureText("QelClass.dat"), fixtureText("QelClass.dat"), false, ""},
    };
    for (const Case& c : cases) {
        const IdxFileContent content = idxFileContent(c.name, c.text), other = idxFileContent(c.name, c.other);
        EXPECT_EQ(content.endsBefore(other), c.endsBefore) << c.name << ": " << c.text;
        EXPECT_EQ(content.beyondEnd, c.beyondEnd) << c.name << ": " << c.text;
    }
    EXPECT_GT(idxFileContent("QelKijun.dat", fixtureText("QelKijun.dat")).entries,
              idxFileContent("QelKijun.dat", "@0520190701\r\n0160000000000013400345\r\n").entries);
}
