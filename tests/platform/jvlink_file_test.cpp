#include "jvlink_file.h"
#include "test_support.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <future>
#include <chrono>
#include <regex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const std::string kTestSoftwareId = "KT100001/KT200001/KVRO_TARLY/Ver0.0.0";

void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A stored file of `records` records "<type><n>...\r\n".
void storeFile(const fs::path& root, const std::string& spec, const std::string& stamp, const std::string& name,
               const std::string& type, int records)
{
    std::string text;
    for (int i = 1; i <= records; ++i) text += type + name.substr(0, 4) + std::to_string(i) + "\r\n";
    writeText(fs::path(root) / "store" / spec / (stamp + "_" + name), text);
}

struct Answer {
    int code;
    std::string record;
    std::string file;
};

// Every answer of gets up to 0 (at most `limit`).
std::vector<Answer> readAll(JVLink& link, int limit = 100)
{
    std::vector<Answer> out;
    for (int i = 0; i < limit; ++i) {
        std::string rec, file;
        const int rc = link.Gets(rec, file);
        out.push_back({rc, rc > 0 ? rec : std::string(), file});
        if (rc == 0 || (rc < -1 && rc != jvresult::Downloading)) break;
    }
    return out;
}

class FileJVLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = makeTempDir("jvdata");
        plan.clear();
        // RACE: 2020 a (2 records), 2021 b (1), 2021 c (empty); DIFN: 2021 d (1)
        storeFile(root, "RACE", "20200105120000", "RAa2020.jvd", "RA", 2);
        storeFile(root, "RACE", "20210105120000", "SEb2021.jvd", "SE", 1);
        writeText(fs::path(root) / "store/RACE/20210301000000_RAc2021.jvd", "");
        storeFile(root, "DIFN", "20210105120000", "UMd2021.jvd", "UM", 1);
        writeText(fs::path(root) / "store/RACE/readme.txt", "not a JV file");
        writeText(fs::path(root) / "store/RACE/2021_bad.jvd", "not a stamped name");
        link = std::make_unique<FileJVLink>(root, &plan);
        ASSERT_EQ(link->Init(kTestSoftwareId), 0);
    }
    int open(const std::string& specs, const std::string& from, int option = 4)
    {
        return link->Open(specs, from, option, readCount, downloadCount, lastStamp);
    }
    std::string root;
    JVFaultPlan plan;
    std::unique_ptr<FileJVLink> link;
    int readCount = -9, downloadCount = -9;
    std::string lastStamp;
};


TEST_F(FileJVLinkTest, OpenSelectsFilesStrictlyAfterTheFromTimeInStampOrder)
{
    const struct {
        const char* specs;
        const char* from;
        int rc;
        int count;
        const char* last;
    } cases[] = {
        {"RACE", "19860000000000", 0, 3, "20210301000000"},
        {"RACE", "20200105120000", 0, 2, "20210301000000"},  // equal stamp is not later
        {"RACEDIFN", "20210000000000", 0, 3, "20210301000000"},
        {"DIFN", "20210105120000", -1, 0, ""},
        {"TOKU", "19860000000000", -1, 0, ""},  // no folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.specs) + " " + c.from);
        EXPECT_EQ(open(c.specs, c.from), c.rc);
        EXPECT_EQ(readCount, c.count);
        EXPECT_EQ(downloadCount, 0);
        EXPECT_EQ(lastStamp, c.last);
        link->Close();
    }
}

