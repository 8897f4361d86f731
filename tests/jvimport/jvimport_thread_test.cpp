// The step machine alone, over a scripted component: slices, downloading
// waits, stops, damaged files, record dispatch and the error texts.
#include "jv_test_support.h"
#include "jvimport_run.h"
#include "jvimport_timer.h"
#include "jvupdate_thread.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <wx/app.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A wall clock that the test moves, and sleeps that only count.
class TestClock : public JVImportClock {
public:
    long long wallSeconds() override
    {
        ++reads;
        return secondsPerRead ? reads / secondsPerRead : now;
    }
    void sleepMs(int ms) override { sleeps.push_back(ms); }
    long long now = 1000;
    int secondsPerRead = 0;  // when set, the clock moves on every n-th reading
    int reads = 0;
    std::vector<int> sleeps;
};

FakeAnswer rec(const std::string& r) { return FakeAnswer{0, r, 0}; }
FakeAnswer code(int c) { return FakeAnswer{c, {}, 0}; }

std::vector<FakeAnswer> races(int first, int count, char stage = '7')
{
    std::vector<FakeAnswer> out;
    for (int i = 0; i < count; ++i) {
        RaceKey k;
        k.raceNum = first + i;
        out.push_back(rec(raRecord(k, stage)));
    }
    return out;
}

class StepMachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshJVDatabase();
        jvExecute({"UPDATE jvsetup SET state=2", "UPDATE jvupdate SET fromtime='20210000000000'"});
    }
    // Runs an update over the script with the test clock.
    int runUpdate()
    {
        UseFakeJVLink use(script);
        log.importThread = std::make_unique<JVUpdateThread>(&log);
        log.importThread->setClock(&clock);
        const int end = runJVImportToEnd(*log.importThread, [this] { ++steps; });
        log.importThread.reset();
        return end;
    }
    // One record left out, and said so at the record and at the run's end.
    void expectLeftOut(const char* file, int number, const char* why)
    {
        const JVImportProgressState* fault = log.last(JVImportKind::RecordFault);
        ASSERT_TRUE(fault);
        EXPECT_TRUE(fault->recordLeftOut);
        EXPECT_EQ(fault->recordNumber, number);
        EXPECT_EQ(fault->fileName, file);
        EXPECT_TRUE(fault->message.Contains(wxString::FromUTF8(why))) << fault->message;
        const JVImportProgressState* end = log.last(JVImportKind::Completed);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->recordsLeftOut, 1);
        EXPECT_EQ(end->fieldsAltered, 0);
        const wxString place = wxString::Format(wxString::FromUTF8("ファイル「%s」の%d件目"), file, number);
        EXPECT_EQ(end->leftOutPlaces, place);
        EXPECT_TRUE(end->detail.Contains(place)) << end->detail;
    }
    // The kinds that arrived, 202 left out.
    std::vector<int> kindsWithoutReading() const
    {
        std::vector<int> out;
        for (int k : log.kinds())
            if (k != JVImportKind::Reading) out.push_back(k);
        return out;
    }
    FakeScript script;
    TestClock clock;
    JVImportProgressLog log;
    int steps = 0;
};

}  // namespace

TEST(JVErrorText, CodesAndTheirTexts)
{
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {-1, "JV-Linkエラーが発生しました。 (-1)\n利用可能なデータがありません"},
        {-2, "JV-Linkエラーが発生しました。 (-2)\nキャンセルされました"},
        {-3, "JV-Linkエラーが発生しました。 (-3)\n"},
        {-111, "JV-Linkエラーが発生しました。 (-111)\ndata specパラメータが不正です。"},
        {-504, "JV-Linkエラーが発生しました。 (-504)\nサーバーがメンテナンス中です。"},
        {5, "不明なエラーです (5)"},
        {0, "不明なエラーです (0)"},
    };
    for (const Case& c : cases) EXPECT_EQ(jvErrorText(c.code), wxString::FromUTF8(c.text)) << c.code;
    for (int c : {-411, -412, -413, -421, -431})
        EXPECT_TRUE(jvErrorText(c).Contains(wxString::FromUTF8("Data Lab.サーバーへの接続時にエラーが発生しました。")));
}