// Several specs open at once, each from its own from-time: the files of a
// spec behind its from-time are neither listed nor read; the rest come in
// the order of one run.
TEST_F(FileJVLinkTest, OpenSpecsSelectsEachSpecsFilesAfterItsOwnFromTime)
{
    const struct {
        const char* name;
        std::vector<JVSpecFrom> specs;
        int rc;
        std::vector<std::string> files;
    } cases[] = {
        // Same stamp: the order of the specs decides.
        {"each from its own", {{"RACE", "20200105120000"}, {"DIFN", "19860000000000"}}, 0,
         {"SEb2021.jvd", "UMd2021.jvd", "RAc2021.jvd"}},
        {"a spec behind its from-time has nothing", {{"RACE", "19860000000000"}, {"DIFN", "20210105120000"}}, 0,
         {"RAa2020.jvd", "SEb2021.jvd", "RAc2021.jvd"}},
        {"a spec given twice opens from the earlier", {{"DIFN", "20220000000000"}, {"DIFN", "20210000000000"}}, 0,
         {"UMd2021.jvd"}},
        {"nothing after any", {{"RACE", "20210301000000"}, {"DIFN", "20210105120000"}}, -1, {}},
        {"a from-time that is no time", {{"RACE", "2021"}}, jvresult::BadFromTime, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(link->OpenSpecs(c.specs, 1, readCount, downloadCount, lastStamp), c.rc);
        EXPECT_EQ(readCount, static_cast<int>(c.files.size()));
        std::vector<std::string> files;
        if (c.rc == 0)
            for (const Answer& a : readAll(*link))
                if (a.code == -1) files.push_back(a.file);
        EXPECT_EQ(files, c.files);
        link->Close();
    }
}

TEST_F(FileJVLinkTest, GetsEndsEveryFileWithMinusOneAndItsNameThenZero)
{
    ASSERT_EQ(open("DIFNRACE", "19860000000000"), 0);
    const auto got = readAll(*link);
    // Same stamp: the order of the spec ids decides; the empty file is a finished file.
    const std::vector<std::tuple<int, std::string, std::string>> want = {
        {9, "RARAa21\r\n", "RAa2020.jvd"}, {9, "RARAa22\r\n", "RAa2020.jvd"}, {-1, "", "RAa2020.jvd"},
        {9, "UMUMd21\r\n", "UMd2021.jvd"}, {-1, "", "UMd2021.jvd"},           {9, "SESEb21\r\n", "SEb2021.jvd"},
        {-1, "", "SEb2021.jvd"},           {-1, "", "RAc2021.jvd"},
    };
    ASSERT_EQ(got.size(), want.size() + 1);
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].code, std::get<0>(want[i]));
        EXPECT_EQ(got[i].record, std::get<1>(want[i]));
        EXPECT_EQ(got[i].file, std::get<2>(want[i]));
    }
    EXPECT_EQ(got.back().code, 0);
}

TEST_F(FileJVLinkTest, SkipPassesOverTheRestWithoutEndOfFile)
{
    ASSERT_EQ(open("RACE", "19860000000000"), 0);
    std::string rec, file;
    ASSERT_EQ(link->Gets(rec, file), 9);
    EXPECT_EQ(link->CurrentReadFileSize(), 18);
    EXPECT_EQ(link->Skip(), 0);
    EXPECT_EQ(link->Gets(rec, file), 9);
    EXPECT_EQ(file, "SEb2021.jvd");
    EXPECT_EQ(link->Skip(), 0);  // the last record was read, the end not yet seen
    EXPECT_EQ(link->Gets(rec, file), -1);
    EXPECT_EQ(file, "RAc2021.jvd");
    EXPECT_EQ(link->Skip(), 0);  // between files: nothing to pass over
    EXPECT_EQ(link->Gets(rec, file), 0);
}

// A file is read a piece at a time. Records across the pieces' edges come
// whole, and what the component holds stays one piece, whatever the size of
// the file. Bytes that are no record (a run without a line end longer than
// any record, NUL bytes a copy cut short left after the records, a blank
// line, a NUL byte inside a line) are never passed over: gets answers
// NotRecords after the records before them, and the next gets reads the
// file again from its start, unless a skip passes over it.
TEST_F(FileJVLinkTest, AFileIsReadInPiecesAndBytesThatAreNoRecordStopIt)
{
    const std::string nuls(3u << 20, '\0');
    const std::string longest = std::string(kJVRecordLimit - 2, 'H') + "\r\n";
    std::string many;  // 8 MB of records of different lengths
    std::vector<std::string> manyRecords;
    for (int i = 0; many.size() < (8u << 20); ++i) {
        manyRecords.push_back("SE" + std::to_string(i) + std::string(990 + i % 17, 'x') + "\r\n");
        many += manyRecords.back();
    }
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> records;
        int end;  // the answer after the records
    } cases[] = {
        {"NUL bytes only", nuls, {}, jvresult::NotRecords},
        {"NUL bytes and a line end", nuls + "\r\n", {}, jvresult::NotRecords},
        {"records around NUL bytes", "RA1\r\n" + nuls + "\r\nRA2\r\n", {"RA1\r\n"}, jvresult::NotRecords},
        {"NUL bytes after the last record", "RA1\r\n" + nuls, {"RA1\r\n"}, jvresult::NotRecords},
        {"a few NUL bytes after the last record", "RA1\r\n" + std::string(40, '\0'), {"RA1\r\n"},
         jvresult::NotRecords},
        {"a blank line between records", "RA1\r\n\r\nRA2\r\n", {"RA1\r\n"}, jvresult::NotRecords},
        {"a NUL byte inside a line", "RA1\r\nRA2" + std::string(1, '\0') + "\r\nRA3\r\n", {"RA1\r\n"},
         jvresult::NotRecords},
        {"the last record without a line end", "RA1\r\nRA2", {"RA1\r\n", "RA2"}, -1},
        {"a record as long as the limit", "RA1\r\n" + longest, {"RA1\r\n", longest}, -1},
        {"one byte longer", "H" + longest + "RA1\r\n", {}, jvresult::NotRecords},
        {"records over many pieces", many, manyRecords, -1},
    };
    const fs::path file = fs::path(root) / "store/BIGF/20220101000000_BIGa2022.jvd";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(file, c.text);
        ASSERT_EQ(open("BIGF", "19860000000000"), 0);
        const auto got = readAll(*link, 20000);
        std::vector<std::string> records;
        for (const Answer& a : got)
            if (a.code > 0) records.push_back(a.record);
        EXPECT_EQ(records.size(), c.records.size());
        EXPECT_TRUE(records == c.records);
        if (c.end == -1) {
            ASSERT_GE(got.size(), 2u);
            EXPECT_EQ(got[got.size() - 2].code, -1);
            EXPECT_EQ(got.back().code, 0);
        } else {
            EXPECT_EQ(got.back().code, c.end);
            EXPECT_EQ(got.back().file, "BIGa2022.jvd");
            // Read again from its start, or passed over by a skip.
            const auto again = readAll(*link, 20000);
            EXPECT_EQ(again.back().code, c.end);
            EXPECT_EQ(again.size(), got.size());
            EXPECT_EQ(link->Skip(), 0);
            std::string rec, name;
            EXPECT_EQ(link->Gets(rec, name), 0);
        }
        EXPECT_EQ(link->CurrentReadFileSize(), static_cast<long long>(c.text.size()));
        EXPECT_LE(link->heldBytesMost(), 2u << 20);
        link->Close();
    }
}

// The fault plan counts the records of a file read in pieces; skip passes
// over the rest of such a file.
TEST_F(FileJVLinkTest, FaultsAndSkipInAFileReadInPieces)
{
    std::vector<std::string> big;  // three pieces of records
    std::string text;
    for (int i = 1; i <= 12; ++i) {
        big.push_back("RA" + std::to_string(i) + std::string(250000, 'z') + "\r\n");
        text += big.back();
    }
    writeText(fs::path(root) / "store/BIGF/20220101000000_BIGa2022.jvd", text);
    storeFile(root, "BIGF", "20220102000000", "SEb2022.jvd", "SE", 1);
    plan.failGets(1, 2, -201).failGets(1, 13, -999);  // record 13 is the file's end
    ASSERT_EQ(open("BIGF", "19860000000000"), 0);
    std::vector<std::pair<int, std::string>> seen;
    for (const Answer& a : readAll(*link)) seen.emplace_back(a.code, a.record);
    for (const Answer& a : readAll(*link)) seen.emplace_back(a.code, a.record);
    for (const Answer& a : readAll(*link)) seen.emplace_back(a.code, a.record);
    std::vector<std::pair<int, std::string>> want = {{static_cast<int>(big[0].size()), big[0]}, {-201, ""}};
    for (size_t i = 1; i < big.size(); ++i) want.emplace_back(static_cast<int>(big[i].size()), big[i]);
    want.insert(want.end(), {{-999, ""}, {-1, ""}, {9, "SESEb21\r\n"}, {-1, ""}, {0, ""}});
    EXPECT_EQ(seen, want);
    link->Close();

    ASSERT_EQ(open("BIGF", "19860000000000"), 0);
    std::string rec, name;
    ASSERT_EQ(link->Gets(rec, name), static_cast<int>(big[0].size()));
    EXPECT_EQ(link->Skip(), 0);
    EXPECT_EQ(link->Gets(rec, name), 9);
    EXPECT_EQ(name, "SEb2022.jvd");
}

TEST_F(FileJVLinkTest, SizesOfTheRunAndOfTheCurrentFile)
{
    for (int i = 0; i < 120; ++i)
        storeFile(root, "TOKU", "2022010100000" + std::to_string(i % 10), "TK" + std::to_string(1000 + i) + ".jvd",
                  "TK", 1);
    ASSERT_EQ(open("TOKU", "20220000000000"), 0);
    EXPECT_EQ(link->TotalReadFileSize(), 120 * 9 / 1024);
    EXPECT_EQ(link->CurrentReadFileSize(), 0);
}