// A file or a folder that could not be read: the reason, where it is, what
// to do and when the next acquisition takes it in, a line each.
TEST(JVUnreadableFileText, NamesTheFileTheReasonAndWhatToDo)
{
    // A file that stays unreadable for good can be left out.
    const std::string kept = "ファイルは削除していません。もう一度データ取得を行うと、このファイルを取り込みます。\n"
                             "直せないときは、このファイルをJVデータフォルダーから取り除いてください。\n"
                             "次のデータ取得で、このファイルなしで続けるかを選べます。";
    // Taken out, what was no file is not asked about.
    const std::string notAFile = "JVデータフォルダーから取り除くか、データのファイルに置き換えてください。\n"
                                 "何も削除していません。データのファイルに置き換えてからもう一度データ取得を行うと、"
                                 "このファイルを取り込みます。取り除いたときは、次のデータ取得はこれを読まずに続けます。";
    const std::string path = "/data/jv/store/RACE/20260830000000_RA7_20260801_20260830.jvd";
    const std::string file = "JVデータのファイルを読み込めませんでした";
    const struct {
        JVReadFailure failure;
        std::string text;
    } cases[] = {
        {{path, EACCES},
         file + "（読み取りの権限がありません）。\n" + path + "\nファイルの所有者か権限を直して、読めるようにしてください。\n" + kept},
        {{path, EPERM},
         file + "（読み取りの権限がありません）。\n" + path + "\nファイルの所有者か権限を直して、読めるようにしてください。\n" + kept},
        {{path, EIO},
         file + "（ディスクの読み込みでエラーが発生しました）。\n" + path + "\nディスクや共有フォルダーの接続を確かめてください。\n" + kept},
        {{path, EMFILE}, file + "（システムエラー EMFILE (24)）。\n" + path + "\nファイルを読めるようにしてください。\n" + kept},
        // Gone: read only once it is put back.
        {{path, ENOENT},
         file + "（ファイルがありません）。\n" + path + "\nファイルをJVデータフォルダーの元の場所に戻してください。\n"
             "ファイルを元の場所に戻してからもう一度データ取得を行うと、このファイルを取り込みます。"
             "戻せないときは、次のデータ取得で、このファイルなしで続けるかを選べます。"},
        {{path, ENOENT, NotAFile::None, false, "/mnt/share/RA7.jvd"},
         file + "（リンク先のファイルがありません）。\n" + path + " → /mnt/share/RA7.jvd\n"
             "リンク先（共有フォルダーなど）を使えるようにしてください。\n"
             "ファイルは削除していません。リンク先を使えるようにしてからもう一度データ取得を行うと、このファイルを取り込みます。"},
        {{path, 0, NotAFile::Pipe}, file + "（ファイルではなく名前付きパイプです）。\n" + path + "\n" + notAFile},
        {{path, 0, NotAFile::Device}, file + "（ファイルではなくデバイスです）。\n" + path + "\n" + notAFile},
        {{path, 0, NotAFile::Folder}, file + "（ファイルではなくフォルダです）。\n" + path + "\n" + notAFile},
        // A folder: named as one.
        {{"/data/jv/store/RACE", EACCES, NotAFile::None, true},
         "JVデータのフォルダーを読み込めませんでした（読み取りの権限がありません）。\n/data/jv/store/RACE\n"
         "フォルダーの所有者か権限を直して、読めるようにしてください。\n"
         "直してからもう一度データ取得を行うと、このフォルダーのファイルを取り込みます。"},
        {{"/data/jv/store", ENOENT, NotAFile::None, true},
         "JVデータのフォルダーを読み込めませんでした（フォルダーがありません）。\n/data/jv/store\n"
         "フォルダーをJVデータフォルダーの元の場所に戻してください。\n"
         "フォルダーを元の場所に戻してからもう一度データ取得を行うと、このフォルダーのファイルを取り込みます。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(jvUnreadableFileText(c.failure, "RA7_20260801_20260830.jvd"), wxString::FromUTF8(c.text));
    }
    // A component that gives no path: the file's name stands for it.
    EXPECT_TRUE(jvUnreadableFileText({}, "RAAA.jvd").Contains("\nRAAA.jvd\n"));
}

// A data file that brought no record: what it holds, where it is, what to
// do, and how to go on without it, a line each.
TEST(JVNoRecordFileText, NamesTheFileWhatItHoldsAndWhatToDo)
{
    const std::string path = "/data/jv/store/RACE/20260831180000_RACE_RA7_20260801_20260830.jvd";
    const std::string closing = "元のファイルをもう一度JVデータフォルダーにコピーしてください。\n"
                                "ファイルは削除していません。このファイルを読み込むまで、これより後のデータは取り込みません。\n"
                                "データの入ったファイルに置き換えてからもう一度データ取得を行うと、このファイルを取り込みます。\n"
                                "置き換えられないときは、このファイルをJVデータフォルダーから取り除いてください。\n"
                                "次のデータ取得で、このファイルなしで続けるかを選べます。";
    const std::string head = "JVデータのファイルを読み込めませんでした";
    const struct {
        FileContent content;
        std::string text;
    } cases[] = {
        {FileContent::Empty, head + "（空です）。\n" + path +
                                 "\nコピーや同期が終わっていないときは、終わるまで待ってください。\n終わっていれば、" + closing},
        {FileContent::NulBytesOnly,
         head + "（NULバイトだけです）。\n" + path + "\nコピーが途中で止まったときに残るファイルです。\n" + closing},
        {FileContent::Other,
         head + "（レコードが1件もありません）。\n" + path + "\nJVデータのファイルではないか、壊れています。\n" + closing},
    };
    for (const auto& c : cases) EXPECT_EQ(jvNoRecordFileText(c.content, path), wxString::FromUTF8(c.text));
}

// Stored files in a text: the first few named with where they are (and,
// for one an earlier run found in another JV data folder, where that was),
// the rest counted.
TEST(JVStoredFilesText, NamesTheFirstFewAndCountsTheRest)
{
    std::vector<JVFileEntry> files;
    for (int i = 1; i <= 5; ++i)
        files.push_back({"RACE", "2021060" + std::to_string(i) + "120000", "RA" + std::to_string(i) + ".jvd",
                         "/jv/store/RACE/RA" + std::to_string(i) + ".jvd", -1, {}});
    files[1].formerPath = "/old/store/RACE/RA2.jvd";
    const std::string named = "　RA1.jvd（データ「RACE」、2021/06/01 12:00:00のファイル）\n　　元の場所: /jv/store/RACE/RA1.jvd\n"
                              "　RA2.jvd（データ「RACE」、2021/06/02 12:00:00のファイル）\n　　元の場所: /jv/store/RACE/RA2.jvd\n"
                              "　　読み込めなかったときの場所: /old/store/RACE/RA2.jvd\n"
                              "　RA3.jvd（データ「RACE」、2021/06/03 12:00:00のファイル）\n　　元の場所: /jv/store/RACE/RA3.jvd";
    EXPECT_EQ(jvStoredFilesText(files, true), wxString::FromUTF8(named + "\n　ほか2件"));
    files.resize(kStoredFilesNamed);
    EXPECT_EQ(jvStoredFilesText(files, true), wxString::FromUTF8(named));
    EXPECT_TRUE(jvStoredFilesText(files, false).StartsWith(
        wxString::FromUTF8("　RA1.jvd（データ「RACE」、2021/06/01 12:00:00のファイル）\n　　場所: /jv/store/RACE/RA1.jvd\n")));
}

TEST_F(StepMachineTest, ASliceEndsWhenTheSecondChangesAndAFileEndPostsNoReading)
{
    script.files = {{"RAAA.jvd", races(1, 6)}};
    // Readings: the slice start, then one after each record; the clock moves
    // after the third record of the first slice.
    clock.secondsPerRead = 4;
    ASSERT_EQ(runUpdate(), JVImportStep::Finished);
    const auto kinds = log.kinds();
    EXPECT_EQ(kinds, (std::vector<int>{200, 201, 202, 203, 206}));
    const auto* reading = log.last(JVImportKind::Reading);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->fileBytesRead, 4 * 1272);  // the first record came with the file start
    EXPECT_EQ(reading->fileSize, 6 * 1272);
    EXPECT_EQ(jvCount("race"), 6);
}