TEST_F(FileJVLinkTest, OutsideInputIsCheckedBeforeItBecomesAPath)
{
    const struct {
        const char* specs;
        const char* from;
        int option;
        int rc;
    } opens[] = {
        {"RAC", "19860000000000", 4, jvresult::BadSpec},      {"race", "19860000000000", 4, jvresult::BadSpec},
        {"../x", "19860000000000", 4, jvresult::BadSpec},     {"RACE/", "19860000000000", 4, jvresult::BadSpec},
        {"", "19860000000000", 4, jvresult::BadSpec},         {"RACE", "1986", 4, jvresult::BadFromTime},
        {"RACE", "1986000000000x", 4, jvresult::BadFromTime}, {"RACE", "", 1, jvresult::BadFromTime},
        {"RACE", "19860000000000", 0, jvresult::BadOption},   {"RACE", "19860000000000", 5, jvresult::BadOption},
    };
    for (const auto& c : opens) {
        SCOPED_TRACE(std::string(c.specs) + "|" + c.from);
        EXPECT_EQ(open(c.specs, c.from, c.option), c.rc);
    }
    const struct {
        const char* spec;
        const char* key;
        int rc;
    } rtopens[] = {
        {"0B1", "20210105", jvresult::BadSpec}, {"../", "20210105", jvresult::BadSpec},
        {"0B12", "2021010", jvresult::BadKey},  {"0B12", "../../etc/pa", jvresult::BadKey},
        {"0B12", "", jvresult::BadKey},         {"0B12", "2021010506011", jvresult::BadKey},
    };
    for (const auto& c : rtopens) {
        SCOPED_TRACE(std::string(c.spec) + "|" + c.key);
        EXPECT_EQ(link->RTOpen(c.spec, c.key), c.rc);
    }
    for (const char* name : {"../SEb2021.jvd", "a/b.jvd", ".jvd", "SEb2021", "", "x y.jvd"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(link->FileDelete(name), jvresult::BadFileName);
    }
    EXPECT_TRUE(plan.deletedFiles().empty());
    EXPECT_EQ(link->MVCheck("../../x"), jvresult::BadKey);

    FileJVLink fresh(root, &plan);
    std::string rec, file;
    EXPECT_EQ(fresh.Open("RACE", "19860000000000", 4, readCount, downloadCount, lastStamp), jvresult::NotInitialised);
    EXPECT_EQ(fresh.Gets(rec, file), jvresult::NotOpen);
}

TEST_F(FileJVLinkTest, AFolderThatCannotServeIsAServiceNotSetUpAndAnEmptyOneHasNoData)
{
    const fs::path base = makeTempDir("jvfolders");
    writeText(base / "plain-file", "x");
    fs::create_directories(base / "empty");
    fs::create_directories(base / "locked");
    fs::permissions(base / "locked", fs::perms::none);
    const bool canReadAnything = ::geteuid() == 0;  // root reads a folder without rights
    const struct {
        const char* folder;
        int open;
    } cases[] = {
        {"missing", jvresult::NotInitialised},
        {"plain-file", jvresult::NotInitialised},
        {"locked", canReadAnything ? jvresult::NoData : jvresult::NotInitialised},
        {"empty", jvresult::NoData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        FileJVLink there((base / c.folder).string(), &plan);
        ASSERT_EQ(there.Init(kTestSoftwareId), 0);
        EXPECT_EQ(there.Open("RACE", "19860000000000", 4, readCount, downloadCount, lastStamp), c.open);
        EXPECT_EQ(there.RTOpen("0B12", "20210105"), c.open);
    }
    fs::permissions(base / "locked", fs::perms::owner_all);
    fs::remove_all(base);
}

TEST_F(FileJVLinkTest, OpenTwiceNeedsAClose)
{
    ASSERT_EQ(open("RACE", "19860000000000"), 0);
    EXPECT_EQ(open("RACE", "19860000000000"), jvresult::AlreadyOpen);
    EXPECT_EQ(link->Close(), 0);
    EXPECT_EQ(open("RACE", "19860000000000"), 0);
}

TEST_F(FileJVLinkTest, OpenFaultsAnswerInPlaceOfTheSelection)
{
    for (int code : {jvresult::NoData, jvresult::Cancelled, -504}) {
        SCOPED_TRACE(code);
        plan.failOpen(code);
        EXPECT_EQ(open("RACE", "19860000000000"), code);
        EXPECT_EQ(readCount, 0);
        EXPECT_EQ(open("RACE", "19860000000000"), 0);  // used up
        link->Close();
    }
    plan.failOpen(-2, "DIFN");
    EXPECT_EQ(open("RACE", "19860000000000"), 0);
    link->Close();
    EXPECT_EQ(open("RACEDIFN", "19860000000000"), -2);
}

TEST_F(FileJVLinkTest, GetsFaultAtAChosenFileAndRecord)
{
    plan.failGets(1, 2, -201).failGets(2, 2, -999);  // record 2 of file 2 is its end
    ASSERT_EQ(open("RACE", "19860000000000"), 0);
    const auto got = readAll(*link);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].code, 9);
    EXPECT_EQ(got[1].code, -201);
    EXPECT_EQ(got[1].file, "RAa2020.jvd");
    // A caller that goes on gets the record the fault stood for.
    const auto rest = readAll(*link);
    ASSERT_GE(rest.size(), 4u);
    EXPECT_EQ(rest[0].record, "RARAa22\r\n");
    EXPECT_EQ(rest[1].code, -1);
    EXPECT_EQ(rest[2].code, 9);
    EXPECT_EQ(rest[3].code, -999);
    EXPECT_EQ(rest[3].file, "SEb2021.jvd");
}