TEST_F(StepMachineTest, ADownloadingAnswerWaitsOnceAndGoesBackToTheEventLoop)
{
    std::vector<FakeAnswer> answers = races(1, 2);
    answers.insert(answers.begin() + 1, {code(-3), code(-3), code(-3)});
    script.files = {{"RAAA.jvd", answers}};
    script.downloadCount = 1;
    ASSERT_EQ(runUpdate(), JVImportStep::Finished);
    EXPECT_EQ(clock.sleeps, (std::vector<int>{1000, 1000, 1000}));
    // jvInit, fileStart, then one step per wait, the reading, fileEnd, the end-of-data start and finish.
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(kindsWithoutReading(), (std::vector<int>{200, 201, 203, 206}));
    EXPECT_EQ(jvCount("race"), 2);
}

TEST_F(StepMachineTest, AStopDuringADownloadEndsTheRunAsStopped)
{
    std::vector<FakeAnswer> answers = races(1, 2);
    answers.insert(answers.begin() + 1, code(-3));
    script.files = {{"RAAA.jvd", answers}};
    log.echo = [this](const JVImportProgressState& s) {
        if (s.kind == JVImportKind::FileStarted) log.stopRequest = true;
    };
    ASSERT_EQ(runUpdate(), JVImportStep::Stopped);
    EXPECT_EQ(log.kinds(), (std::vector<int>{200, 201, 209}));
    EXPECT_EQ(jvCount("race"), 0);
}