TEST_F(FileJVLinkTest, DamagedFileIsDeletedThroughTheComponent)
{
    plan.damaged(2);
    ASSERT_EQ(open("RACE", "19860000000000"), 0);
    const auto got = readAll(*link);
    ASSERT_EQ(got.back().code, jvresult::Damaged);
    EXPECT_EQ(got.back().file, "SEb2021.jvd");
    EXPECT_EQ(link->FileDelete(got.back().file), 0);
    EXPECT_EQ(plan.deletedFiles(), std::vector<std::string>{"SEb2021.jvd"});
    EXPECT_FALSE(fs::exists(root + "/store/RACE/20210105120000_SEb2021.jvd"));
    link->Close();
    ASSERT_EQ(open("RACE", "19860000000000"), 0);
    EXPECT_EQ(readCount, 2);
}

// A file or its spec's folder that went away after the open is a file that
// cannot be read, named with the reason; the whole folder gone (or no longer
// a folder) is the service no longer set up, as at the open.
TEST_F(FileJVLinkTest, AFileOrTheFolderGoneDuringARun)
{
    const std::string file = root + "/store/RACE/20210105120000_SEb2021.jvd";
    const struct {
        const char* name;
        std::function<void()> remove;
        int code;
        int error;
        std::string named;  // what the failure names: the file, or the folder gone with it
    } cases[] = {
        {"the file", [&] { fs::remove(file); }, jvresult::Unreadable, ENOENT, file},
        {"the store folder", [this] { fs::rename(root + "/store", root + "/store.away"); }, jvresult::Unreadable,
         ENOENT, root + "/store"},
        {"the spec's folder", [this] { fs::rename(root + "/store/RACE", root + "/RACE.away"); }, jvresult::Unreadable,
         ENOENT, root + "/store/RACE"},
        {"the folder", [this] { fs::rename(root, root + ".away"); }, jvresult::NotInitialised, 0, ""},
        {"a file in the folder's place",
         [this] {
             fs::rename(root, root + ".away");
             writeText(root, "x");
         },
         jvresult::NotInitialised, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::copy(root, root + ".kept", fs::copy_options::recursive);
        ASSERT_EQ(open("RACE", "19860000000000"), 0);
        const auto first = readAll(*link, 3);  // the first file to its end
        ASSERT_EQ(first.back().code, -1);
        c.remove();
        const auto got = readAll(*link);
        EXPECT_EQ(got.front().code, c.code);
        EXPECT_EQ(got.front().file, "SEb2021.jvd");
        if (c.error) {
            EXPECT_EQ(link->ReadFailure().path, c.named);
            EXPECT_EQ(link->ReadFailure().error, c.error);
            EXPECT_EQ(link->ReadFailure().folder, c.named != file);
        }
        link->Close();
        fs::remove_all(root);
        fs::remove_all(root + ".away");
        fs::remove_all(root + "/RACE.away");
        fs::rename(root + ".kept", root);
    }
}

// A file that cannot be opened or read stays where it is: gets names it and
// the reason as often as it is asked, and reads it once it can be read. The
// plan makes the open fail as a file mode does for a user, even for root.
TEST_F(FileJVLinkTest, AFileThatCannotBeReadIsKeptAndReadOnceItCanBe)
{
    const std::string file = root + "/store/RACE/20210105120000_SEb2021.jvd";
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> mend;
        int error;
    };
    std::vector<Case> cases = {
        {"no right to read it", [this] { plan.unreadable("SEb2021.jvd", EACCES); }, [this] { plan.clear(); }, EACCES},
        {"an I/O error", [this] { plan.unreadable("SEb2021.jvd", EIO); }, [this] { plan.clear(); }, EIO},
    };
    if (::geteuid() != 0)  // root reads a file without rights
        cases.push_back({"a file of mode 000", [&] { fs::permissions(file, fs::perms::none); },
                         [&] { fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write); }, EACCES});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(open("RACE", "19860000000000"), 0);
        ASSERT_EQ(readAll(*link, 3).back().code, -1);  // the first file to its end
        c.spoil();
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::string rec, name;
            EXPECT_EQ(link->Gets(rec, name), jvresult::Unreadable);
            EXPECT_EQ(name, "SEb2021.jvd");
            EXPECT_EQ(link->ReadFailure().path, file);
            EXPECT_EQ(link->ReadFailure().error, c.error);
        }
        EXPECT_TRUE(fs::exists(file));
        c.mend();
        const auto rest = readAll(*link);
        ASSERT_GE(rest.size(), 2u);
        EXPECT_EQ(rest[0].record, "SESEb21\r\n");
        EXPECT_EQ(rest.back().code, 0);
        EXPECT_TRUE(plan.deletedFiles().empty());
        link->Close();
    }
}