TEST_F(StepMachineTest, AStopSeenAtAFileStartIsReportedAsStopped)
{
    script.files = {{"RAAA.jvd", races(1, 2)}, {"RAAB.jvd", races(3, 2)}};
    log.echo = [this](const JVImportProgressState& s) {
        if (s.kind == JVImportKind::Started) log.stopRequest = true;
    };
    ASSERT_EQ(runUpdate(), JVImportStep::Stopped);
    EXPECT_EQ(log.kinds(), (std::vector<int>{200, 209}));
    EXPECT_EQ(jvCount("race"), 0);
}

TEST_F(StepMachineTest, ADamagedFileIsDeletedAndEndsTheRun)
{
    for (int damaged : {-402, -403}) {
        SCOPED_TRACE(damaged);
        script = {};
        log.reports.clear();
        std::vector<FakeAnswer> answers = races(1, 2);
        answers.insert(answers.begin() + 1, code(damaged));
        script.files = {{"RAAA.jvd", races(5, 1)}, {"RAAB.jvd", answers}};
        ASSERT_EQ(runUpdate(), JVImportStep::Stopped);
        EXPECT_EQ(script.deleted, (std::vector<std::string>{"RAAB.jvd"}));
        EXPECT_EQ(kindsWithoutReading(), (std::vector<int>{200, 201, 203, 201, 207}));
        const auto* error = log.last(JVImportKind::Error);
        EXPECT_EQ(error->code, 0);
        // Named, and said to be deleted.
        EXPECT_EQ(error->message, jvErrorText(damaged) + jvDeletedFileText({{}, {}, "RAAB.jvd", {}, -1, {}, 0}, false));
        EXPECT_EQ(jvCount("race"), 0);  // the update's one transaction is gone
    }
}

// Only a damaged file is deleted: a file that could not be read is named
// and kept, whether at its start or in its middle.
TEST_F(StepMachineTest, AnyOtherReadErrorEndsTheRunWithoutDeleting)
{
    const struct {
        int code;
        std::vector<FakeAnswer> answers;
        std::vector<int> kinds;
        wxString message;
    } cases[] = {
        {-201, {code(-201)}, {200, 207}, jvOpenFailureText(-201)},
        {-504, {code(-504)}, {200, 207}, jvErrorText(-504)},
        {jvresult::Unreadable, {code(jvresult::Unreadable)}, {200, 207}, jvUnreadableFileText({}, "RAAA.jvd")},
        {jvresult::Unreadable, {races(1, 1)[0], code(jvresult::Unreadable)}, {200, 201, 207},
         jvUnreadableFileText({}, "RAAA.jvd")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        script = {};
        log.reports.clear();
        script.files = {{"RAAA.jvd", c.answers}};
        ASSERT_EQ(runUpdate(), JVImportStep::Stopped);
        EXPECT_TRUE(script.deleted.empty());
        EXPECT_EQ(kindsWithoutReading(), c.kinds);
        const auto* error = log.last(JVImportKind::Error);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, c.message);
        EXPECT_EQ(error->fileName, "RAAA.jvd");
    }
}