// Whatever stands under a data file's name is listed in its place and named
// by gets with what it is, never read: a pipe would hold the open until a
// writer came, and a device would give whatever it gives.
TEST_F(FileJVLinkTest, WhatStandsUnderADataFileNameIsNamedInItsPlaceWithoutWaiting)
{
    const fs::path odd = fs::path(root) / "store/RACE/20210200000000_XXa2021.jvd";
    const struct {
        const char* name;
        std::function<void()> make;
        NotAFile kind;
        int error;
        std::string target;
    } cases[] = {
        {"a link into a share that is not there", [&] { fs::create_symlink(root + "/share/XXa2021.jvd", odd); },
         NotAFile::None, ENOENT, root + "/share/XXa2021.jvd"},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(odd.c_str(), 0644), 0); }, NotAFile::Pipe, 0, ""},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", odd); }, NotAFile::Device, 0, ""},
        {"a folder", [&] { fs::create_directories(odd); }, NotAFile::Folder, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        ASSERT_EQ(open("RACE", "19860000000000"), 0);
        EXPECT_EQ(readCount, 4);
        // RAa2020 and SEb2021 to their ends, then what stands in the third place.
        auto answers = std::async(std::launch::async, [this] { return readAll(*link); });
        if (answers.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            // A reader held in the open of the pipe: a writer lets it go.
            const int fd = ::open(odd.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            ADD_FAILURE() << "gets waited";
        }
        const auto got = answers.get();
        ASSERT_GE(got.size(), 6u);
        EXPECT_EQ(got[5].code, jvresult::Unreadable);
        EXPECT_EQ(got[5].file, "XXa2021.jvd");
        const JVReadFailure f = link->ReadFailure();
        EXPECT_EQ(f.path, odd.string());
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.error, c.error);
        EXPECT_EQ(f.linkTarget, c.target);
        EXPECT_FALSE(f.folder);
        const JVFileEntry current = link->CurrentFile();
        EXPECT_EQ(current.name, "XXa2021.jvd");
        EXPECT_EQ(current.stamp, "20210200000000");
        EXPECT_EQ(current.spec, "RACE");
        link->Close();
        fs::remove_all(odd);
    }
}

// The listing gives every stored file whatever its stamp, in the order of a
// run; a folder that cannot be listed is named, by the listing and by the
// opens alike. Without a store folder an open has no data, while the listing
// names the folder it lacks.
TEST_F(FileJVLinkTest, StoredFilesListEveryFileAndNameAFolderThatCannotBeListed)
{
    std::vector<JVFileEntry> files;
    ASSERT_EQ(link->StoredFiles("RACEDIFN", files), 0);
    std::vector<std::string> seen;
    for (const JVFileEntry& f : files) seen.push_back(f.spec + " " + f.stamp + " " + f.name);
    EXPECT_EQ(seen, (std::vector<std::string>{"RACE 20200105120000 RAa2020.jvd", "RACE 20210105120000 SEb2021.jvd",
                                              "DIFN 20210105120000 UMd2021.jvd", "RACE 20210301000000 RAc2021.jvd"}));
    EXPECT_EQ(files[0].path, root + "/store/RACE/20200105120000_RAa2020.jvd");
    ASSERT_EQ(open("RACE", "20210105120000"), 0);  // an open does not change what is listed
    EXPECT_EQ(link->StoredFiles("RACE", files), 0);
    EXPECT_EQ(files.size(), 3u);
    link->Close();

    writeText(fs::path(root) / "realtime/0B12/202101050511.jvd", "RA\r\n");
    const struct {
        const char* name;
        std::function<int()> call;
        std::string folder;
    } unlistable[] = {
        {"listing", [&] { return link->StoredFiles("RACE", files); }, root + "/store/RACE"},
        {"open", [&] { return open("RACE", "19860000000000"); }, root + "/store/RACE"},
        {"real-time open", [&] { return link->RTOpen("0B12", "20210105"); }, root + "/realtime/0B12"},
    };
    for (const auto& c : unlistable) {
        SCOPED_TRACE(c.name);
        plan.clear();
        plan.unlistable("RACE", EACCES).unlistable("0B12", EACCES);
        EXPECT_EQ(c.call(), jvresult::Unreadable);
        EXPECT_EQ(link->ReadFailure().path, c.folder);
        EXPECT_EQ(link->ReadFailure().error, EACCES);
        EXPECT_TRUE(link->ReadFailure().folder);
    }
    plan.clear();

    fs::rename(root + "/store", root + "/store.away");
    EXPECT_EQ(link->StoredFiles("RACE", files), jvresult::Unreadable);
    EXPECT_EQ(link->ReadFailure().path, root + "/store");
    EXPECT_EQ(link->ReadFailure().error, ENOENT);
    EXPECT_EQ(open("RACE", "19860000000000"), jvresult::NoData);
    fs::rename(root + "/store.away", root + "/store");
}