TEST_F(StepMachineTest, RecordsGoToTheImporterOfTheirOwnType)
{
    RaceKey k;
    std::vector<FakeAnswer> answers = races(1, 2);
    answers.push_back(rec(seRecord(k, 1)));
    answers.push_back(rec("ZZ7 a record nobody imports\r\n"));
    answers.push_back(rec(seRecord(k, 2)));
    for (auto& a : races(3, 1)) answers.push_back(a);
    script.files = {{"RAAA.jvd", answers}, {"ZZZZ.jvd", {rec("ZZ7 unknown\r\n"), rec(raRecord(k))}}};
    ASSERT_EQ(runUpdate(), JVImportStep::Finished);
    EXPECT_EQ(kindsWithoutReading(), (std::vector<int>{200, 201, 203, 204, 206}));
    EXPECT_EQ(jvQuery("SELECT racecode FROM race ORDER BY racecode"),
              (std::vector<std::vector<std::string>>{{"202110030501"}, {"202110030502"}, {"202110030503"}}));
    EXPECT_EQ(jvQuery("SELECT umaban,umaname FROM raceuma ORDER BY umaban"),
              (std::vector<std::vector<std::string>>{{"1", "ディープ1"}, {"2", "ディープ2"}}));
}

// A file may pass 2 GB: its size and the bytes read of it are told as they
// are, for a file read and for one passed over.
TEST_F(StepMachineTest, AFileOfMoreThanTwoGigabytesIsToldWithItsSize)
{
    const long long big = 3LL << 30;
    script.files = {{"RAAA.jvd", races(1, 2), big}, {"ZZZZ.jvd", {rec("ZZ7 unknown\r\n")}, big}};
    ASSERT_EQ(runUpdate(), JVImportStep::Finished);
    for (int kind : {JVImportKind::FileStarted, JVImportKind::FileDone, JVImportKind::FileSkipped}) {
        SCOPED_TRACE(kind);
        const JVImportProgressState* s = log.last(kind);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->fileSize, big);
    }
    EXPECT_EQ(log.last(JVImportKind::FileSkipped)->fileBytesRead, big);
    EXPECT_EQ(log.last(JVImportKind::FileSkipped)->totalReadKB, (2 * 1272 + big) / 1024);
    EXPECT_EQ(jvCount("race"), 2);
}