// The listing and the current file tell each file's size (-1 where no file
// stands under the name); a stored file is placed in the folder served now,
// whatever folder an earlier run found it in.
TEST_F(FileJVLinkTest, StoredFilesTellTheirSizesAndWhereAFileWouldStand)
{
    const fs::path race = fs::path(root) / "store/RACE";
    fs::create_directories(race / "20210201000000_XXa2021.jvd");
    fs::create_symlink(root + "/share/YYa2021.jvd", race / "20210202000000_YYa2021.jvd");
    std::vector<JVFileEntry> files;
    ASSERT_EQ(link->StoredFiles("RACE", files), 0);
    std::map<std::string, long long> sizes;
    for (const JVFileEntry& f : files) sizes[f.name] = f.size;
    EXPECT_EQ(sizes, (std::map<std::string, long long>{
                         {"RAa2020.jvd", static_cast<long long>(fs::file_size(race / "20200105120000_RAa2020.jvd"))},
                         {"SEb2021.jvd", static_cast<long long>(fs::file_size(race / "20210105120000_SEb2021.jvd"))},
                         {"XXa2021.jvd", -1},
                         {"YYa2021.jvd", -1},
                         {"RAc2021.jvd", 0}}));

    ASSERT_EQ(open("RACE", "19860000000000"), 0);
    std::string record, file;
    ASSERT_GT(link->Gets(record, file), 0);
    EXPECT_EQ(link->CurrentFile().size, sizes["RAa2020.jvd"]);
    link->Close();

    const struct {
        JVFileEntry file;
        std::string path;
    } places[] = {
        {{"RACE", "20200105120000", "RAa2020.jvd", "/elsewhere/RAa2020.jvd", -1, {}},
         (race / "20200105120000_RAa2020.jvd").string()},
        // A spec folder not there yet: as the component would make it.
        {{"BLDN", "20210101000000", "HNa2021.jvd", {}, -1, {}}, root + "/store/BLDN/20210101000000_HNa2021.jvd"},
        {{"RACE", "20210101000000", "../up.jvd", {}, -1, {}}, ""},
        {{"race", "20210101000000", "RAa2021.jvd", {}, -1, {}}, ""},
    };
    for (const auto& p : places) EXPECT_EQ(link->StoredFilePath(p.file), p.path) << p.file.spec << " " << p.file.name;
}

TEST_F(FileJVLinkTest, DownloadingAnswersMinusThreeWhileStatusCountsUp)
{
    plan.downloading(2, 2);
    ASSERT_EQ(open("RACE", "19860000000000"), 0);
    EXPECT_EQ(downloadCount, 2);
    std::vector<std::pair<int, int>> seen;  // (gets result, status after it)
    for (int i = 0; i < 20; ++i) {
        std::string rec, file;
        const int rc = link->Gets(rec, file);
        seen.emplace_back(rc, link->Status());
        if (rc == 0) break;
    }
    const std::vector<std::pair<int, int>> want = {
        {-3, 0}, {-3, 0}, {9, 1}, {9, 1}, {-1, 1}, {-3, 1}, {-3, 1}, {9, 2}, {-1, 2}, {-1, 2}, {0, 2},
    };
    EXPECT_EQ(seen, want);
}

TEST_F(FileJVLinkTest, RealTimeDayKeySelectsEveryRaceOfTheDay)
{
    writeText(root + "/realtime/0B12/202101050601.jvd", "SE1\r\n");
    writeText(root + "/realtime/0B12/202101050601_2.jvd", "SE2\r\n");
    writeText(root + "/realtime/0B12/202101050602.jvd", "SE3\r\n");
    writeText(root + "/realtime/0B12/202101060601.jvd", "SE4\r\n");
    writeText(root + "/realtime/0B12/202101050601_x.jvd", "SE5\r\n");
    const struct {
        const char* key;
        int rc;
        std::vector<std::string> records;
    } cases[] = {
        {"20210105", 0, {"SE1\r\n", "SE2\r\n", "SE3\r\n"}},
        {"202101050601", 0, {"SE1\r\n", "SE2\r\n"}},
        {"20210107", -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_EQ(link->RTOpen("0B12", c.key), c.rc);
        std::vector<std::string> records;
        if (c.rc == 0)
            for (const Answer& a : readAll(*link))
                if (a.code > 0) records.push_back(a.record);
        EXPECT_EQ(records, c.records);
        link->Close();
    }
    plan.failRTOpen(-1, "0B12");
    EXPECT_EQ(link->RTOpen("0B12", "20210105"), -1);
}

TEST_F(FileJVLinkTest, VideoChecksAnswerFromTheLists)
{
    writeText(root + "/video/race.txt", "202101050601\n  202101050602 \r\n");
    writeText(root + "/video/paddock.txt", "202101050602\n");
    const struct {
        const char* type;
        const char* key;
        int check;
    } cases[] = {
        {"00", "202101050601", 1},  {"00", "202101050602", 1}, {"00", "202101050603", -1},
        {"01", "202101050601", -1}, {"01", "202101050602", 1}, {"02", "202101050602", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.key);
        EXPECT_EQ(link->MVCheckWithType(c.type, c.key), c.check);
        EXPECT_EQ(link->MVPlayWithType(c.type, c.key), -1);  // no viewer on Linux
    }
    EXPECT_EQ(link->MVCheck("202101050601"), 1);
    EXPECT_EQ(link->MVPlay("202101050601"), -1);
}

TEST(JVFaultPlanText, ParsesTheFaultsOfATaskProcess)
{
    JVFaultPlan plan;
    ASSERT_TRUE(plan.parse("open:RACE=-1; gets:4:1=-201*2; damaged:2; downloading:3:1; rtopen=-504; unlistable:RACE=13"));
    int code = 0, files = 0, waits = 0;
    EXPECT_FALSE(plan.takeOpenFault(JVFault::Call::Open, "DIFN", code));
    EXPECT_TRUE(plan.takeOpenFault(JVFault::Call::Open, "DIFNRACE", code));
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(plan.takeOpenFault(JVFault::Call::RTOpen, "0B12", code));
    EXPECT_EQ(code, -504);
    EXPECT_TRUE(plan.takeGetsFault("RACE", 4, "x.jvd", 1, code));
    EXPECT_TRUE(plan.takeGetsFault("RACE", 4, "x.jvd", 1, code));
    EXPECT_FALSE(plan.takeGetsFault("RACE", 4, "x.jvd", 1, code));
    EXPECT_TRUE(plan.takeGetsFault("RACE", 2, "y.jvd", 1, code));
    EXPECT_EQ(code, jvresult::Damaged);
    plan.downloadPlan(files, waits);
    EXPECT_EQ(files, 3);
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(plan.takeListFault("DIFN", code));
    EXPECT_TRUE(plan.takeListFault("RACE", code));
    EXPECT_EQ(code, EACCES);

    for (const char* bad : {"gets:4=-1", "open", "open=x", "explode:1=-1", "gets:4:1:2=-1", "damaged:-1", "pause:4:1",
                            "pause:close", "unlistable=13"}) {
        SCOPED_TRACE(bad);
        JVFaultPlan p;
        EXPECT_FALSE(p.parse(bad));
        EXPECT_FALSE(p.takeOpenFault(JVFault::Call::Open, "RACE", code));
    }
}

TEST(JVFaultPlanText, APausePointWaitsWhileItsMarkerExists)
{
    const fs::path marker = fs::path(makeTempDir("pause")) / "paused";
    for (const std::string item : {"pause:RACE:2:1=", "pause:RACE:close="}) {
        SCOPED_TRACE(item);
        JVFaultPlan plan;
        ASSERT_TRUE(plan.parse(item + marker.string()));
        int code = 0;
        EXPECT_FALSE(plan.takeGetsFault("DIFN", 2, "x.jvd", 1, code));  // another spec passes
        plan.pauseAtClose("DIFN");
        std::thread call([&] {
            if (item.find("close") != std::string::npos) plan.pauseAtClose("RACE");
            else EXPECT_FALSE(plan.takeGetsFault("RACE", 2, "x.jvd", 1, code));  // then answers as it would
        });
        while (!fs::exists(marker)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        fs::remove(marker);
        call.join();
    }
}

}  // namespace