// A record the record check refuses is left out and reported (208); the rest
// of its file and the files after it are stored, and the run's end tells
// how many records were left out and where.
TEST_F(StepMachineTest, ARecordShortOrOfAnotherLengthIsLeftOutAndTheRunGoesOn)
{
    struct Case {
        const char* name;
        FakeAnswer bad;
        const char* says = "レコードが短すぎます";
    };
    RaceKey k;
    k.raceNum = 9;
    const std::string ra = raRecord(k);
    FakeAnswer longerThanHandedOver = rec(ra);
    longerThanHandedOver.lengthOverride = 300;  // the component says 300 bytes
    std::string relabelled = blankRecord("RA", 12293, '7');  // the odds of the race, its type bytes changed
    relabelled.replace(0, 27, ra.substr(0, 27));
    const Case cases[] = {
        {"cut record", rec(ra.substr(0, 600))},
        {"length below the bytes", longerThanHandedOver},
        {"type only", rec("RA")},
        {"odds record relabelled RA", rec(relabelled), "レコード長が違います"},
        {"two races run together", rec(ra.substr(0, 1270) + ra), "レコード長が違います"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        script = {};
        log.reports.clear();
        std::vector<FakeAnswer> answers = races(1, 2);
        answers.push_back(c.bad);
        answers.push_back(races(3, 1).front());
        script.files = {{"RAAA.jvd", answers}, {"RABB.jvd", races(4, 2)}};
        ASSERT_EQ(runUpdate(), JVImportStep::Finished);
        EXPECT_EQ(kindsWithoutReading(), (std::vector<int>{200, 201, 208, 203, 201, 203, 206}));
        expectLeftOut("RAAA.jvd", 3, c.says);
        EXPECT_EQ(jvQuery("SELECT racenum FROM race ORDER BY racenum"), (Rows{{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}));
        EXPECT_EQ(jvQuery("SELECT DISTINCT fromtime FROM jvupdate"), (Rows{{script.lastFileTimestamp}}));
    }
}

TEST_F(StepMachineTest, ARecordWithAMalformedKeyIsLeftOutAndTheRunGoesOn)
{
    RaceKey k;
    k.raceNum = 9;
    std::string runner = seRecord(k, 1);
    runner.replace(11, 16, std::string(16, '-'));
    runner.replace(30, 10, "---------1");
    std::string race = raRecord(k);
    race.replace(25, 2, std::string("0\x7F", 2));
    const struct {
        const char* name;
        std::string bad;
    } cases[] = {{"runner of no race and no horse", runner}, {"race number 0 ending in 0x7F", race}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        script = {};
        log.reports.clear();
        std::vector<FakeAnswer> answers = races(1, 2);
        answers.push_back(rec(seRecord(k, 2)));
        answers.push_back(rec(c.bad));
        answers.push_back(races(3, 1).front());
        script.files = {{"RAAA.jvd", answers}, {"RABB.jvd", races(4, 1)}};
        ASSERT_EQ(runUpdate(), JVImportStep::Finished);
        EXPECT_EQ(kindsWithoutReading(), (std::vector<int>{200, 201, 208, 203, 201, 203, 206}));
        expectLeftOut("RAAA.jvd", 4, "キーが不正");
        EXPECT_EQ(jvQuery("SELECT racenum FROM race ORDER BY racenum"), (Rows{{"1"}, {"2"}, {"3"}, {"4"}}));
        EXPECT_EQ(jvQuery("SELECT umaban FROM raceuma"), (Rows{{"2"}}));
        EXPECT_EQ(jvQuery("SELECT DISTINCT fromtime FROM jvupdate"), (Rows{{script.lastFileTimestamp}}));
    }
}

TEST_F(StepMachineTest, ADatabaseErrorInAFileIsReportedOnceWithItsText)
{
    jvExecute({"CREATE EXCEPTION no_race_5 'race 5 refused'",
               "CREATE TRIGGER race_refuse FOR race BEFORE INSERT AS BEGIN IF (NEW.racenum=5) THEN EXCEPTION "
               "no_race_5; END"});
    script.files = {{"RAAA.jvd", races(1, 8)}};
    ASSERT_EQ(runUpdate(), JVImportStep::Stopped);
    EXPECT_EQ(kindsWithoutReading(), (std::vector<int>{200, 201, 207}));
    EXPECT_TRUE(log.last(JVImportKind::Error)->message.Contains("race 5 refused"));
    EXPECT_EQ(jvCount("race"), 0);
}

TEST_F(StepMachineTest, TheTimerRunsOneStepPerTickAndReportsTravelAsThreadEvents)
{
    class Target : public wxEvtHandler {
    public:
        Target() { Bind(wxEVT_THREAD, &Target::onProgress, this, kJVImportProgressEventId); }
        void onProgress(wxThreadEvent& e) { kinds.push_back(e.GetPayload<JVImportProgressState>().kind); }
        std::vector<int> kinds;
    } target;
    class Dialog : public JVImportUserInterface {
    public:
        explicit Dialog(wxEvtHandler* t) : target(t) {}
        void queueProgress(const JVImportProgressState& s) override { queueJVImportProgressEvent(target, s); }
        wxEvtHandler* target;
    } dialog(&target);

    script.files = {{"RAAA.jvd", races(1, 1)}};
    UseFakeJVLink use(script);
    dialog.importThread = std::make_unique<JVUpdateThread>(&dialog);
    JVImportTimer timer(*dialog.importThread);
    int ticks = 0;
    while (!dialog.importThread->ended()) {
        timer.Notify();
        ++ticks;
    }
    timer.Stop();
    EXPECT_EQ(ticks, 6);  // jvInit, fileStart, readRecords, fileEnd, fileStart (all read), finish
    EXPECT_TRUE(target.kinds.empty());  // queued, not yet handled
    wxAppConsole* app = wxAppConsole::GetInstance();
    ASSERT_TRUE(app);
    for (int i = 0; i < 10 && target.kinds.size() < 4; ++i) app->ProcessPendingEvents();
    EXPECT_EQ(target.kinds, (std::vector<int>{200, 201, 203, 206}));
    dialog.importThread.reset();
}
